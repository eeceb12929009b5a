// A fixture for panel tests that open the main window bare on every parameter's default, with no scripted
// answer left over from an earlier test.
#pragma once

#include "app/zephal_consoledlg.h"
#include "model/parameter_defaults.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/bare_window_test.h"

namespace zephal::test {

class DefaultsMainWindowTest : public BareMainWindowTest {
protected:
    void SetUp() override
    {
        BareMainWindowTest::SetUp();
        ResetScripts();
        ResetParametersToDefaults();
    }
};

// A button of the main window clicked, as its notification reaches the window.
inline void ClickButton(CZephal_ConsoleDlg& dlg, int id)
{
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(dlg.GetDlgItem(id)->GetSafeHwnd()));
}

}  // namespace zephal::test
