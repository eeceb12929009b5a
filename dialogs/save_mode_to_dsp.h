// Storing the current settings as one of the processor's sound modes: the slot list and the name to give
// the mode, which starts as the chosen slot's stored name and takes at most 10 characters.
#pragma once

#include "dialogs/mode_slot_dialog.h"

inline constexpr UINT IDD_SAVE_MODE_TO_DSP = 152;
inline constexpr int IDC_SAVE_SLOT_LABEL = 1491;
inline constexpr int IDC_SAVE_NAME_LABEL = 1492;
inline constexpr int IDC_SAVE_TITLE = 1763;
inline constexpr UINT IDS_SAVE_TITLE = 200;  // "SaveSoundToDevice"
// Characters a mode name may have: ten double-byte characters fill a 20-byte record.
inline constexpr int kModeNameMaxChars = 10;

// OK (or Enter) returns IDOK with the slot in GetSlot and the name in GetName, but only while the name
// has at most 10 characters: a longer one (a stored name shown unedited) gets the framework's
// too-many-characters message and the dialog stays open. Anything else returns IDCANCEL.
class CSaveModeToDsp : public CModeSlotDialog {
public:
    CSaveModeToDsp(int slot, const char names[kModeNameRecords][20], CWnd* pParent = nullptr);
    ~CSaveModeToDsp() override;

    void GetName(CString& out) const { out = m_name; }
    CString GetName() const { return m_name; }
    // Whether the name was typed after the chosen slot's stored name was last shown: a name left as shown
    // is the slot's own as the dialog opened with it, which a read under the dialog may have changed.
    bool IsNameTyped() const { return m_nameTyped; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnSelchangeSlot();
    afx_msg void OnBnClickedOk();

    CString m_name;
    bool m_nameTyped = false;

    DECLARE_DYNAMIC(CSaveModeToDsp)
    DECLARE_MESSAGE_MAP()
};
