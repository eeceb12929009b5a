// The main window placed for the screen DPI: the skins and ranges of the level and system-volume sliders,
// and every Layout* member as one call into a placement loop over the geometry tables
// (layout_geometry.cpp). Strip rows place all twelve channels; channels the model lacks are hidden by the
// layout by model afterwards, so where they stand makes no visible difference.
#include <algorithm>
#include <climits>
#include <utility>
#include <span>

#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "controls/spectrum_geometry.h"
#include "model/device_state.h"
#include "model/value_domains.h"

namespace {

constexpr int kRowTitleIds[] = {IDC_CHANNEL_ROW_TITLE, IDC_LINK_ROW_TITLE, IDC_PHASE_ROW_TITLE};
constexpr int kTopBarIds[] = {IDC_MINIMISE_BUTTON, IDC_CLOSE_BUTTON, IDC_SETTINGS_BUTTON, IDC_INPUT_VOLUME,
                              IDC_MODE_FILE,       IDC_DELAY_CALC,   IDC_HIGH_LEVEL_MIX};
constexpr int kPanelButtonIds[] = {IDC_RESET_ALL,
                                   IDC_EQ_MODE,
                                   IDC_RESET_EQ,
                                   IDC_BYPASS_EQ,
                                   IDC_FILTER_SETUP,
                                   IDC_SOURCE_DIALOG,
                                   IDC_SAVE_MODE_TO_DEVICE,
                                   IDC_SAVE_SETTINGS_TO_PC,
                                   IDC_LOAD_DEVICE_MODE,
                                   IDC_LOAD_SETTINGS_FROM_PC,
                                   IDC_IMPORT_FIRMWARE};
constexpr int kLinkPictureIds[] = {IDC_USB_INDICATOR, IDC_NET_INDICATOR, IDC_HEADER_PICTURE};
// Only CH1's "Delay" title is ever shown: one title for the whole row.
constexpr int kDelayTitleIds[] = {kDelayLabelIds[0]};

ChannelLayout CurrentLayout()
{
    return ChannelLayoutOf(g_ModelCode.load());
}

void PlaceRect(CZephal_ConsoleDlg& dlg, int id, const PixelRect& r)
{
    dlg.PlaceControl(id, r.x, r.y, r.cx, r.cy);
}

// One strip row, channel by channel.
void PlaceStripRow(CZephal_ConsoleDlg& dlg, StripGroup group, std::span<const int> ids)
{
    const ChannelLayout layout = CurrentLayout();
    for (int c = 0; c < static_cast<int>(ids.size()); ++c)
        PlaceRect(dlg, ids[c], StripRect(group, layout, LayoutDpi(), c));
}

// Controls with one place each.
void PlaceSingles(CZephal_ConsoleDlg& dlg, std::span<const int> ids)
{
    const ChannelLayout layout = CurrentLayout();
    for (int id : ids) {
        PixelRect r{};
        if (SingleControlRect(id, layout, LayoutDpi(), &r))
            PlaceRect(dlg, id, r);
    }
}

void SkinSlider(CNewSliderCtrl& slider, const SliderSkin& skin)
{
    slider.SetThumbOffset(skin.thumbOffset);
    slider.SetThumbBitmap(skin.thumb, skin.thumbCx, skin.thumbCy);
    slider.SetChannelBitmaps(skin.after, skin.before);
}

void SetSliderRange(CNewSliderCtrl& slider, int max)
{
    slider.SetRange(0, max, FALSE);
    slider.SetLineSize(1);
    slider.SetPageSize(0);
}

CRect ClientRectOf(CZephal_ConsoleDlg& dlg, int id)
{
    CRect rect;
    if (CWnd* control = dlg.GetDlgItem(id)) {
        control->GetWindowRect(&rect);
        dlg.ScreenToClient(&rect);
    }
    return rect;
}

int LineHeightOf(CWnd* control)
{
    TEXTMETRIC metrics{};
    CClientDC dc(control);
    CFont* old = dc.SelectObject(control->GetFont());
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(old);
    return metrics.tmHeight;
}

int TextWidth(CWnd* control, HFONT font, const CString& text)
{
    CClientDC dc(control);
    const HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), font);
    const int width = dc.GetTextExtent(text).cx;
    ::SelectObject(dc.GetSafeHdc(), old);
    return width;
}

// The crossover fields of the left panel keep the template's places, which are a little small for what
// they show: the type selectors cut "Butterworth" at their arrow, and the cut-frequency fields are shorter
// than a line of their font and start under the bottom of the slope selector above them. The selectors
// reach right up to the curve toggles' column and, where their longest item still runs under the arrow
// (which grows with the tier), start sooner, all four alike, up to a gap after the longest of their labels
// (which end there); the fields move down to the selector's bottom and grow to hold a line (the next row
// of the panel stays well below), and the "Hz" after each moves with its field. Runs with every
// relayout, after the fonts and the lists' items.
void FitCrossoverFields(CZephal_ConsoleDlg& dlg)
{
    const PixelRect toggle = CurveToggleRect(CurrentLayout(), LayoutDpi(), 0);
    CMyComboBox* const combos[] = {&dlg.m_comboHighPassType, &dlg.m_comboHighPassSlope, &dlg.m_comboLowPassType,
                                   &dlg.m_comboLowPassSlope};
    // The labels of the selectors' rows and of the fields' rows, which the selectors' fields reach into.
    constexpr int kLabels[] = {IDC_HIGH_PASS_TYPE_LABEL, IDC_HIGH_PASS_SLOPE_LABEL, IDC_HIGH_PASS_FREQ_LABEL,
                               IDC_LOW_PASS_TYPE_LABEL,  IDC_LOW_PASS_SLOPE_LABEL,  IDC_LOW_PASS_FREQ_LABEL};
    const int gap = ScaleByTierDpi(3);
    int left = INT_MAX;    // the selectors' left edge now
    int lacking = 0;       // what the longest item lacks left of its arrow
    int labelsEnd = 0;     // where the labels' texts end
    for (CMyComboBox* combo : combos) {
        if (combo->GetSafeHwnd() == nullptr)
            return;
        CRect rect;
        combo->GetWindowRect(&rect);
        dlg.ScreenToClient(&rect);
        const int right = std::max(static_cast<int>(rect.right), toggle.x - gap);
        if (right != rect.right)
            dlg.PlaceControl(combo->GetDlgCtrlID(), rect.left, rect.top, right - rect.left, rect.Height());
        left = std::min(left, static_cast<int>(rect.left));
        CRect client;
        combo->GetClientRect(&client);
        // A little air between the text and the arrow.
        const int room = combo->ArrowImageRect(client).left - CMyComboBox::kTextLeft - ScaleByTierDpi(2);
        for (int i = 0; i < combo->GetItemRecordCount(); ++i)
            if (const tagITEMLIST* item = combo->FindItem(i))
                lacking = std::max(lacking, TextWidth(combo, combo->ItemFont(), item->strText) - room);
    }
    for (int id : kLabels) {
        CWnd* label = dlg.GetDlgItem(id);
        if (label == nullptr)
            continue;
        CString text;
        label->GetWindowText(text);
        const HFONT font = reinterpret_cast<HFONT>(label->GetFont()->GetSafeHandle());
        labelsEnd = std::max(labelsEnd, static_cast<int>(ClientRectOf(dlg, id).left) + TextWidth(label, font, text));
    }
    const int newLeft = std::max(left - lacking, labelsEnd + gap);
    if (lacking > 0 && newLeft < left) {
        for (CMyComboBox* combo : combos) {
            CRect rect;
            combo->GetWindowRect(&rect);
            dlg.ScreenToClient(&rect);
            dlg.PlaceControl(combo->GetDlgCtrlID(), newLeft, rect.top, rect.right - newLeft, rect.Height());
        }
        for (int id : kLabels) {
            const CRect rect = ClientRectOf(dlg, id);
            if (dlg.GetDlgItem(id) != nullptr && rect.right > newLeft)
                dlg.PlaceControl(id, rect.left, rect.top, newLeft - rect.left, rect.Height());
        }
    }
    // Each field with the slope selector standing above it.
    constexpr int kCutFields[][3] = {{IDC_LOW_CUT_FREQ, IDC_HIGH_PASS_SLOPE, IDC_HIGH_PASS_FREQ_UNIT},
                                     {IDC_HIGH_CUT_FREQ, IDC_LOW_PASS_SLOPE, IDC_LOW_PASS_FREQ_UNIT}};
    for (const auto& [id, aboveId, unitId] : kCutFields) {
        CWnd* field = dlg.GetDlgItem(id);
        if (field == nullptr)
            continue;
        CRect rect;
        field->GetWindowRect(&rect);
        dlg.ScreenToClient(&rect);
        if (CWnd* above = dlg.GetDlgItem(aboveId)) {
            CRect selector;
            above->GetWindowRect(&selector);
            dlg.ScreenToClient(&selector);
            if (selector.bottom > rect.top && selector.bottom - rect.top < rect.Height())
                rect.MoveToY(selector.bottom);
        }
        TEXTMETRIC metrics{};
        {
            CClientDC dc(field);
            CFont* old = dc.SelectObject(field->GetFont());
            dc.GetTextMetrics(&metrics);
            dc.SelectObject(old);
        }
        CRect client;
        field->GetClientRect(&client);
        // The frame and the edit's own one-pixel inset above and below the line.
        const int needed = metrics.tmHeight + (rect.Height() - client.Height()) + 2;
        dlg.PlaceControl(id, rect.left, rect.top, rect.Width(),
                         std::max(needed, static_cast<int>(rect.Height())));
        if (dlg.GetDlgItem(unitId) != nullptr) {
            const CRect unit = ClientRectOf(dlg, unitId);
            if (unit.top < rect.top)
                dlg.PlaceControl(unitId, unit.left, rect.top, unit.Width(), unit.Height());
        }
    }
}

// The middle (client y) of what a title of the band panel names: its row of band 1, or the band sliders'
// thumb at the value it names (band 1's: the sliders share their row). False for a title of elsewhere.
bool BandPanelNamedMiddle(CZephal_ConsoleDlg& dlg, const WindowTitle& title, int* middle)
{
    const int dpi = LayoutDpi();
    PixelRect row{};
    switch (title.names) {
        case TitleNames::BandNumbers:
            row = BandFieldRect(dpi, 0, 0);
            break;
        case TitleNames::BandFrequencies:
            row = BandFieldRect(dpi, 0, 1);
            break;
        case TitleNames::BandQs:
            row = BandFieldRect(dpi, 0, 2);
            break;
        case TitleNames::BandGains:
            row = BandFieldRect(dpi, 0, 3);
            break;
        case TitleNames::BandButtons:
            row = BandButtonRect(dpi, 0);
            break;
        case TitleNames::BandSliderValue: {
            CNewSliderCtrl& slider = dlg.m_sliderBand[0];
            if (slider.GetSafeHwnd() == nullptr)
                return false;
            CRect thumb = slider.ThumbWindowRectAt(title.value);
            slider.ClientToScreen(&thumb);
            dlg.ScreenToClient(&thumb);
            *middle = (thumb.top + thumb.bottom) / 2;
            return true;
        }
        default:
            return false;
    }
    *middle = row.y + row.cy / 2;
    return true;
}

void StandBandTitlesBesideWhatTheyName(CZephal_ConsoleDlg& dlg)
{
    for (const WindowTitle& title : WindowTitles()) {
        CWnd* control = dlg.GetDlgItem(title.id);
        int middle = 0;
        if (control == nullptr || !BandPanelNamedMiddle(dlg, title, &middle))
            continue;
        const CRect rect = ClientRectOf(dlg, title.id);
        const int line = std::min(LineHeightOf(control), static_cast<int>(rect.Height()));
        const int top = middle - line / 2;
        if (top != rect.top)
            dlg.PlaceControl(title.id, rect.left, top, rect.Width(), rect.Height());
    }
}

// Captions that keep the template's places, which do not hold what they show at every tier:
// - the audio source caption is one template line as wide as the left panel's labels, too short for
//   "Source: Optical/coaxial" (or the longer Chinese names): it reaches to the curve toggles and takes two
//   lines, which the hidden mode captions below it leave free;
// - the processor version, the firmware status and the program version at the bottom reach up into the
//   delay row at 192 DPI (its fields and unit buttons) and lose the top of their text: they go just below
//   the row, inside the window;
// - the "Hz" after each cut-frequency field is a template sliver that cuts its own text at 192 DPI;
// - the band bypass title starts inside the delay calculator button where that button grows with the DPI:
//   it starts right of the button, and ends before the first band button.
void FitTemplateCaptions(CZephal_ConsoleDlg& dlg)
{
    const ChannelLayout layout = CurrentLayout();
    if (CWnd* source = dlg.GetDlgItem(IDC_AUDIO_SOURCE)) {
        const CRect rect = ClientRectOf(dlg, IDC_AUDIO_SOURCE);
        const PixelRect toggle = CurveToggleRect(layout, LayoutDpi(), 0);
        const int right = std::max(static_cast<int>(rect.right), toggle.x - ScaleByTierDpi(3));
        const int height = std::max(static_cast<int>(rect.Height()), 2 * LineHeightOf(source));
        dlg.PlaceControl(IDC_AUDIO_SOURCE, rect.left, rect.top, right - rect.left, height);
    }

    CRect client;
    dlg.GetClientRect(&client);
    const PixelRect delay = StripRect(StripGroup::DelayEdits, layout, LayoutDpi(), 0);
    const PixelRect unit = StripRect(StripGroup::DelayUnitButtons, layout, LayoutDpi(), 0);
    const int rowBottom = std::max(delay.y + delay.cy, unit.y + unit.cy);
    for (int id : {IDC_DEVICE_VERSION, IDC_UPGRADE_STATUS, IDC_VERSION_TEXT}) {
        const CRect rect = ClientRectOf(dlg, id);
        if (dlg.GetDlgItem(id) == nullptr)
            continue;
        int top = std::max(static_cast<int>(rect.top), rowBottom);
        top = std::min(top, static_cast<int>(client.bottom - rect.Height()));
        if (top != rect.top)
            dlg.PlaceControl(id, rect.left, top, rect.Width(), rect.Height());
    }

    // The "Hz" keeps the selectors' gap to the curve toggles: where its text would come closer, it moves
    // left, as far as its field allows.
    const int toggleGapAt = CurveToggleRect(layout, LayoutDpi(), 0).x - ScaleByTierDpi(3);
    for (const auto& [id, fieldId] : {std::pair{IDC_HIGH_PASS_FREQ_UNIT, IDC_LOW_CUT_FREQ},
                                     std::pair{IDC_LOW_PASS_FREQ_UNIT, IDC_HIGH_CUT_FREQ}}) {
        CWnd* unitLabel = dlg.GetDlgItem(id);
        if (unitLabel == nullptr)
            continue;
        const CRect rect = ClientRectOf(dlg, id);
        CString text;
        unitLabel->GetWindowText(text);
        const int needed =
            TextWidth(unitLabel, reinterpret_cast<HFONT>(unitLabel->GetFont()->GetSafeHandle()), text) + 1;
        int left = rect.left;
        if (left + needed > toggleGapAt && dlg.GetDlgItem(fieldId) != nullptr)
            left = std::max(static_cast<int>(ClientRectOf(dlg, fieldId).right), toggleGapAt - needed);
        if (needed > rect.Width() || left != rect.left)
            dlg.PlaceControl(id, left, rect.top, std::max(needed, static_cast<int>(rect.Width())), rect.Height());
    }

    // The band panel's titles and scale marks keep the template's x, which suits every tier, but not its y:
    // the template's rows are dialog units of the tier's font, the panel's rows the tier's own constants,
    // which part from them at 192 DPI (the titles stood half a row and more above their rows there). Each
    // goes level with what it names: its line of text (statics draw theirs from the top) centred on its
    // row, or on the band sliders' thumb at the value it names.
    StandBandTitlesBesideWhatTheyName(dlg);

    // The band panel's titles and scale end where its first column starts.
    const PixelRect bandColumn[] = {BandFieldRect(LayoutDpi(), 0, 0), BandFieldRect(LayoutDpi(), 0, 1),
                                    BandFieldRect(LayoutDpi(), 0, 2), BandFieldRect(LayoutDpi(), 0, 3),
                                    BandSliderRect(LayoutDpi(), 0),   BandButtonRect(LayoutDpi(), 0)};
    auto endBeforeBands = [&bandColumn](int top, int bottom, int right) {
        for (const PixelRect& band : bandColumn)
            if (top < band.y + band.cy && bottom > band.y)
                right = std::min(right, band.x - 1);
        return right;
    };
    // The row titles are left-aligned and shorter than their statics: they end sooner. The slider's scale
    // is centred and as wide as "+15": it moves left.
    constexpr int kBandTitleIds[] = {IDC_BAND_NUMBER_TITLE, IDC_FREQ_CAPTION, IDC_Q_CAPTION,
                                     IDC_GAIN_CAPTION};
    for (int id : kBandTitleIds) {
        if (dlg.GetDlgItem(id) == nullptr)
            continue;
        const CRect rect = ClientRectOf(dlg, id);
        const int right = endBeforeBands(rect.top, rect.bottom, rect.right);
        if (right != rect.right)
            dlg.PlaceControl(id, rect.left, rect.top, right - rect.left, rect.Height());
    }
    // Where a dialog launcher reaches under the scale's lowest label, the label moves right of it.
    const CRect launchers[] = {ClientRectOf(dlg, IDC_INPUT_VOLUME), ClientRectOf(dlg, IDC_DELAY_CALC)};
    for (int id : kBandScaleLabelIds) {
        if (dlg.GetDlgItem(id) == nullptr)
            continue;
        CRect rect = ClientRectOf(dlg, id);
        const int shift = rect.right - endBeforeBands(rect.top, rect.bottom, rect.right);
        if (shift > 0)
            rect.OffsetRect(-shift, 0);
        for (const CRect& button : launchers) {
            const bool beside = rect.top < button.bottom && rect.bottom > button.top;
            if (beside && rect.left < button.right &&
                endBeforeBands(rect.top, rect.bottom, button.right + 1 + rect.Width()) ==
                    button.right + 1 + rect.Width())
                rect.OffsetRect(button.right + 1 - rect.left, 0);
        }
        dlg.PlaceControl(id, rect.left, rect.top, rect.Width(), rect.Height());
    }
    if (dlg.GetDlgItem(IDC_BYPASS_CAPTION) != nullptr) {
        const CRect rect = ClientRectOf(dlg, IDC_BYPASS_CAPTION);
        const CRect button = ClientRectOf(dlg, IDC_DELAY_CALC);
        const bool besideButton = rect.top < button.bottom && rect.bottom > button.top;
        const int left = besideButton ? std::max(static_cast<int>(rect.left), button.right + 1)
                                      : static_cast<int>(rect.left);
        const int right = endBeforeBands(rect.top, rect.bottom, left + rect.Width());
        if (left != rect.left || right != rect.right)
            dlg.PlaceControl(IDC_BYPASS_CAPTION, left, rect.top, right - left, rect.Height());
    }
}

}  // namespace

void CZephal_ConsoleDlg::PlaceControl(int id, int x, int y, int cx, int cy)
{
    CWnd* control = GetDlgItem(id);
    if (control == nullptr)
        return;
    control->SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER);
}

// The response display's plot spans the three decades from 20 Hz to 20 kHz at the tier's pixels per
// decade, 30 pixels in from the left for the dB scale. The template's width falls a little short of that
// at every tier, which would leave the 20 kHz end of the curve and the low-pass marker, where it starts,
// outside the control where nobody can see or grab it; the display is widened to hold the plot with its
// margins. The dB labels stand 24 pixels at 96 DPI (scaled) left of the plot, which from 144 DPI on is more
// than the 30 pixels of scale room: the display is widened by that much again on both sides (it centres the
// plot) and starts just right of the curve toggles, so neither the toggles nor the control's edges cut the
// labels, and its right end (the "20K" label) stays clear of the right-hand panel. Top and height stay the
// template's.
void CZephal_ConsoleDlg::FitResponseDisplay()
{
    CWnd* display = GetDlgItem(IDC_SPECTRUM);
    if (display == nullptr)
        return;
    constexpr int kDecades = 3;
    constexpr int kMargins = 42;  // the scale's 30 pixels on the left, and room on the right for "L"
    CRect rect;
    display->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The labels are drawn at the tier's own DPI: one display for the whole tier.
    const int labelOverhang = std::max(0, ScaleByTierDpi(24) - 30 + ScaleByTierDpi(2));
    const int width = std::max(
        static_cast<int>(rect.Width()),
        kDecades * spectrum_geometry::GetPixelsPerDecade(LayoutDpi()) + kMargins + 2 * labelOverhang);
    int left = static_cast<int>(rect.left);
    if (labelOverhang > 0) {
        const PixelRect toggle = CurveToggleRect(CurrentLayout(), LayoutDpi(), 0);
        left = toggle.x + toggle.cx + ScaleByTierDpi(2);
    }
    PlaceControl(IDC_SPECTRUM, left, rect.top, width, rect.Height());
}

void CZephal_ConsoleDlg::SizeWindowForTier()
{
    // The template is built at the tier's own DPI and takes the tier's size; the window grows only where a
    // control the tier places would not fit. It never shrinks: controls the layout leaves where the
    // template put them must stay inside.
    Size2 client = WindowClientSizeAt(LayoutDpi());
    CRect outer;
    CRect inner;
    GetWindowRect(&outer);
    GetClientRect(&inner);
    client.cx = std::max(client.cx, static_cast<int>(inner.Width()));
    client.cy = std::max(client.cy, static_cast<int>(inner.Height()));
    // The version line goes below the delay row (FitTemplateCaptions), whose controls grow with the DPI.
    if (CWnd* version = GetDlgItem(IDC_VERSION_TEXT)) {
        CRect line;
        version->GetWindowRect(&line);
        for (ChannelLayout layout : {ChannelLayout::Eight, ChannelLayout::Ten, ChannelLayout::Twelve}) {
            const PixelRect delay = StripRect(StripGroup::DelayEdits, layout, LayoutDpi(), 0);
            const PixelRect unit = StripRect(StripGroup::DelayUnitButtons, layout, LayoutDpi(), 0);
            client.cy = std::max(
                client.cy, std::max(delay.y + delay.cy, unit.y + unit.cy) + static_cast<int>(line.Height()));
        }
    }
    // The frame (none for the caption-less skin, but the layer may add one) keeps its size.
    const int frameCx = outer.Width() - inner.Width();
    const int frameCy = outer.Height() - inner.Height();
    SetWindowPos(nullptr, 0, 0, client.cx + frameCx, client.cy + frameCy, SWP_NOMOVE | SWP_NOZORDER);
}

void CZephal_ConsoleDlg::SetupGainSliders()
{
    const SliderSkin& skin = LevelSliderSkin(LayoutTier());
    for (CNewSliderCtrl& slider : m_sliderGain)
        SkinSlider(slider, skin);
    for (CNewSliderCtrl& slider : m_sliderGain)
        SetSliderRange(slider, DomainOf(ValueKind::kChannelLevel).high);
}

void CZephal_ConsoleDlg::SetupSystemVolume()
{
    SkinSlider(m_sliderSystemVol, SystemVolumeSliderSkin(LayoutTier()));
    SetSliderRange(m_sliderSystemVol, DomainOf(ValueKind::kSystemVolume).high);
    m_editSystemVol.SubclassDlgItem(IDC_SYSTEM_VOLUME_EDIT, this);
    m_editSystemVol.Init(&m_sliderSystemVol, GetDlgItem(IDC_SYSTEM_MUTE));
    constexpr int kSystemVolumeIds[] = {IDC_SYSTEM_VOLUME_SLIDER, IDC_SYSTEM_VOLUME_EDIT, IDC_SYSTEM_MUTE};
    PlaceSingles(*this, kSystemVolumeIds);
}

void CZephal_ConsoleDlg::LayoutPanelButtons()
{
    PlaceSingles(*this, kPanelButtonIds);
    for (int i = 0; i < 31; ++i)
        PlaceRect(*this, kBandButtonIds[i], BandButtonRect(LayoutDpi(), i));
}

void CZephal_ConsoleDlg::LayoutTopBarButtons()
{
    PlaceSingles(*this, kTopBarIds);
}
void CZephal_ConsoleDlg::LayoutLinkIndicators()
{
    PlaceSingles(*this, kLinkPictureIds);
}
void CZephal_ConsoleDlg::LayoutChannelButtons()
{
    PlaceStripRow(*this, StripGroup::ChannelButtons, kChannelButtonIds);
}
void CZephal_ConsoleDlg::LayoutGainEdits()
{
    PlaceStripRow(*this, StripGroup::GainEdits, kGainEditIds);
    FitLevelFieldFont();
}
void CZephal_ConsoleDlg::LayoutMuteButtons()
{
    PlaceStripRow(*this, StripGroup::MuteButtons, kMuteButtonIds);
}
void CZephal_ConsoleDlg::LayoutPhaseButtons()
{
    PlaceStripRow(*this, StripGroup::PhaseButtons, kPhaseButtonIds);
}
void CZephal_ConsoleDlg::LayoutDelayEdits()
{
    PlaceStripRow(*this, StripGroup::DelayEdits, kDelayEditIds);
    FitDelayFieldFont();
}
void CZephal_ConsoleDlg::LayoutDelayLabels()
{
    PlaceSingles(*this, kDelayTitleIds);
    FitCrossoverFields(*this);
    FitTemplateCaptions(*this);
}
void CZephal_ConsoleDlg::LayoutDelayUnitButtons()
{
    PlaceStripRow(*this, StripGroup::DelayUnitButtons, kDelayUnitButtonIds);
}
void CZephal_ConsoleDlg::LayoutGainSliders()
{
    PlaceStripRow(*this, StripGroup::GainSliders, kGainSliderIds);
}
void CZephal_ConsoleDlg::LayoutBridgeButtons()
{
    PlaceSingles(*this, kBridgeButtonIds);
}
void CZephal_ConsoleDlg::LayoutLinkButtons()
{
    PlaceStripRow(*this, StripGroup::LinkButtons, kLinkButtonIds);
}
void CZephal_ConsoleDlg::LayoutSystemVolumeLabels()
{
    PlaceSingles(*this, kSystemVolumeScaleLabelIds);
}
void CZephal_ConsoleDlg::LayoutRowTitles()
{
    PlaceSingles(*this, kRowTitleIds);
}

void CZephal_ConsoleDlg::LayoutCurveButtons()
{
    const ChannelLayout layout = CurrentLayout();
    for (int c = 0; c < 12; ++c)
        PlaceRect(*this, kCurveButtonIds[c], CurveToggleRect(layout, LayoutDpi(), c));
}

void CZephal_ConsoleDlg::LayoutScaleLabels()
{
    const ChannelLayout layout = CurrentLayout();
    for (int c = 0; c < 12; ++c)
        for (int row = 0; row < 3; ++row)
            PlaceRect(*this, kScaleLabelIds[c][row],
                      StripRect(StripGroup::ScaleLabels, layout, LayoutDpi(), c, row));
}

void CZephal_ConsoleDlg::DrawSystemVolumeTicks()
{
    CDC* dc = GetDC();
    if (dc == nullptr)
        return;
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* previous = dc->SelectObject(&pen);
    int count = 0;
    const auto lines = SystemVolumeTickLines(LayoutTier(), &count);
    for (int i = 0; i < count; ++i) {
        dc->MoveTo(lines[i].x1, lines[i].y);
        // The end point of a line is not drawn: one past the tick's last pixel.
        dc->LineTo(lines[i].x2 + 1, lines[i].y);
    }
    dc->SelectObject(previous);
    ReleaseDC(dc);
}
