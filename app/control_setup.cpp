// Control set-up of the main window, run once from OnInitDialog: the band panel's fields and sliders on
// their grid, the strips' level and delay fields bound and cross-linked, the ten combo boxes filled.
#include <algorithm>

#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/audio_source_items.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/value_domains.h"

std::array<CBandFreqEdit*, 31> CZephal_ConsoleDlg::BandFreqEdits()
{
    return {&m_editFre1,  &m_editFre2,  &m_editFre3,  &m_editFre4,  &m_editFre5,  &m_editFre6,  &m_editFre7,
            &m_editFre8,  &m_editFre9,  &m_editFre10, &m_editFre11, &m_editFre12, &m_editFre13, &m_editFre14,
            &m_editFre15, &m_editFre16, &m_editFre17, &m_editFre18, &m_editFre19, &m_editFre20, &m_editFre21,
            &m_editFre22, &m_editFre23, &m_editFre24, &m_editFre25, &m_editFre26, &m_editFre27, &m_editFre28,
            &m_editFre29, &m_editFre30, &m_editFre31};
}

std::array<CBandGainEdit*, 31> CZephal_ConsoleDlg::BandGainEdits()
{
    return {&m_editFreqGain1,  &m_editFreqGain2,  &m_editFreqGain3,  &m_editFreqGain4,  &m_editFreqGain5,
            &m_editFreqGain6,  &m_editFreqGain7,  &m_editFreqGain8,  &m_editFreqGain9,  &m_editFreqGain10,
            &m_editFreqGain11, &m_editFreqGain12, &m_editFreqGain13, &m_editFreqGain14, &m_editFreqGain15,
            &m_editFreqGain16, &m_editFreqGain17, &m_editFreqGain18, &m_editFreqGain19, &m_editFreqGain20,
            &m_editFreqGain21, &m_editFreqGain22, &m_editFreqGain23, &m_editFreqGain24, &m_editFreqGain25,
            &m_editFreqGain26, &m_editFreqGain27, &m_editFreqGain28, &m_editFreqGain29, &m_editFreqGain30,
            &m_editFreqGain31};
}

std::array<CBandQEdit*, 31> CZephal_ConsoleDlg::BandQEdits()
{
    return {&m_editQ1,  &m_editQ2,  &m_editQ3,  &m_editQ4,  &m_editQ5,  &m_editQ6,  &m_editQ7,  &m_editQ8,
            &m_editQ9,  &m_editQ10, &m_editQ11, &m_editQ12, &m_editQ13, &m_editQ14, &m_editQ15, &m_editQ16,
            &m_editQ17, &m_editQ18, &m_editQ19, &m_editQ20, &m_editQ21, &m_editQ22, &m_editQ23, &m_editQ24,
            &m_editQ25, &m_editQ26, &m_editQ27, &m_editQ28, &m_editQ29, &m_editQ30, &m_editQ31};
}

std::array<CChannelLevelEdit*, 6> CZephal_ConsoleDlg::SpeakerLevelEdits()
{
    return {&m_editGainFL, &m_editGainFR,     &m_editGainRL,
            &m_editGainRR, &m_editGainCenter, &m_editGainSubwoofer};
}

namespace {

// Band field rows of the grid (BandFieldRect).
constexpr int kFreqRow = 1;
constexpr int kQRow = 2;
constexpr int kGainRow = 3;

template <typename Field>
void PlaceBandRow(CZephal_ConsoleDlg& dlg, const std::array<Field*, 31>& fields, CFont* font, int row)
{
    for (int i = 0; i < kBandCount; ++i) {
        fields[i]->SetFont(font, TRUE);
        const PixelRect r = BandFieldRect(LayoutDpi(), i, row);
        dlg.PlaceControl(fields[i]->GetDlgCtrlID(), r.x, r.y, r.cx, r.cy);
    }
}

// The source selector's arrow by DPI tier.
constexpr UINT kSourceArrowPng[5] = {202, 316, 690, 687, 689};
constexpr UINT kComboArrowPng = 202;
// Height of a combo's selection field by DPI tier.
constexpr int kComboFieldHeight[5] = {18, 23, 30, 30, 40};

struct ComboItems {
    CMyComboBox CZephal_ConsoleDlg::*combo;
    // String ids of the items, 0-terminated; a negative entry -n stands for literal text n - 1 of
    // kSlopeTexts.
    int items[10];
};

constexpr const char16_t* kSlopeTexts[8] = {u"6dB/Oct",  u"12dB/Oct", u"18dB/Oct", u"24dB/Oct",
                                            u"30dB/Oct", u"36dB/Oct", u"42dB/Oct", u"48dB/Oct"};

// The ten combos in the order they are filled, with their items. The slope list index is the slope code
// (8 off), the type index the filter type, the source index maps to the source codes 1, 2, 3, 5, 9.
const ComboItems kComboItems[10] = {
    {&CZephal_ConsoleDlg::m_comboBridge12, {102, 103, 104}},
    {&CZephal_ConsoleDlg::m_comboBridge34, {102, 105, 106}},
    {&CZephal_ConsoleDlg::m_comboBridge56, {102, 107, 108}},
    {&CZephal_ConsoleDlg::m_comboGroupMode, {102, 103, 104, 105, 106}},
    {&CZephal_ConsoleDlg::m_comboBridge78, {102, 169, 170}},
    {&CZephal_ConsoleDlg::m_comboHighPassType, {109, 110}},
    {&CZephal_ConsoleDlg::m_comboHighPassSlope, {-1, -2, -3, -4, -5, -6, -7, -8, 111}},
    {&CZephal_ConsoleDlg::m_comboLowPassType, {109, 110}},
    {&CZephal_ConsoleDlg::m_comboLowPassSlope, {-1, -2, -3, -4, -5, -6, -7, -8, 111}},
    {&CZephal_ConsoleDlg::m_comboSource, {129, 130, 131, 133, 240}},
};
constexpr int kSourceComboIndex = 9;

constexpr COLORREF kItemColour = RGB(0xFF, 0xFF, 0xFF);
// The source selector's text is a hair off white, as it always was.
constexpr COLORREF kSourceItemColour = RGB(0xFE, 0xFE, 0xFE);

// Makes `condensed` the `base` font narrowed, at its height, until `sample` fits the field's text area, and
// answers true; leaves it empty and answers false when `sample` fits in `base` already.
bool CondenseFontToFit(CWnd& field, CFont& base, const CString& sample, CFont& condensed)
{
    constexpr int kEditTextInset = 2;  // the edit's text margin on each side
    condensed.DeleteObject();
    CRect client;
    field.GetClientRect(&client);
    const int room = client.Width() - 2 * kEditTextInset - ((field.GetStyle() & WS_BORDER) != 0 ? 2 : 0);
    auto widthOf = [&field, &sample](CFont* font, TEXTMETRIC* metrics) {
        CClientDC dc(&field);
        CFont* old = dc.SelectObject(font);
        const int cx = dc.GetTextExtent(sample).cx;
        if (metrics != nullptr)
            dc.GetTextMetrics(metrics);
        dc.SelectObject(old);
        return cx;
    };
    TEXTMETRIC metrics{};
    int needed = widthOf(&base, &metrics);
    if (room <= 0 || needed <= room || metrics.tmAveCharWidth <= 0)
        return false;
    LOGFONT narrow{};
    base.GetLogFont(&narrow);
    narrow.lfWidth = std::max(1, static_cast<int>(metrics.tmAveCharWidth * room / needed));
    for (int attempt = 0; attempt < 4; ++attempt) {
        condensed.DeleteObject();
        condensed.CreateFontIndirect(&narrow);
        needed = widthOf(&condensed, nullptr);
        if (needed <= room || narrow.lfWidth == 1)
            break;
        --narrow.lfWidth;
    }
    return true;
}

}  // namespace

namespace {

// Gives the strip's fields of `ids` the template's font, or that font condensed into `condensed` where
// `widest` would not fit them in it.
void FitStripFieldFont(CZephal_ConsoleDlg& dlg, const int (&ids)[12], const char16_t* widest,
                       CFont& condensed)
{
    CWnd* first = dlg.GetDlgItem(ids[0]);
    CFont* dialogFont = dlg.GetFont();
    if (first == nullptr || dialogFont == nullptr)
        return;
    // The template's font, copied so that the fit measures it and not a condensed font set before.
    LOGFONT lf{};
    dialogFont->GetLogFont(&lf);
    CFont base;
    base.CreateFontIndirect(&lf);
    CFont* font = CondenseFontToFit(*first, base, CString(widest), condensed) ? &condensed : dialogFont;
    for (int id : ids)
        if (CWnd* field = dlg.GetDlgItem(id))
            field->SetFont(font, TRUE);
}

}  // namespace

void CZephal_ConsoleDlg::FitLevelFieldFont()
{
    FitStripFieldFont(*this, kGainEditIds, u"-59.9dB", m_levelFont);
}

void CZephal_ConsoleDlg::FitDelayFieldFont()
{
    // The longest delay: 20 ms, which in centimetres reads 680.000.
    FitStripFieldFont(*this, kDelayEditIds, u"680.000", m_delayFont);
}

void CZephal_ConsoleDlg::SetupBandFreqEdits()
{
    const auto fields = BandFreqEdits();
    for (int i = 0; i < kBandCount; ++i)
        fields[i]->SubclassDlgItem(kBandFreqEditIds[i], this);

    LOGFONT lf{};
    if (CFont* font = m_editFre1.GetFont())
        font->GetLogFont(&lf);
    lf.lfWidth = ScaleTextByDpi(lf.lfWidth);
    lf.lfHeight = BandFontHeight(TextDpi());
    m_bandFont.DeleteObject();
    m_bandFont.CreateFontIndirect(&lf);
    PlaceBandRow(*this, fields, &m_bandFont, kFreqRow);

    // A field is one band wide: at the small tiers "10000" in the band font is wider than its text area,
    // and the field would show "1000". This row alone then gets the font condensed until five digits fit.
    if (CondenseFontToFit(m_editFre1, m_bandFont, CString(u"20000"), m_bandFreqFont))
        for (CBandFreqEdit* field : fields)
            field->SetFont(&m_bandFreqFont, TRUE);
}

void CZephal_ConsoleDlg::SetupBandGainEdits()
{
    const auto fields = BandGainEdits();
    for (int i = 0; i < kBandCount; ++i) {
        fields[i]->SubclassDlgItem(kBandGainEditIds[i], this);
        fields[i]->SetSlider(&m_sliderBand[i]);
    }
    PlaceBandRow(*this, fields, &m_bandFont, kGainRow);
}

void CZephal_ConsoleDlg::SetupBandQEdits()
{
    const auto fields = BandQEdits();
    for (int i = 0; i < kBandCount; ++i)
        fields[i]->SubclassDlgItem(kBandQEditIds[i], this);
    PlaceBandRow(*this, fields, &m_bandFont, kQRow);
    // "10.00" is nearly as wide as five digits: where those needed the condensed font, so does the Q.
    if (m_bandFreqFont.GetSafeHandle() != nullptr)
        for (CBandQEdit* field : fields)
            field->SetFont(&m_bandFreqFont, TRUE);
}

void CZephal_ConsoleDlg::SetupBandSliders()
{
    const SliderSkin& skin = BandSliderSkin(LayoutTier());
    for (int i = 0; i < kBandCount; ++i) {
        CNewSliderCtrl& slider = m_sliderBand[i];
        slider.SetThumbOffset(skin.thumbOffset);
        slider.SetThumbBitmap(skin.thumb, skin.thumbCx, skin.thumbCy);
        slider.SetChannelBitmaps(skin.after, skin.before);
        const PixelRect r = BandSliderRect(LayoutDpi(), i);
        PlaceControl(kBandSliderIds[i], r.x, r.y, r.cx, r.cy);
    }
    const ValueDomain& gains = DomainOf(ValueKind::kBandGain);
    for (CNewSliderCtrl& slider : m_sliderBand) {
        slider.SetRange(gains.low, gains.high, FALSE);
        slider.SetLineSize(1);
        slider.SetPageSize(0);
    }
}

void CZephal_ConsoleDlg::SetupDelayEdits()
{
    m_editDelayFL.SubclassDlgItem(kDelayEditIds[0], this);
    m_editDelayFR.SubclassDlgItem(kDelayEditIds[1], this);
    m_editDelayRL.SubclassDlgItem(kDelayEditIds[2], this);
    m_editDelayRR.SubclassDlgItem(kDelayEditIds[3], this);
    m_editDelayCenter.SubclassDlgItem(kDelayEditIds[4], this);
    m_editDelaySubwoofer.SubclassDlgItem(kDelayEditIds[5], this);
    // CH9..CH12 are bound by data exchange.
    m_editDelay[0].SubclassDlgItem(kDelayEditIds[6], this);
    m_editDelay[1].SubclassDlgItem(kDelayEditIds[7], this);
}

void CZephal_ConsoleDlg::SetupChannelGainEdits()
{
    const auto fields = SpeakerLevelEdits();
    CWnd* mute[6];
    for (int c = 0; c < 6; ++c)
        mute[c] = GetDlgItem(kMuteButtonIds[c]);
    for (int c = 0; c < 6; ++c) {
        // The other five fields in channel order, CH1's field standing in this field's own place.
        CWnd* others[5];
        for (int k = 0; k < 5; ++k) {
            const int channel = k + 1;
            others[k] = channel == c ? fields[0] : fields[channel];
        }
        fields[c]->SetLinkedControls(&m_sliderGain[0], &m_sliderGain[1], &m_sliderGain[2], &m_sliderGain[3],
                                     &m_sliderGain[4], &m_sliderGain[5], others[0], others[1], others[2],
                                     others[3], others[4], mute[0], mute[1], mute[2], mute[3], mute[4],
                                     mute[5]);
    }
    // CH7..CH12: output level fields (source bit 0), not input cells. CH9..CH12 are bound by data exchange
    // but need their channel all the same, or their arrow keys would step CH1.
    for (int k = 0; k < 6; ++k)
        m_editGain[k].Init(6 + k, 0);
    for (int c = 0; c < 6; ++c)
        fields[c]->SubclassDlgItem(kGainEditIds[c], this);
    m_editGain[0].SubclassDlgItem(kGainEditIds[6], this);
    m_editGain[1].SubclassDlgItem(kGainEditIds[7], this);
}

void CZephal_ConsoleDlg::FillComboBoxes()
{
    const int tier = LayoutTier();
    for (int n = 0; n < 10; ++n) {
        CMyComboBox& combo = this->*kComboItems[n].combo;
        for (int item : kComboItems[n].items) {
            if (item == 0)
                break;
            CString text;
            if (item < 0)
                text = kSlopeTexts[-item - 1];
            else
                text.LoadString(static_cast<UINT>(item));
            combo.AddItem(text, 0, kItemColour);
        }
    }

    g_BridgeFlag12 = 0;
    m_comboBridge12.SetCurSel(0);
    g_BridgeFlag34 = 0;
    m_comboBridge34.SetCurSel(0);
    g_BridgeFlag56 = 0;
    m_comboBridge56.SetCurSel(g_BridgeFlag56);
    g_GroupMode = 0;
    m_comboGroupMode.SetCurSel(g_GroupMode);
    g_BridgeFlag78 = 0;
    m_comboBridge78.SetCurSel(g_BridgeFlag78);
    // A source without an item of its own selects nothing, rather than whatever item happens to sit at
    // code - 1.
    m_comboSource.SetCurSel(SourceListIndexFromCode(g_AudioSource.load()));

    for (int n = 0; n < 10; ++n) {
        CMyComboBox& combo = this->*kComboItems[n].combo;
        const bool source = n == kSourceComboIndex;
        combo.SetItemFont(ScaleTextByDpi(12), source ? CString(u"黑体") : CString(u"宋体"), 1,
                          source ? kSourceItemColour : kItemColour, 400);
        const UINT arrow = source ? kSourceArrowPng[tier - 1] : kComboArrowPng;
        combo.SetArrowImages(arrow, arrow);
        combo.SetArrowWidth(ScaleTextByDpi(CMyComboBox::kArrowWidth));
        combo.SetItemHeight(-1, kComboFieldHeight[tier - 1]);
    }
}
