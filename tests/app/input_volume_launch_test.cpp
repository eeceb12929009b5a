// The main window's input-volume button opens the dialog on the template of the processor model at the
// moment of the click, and reads nothing back when it closes.
#include <gtest/gtest.h>

#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/bare_window_test.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

class InputVolumeLaunch : public zephal::test::BareMainWindowTest {};

TEST_F(InputVolumeLaunch, ButtonOpensTheTemplateOfTheModel)
{
    struct Case {
        int model;
        UINT templateId;
    };
    const Case cases[] = {{1, 308}, {4, 308}, {3, 308}, {5, 558}, {6, 559},
                          {7, 559}, {9, 559}, {0, 308}, {42, 308}};
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        std::vector<UINT> opened;
        zephal::test::SetModalResponder([&](HWND h, UINT templateId) {
            opened.push_back(templateId);
            ::EndDialog(h, IDOK);
            return true;
        });
        for (const Case& c : cases) {
            SCOPED_TRACE(c.model);
            opened.clear();
            g_ModelCode = c.model;
            g_InputVolume[0][0] = 17;
            HWND button = ::GetDlgItem(dlg.GetSafeHwnd(), IDC_INPUT_VOLUME);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INPUT_VOLUME, BN_CLICKED),
                            reinterpret_cast<LPARAM>(button));
            zephal::test::Settle();
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], c.templateId);
            EXPECT_EQ(g_InputVolume[0][0], 17) << "nothing is read back, even after OK";
        }
        g_ModelCode = 4;
    });
}

}  // namespace
