#include "tests/harness/main_window.h"

#include <cstring>
#include <memory>
#include <string>

#include "app/zephal_consoledlg.h"
#include "dialogs/dialog_logo.h"
#include "dialogs/load_percent.h"
#include "link/link_state.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/temp_dir.h"
#include "tests/platform/support/scoped_env.h"

namespace zephal::test {

namespace {

int g_startPick = kStartPickerDismiss;

// Answers the processor-model picker that the main window opens at start-up.
void AnswerStartPicker(HWND picker, int choice)
{
    if (choice == kStartPickerDismiss) {
        ::EndDialog(picker, IDCANCEL);
        return;
    }
    const int pick = LogoModelCodeToPick(choice);
    for (const LogoModelRow& row : kLogoModelRows) {
        if (row.pick == pick) {
            ClickDialogItem(picker, row.button);
            break;
        }
    }
    ClickDialogItem(picker, IDC_LOGO_ENTER);
}

}  // namespace

void SetStartPicker(int choice)
{
    g_startPick = choice;
}

void RunMainWindow(const std::function<void(CZephal_ConsoleDlg& dlg)>& body, bool keepObject)
{
    // The single-instance guard stays held for the life of the process: each dialog gets its own
    // lock folder so a second one in the same test program is not taken for a second instance.
    ScopedTempDir lockDir("zephal-model");
    ScopedEnv lockEnv("ZEPHAL_LOCK_DIR", lockDir.path().c_str());
    auto dlg = std::make_unique<CZephal_ConsoleDlg>();
    bool linksStarted = false;
    const int startPick = g_startPick;
    g_startPick = kStartPickerDismiss;
    bool pickerAnswered = false;
    bool bodyStarted = false;
    SetModalResponder([&](HWND hwnd, UINT templateId) {
        // The picker of the start-up opens inside the window's initialisation, before its loop runs.
        if (templateId == IDD_DIALOG_LOGO && !pickerAnswered) {
            pickerAnswered = true;
            if (startPick == kStartPickerSelfClosing)
                return true;
            AnswerStartPicker(hwnd, startPick);
            return true;
        }
        // A processor that answers at once starts the first read, and its progress window, while the
        // window is still initialising: it closes by itself when the read ends.
        if (templateId == CLoadPercent::IDD && !bodyStarted)
            return true;
        if (templateId != 102)
            return false;
        bodyStarted = true;
        linksStarted = g_LinkWindow.load() == hwnd;
        body(*dlg);
        ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return true;
    });
    // As the program does: the dialogs and the link report to the application's main window.
    CWnd* const savedMainWnd = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = dlg.get();
    dlg->DoModal();
    AfxGetApp()->m_pMainWnd = savedMainWnd;
    SetModalResponder(nullptr);
    // The link threads a window started run until the process ends and keep using the object.
    if (keepObject || linksStarted)
        (void)dlg.release();
}

std::string DlgItemText(CZephal_ConsoleDlg& dlg, int id)
{
    CString text;
    dlg.GetDlgItemText(id, text);
    return text.ToUtf8();
}

}  // namespace zephal::test
