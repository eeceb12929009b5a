// Bringing the screen in line with the model after something changed: the equaliser panel and the
// response display for the channel being edited, the repaint of the owner-drawn button groups, the
// dimming of the input labels and the source selector when the audio source changes. None of these
// changes the model; only the labels of the switched inputs take the text of the new source.
#include <span>

#include "app/control_ids.h"
#include "app/model_sources.h"
#include "app/resource.h"
#include "app/zephal_consoledlg.h"
#include "model/audio_source_items.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

namespace {

const UINT* AsUnsigned(const int* values)
{
    return reinterpret_cast<const UINT*>(values);
}

}  // namespace

void SelectAndRepaint(CMyComboBox& combo, int index)
{
    if (combo.GetSafeHwnd() == nullptr)
        return;
    combo.SetCurSel(index);
    combo.Invalidate(TRUE);
}

void InvalidateControls(CZephal_ConsoleDlg& dlg, std::span<const int> ids)
{
    for (int id : ids)
        dlg.InvalidateControl(id);
}

void CZephal_ConsoleDlg::RefreshEqCurve(BYTE redraw)
{
    const int c = g_CurChannel;
    if (!IsChannelIndex(c))
        return;
    CRect area;
    if (CWnd* display = GetDlgItem(IDC_SPECTRUM))
        display->GetClientRect(&area);

    m_spectrum.SetBandQs(g_BandQ[c], kBandCount);
    m_spectrum.SetBandFreqs(AsUnsigned(g_BandFreq[c]), kBandCount);
    m_spectrum.SetBandGains(AsUnsigned(g_BandGain[c]), kBandCount);
    m_spectrum.SetChannelQs(&g_BandQ[0][0], kChannelCount * kBandCount);
    m_spectrum.SetChannelFreqs(AsUnsigned(&g_BandFreq[0][0]), kChannelCount * kBandCount);
    m_spectrum.SetChannelGains(AsUnsigned(&g_BandGain[0][0]), kChannelCount * kBandCount);
    m_spectrum.SetPlotRect(area.left, area.top, area.right, area.bottom);
    m_spectrum.SetFilters(g_HighPassFreq[c], g_LowPassFreq[c], g_HighPassSlope[c], g_LowPassSlope[c],
                          g_HighPassType[c], g_LowPassType[c], FALSE);
    m_spectrum.SetChannelFilters(AsUnsigned(g_HighPassFreq), AsUnsigned(g_LowPassFreq), g_HighPassSlope,
                                 g_LowPassSlope, g_HighPassType, g_LowPassType);
    m_spectrum.SetCurrentChannel(c, redraw);
    m_spectrum.SelectFilter(-1);
    m_spectrum.m_hoveredBand = -1;
    m_spectrum.m_hoveredFilter = -1;
    m_spectrum.SetPeqMode(m_bParametricEq != 0 ? 1 : 0);
}

void CZephal_ConsoleDlg::RefreshBandTexts()
{
    const int c = g_CurChannel;
    if (!IsChannelIndex(c))
        return;
    for (int i = 0; i < kBandCount; ++i) {
        CString text(u"0");
        FormatBandGain(text, i);
        SetDlgItemText(kBandGainEditIds[i], text);
        InvalidateControl(kBandButtonIds[i]);
        if (m_sliderBand[i].GetSafeHwnd() != nullptr)
            m_sliderBand[i].SetPos(g_BandGain[c][i]);
        text.Format(u"%.2lf", g_BandQ[c][i]);
        SetDlgItemText(kBandQEditIds[i], text);
        text.Format(u"%d", g_BandFreq[c][i]);
        SetDlgItemText(kBandFreqEditIds[i], text);
    }
    CString text;
    text.Format(u"%d", g_LowPassFreq[c]);
    SetDlgItemText(IDC_HIGH_CUT_FREQ, text);
    SelectAndRepaint(m_comboLowPassType, g_LowPassType[c]);
    SelectAndRepaint(m_comboLowPassSlope, g_LowPassSlope[c]);
    text.Format(u"%d", g_HighPassFreq[c]);
    SetDlgItemText(IDC_LOW_CUT_FREQ, text);
    SelectAndRepaint(m_comboHighPassType, g_HighPassType[c]);
    SelectAndRepaint(m_comboHighPassSlope, g_HighPassSlope[c]);
}

void CZephal_ConsoleDlg::InvalidateControl(int id, BOOL erase)
{
    if (CWnd* control = GetDlgItem(id))
        control->Invalidate(erase);
}

void CZephal_ConsoleDlg::RedrawChannelButtons()
{
    InvalidateControls(*this, kChannelButtonIds);
}

void CZephal_ConsoleDlg::RedrawLinkButtons()
{
    InvalidateControls(*this, kLinkButtonIds);
}

void CZephal_ConsoleDlg::InvalidateControlArea(int controlId)
{
    CWnd* control = GetDlgItem(controlId);
    if (control == nullptr || !control->IsWindowEnabled())
        return;
    CRect rect;
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
    InvalidateRect(&rect, TRUE);
}

namespace {

// Routing-mask bits of each input group (the columns of kSourceLabelIds).
constexpr int kHighLevelBits[] = {0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 18, 19};
constexpr int kLowLevelBits[] = {6, 7, 14, 15};
constexpr int kOpticalBits[] = {8, 9};
constexpr int kSwitchedBits[] = {10, 11};  // Bluetooth, or USB under source 9

// The labels' texts under the two sources that share the switched inputs.
constexpr UINT IDS_BT_LEFT = 197;
constexpr UINT IDS_BT_RIGHT = 198;
constexpr UINT IDS_USB_LEFT = 233;
constexpr UINT IDS_USB_RIGHT = 234;

void InvalidateLabels(CZephal_ConsoleDlg& dlg, int channel, std::span<const int> bits)
{
    for (int bit : bits)
        dlg.InvalidateControlArea(kSourceLabelIds[channel][bit]);
}

// The switched pair of row `channel` back to the words the model gives it under `source`, which is neither
// Bluetooth nor USB: only those two write words of their own into it.
void RestoreSwitchedLabelTexts(CZephal_ConsoleDlg& dlg, int channel, int source)
{
    for (const SwitchedSourceLabel& label : kSwitchedSourceLabels) {
        if (label.sourceBit != kSwitchedBits[0] && label.sourceBit != kSwitchedBits[1])
            continue;
        const int id = kSourceLabelIds[channel][label.sourceBit];
        CString text;
        text.LoadString(SwitchedSourceString(label, g_ModelCode.load(), source));
        dlg.SetDlgItemText(id, text);
        dlg.InvalidateControlArea(id);
    }
}

}  // namespace

void CZephal_ConsoleDlg::RedrawSourceLabels()
{
    const int shown = g_ShownAudioSource;
    const int source = g_AudioSource.load();
    for (int c = 0; c < kChannelCount; ++c) {
        // The group that loses its colour ...
        switch (shown) {
            case 2:
                InvalidateLabels(*this, c, kLowLevelBits);
                break;
            case 3:
            case 9:
                InvalidateLabels(*this, c, kSwitchedBits);
                break;
            case 5:
                InvalidateLabels(*this, c, kOpticalBits);
                break;
            default:
                InvalidateLabels(*this, c, kHighLevelBits);
                break;
        }
        // ... and the one that gains it.
        switch (source) {
            case 1:
                InvalidateLabels(*this, c, kHighLevelBits);
                break;
            case 2:
                InvalidateLabels(*this, c, kLowLevelBits);
                break;
            case 3:
            case 9:
                SetSourceLabelTexts(c, source);
                break;
            case 5:
                InvalidateLabels(*this, c, kOpticalBits);
                break;
            default:
                break;
        }
        // Leaving USB or Bluetooth for a source that is neither: "USB-L"/"USB-R" or " BT-L"/" BT-R" would
        // otherwise stay until the next relayout, where the model has words of its own for the pair.
        const bool leftSwitched = shown == kAudioSourceUsb || shown == kAudioSourceBluetooth;
        if (leftSwitched && source != kAudioSourceBluetooth && source != kAudioSourceUsb)
            RestoreSwitchedLabelTexts(*this, c, source);
    }
}

void CZephal_ConsoleDlg::SetSourceLabelTexts(int channel, int source)
{
    if (!IsChannelIndex(channel))
        return;
    UINT left = 0;
    UINT right = 0;
    if (source == 3) {
        left = IDS_BT_LEFT;
        right = IDS_BT_RIGHT;
    } else if (source == 9) {
        left = IDS_USB_LEFT;
        right = IDS_USB_RIGHT;
    } else {
        return;
    }
    const UINT strings[2] = {left, right};
    for (int i = 0; i < 2; ++i) {
        const int id = kSourceLabelIds[channel][kSwitchedBits[i]];
        CString text;
        text.LoadString(strings[i]);
        SetDlgItemText(id, text);
        InvalidateControlArea(id);
    }
}

void CZephal_ConsoleDlg::UpdateSourceCombo()
{
    // A source without an item of its own selects nothing: no other source may show as chosen.
    SelectAndRepaint(m_comboSource, SourceListIndexFromCode(g_AudioSource.load()));
    InvalidateControl(IDC_HIGH_LEVEL_MIX);
}
