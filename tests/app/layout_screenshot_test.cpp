// Pictures of the laid-out main window for the three channel layouts at the lowest, a middle and the
// highest DPI tier, in both languages, under <build>/screenshots/layout/. Beside taking them, each run
// checks what a user would see at once if the layout went wrong: the window holds every visible control,
// and the strip of the last channel the model offers shows while the next one does not.
#include <gtest/gtest.h>

#include <string>

#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

struct Shot {
    int model;
    int dpi;
    LANGID language;
};

std::string NameOf(const Shot& s)
{
    return "main_model" + std::to_string(s.model) + "_tier" + std::to_string(DpiTier(s.dpi)) +
           (s.language == 1033 ? "_en" : "_zh");
}

class LayoutScreenshots : public testing::TestWithParam<Shot> {
protected:
    void SetUp() override { zephal::test::ResetModelToStartValues(); }
    void TearDown() override
    {
        g_OpenMainWindowBare = false;
        zephal::test::ResetScripts();
        zephal::test::SetDpiOverride(0);
        SetThreadUILanguage(1033);
    }
};

TEST_P(LayoutScreenshots, ShowTheModelsStripsInsideTheWindow)
{
    const Shot& shot = GetParam();
    SetThreadUILanguage(shot.language);
    zephal::test::SetDpiOverride(shot.dpi);
    // No links: the picture shows the window as laid out for the model, not a connection's state.
    g_OpenMainWindowBare = true;
    g_ModelCode = shot.model;
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.ResetAllToDefaults();
        dlg.RelayoutAll();
        zephal::test::Settle();

        CRect client;
        dlg.GetClientRect(&client);
        const Size2 size = WindowClientSize(DpiTier(shot.dpi));
        EXPECT_EQ(client.Width(), size.cx);
        EXPECT_EQ(client.Height(), size.cy);

        const int channels = ChannelCountOf(shot.model);
        EXPECT_TRUE(dlg.GetDlgItem(kChannelButtonIds[channels - 1])->IsWindowVisible());
        if (channels < 12)
            EXPECT_FALSE(dlg.GetDlgItem(kChannelButtonIds[channels])->IsWindowVisible());

        // Every control the user can see lies inside the client area.
        for (CWnd* child = dlg.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
            if (!child->IsWindowVisible())
                continue;
            CRect r;
            child->GetWindowRect(&r);
            dlg.ScreenToClient(&r);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
                << "control " << child->GetDlgCtrlID() << " at " << r.left << "," << r.top << " " << r.Width()
                << "x" << r.Height();
        }
        EXPECT_TRUE(zephal::test::SaveScreenshot(dlg.GetSafeHwnd(), "layout", NameOf(shot) + ".png"));
    });
}

INSTANTIATE_TEST_SUITE_P(ModelsTiersLanguages, LayoutScreenshots,
                         testing::Values(Shot{1, 96, 1033}, Shot{4, 96, 1033}, Shot{2, 96, 1033},
                                         Shot{1, 144, 1033}, Shot{4, 144, 1033}, Shot{2, 144, 1033},
                                         Shot{1, 192, 1033}, Shot{4, 192, 1033}, Shot{2, 192, 1033},
                                         Shot{1, 96, 2052}, Shot{4, 96, 2052}, Shot{2, 96, 2052},
                                         Shot{1, 144, 2052}, Shot{4, 144, 2052}, Shot{2, 144, 2052},
                                         Shot{1, 192, 2052}, Shot{4, 192, 2052}, Shot{2, 192, 2052}),
                         [](const testing::TestParamInfo<Shot>& info) { return NameOf(info.param); });

}  // namespace
