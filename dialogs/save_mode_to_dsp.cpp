#include "dialogs/save_mode_to_dsp.h"

IMPLEMENT_DYNAMIC(CSaveModeToDsp, CModeSlotDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CSaveModeToDsp, CModeSlotDialog)
    ON_CBN_SELCHANGE(IDC_MODE_SLOT_LIST, &CSaveModeToDsp::OnSelchangeSlot)
    ON_BN_CLICKED(IDOK, &CSaveModeToDsp::OnBnClickedOk)
END_MESSAGE_MAP()
// clang-format on

CSaveModeToDsp::CSaveModeToDsp(int slot, const char names[kModeNameRecords][20], CWnd* pParent)
    : CModeSlotDialog(IDD_SAVE_MODE_TO_DSP, slot, names, pParent)
{
}

CSaveModeToDsp::~CSaveModeToDsp() = default;

void CSaveModeToDsp::DoDataExchange(CDataExchange* pDX)
{
    CModeSlotDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MODE_NAME, m_name);
    // Loading also limits the edit, so an eleventh character is refused while typing.
    DDV_MaxChars(pDX, m_name, kModeNameMaxChars);
}

BOOL CSaveModeToDsp::OnInitDialog()
{
    CModeSlotDialog::OnInitDialog();
    InitModeDialog(RGB(0x28, 0x2C, 0x33), RGB(0x15, 0x25, 0x28), IDC_SAVE_SLOT_LABEL, IDC_SAVE_NAME_LABEL,
                   IDC_SAVE_TITLE, IDS_SAVE_TITLE);
    return TRUE;
}

void CSaveModeToDsp::OnSelchangeSlot()
{
    // The chosen slot's stored name replaces whatever was typed.
    TakeSlotFromList();
}

void CSaveModeToDsp::OnBnClickedOk()
{
    // A stored name longer than the limit can reach the edit unedited; the exchange then shows its
    // message once and leaves the focus on the name.
    if (!UpdateData(TRUE))
        return;
    // Showing a slot's stored name clears the edit's modified flag; only typing sets it.
    const CWnd* edit = GetDlgItem(IDC_MODE_NAME);
    m_nameTyped = edit != nullptr && edit->SendMessage(EM_GETMODIFY, 0, 0) != 0;
    EndDialog(IDOK);
}
