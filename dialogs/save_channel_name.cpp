#include "dialogs/save_channel_name.h"

#include "model/name_records.h"

namespace {

constexpr UINT kBackground = 299;
constexpr COLORREF kPanelColour = RGB(0x28, 0x2C, 0x33);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kTextColour = RGB(0xFE, 0xFE, 0xFE);
constexpr ButtonBitmaps kPushButton = {199, 200};
constexpr UINT kCurrentLabelString = 243;
constexpr UINT kNewLabelString = 244;
constexpr UINT kOkString = 203;
constexpr UINT kCancelString = 204;

// String ids of the channels' fixed labels.
constexpr UINT kChannelLabelStrings[12] = {114, 115, 116, 117, 118, 119, 167, 168, 212, 213, 214, 215};

}  // namespace

IMPLEMENT_DYNAMIC(CSaveChannelName, CSkinnedDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CSaveChannelName, CSkinnedDialog)
    ON_BN_CLICKED(IDOK, &CSaveChannelName::OnBnClickedOk)
END_MESSAGE_MAP()
// clang-format on

CSaveChannelName::CSaveChannelName(int channel, const char name[20], CWnd* pParent)
    : CSkinnedDialog(IDD, pParent), m_channel(channel)
{
    if (name != nullptr)
        m_currentName = AnsiRecordToString(name);
}

CSaveChannelName::~CSaveChannelName() = default;

CString CSaveChannelName::DefaultName(int channel)
{
    const UINT id = channel >= 0 && channel < 12 ? kChannelLabelStrings[channel] : kChannelLabelStrings[0];
    CString label;
    label.LoadString(id);
    return label;
}

BOOL CSaveChannelName::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    LoadBackground(kBackground);
    AddBrush(kPanelColour);
    AddBrush(kWhite);
    SetTextColour(kTextColour);
    // A read-only edit asks for its colours as a static does; it keeps the usual edit look.
    KeepDefaultColours(kCurrentNameEdit);
    AddBitmapButton(IDOK, kPushButton, kOkString, kTextColour);
    AddBitmapButton(IDCANCEL, kPushButton, kCancelString, kTextColour);
    InitLabelFonts();

    const CString label = DefaultName(m_channel);
    if (!label.IsEmpty())
        SetWindowText(label);
    SetDlgItemText(kCurrentNameEdit, m_currentName.IsEmpty() ? label : m_currentName);

    if (CWnd* edit = GetDlgItem(kNewNameEdit))
        edit->SetFocus();
    return FALSE;
}

void CSaveChannelName::InitLabelFonts()
{
    CString text;
    text.LoadString(kCurrentLabelString);
    SetDlgItemText(kCurrentNameLabel, text);
    text.LoadString(kNewLabelString);
    SetDlgItemText(kNewNameLabel, text);
    AddStaticFont(12, {kCurrentNameLabel, kNewNameLabel});
}

void CSaveChannelName::OnBnClickedOk()
{
    UpdateData(TRUE);
    GetDlgItemText(kNewNameEdit, m_newName);
    CSkinnedDialog::OnOK();
}
