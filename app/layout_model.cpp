// The main window laid out for the processor model: the whole relayout in its fixed order, the background
// by language, the latched AUX-3/AUX-4 flag, the source labels and matrix cells placed by model, and last
// the pass that shows the strips, cells and labels the model has and hides the rest.
#include "app/layout_model.h"

#include <cstring>

#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "model/messages.h"
#include "app/model_sources.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/dialog_logo.h"
#include "model/device_state.h"
#include "model/parameter_model.h"

int g_LayoutModelCode = 255;

namespace {

constexpr int kNoLayoutYet = 255;
// The background by tier (1..5): each is drawn at its tier's client size, with the panels' frames around
// the controls of that tier, so no one picture is stretched over the five layouts.
constexpr UINT kBackgroundEnglish[5] = {701, 760, 761, 762, 763};
constexpr UINT kBackgroundOther[5] = {151, 764, 765, 766, 767};
constexpr LANGID kLanguageEnglish = 1033;
constexpr uint8_t kDeviceFlagNoAux34 = 0x40;

bool g_ModelPickerRunning = false;
// The picker RunModelPicker runs, while it runs.
CDialogLogo* g_RunningPicker = nullptr;

bool HasSource(uint32_t sources, int bit)
{
    return (sources >> bit & 1U) != 0;
}

}  // namespace

INT_PTR RunModelPicker()
{
    if (g_ModelPickerRunning)
        return -1;
    g_ModelPickerRunning = true;
    CDialogLogo picker;
    g_RunningPicker = &picker;
    const INT_PTR result = picker.DoModal();
    g_RunningPicker = nullptr;
    g_ModelPickerRunning = false;
    return result;
}

bool ModelPickerOpen()
{
    return g_ModelPickerRunning;
}

void EndModelPicker()
{
    if (g_RunningPicker != nullptr && ::IsWindow(g_RunningPicker->GetSafeHwnd()))
        g_RunningPicker->EndDialog(IDCANCEL);
}

void CZephal_ConsoleDlg::RelayoutAll()
{
    OnLayoutSwitchChanged();
    LayoutChannelButtons();
    LayoutGainEdits();
    LayoutMuteButtons();
    LayoutPhaseButtons();
    LayoutDelayEdits();
    LayoutDelayLabels();
    LayoutDelayUnitButtons();
    LayoutMixMatrix();
    LayoutSourceLabels();
    LayoutGainSliders();
    LayoutBridgeButtons();
    LayoutLinkButtons();
    LayoutCurveButtons();
    DrawSystemVolumeTicks();
    LayoutSystemVolumeLabels();
    LayoutScaleLabels();
    LayoutRowTitles();
    // Visibility last: the placement above moves hidden controls too.
    OnApplyModelLayout(0, 0);
}

void CZephal_ConsoleDlg::OnLayoutSwitchChanged()
{
    m_background.DeleteObject();
    // The tier the window is laid out for, which a small screen may take below the DPI's own.
    const int tier = LayoutTier() - 1;
    const UINT* background = g_LanguageId == kLanguageEnglish ? kBackgroundEnglish : kBackgroundOther;
    m_background.LoadBitmap(background[tier]);
    std::memset(&m_backgroundInfo, 0, sizeof m_backgroundInfo);
    if (m_background.GetSafeHandle() != nullptr)
        m_background.GetBitmap(&m_backgroundInfo);

    const int model = g_ModelCode.load();
    const BYTE aux34Hidden = (g_DeviceFlags.load() & kDeviceFlagNoAux34) != 0 ? 1 : 0;
    const bool modelChanged = model != g_LayoutModelCode;
    // The whole window repaints when the set of inputs may have changed; the first layout needs no repaint
    // of its own, the window paints when it first shows.
    const bool repaint = (modelChanged && g_LayoutModelCode != kNoLayoutYet) || aux34Hidden != g_Aux34Hidden;
    // Latched here only: the routing defaults and the input-volume dialog read the copy, so a change of the
    // device flags reaches them with the layout that shows it.
    g_Aux34Hidden = aux34Hidden;
    if (repaint)
        Invalidate(TRUE);

    // The Bluetooth and USB labels are rewritten at every relayout while one of them plays, since the
    // display refresh rewrites them only when the source changes.
    const int source = g_AudioSource.load();
    if (modelChanged || source == kAudioSourceBluetooth || source == kAudioSourceUsb)
        RelabelSwitchedSources();
    g_LayoutModelCode = model;
}

void CZephal_ConsoleDlg::RelabelSwitchedSources()
{
    const int model = g_ModelCode.load();
    const int source = g_AudioSource.load();
    for (const SwitchedSourceLabel& label : kSwitchedSourceLabels) {
        const int id = kSourceLabelIds[0][label.sourceBit];
        CString text;
        text.LoadString(SwitchedSourceString(label, model, source));
        SetDlgItemText(id, text);
        // The label is transparent: the skin beneath it must be repainted with it.
        InvalidateControlArea(id);
    }
}

void CZephal_ConsoleDlg::LayoutSourceLabels()
{
    const int placement = MatrixPlacementModel(g_ModelCode.load());
    const MatrixRows rows = MatrixRowGeometry(placement, LayoutTier());
    for (const MatrixPairRow& pair : MatrixRowsOf(placement)) {
        const int y = rows.y0 + rows.pitch * pair.row;
        for (int side = 0; side < 2; ++side) {
            const PixelRect r = SourceLabelRect(LayoutDpi(), pair.row, side == 1);
            PlaceControl(kSourceLabelIds[0][pair.leftBit + side], r.x, y, r.cx, r.cy);
        }
    }
}

void CZephal_ConsoleDlg::LayoutMixMatrix()
{
    const int model = SourceModelCode(g_ModelCode.load());
    const int placement = MatrixPlacementModel(model);
    const int channels = ChannelCountOf(model);
    for (const MatrixPairRow& pair : MatrixRowsOf(placement)) {
        for (int c = 0; c < channels; ++c) {
            for (int side = 0; side < 2; ++side) {
                const PixelRect r = MatrixCellRect(placement, LayoutDpi(), pair.row, c, side == 1);
                PlaceControl(kMixButtonIds[c][pair.leftBit + side], r.x, r.y, r.cx, r.cy);
            }
        }
    }
}

void CZephal_ConsoleDlg::ShowControl(int id, bool show)
{
    CWnd* control = GetDlgItem(id);
    if (control == nullptr)
        return;
    control->ShowWindow(show ? SW_SHOW : SW_HIDE);
    control->EnableWindow(show ? TRUE : FALSE);
}

LRESULT CZephal_ConsoleDlg::OnApplyModelLayout(WPARAM, LPARAM)
{
    for (int id : kBridgeButtonIds)
        ShowControl(id, false);
    // One "Delay" title for the whole row of delay fields: CH1's.
    for (int c = 1; c < kChannelCount; ++c)
        ShowControl(kDelayLabelIds[c], false);

    const int model = SourceModelCode(g_ModelCode.load());
    const int channels = ChannelCountOf(model);
    if (g_CurChannel > channels - 1) {
        g_CurChannel = 0;
        InvalidateControl(kChannelButtonIds[0]);
        // Every field of the equaliser and crossover panels still shows the channel that went away; a
        // focus loss in one of them would commit that text into CH1.
        RefreshBandTexts();
        RefreshEqCurve(1);
        RedrawChannelButtons();
    }

    for (int c = 0; c < kChannelCount; ++c) {
        const bool offered = c < channels;
        const int strip[] = {kLinkButtonIds[c],    kChannelButtonIds[c], kPhaseButtonIds[c],
                             kMuteButtonIds[c],    kCurveButtonIds[c],   kGainSliderIds[c],
                             kDelayEditIds[c],     kGainEditIds[c],      kDelayUnitButtonIds[c],
                             kScaleLabelIds[c][0], kScaleLabelIds[c][1], kScaleLabelIds[c][2]};
        for (int id : strip)
            ShowControl(id, offered);
        if (offered)
            continue;
        for (int id : kMixButtonIds[c])
            ShowControl(id, false);
        // A curve the user can no longer switch off must not stay on the display; a curve that was off
        // stays off (the toggle flips).
        if ((m_spectrum.GetChannelMask() >> c & 1) != 0)
            m_spectrum.ToggleChannel(c);
    }

    const uint32_t sources = ModelSourceMask(model, g_Aux34Hidden != 0);
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < kSourceCount; ++k)
            ShowControl(kMixButtonIds[c][k], HasSource(sources, k));
    // Only the CH1 row of labels is the column beside the matrix; the other rows are never shown.
    for (int k = 0; k < kSourceCount; ++k)
        ShowControl(kSourceLabelIds[0][k], HasSource(sources, k));
    for (int c = 1; c < kChannelCount; ++c)
        for (int id : kSourceLabelIds[c])
            ShowControl(id, false);
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, layoutModel)
    ON_MESSAGE(WM_APPLY_MODEL_LAYOUT, &CZephal_ConsoleDlg::OnApplyModelLayout)
END_MESSAGE_MAP_PART()
// clang-format on
