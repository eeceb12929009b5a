#include "dialogs/filter_setup.h"

#include <algorithm>

#include "app/ui_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

namespace {

constexpr UINT kBackground = 299;
constexpr COLORREF kPanelColour = 0x332C28;
constexpr COLORREF kEditBack = 0x000000;
constexpr COLORREF kEditText = 0xEEB700;
constexpr COLORREF kHeadingColour = 0xFEFEFE;
constexpr COLORREF kLabelColour = 0x999999;
constexpr COLORREF kItemColour = 0xFFFFFF;
constexpr COLORREF kItemFontColour = 0xFEFEFE;
constexpr const char16_t* kItemFontFace = u"黑体";

constexpr UINT kButterworthString = 109;
constexpr UINT kBesselString = 110;
constexpr UINT kSlopeOffString = 111;
constexpr const char16_t* kSlopeTexts[8] = {u"6dB/Oct",  u"12dB/Oct", u"18dB/Oct", u"24dB/Oct",
                                            u"30dB/Oct", u"36dB/Oct", u"42dB/Oct", u"48dB/Oct"};

void AddTypeItems(CMyComboBox& combo)
{
    for (UINT id : {kButterworthString, kBesselString}) {
        CString text;
        text.LoadString(id);
        combo.AddItem(text, 0, kItemColour);
    }
}

void AddSlopeItems(CMyComboBox& combo)
{
    for (const char16_t* text : kSlopeTexts)
        combo.AddItem(CString(text), 0, kItemColour);
    CString off;
    off.LoadString(kSlopeOffString);
    combo.AddItem(off, 0, kItemColour);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDialogFilterSetup, CSkinnedDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CDialogFilterSetup, CSkinnedDialog)
    ON_WM_CTLCOLOR()
    ON_CBN_SELCHANGE(CDialogFilterSetup::kHighPassType, &CDialogFilterSetup::OnSelchangeHpfType)
    ON_CBN_SELCHANGE(CDialogFilterSetup::kHighPassSlope, &CDialogFilterSetup::OnSelchangeHpfSlope)
    ON_CBN_SELCHANGE(CDialogFilterSetup::kLowPassType, &CDialogFilterSetup::OnSelchangeLpfType)
    ON_CBN_SELCHANGE(CDialogFilterSetup::kLowPassSlope, &CDialogFilterSetup::OnSelchangeLpfSlope)
    ON_BN_CLICKED(IDOK, &CDialogFilterSetup::OnBnClickedOk)
END_MESSAGE_MAP()
// clang-format on

CDialogFilterSetup::CDialogFilterSetup(CWnd* pParent) : CSkinnedDialog(IDD, pParent) {}

CDialogFilterSetup::~CDialogFilterSetup() = default;

int CDialogFilterSetup::SelectionFieldHeight(int dpi)
{
    if (dpi < 110)
        return 18;
    if (dpi < 132)
        return 23;
    if (dpi < 188)
        return 30;
    return 40;
}

void CDialogFilterSetup::DoDataExchange(CDataExchange* pDX)
{
    CSkinnedDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kHighPassType, m_comboHighPassType);
    DDX_Control(pDX, kHighPassSlope, m_comboHighPassSlope);
    DDX_Control(pDX, kLowPassType, m_comboLowPassType);
    DDX_Control(pDX, kLowPassSlope, m_comboLowPassSlope);
    DDX_Control(pDX, kHighPassFreq, m_editLowCut);
    DDX_Control(pDX, kLowPassFreq, m_editHighCut);
}

BOOL CDialogFilterSetup::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    LoadBackground(kBackground);
    AddBrush(kPanelColour);
    SetEditColours(kEditText, kEditBack);
    SetTextColour(kLabelColour);
    SetControlTextColour(kHighPassHeading, kHeadingColour);
    SetControlTextColour(kLowPassHeading, kHeadingColour);
    AddCloseButton();
    SizeFrequencyFields();
    PlaceCloseButton();
    InitLabelFonts();
    FillFilterControls();
    return TRUE;
}

void CDialogFilterSetup::SizeFrequencyFields()
{
    for (int id : {kHighPassFreq, kLowPassFreq}) {
        // ScaleByDpi(13) is a pixel short of the field font's line at most DPIs, which cut the digits'
        // feet: the field is at least the line high, with the edit's one-pixel top margin.
        int height = ScaleByDpi(13);
        if (CWnd* field = GetDlgItem(id)) {
            CClientDC dc(field);
            CFont* old = dc.SelectObject(field->GetFont());
            TEXTMETRIC metrics{};
            dc.GetTextMetrics(&metrics);
            dc.SelectObject(old);
            height = std::max(height, static_cast<int>(metrics.tmHeight) + 1);
        }
        SizeControl(id, ScaleByDpi(70), height);
    }
}

void CDialogFilterSetup::PlaceCloseButton()
{
    SizeCloseButtonForDpi();
}

void CDialogFilterSetup::InitLabelFonts()
{
    AddStaticFont(14, {kHighPassHeading, kLowPassHeading});
    AddStaticFont(12, {1482, 1483, 1484, 1485, 1486, 1487});
}

void CDialogFilterSetup::FillFilterControls()
{
    const int height = SelectionFieldHeight(LayoutDpi());
    const UINT arrow = ComboArrowImage(LayoutDpi());
    CMyComboBox* const lists[] = {&m_comboHighPassType, &m_comboHighPassSlope, &m_comboLowPassType,
                                  &m_comboLowPassSlope};
    for (CMyComboBox* combo : lists) {
        if (combo == &m_comboHighPassType || combo == &m_comboLowPassType)
            AddTypeItems(*combo);
        else
            AddSlopeItems(*combo);
        combo->SetItemFont(ScaleByDpi(12), CString(kItemFontFace), 1, kItemFontColour, FW_NORMAL);
        combo->SetArrowImages(arrow, arrow);
        combo->SetArrowWidth(ScaleByDpi(CMyComboBox::kArrowWidth));
        combo->SetItemHeight(-1, height);
    }

    // The dialog shows the channel that was being edited when it opened, and stays on it: a relayout for
    // another processor model may make another channel the one being edited meanwhile.
    const int c = g_CurChannel;
    if (!IsChannelIndex(c))
        return;
    m_channel = c;
    m_editLowCut.HoldChannel(c);
    m_editHighCut.HoldChannel(c);
    CString text;
    FormatFrequency(text, g_LowPassFreq[c]);
    SetDlgItemText(kLowPassFreq, text);
    m_comboLowPassType.SetCurSel(g_LowPassType[c]);
    m_comboLowPassSlope.SetCurSel(g_LowPassSlope[c]);
    FormatFrequency(text, g_HighPassFreq[c]);
    SetDlgItemText(kHighPassFreq, text);
    m_comboHighPassType.SetCurSel(g_HighPassType[c]);
    m_comboHighPassSlope.SetCurSel(g_HighPassSlope[c]);
}

HBRUSH CDialogFilterSetup::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    switch (nCtlColor) {
        case CTLCOLOR_STATIC:
        case CTLCOLOR_BTN:
        case CTLCOLOR_EDIT:
        case CTLCOLOR_LISTBOX:
            return CSkinnedDialog::OnCtlColor(pDC, pWnd, nCtlColor);
        default:
            // The dialog itself and every other kind of control sit on the panel colour.
            CSkinnedDialog::OnCtlColor(pDC, pWnd, nCtlColor);
            return *FindBrush(kPanelColour);
    }
}

void CDialogFilterSetup::ReportChoice(CMyComboBox& combo, int kind)
{
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || main->GetSafeHwnd() == nullptr || m_channel < 0)
        return;
    main->SendMessage(WM_FILTER_PARAM_CHANGED, FilterParamWParam(kind, m_channel), combo.GetCurSel());
}

void CDialogFilterSetup::OnSelchangeHpfType()
{
    ReportChoice(m_comboHighPassType, kFilterHighPassType);
}

void CDialogFilterSetup::OnSelchangeHpfSlope()
{
    ReportChoice(m_comboHighPassSlope, kFilterHighPassSlope);
}

void CDialogFilterSetup::OnSelchangeLpfType()
{
    ReportChoice(m_comboLowPassType, kFilterLowPassType);
}

void CDialogFilterSetup::OnSelchangeLpfSlope()
{
    ReportChoice(m_comboLowPassSlope, kFilterLowPassSlope);
}

void CDialogFilterSetup::OnBnClickedOk() {}
