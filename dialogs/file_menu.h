// The mode-file menu: four buttons that recall a sound mode from the processor, store the settings as a
// processor mode, load a settings file from the PC and save the settings to one. The menu does none of
// it itself: a click ends the menu and then tells the main window (WM_MODE_FILE_COMMAND) which was chosen,
// so the dialogs and file choosers that follow do not stand on top of it.
#pragma once

#include "dialogs/skinned_dialog.h"
#include "layer.h"

class CDialogFile : public CSkinnedDialog {
public:
    enum { IDD = 302 };
    static constexpr int kLoadFromDeviceButton = 1271;
    static constexpr int kSaveToDeviceButton = 1269;
    static constexpr int kLoadFromPcButton = 1272;
    static constexpr int kSaveToPcButton = 1270;
    static constexpr int kTitle = 1767;

    // The command kinds WM_MODE_FILE_COMMAND carries in wParam.
    static constexpr WPARAM kLoadFromDevice = 0;
    static constexpr WPARAM kSaveToDevice = 1;
    static constexpr WPARAM kLoadFromPc = 2;
    static constexpr WPARAM kSaveToPc = 3;

    explicit CDialogFile(CWnd* pParent = nullptr);
    ~CDialogFile() override;

protected:
    BOOL OnInitDialog() override;
    void PlaceCloseButton();
    void InitLabelFonts();

    afx_msg void OnLoadFromDevice();
    afx_msg void OnSaveToDevice();
    afx_msg void OnLoadFromPc();
    afx_msg void OnSaveToPc();
    // Enter does nothing: the template's OK button is hidden and has no command.
    afx_msg void OnBnClickedOk();

    // Ends the menu first, then sends the command to the application's main window.
    void EndAndSend(WPARAM kind);

    DECLARE_DYNAMIC(CDialogFile)
    DECLARE_MESSAGE_MAP()
};
