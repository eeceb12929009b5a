// The crossover controls of the channel being edited: filter type, slope and the two corner frequencies,
// the hidden launcher of the filter-setup dialog and the choices that dialog reports back.
// Nothing is sent from here: the synchronisation tick carries every change to the processor.
#include <iterator>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/filter_setup.h"
#include "model/channel_coupling.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

namespace {

// Marker of the response display that a choice selects.
constexpr int kHighPassMarker = 0;
constexpr int kLowPassMarker = 1;

struct CrossoverChoice {
    int* values;                             // one of the four model arrays, by channel
    CMyComboBox CZephal_ConsoleDlg::*combo;  // the main window's own list of it
    int itemCount;                           // the list's fixed items: the stored value is an item index
    int marker;
};

// In the order of the dialog's kinds: high-pass type, high-pass slope, low-pass type, low-pass slope.
const CrossoverChoice kChoices[] = {
    {g_HighPassType, &CZephal_ConsoleDlg::m_comboHighPassType, 2, kHighPassMarker},
    {g_HighPassSlope, &CZephal_ConsoleDlg::m_comboHighPassSlope, kSlopeOff + 1, kHighPassMarker},
    {g_LowPassType, &CZephal_ConsoleDlg::m_comboLowPassType, 2, kLowPassMarker},
    {g_LowPassSlope, &CZephal_ConsoleDlg::m_comboLowPassSlope, kSlopeOff + 1, kLowPassMarker},
};
constexpr int kChoiceCount = static_cast<int>(std::size(kChoices));

bool IsItemOf(const CrossoverChoice& choice, int index)
{
    return index >= 0 && index < choice.itemCount;
}

}  // namespace

void CZephal_ConsoleDlg::ApplyCrossoverChoice(int kind, bool valueStored, int channel)
{
    const int c = channel;
    if (kind < 0 || kind >= kChoiceCount || !IsChannelIndex(c))
        return;
    const CrossoverChoice& choice = kChoices[kind];
    if (!valueStored) {
        const int index = (this->*choice.combo).GetCurSel();
        if (!IsItemOf(choice, index))
            return;
        choice.values[c] = index;
    }

    const int targets = CoupledChannelMask(c);
    for (int t = 0; t < kChannelCount; ++t)
        if ((targets & (1 << t)) != 0)
            choice.values[t] = choice.values[c];

    m_spectrum.SetChannelFilters(reinterpret_cast<const UINT*>(g_HighPassFreq),
                                 reinterpret_cast<const UINT*>(g_LowPassFreq), g_HighPassSlope,
                                 g_LowPassSlope, g_HighPassType, g_LowPassType);
    // The display draws the channel being edited, which need not be the one the choice was for.
    const int shown = g_CurChannel;
    m_spectrum.SelectFilter(choice.marker);
    if (IsChannelIndex(shown))
        m_spectrum.SetFilters(g_HighPassFreq[shown], g_LowPassFreq[shown], g_HighPassSlope[shown],
                              g_LowPassSlope[shown], g_HighPassType[shown], g_LowPassType[shown], TRUE);
}

void CZephal_ConsoleDlg::OnSelchangeHighPassType()
{
    ApplyCrossoverChoice(kFilterHighPassType, false, g_CurChannel);
}

void CZephal_ConsoleDlg::OnSelchangeHighPassSlope()
{
    ApplyCrossoverChoice(kFilterHighPassSlope, false, g_CurChannel);
}

void CZephal_ConsoleDlg::OnSelchangeLowPassType()
{
    ApplyCrossoverChoice(kFilterLowPassType, false, g_CurChannel);
}

void CZephal_ConsoleDlg::OnSelchangeLowPassSlope()
{
    ApplyCrossoverChoice(kFilterLowPassSlope, false, g_CurChannel);
}

// A frequency that changed the model stays on screen as typed ("00080" included) until the next rewrite;
// anything else shows the stored frequency again. The display takes the change at its next curve tick.
void CZephal_ConsoleDlg::CommitCutFrequency(int controlId, int kind)
{
    const int c = g_CurChannel;
    if (!IsChannelIndex(c))
        return;
    CString text;
    GetDlgItemText(controlId, text);
    if (ParseFrequencyText(text, 0, kind) != 0)
        return;
    FormatFrequency(text, kind == 1 ? g_HighPassFreq[c] : g_LowPassFreq[c]);
    SetDlgItemText(controlId, text);
}

void CZephal_ConsoleDlg::OnKillFocusHighPassFreq()
{
    CommitCutFrequency(IDC_LOW_CUT_FREQ, 1);
}

void CZephal_ConsoleDlg::OnKillFocusLowPassFreq()
{
    CommitCutFrequency(IDC_HIGH_CUT_FREQ, 2);
}

void CZephal_ConsoleDlg::OnFilterSetup()
{
    CDialogFilterSetup dlg(nullptr);
    dlg.DoModal();
}

// The dialog's choice is stored for the channel it names (the dialog's own, which a relayout under it
// does not change; the channel being edited when it names none) and then applied exactly as the main
// window's own list would apply it. The main window's list keeps its item until the controls are next
// rewritten from the model (a channel change, a read, a reset).
LRESULT CZephal_ConsoleDlg::OnFilterParamChanged(WPARAM wParam, LPARAM index)
{
    int kind = -1;
    int c = -1;
    if (!SplitFilterParamWParam(wParam, &kind, &c))
        return 0;
    if (c < 0)
        c = g_CurChannel;
    if (kind >= kChoiceCount || !IsChannelIndex(c))
        return 0;
    const CrossoverChoice& choice = kChoices[kind];
    // The dialog's lists are fixed, so anything else did not come from them.
    if (!IsItemOf(choice, static_cast<int>(index)))
        return 0;
    choice.values[c] = static_cast<int>(index);
    ApplyCrossoverChoice(kind, true, c);
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, crossover)
    ON_CBN_SELCHANGE(IDC_HIGH_PASS_TYPE, &CZephal_ConsoleDlg::OnSelchangeHighPassType)
    ON_CBN_SELCHANGE(IDC_HIGH_PASS_SLOPE, &CZephal_ConsoleDlg::OnSelchangeHighPassSlope)
    ON_CBN_SELCHANGE(IDC_LOW_PASS_TYPE, &CZephal_ConsoleDlg::OnSelchangeLowPassType)
    ON_CBN_SELCHANGE(IDC_LOW_PASS_SLOPE, &CZephal_ConsoleDlg::OnSelchangeLowPassSlope)
    ON_EN_KILLFOCUS(IDC_LOW_CUT_FREQ, &CZephal_ConsoleDlg::OnKillFocusHighPassFreq)
    ON_EN_KILLFOCUS(IDC_HIGH_CUT_FREQ, &CZephal_ConsoleDlg::OnKillFocusLowPassFreq)
    ON_BN_CLICKED(IDC_FILTER_SETUP, &CZephal_ConsoleDlg::OnFilterSetup)
    ON_MESSAGE(WM_FILTER_PARAM_CHANGED, &CZephal_ConsoleDlg::OnFilterParamChanged)
END_MESSAGE_MAP_PART()
// clang-format on
