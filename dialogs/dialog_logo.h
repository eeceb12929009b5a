// The processor-model picker: the modal window that stands in front of the main window until a
// processor answers. The user may pick a model by hand and confirm it (the model code, the picked flag
// and that model's default routing are set), or cancel, which closes the main window and with it the
// program. A 5 ms poll closes the picker by itself as soon as the device information has arrived.
#pragma once

#include "dialogs/skinned_dialog.h"

// Template of the picker (Chinese only).
inline constexpr UINT IDD_DIALOG_LOGO = 556;

// The picker's controls.
inline constexpr int IDC_LOGO_ENTER = 1750;

// The poll of g_DeviceInfoReceived.
inline constexpr UINT_PTR TIMER_LOGO_POLL = 1;
inline constexpr UINT kLogoPollMs = 5;

// One model row of the picker: its owner-drawn button, the label beside it (a click on the label acts
// as a click on the button), the pick code the row stands for and whether the row is shown. Several
// rows share a pick code, and which of them looks selected is a table of its own (LogoButtonSelected):
// the hidden TarskM row picks the same code as TarskN/TarskP but never lights up.
struct LogoModelRow {
    int button;
    int label;
    int pick;
    bool visible;
};
inline constexpr int kLogoModelRowCount = 12;
extern const LogoModelRow kLogoModelRows[kLogoModelRowCount];

// The model code a confirmed pick code (1..9) sets; 0 for any other pick code.
int LogoPickToModelCode(int pick);
// The pick code the picker opens with for a model code; 2 for a code outside 1..9.
int LogoModelCodeToPick(int modelCode);
// Whether model button `buttonId` is drawn selected while `pick` is the picked code.
bool LogoButtonSelected(int pick, int buttonId);

// The picker's bitmaps at one DPI tier.
struct LogoBitmaps {
    UINT background;
    UINT modelSelected;
    UINT modelNormal;
    UINT enterPressed;
    UINT enterNormal;
};
// By DPI tier (index DpiTier(dpi) - 1).
extern const LogoBitmaps kLogoBitmaps[5];
const LogoBitmaps& LogoBitmapsForDpi(int dpi);

class CDialogLogo : public CSkinnedDialog {
public:
    explicit CDialogLogo(CWnd* pParent = nullptr);
    ~CDialogLogo() override;

    // The picked code 1..9 (2 until something else is preselected or picked).
    int GetPick() const { return m_pick; }

protected:
    BOOL OnInitDialog() override;

    // Each model button and each label has its own handler, with the row's pick code.
    afx_msg void OnPickModel4x8();
    afx_msg void OnPickModel6x10();
    afx_msg void OnPickModel8x12();
    afx_msg void OnPickModel8x8();
    afx_msg void OnPickModel2x10();
    afx_msg void OnPickModel6x8();
    afx_msg void OnPickModel10x12();
    afx_msg void OnPickModel12x12();
    afx_msg void OnPickModel10x10();
    afx_msg void OnPickModelTarskM();
    afx_msg void OnPickModelTarskNP();
    afx_msg void OnPickModelTarskQ();
    afx_msg void OnPickModelLabel4x8();
    afx_msg void OnPickModelLabel6x10();
    afx_msg void OnPickModelLabel8x12();
    afx_msg void OnPickModelLabel8x8();
    afx_msg void OnPickModelLabel2x10();
    afx_msg void OnPickModelLabel6x8();
    afx_msg void OnPickModelLabel10x12();
    afx_msg void OnPickModelLabel12x12();
    afx_msg void OnPickModelLabel10x10();
    afx_msg void OnPickModelLabelTarskM();
    afx_msg void OnPickModelLabelTarskNP();
    afx_msg void OnPickModelLabelTarskQ();

    afx_msg void OnConfirmModel();
    afx_msg void OnBnClickedCancel();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);

    // Only the two shown buttons can change their look.
    void RedrawModelButtons();
    void PickModel(int pick);
    // Above a tier's own DPI: the template's controls move (and labels shrink) into the tier's picture.
    void FitControlsIntoPicture(CSize templateSize);

    int m_pick = 2;

    DECLARE_DYNAMIC(CDialogLogo)
    DECLARE_MESSAGE_MAP()
};
