// Recalling one of the processor's sound modes: the slot list and the chosen slot's stored name.
#pragma once

#include "dialogs/mode_slot_dialog.h"

inline constexpr UINT IDD_IMPORT_MODE_DSP = 154;
inline constexpr int IDC_IMPORT_SLOT_LABEL = 1493;
inline constexpr int IDC_IMPORT_NAME_LABEL = 1494;
inline constexpr int IDC_IMPORT_TITLE = 1766;
inline constexpr UINT IDS_IMPORT_TITLE = 199;  // "LoadSoundFromDevice"

// Recalling a mode: the name is shown read-only, black on white. OK (or Enter) returns IDOK with the
// slot in GetSlot; anything else IDCANCEL.
class CImportModeDsp : public CModeSlotDialog {
public:
    CImportModeDsp(int slot, const char names[kModeNameRecords][20], CWnd* pParent = nullptr);
    ~CImportModeDsp() override;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSelchangeSlot();

    DECLARE_DYNAMIC(CImportModeDsp)
    DECLARE_MESSAGE_MAP()
};
