#include "dialogs/dialog_logo.h"

#include <algorithm>
#include <iterator>

#include "app/ui_state.h"
#include "model/device_state.h"
#include "model/parameter_model.h"

// Rows in the order of their pick codes; only TarskN/TarskP and TarskQ are offered.
const LogoModelRow kLogoModelRows[kLogoModelRowCount] = {
    {1753, 1817, 1, false},  // 4_8
    {1751, 1754, 2, false},  // 6_10
    {1398, 1755, 3, false},  // 8_12
    {1752, 1756, 4, false},  // 8_8
    {1760, 1759, 5, false},  // 2_10
    {1757, 1818, 6, false},  // 6_8
    {1758, 1819, 7, false},  // 10_12
    {1761, 1820, 8, false},  // 12_12
    {1763, 1824, 9, false},  // 10_10
    {1762, 1821, 2, false},  // TarskM
    {1764, 1822, 2, true},   // TarskN/TarskP
    {1765, 1823, 7, true},   // TarskQ
};

const LogoBitmaps kLogoBitmaps[5] = {
    // background, model selected, model not selected, Enter pressed, Enter normal
    {558, 592, 602, 597, 612},  // up to 109 DPI
    {562, 593, 603, 598, 613},  // 110..131
    {563, 594, 604, 599, 614},  // 132..157
    {607, 595, 605, 600, 611},  // 158..187
    {564, 596, 606, 601, 610},  // 188 and above
};

namespace {

// Model code set on confirm, by pick code 1..9.
constexpr int kPickToModel[10] = {0, 5, 4, 2, 6, 7, 1, 8, 9, 3};
// Pick code preselected, by model code 1..9.
constexpr int kModelToPick[10] = {2, 6, 3, 9, 2, 1, 4, 5, 7, 8};

// (pick code, button) pairs drawn selected. TarskM (1762) shares code 2 with 6_10 and TarskN/TarskP
// but is not among them.
struct SelectedPair {
    int pick;
    int button;
};
constexpr SelectedPair kSelectedPairs[] = {
    {1, 1753}, {2, 1751}, {3, 1398}, {4, 1752}, {5, 1760}, {6, 1757},
    {7, 1758}, {8, 1761}, {9, 1763}, {2, 1764}, {7, 1765},
};

constexpr COLORREF kLogoTextColour = RGB(0xFE, 0xFE, 0xFE);
constexpr UINT IDS_ENTER = 225;

SIZE BitmapSize(UINT bitmapId)
{
    CBitmap bitmap;
    BITMAP header{};
    if (bitmap.LoadBitmap(bitmapId))
        bitmap.GetBitmap(&header);
    return SIZE{header.bmWidth, header.bmHeight};
}

bool IsModelButton(int id)
{
    return std::any_of(std::begin(kLogoModelRows), std::end(kLogoModelRows),
                       [id](const LogoModelRow& row) { return row.button == id; });
}

}  // namespace

int LogoPickToModelCode(int pick)
{
    return pick >= 1 && pick <= 9 ? kPickToModel[pick] : 0;
}

int LogoModelCodeToPick(int modelCode)
{
    return modelCode >= 1 && modelCode <= 9 ? kModelToPick[modelCode] : 2;
}

bool LogoButtonSelected(int pick, int buttonId)
{
    return std::any_of(std::begin(kSelectedPairs), std::end(kSelectedPairs),
                       [&](const SelectedPair& p) { return p.pick == pick && p.button == buttonId; });
}

const LogoBitmaps& LogoBitmapsForDpi(int dpi)
{
    return kLogoBitmaps[std::clamp(DpiTier(dpi), 1, 5) - 1];
}

IMPLEMENT_DYNAMIC(CDialogLogo, CSkinnedDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CDialogLogo, CSkinnedDialog)
    ON_BN_CLICKED(IDOK, &CDialogLogo::OnConfirmModel)
    ON_BN_CLICKED(IDC_LOGO_ENTER, &CDialogLogo::OnConfirmModel)
    ON_BN_CLICKED(IDCANCEL, &CDialogLogo::OnBnClickedCancel)
    ON_BN_CLICKED(1753, &CDialogLogo::OnPickModel4x8)
    ON_BN_CLICKED(1751, &CDialogLogo::OnPickModel6x10)
    ON_BN_CLICKED(1398, &CDialogLogo::OnPickModel8x12)
    ON_BN_CLICKED(1752, &CDialogLogo::OnPickModel8x8)
    ON_BN_CLICKED(1760, &CDialogLogo::OnPickModel2x10)
    ON_BN_DOUBLECLICKED(1760, &CDialogLogo::OnPickModel2x10)
    ON_BN_CLICKED(1757, &CDialogLogo::OnPickModel6x8)
    ON_BN_CLICKED(1758, &CDialogLogo::OnPickModel10x12)
    ON_BN_CLICKED(1761, &CDialogLogo::OnPickModel12x12)
    ON_BN_CLICKED(1763, &CDialogLogo::OnPickModel10x10)
    ON_BN_CLICKED(1762, &CDialogLogo::OnPickModelTarskM)
    ON_BN_CLICKED(1764, &CDialogLogo::OnPickModelTarskNP)
    ON_BN_CLICKED(1765, &CDialogLogo::OnPickModelTarskQ)
    ON_BN_CLICKED(1817, &CDialogLogo::OnPickModelLabel4x8)
    ON_BN_CLICKED(1754, &CDialogLogo::OnPickModelLabel6x10)
    ON_BN_CLICKED(1755, &CDialogLogo::OnPickModelLabel8x12)
    ON_BN_CLICKED(1756, &CDialogLogo::OnPickModelLabel8x8)
    ON_BN_CLICKED(1759, &CDialogLogo::OnPickModelLabel2x10)
    ON_BN_CLICKED(1818, &CDialogLogo::OnPickModelLabel6x8)
    ON_BN_CLICKED(1819, &CDialogLogo::OnPickModelLabel10x12)
    ON_BN_CLICKED(1820, &CDialogLogo::OnPickModelLabel12x12)
    ON_BN_CLICKED(1824, &CDialogLogo::OnPickModelLabel10x10)
    ON_BN_CLICKED(1821, &CDialogLogo::OnPickModelLabelTarskM)
    ON_BN_CLICKED(1822, &CDialogLogo::OnPickModelLabelTarskNP)
    ON_BN_CLICKED(1823, &CDialogLogo::OnPickModelLabelTarskQ)
    ON_WM_TIMER()
    // Hit test, paint and colours (light text, transparent) come from the skin's own map.
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()
// clang-format on

CDialogLogo::CDialogLogo(CWnd* pParent) : CSkinnedDialog(IDD_DIALOG_LOGO, pParent) {}

CDialogLogo::~CDialogLogo() = default;

BOOL CDialogLogo::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();

    const LogoBitmaps& bitmaps = LogoBitmapsForDpi(LayoutDpi());
    CRect templateClient;
    GetClientRect(&templateClient);
    // The window is exactly the background: no caption and no border, so client and window agree.
    if (LoadBackground(bitmaps.background)) {
        SetWindowPos(nullptr, 0, 0, m_backgroundHeader.bmWidth, m_backgroundHeader.bmHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        FitControlsIntoPicture(templateClient.Size());
    }
    SetTextColour(kLogoTextColour);

    m_pick = LogoModelCodeToPick(g_ModelCode.load());

    AddCloseButton(IDCANCEL);
    const SIZE close = BitmapSize(CloseButtonBitmaps(LayoutDpi()).pressed);
    SizeControl(IDCANCEL, close.cx, close.cy);
    // The window takes the background's size, which steps by DPI tier, while the template's units
    // follow the DPI itself: between a tier's own DPIs a close button left where the template put it
    // would float off the corner or hang over the edge. It is kept in the top right corner instead.
    if (m_backgroundHeader.bmWidth > 0)
        if (CWnd* closeButton = GetDlgItem(IDCANCEL))
            closeButton->SetWindowPos(nullptr, m_backgroundHeader.bmWidth - close.cx, 0, 0, 0,
                                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const SIZE model = BitmapSize(bitmaps.modelNormal);
    for (const LogoModelRow& row : kLogoModelRows)
        SizeControl(row.button, model.cx, model.cy);
    AddBitmapButton(IDC_LOGO_ENTER, {bitmaps.enterPressed, bitmaps.enterNormal}, IDS_ENTER, kLogoTextColour);
    const SIZE enter = BitmapSize(bitmaps.enterPressed);
    SizeControl(IDC_LOGO_ENTER, enter.cx, enter.cy);

    for (const LogoModelRow& row : kLogoModelRows) {
        for (int id : {row.button, row.label})
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(row.visible ? SW_SHOW : SW_HIDE);
    }

    SetTimer(TIMER_LOGO_POLL, kLogoPollMs, nullptr);
    // A processor that answered before the picker opened has already told the model: the picker ends
    // here, before its modal loop, and DoModal returns at once.
    if (g_DeviceInfoReceived.load() == 1)
        EndDialog(IDOK);
    return TRUE;
}

// Above a tier's own DPI the template's units outgrow the tier's picture, and the controls the template
// places near its right and bottom edges would land outside the window: their places (and the labels'
// sizes) shrink by the picture's share of the template. A picture at least as large leaves them.
void CDialogLogo::FitControlsIntoPicture(CSize templateSize)
{
    const int w = m_backgroundHeader.bmWidth;
    const int h = m_backgroundHeader.bmHeight;
    if (templateSize.cx <= 0 || templateSize.cy <= 0 || (w >= templateSize.cx && h >= templateSize.cy))
        return;
    const auto across = [&](LONG v) {
        return w >= templateSize.cx ? v : static_cast<LONG>(static_cast<long long>(v) * w / templateSize.cx);
    };
    const auto down = [&](LONG v) {
        return h >= templateSize.cy ? v : static_cast<LONG>(static_cast<long long>(v) * h / templateSize.cy);
    };
    for (CWnd* child = GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
        CRect r;
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        child->SetWindowPos(nullptr, across(r.left), down(r.top), across(r.Width()), down(r.Height()),
                            SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CDialogLogo::PickModel(int pick)
{
    m_pick = pick;
    RedrawModelButtons();
}

void CDialogLogo::RedrawModelButtons()
{
    for (const LogoModelRow& row : kLogoModelRows) {
        if (!row.visible)
            continue;
        if (CWnd* button = GetDlgItem(row.button))
            button->Invalidate(TRUE);
    }
}

void CDialogLogo::OnPickModel4x8()
{
    PickModel(1);
}

void CDialogLogo::OnPickModel6x10()
{
    PickModel(2);
}

void CDialogLogo::OnPickModel8x12()
{
    PickModel(3);
}

void CDialogLogo::OnPickModel8x8()
{
    PickModel(4);
}

void CDialogLogo::OnPickModel2x10()
{
    PickModel(5);
}

void CDialogLogo::OnPickModel6x8()
{
    PickModel(6);
}

void CDialogLogo::OnPickModel10x12()
{
    PickModel(7);
}

void CDialogLogo::OnPickModel12x12()
{
    PickModel(8);
}

void CDialogLogo::OnPickModel10x10()
{
    PickModel(9);
}

void CDialogLogo::OnPickModelTarskM()
{
    PickModel(2);
}

void CDialogLogo::OnPickModelTarskNP()
{
    PickModel(2);
}

void CDialogLogo::OnPickModelTarskQ()
{
    PickModel(7);
}

void CDialogLogo::OnPickModelLabel4x8()
{
    PickModel(1);
}

void CDialogLogo::OnPickModelLabel6x10()
{
    PickModel(2);
}

void CDialogLogo::OnPickModelLabel8x12()
{
    PickModel(3);
}

void CDialogLogo::OnPickModelLabel8x8()
{
    PickModel(4);
}

void CDialogLogo::OnPickModelLabel2x10()
{
    PickModel(5);
}

void CDialogLogo::OnPickModelLabel6x8()
{
    PickModel(6);
}

void CDialogLogo::OnPickModelLabel10x12()
{
    PickModel(7);
}

void CDialogLogo::OnPickModelLabel12x12()
{
    PickModel(8);
}

void CDialogLogo::OnPickModelLabel10x10()
{
    PickModel(9);
}

void CDialogLogo::OnPickModelLabelTarskM()
{
    PickModel(2);
}

void CDialogLogo::OnPickModelLabelTarskNP()
{
    PickModel(2);
}

void CDialogLogo::OnPickModelLabelTarskQ()
{
    PickModel(7);
}

void CDialogLogo::OnConfirmModel()
{
    const int model = LogoPickToModelCode(m_pick);
    if (model != 0)
        g_ModelCode = model;
    g_ModelPicked = 1;
    ApplyModelDefaultMixMasks();
    EndDialog(IDOK);
}

void CDialogLogo::OnBnClickedCancel()
{
    // Without a model there is nothing the main window can show: cancelling ends the program.
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main != this && ::IsWindow(main->GetSafeHwnd()))
        main->SendMessage(WM_CLOSE, 0, 0);
    CSkinnedDialog::OnCancel();
}

void CDialogLogo::OnTimer(UINT_PTR nIDEvent)
{
    // The device-information path has set g_ModelCode already; nothing here changes the model.
    if (nIDEvent == TIMER_LOGO_POLL && g_DeviceInfoReceived.load() == 1)
        EndDialog(IDOK);
    CSkinnedDialog::OnTimer(nIDEvent);
}

void CDialogLogo::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // The close button and Enter are registered with the skin; the model buttons depend on the pick.
    if (lpDrawItemStruct != nullptr && lpDrawItemStruct->CtlType == ODT_BUTTON && IsModelButton(nIDCtl)) {
        const LogoBitmaps& bitmaps = LogoBitmapsForDpi(LayoutDpi());
        DrawBitmapButton(lpDrawItemStruct,
                         LogoButtonSelected(m_pick, nIDCtl) ? bitmaps.modelSelected : bitmaps.modelNormal);
    }
    CSkinnedDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}
