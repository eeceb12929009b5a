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

// Whether the channel's record holds `name` whole: written into it and read back, it is the same name (a
// character beyond the 20 bytes, or one the code page has no bytes for, does not come back).
bool RecordHoldsWhole(const CString& name)
{
    char record[kNameBytes];
    StringToAnsiRecord(name, record);
    return AnsiRecordToString(record) == name;
}

}  // namespace

IMPLEMENT_DYNAMIC(CSaveChannelName, CSkinnedDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CSaveChannelName, CSkinnedDialog)
    ON_BN_CLICKED(IDOK, &CSaveChannelName::OnBnClickedOk)
    ON_EN_CHANGE(CSaveChannelName::kNewNameEdit, &CSaveChannelName::OnChangeNewName)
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

void CSaveChannelName::OnChangeNewName()
{
    CString text;
    GetDlgItemText(kNewNameEdit, text);
    if (RecordHoldsWhole(text)) {
        m_acceptedName = text;
        return;
    }
    // What changed against the accepted text: the same head and tail around the characters put in.
    const CString& before = m_acceptedName;
    int head = 0;
    while (head < before.GetLength() && head < text.GetLength() && before[head] == text[head])
        ++head;
    int tail = 0;
    while (tail < before.GetLength() - head && tail < text.GetLength() - head &&
           before[before.GetLength() - 1 - tail] == text[text.GetLength() - 1 - tail])
        ++tail;
    const CString inserted = text.Mid(head, text.GetLength() - head - tail);
    int kept = 0;
    for (int i = 0; i < inserted.GetLength();) {
        const int units = CharacterUnits(inserted, i);
        CString candidate = text.Left(head);
        candidate += inserted.Left(i + units);
        candidate += text.Right(tail);
        if (!RecordHoldsWhole(candidate))
            break;
        i += units;
        kept = i;
    }
    CString accepted = text.Left(head);
    accepted += inserted.Left(kept);
    accepted += text.Right(tail);
    m_acceptedName = accepted;
    if (CWnd* field = GetDlgItem(kNewNameEdit)) {
        field->SetWindowText(accepted);
        field->SendMessage(EM_SETSEL, static_cast<WPARAM>(head + kept), static_cast<LPARAM>(head + kept));
    }
}

void CSaveChannelName::OnBnClickedOk()
{
    UpdateData(TRUE);
    GetDlgItemText(kNewNameEdit, m_newName);
    CSkinnedDialog::OnOK();
}
