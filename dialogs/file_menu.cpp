#include "dialogs/file_menu.h"

#include "model/messages.h"

namespace {

constexpr UINT kBackground = 299;
constexpr COLORREF kPanelBrush = RGB(0x28, 0x2C, 0x33);
constexpr COLORREF kDarkBrush = RGB(0x15, 0x25, 0x28);
constexpr COLORREF kTextColour = RGB(0xFE, 0xFE, 0xFE);
constexpr ButtonBitmaps kPushButton = {199, 200};
constexpr UINT kTitleString = 175;

struct MenuButton {
    int id;
    UINT captionString;
};
constexpr MenuButton kMenuButtons[] = {
    {CDialogFile::kLoadFromDeviceButton, 199},
    {CDialogFile::kSaveToDeviceButton, 200},
    {CDialogFile::kLoadFromPcButton, 201},
    {CDialogFile::kSaveToPcButton, 202},
};

}  // namespace

IMPLEMENT_DYNAMIC(CDialogFile, CSkinnedDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CDialogFile, CSkinnedDialog)
    ON_BN_CLICKED(CDialogFile::kLoadFromDeviceButton, &CDialogFile::OnLoadFromDevice)
    ON_BN_CLICKED(CDialogFile::kSaveToDeviceButton, &CDialogFile::OnSaveToDevice)
    ON_BN_CLICKED(CDialogFile::kLoadFromPcButton, &CDialogFile::OnLoadFromPc)
    ON_BN_CLICKED(CDialogFile::kSaveToPcButton, &CDialogFile::OnSaveToPc)
    ON_BN_CLICKED(IDOK, &CDialogFile::OnBnClickedOk)
END_MESSAGE_MAP()
// clang-format on

CDialogFile::CDialogFile(CWnd* pParent) : CSkinnedDialog(IDD, pParent) {}

CDialogFile::~CDialogFile() = default;

BOOL CDialogFile::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    LoadBackground(kBackground);
    AddBrush(kPanelBrush);
    AddBrush(kDarkBrush);
    SetTextColour(kTextColour);
    AddCloseButton();
    for (const MenuButton& b : kMenuButtons)
        AddBitmapButton(b.id, kPushButton, b.captionString, kTextColour);
    PlaceCloseButton();
    InitLabelFonts();
    return TRUE;
}

void CDialogFile::PlaceCloseButton()
{
    SizeCloseButtonForDpi();
}

void CDialogFile::InitLabelFonts()
{
    AddStaticFont(12, {kTitle});
    CString title;
    title.LoadString(kTitleString);
    SetDlgItemText(kTitle, title);
}

void CDialogFile::EndAndSend(WPARAM kind)
{
    // The work behind a command opens dialogs and file choosers of its own; the menu is gone by then.
    SendMessage(WM_CLOSE, 0, 0);
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main != this && ::IsWindow(main->GetSafeHwnd()))
        main->SendMessage(WM_MODE_FILE_COMMAND, kind, 0);
}

void CDialogFile::OnLoadFromDevice()
{
    EndAndSend(kLoadFromDevice);
}

void CDialogFile::OnSaveToDevice()
{
    EndAndSend(kSaveToDevice);
}

void CDialogFile::OnLoadFromPc()
{
    EndAndSend(kLoadFromPc);
}

void CDialogFile::OnSaveToPc()
{
    EndAndSend(kSaveToPc);
}

void CDialogFile::OnBnClickedOk() {}
