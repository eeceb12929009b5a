#include "dialogs/mode_slot_dialog.h"

#include "model/name_records.h"

IMPLEMENT_DYNAMIC(CModeSlotDialog, CSkinnedDialog)

CModeSlotDialog::CModeSlotDialog(UINT templateId, int slot, const char names[kModeNameRecords][20],
                                 CWnd* parent)
    : CSkinnedDialog(templateId, parent), m_slot(slot)
{
    for (int i = 0; i < kModeNameRecords; ++i)
        m_modeNames[i] = AnsiRecordToString(names[i]);
}

CString CModeSlotDialog::GetModeName(int slot) const
{
    return slot >= 0 && slot < kModeNameRecords ? m_modeNames[slot] : CString();
}

void CModeSlotDialog::InitModeDialog(COLORREF brush1, COLORREF brush2, int slotLabelId, int nameLabelId,
                                     int titleId, UINT titleStringId)
{
    LoadBackground(IDB_MODE_DIALOG_BACKGROUND);
    AddBrush(brush1);
    AddBrush(brush2);
    SetTextColour(kModeDialogTextColour);
    AddBitmapButton(IDOK, kModeDialogButtonBitmaps, IDS_MODE_OK, kModeDialogTextColour);
    AddBitmapButton(IDCANCEL, kModeDialogButtonBitmaps, IDS_MODE_CANCEL, kModeDialogTextColour);

    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MODE_SLOT_LIST))) {
        list->ResetContent();
        CString item;
        item.LoadString(IDS_MODE_DEFAULT_SLOT);
        list->AddString(item);
        for (int slot = 1; slot < kModeSlotListItems; ++slot) {
            item.Format(u"%d", slot);
            list->AddString(item);
        }
        // A slot the list does not hold (7, the processor's own) leaves it without a selection.
        list->SetCurSel(m_slot >= 0 && m_slot < kModeSlotListItems ? m_slot : -1);
    }
    ShowSlotName();

    AddStaticFont(12, {slotLabelId, nameLabelId, titleId});
    CString title;
    title.LoadString(titleStringId);
    SetDlgItemText(titleId, title);
}

void CModeSlotDialog::ShowSlotName()
{
    if (m_slot >= 0 && m_slot < kModeNameRecords)
        SetDlgItemText(IDC_MODE_NAME, m_modeNames[m_slot]);
}

void CModeSlotDialog::TakeSlotFromList()
{
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MODE_SLOT_LIST)))
        m_slot = list->GetCurSel();
    ShowSlotName();
}
