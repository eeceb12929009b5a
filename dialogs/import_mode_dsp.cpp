#include "dialogs/import_mode_dsp.h"

IMPLEMENT_DYNAMIC(CImportModeDsp, CModeSlotDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CImportModeDsp, CModeSlotDialog)
    ON_CBN_SELCHANGE(IDC_MODE_SLOT_LIST, &CImportModeDsp::OnSelchangeSlot)
END_MESSAGE_MAP()
// clang-format on

CImportModeDsp::CImportModeDsp(int slot, const char names[kModeNameRecords][20], CWnd* pParent)
    : CModeSlotDialog(IDD_IMPORT_MODE_DSP, slot, names, pParent)
{
}

CImportModeDsp::~CImportModeDsp() = default;

BOOL CImportModeDsp::OnInitDialog()
{
    CModeSlotDialog::OnInitDialog();
    InitModeDialog(RGB(0xFF, 0xFF, 0xFF), RGB(0x15, 0x25, 0x28), IDC_IMPORT_SLOT_LABEL, IDC_IMPORT_NAME_LABEL,
                   IDC_IMPORT_TITLE, IDS_IMPORT_TITLE);
    // The read-only name asks for its colours as a static would; it stays black on white.
    SetControlColours(IDC_MODE_NAME, RGB(0, 0, 0), RGB(0xFF, 0xFF, 0xFF));
    return TRUE;
}

void CImportModeDsp::OnSelchangeSlot()
{
    TakeSlotFromList();
}
