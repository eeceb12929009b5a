// The refresh of the source labels and the source selector when the audio source changes, as the status
// tick carries it out, and the repaint of the dialog area under a control.
#include <gtest/gtest.h>

#include <string>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/app/support/loopback_listener.h"
#include "tests/harness/bare_window_test.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"
#include "tests/platform/support/scoped_env.h"

namespace {

using zephal::test::ClientRectOf;
using zephal::test::DlgItemText;
using zephal::test::LoopbackListener;
using zephal::test::RunMainWindow;
using zephal::test::ScopedEnv;
using zephal::test::Settle;

class DisplayRefresh : public zephal::test::BareMainWindowTest {};

void StatusTick(CZephal_ConsoleDlg& dlg)
{
    dlg.SendMessage(WM_TIMER, TIMER_STATUS, 0);
}

// The part of the dialog owed a repaint, empty when none is.
CRect PendingRepaint(CZephal_ConsoleDlg& dlg)
{
    CRect r;
    if (!::GetUpdateRect(dlg.GetSafeHwnd(), &r, FALSE))
        return CRect();
    return r;
}

bool Contains(const CRect& outer, const CRect& inner)
{
    CRect both;
    both.UnionRect(&outer, &inner);
    return both == outer;
}

struct SwitchCase {
    int from;
    int to;
    const char* left;  // the texts of the switched inputs' labels afterwards, on every row
    const char* right;
    int model = 9;
};

class SourceSwitch : public DisplayRefresh, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SourceSwitch, StatusTickRelabelsTheSwitchedInputsOfEveryRow)
{
    const SwitchCase& c = GetParam();
    g_ModelCode = c.model;
    g_AudioSource = c.from;
    g_ShownAudioSource = c.from;
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.RelayoutAll();
        for (int row = 0; row < 12; ++row) {
            dlg.SetDlgItemText(kSourceLabelIds[row][10], u"before");
            dlg.SetDlgItemText(kSourceLabelIds[row][11], u"before");
        }
        Settle();
        g_AudioSource = c.to;
        StatusTick(dlg);
        EXPECT_EQ(g_ShownAudioSource, c.to);
        for (int row = 0; row < 12; ++row) {
            EXPECT_EQ(DlgItemText(dlg, kSourceLabelIds[row][10]), c.left) << "row " << row;
            EXPECT_EQ(DlgItemText(dlg, kSourceLabelIds[row][11]), c.right) << "row " << row;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SourceSwitch,
    testing::Values(SwitchCase{2, 3, " BT-L", " BT-R"}, SwitchCase{1, 9, "USB-L", "USB-R"},
                    SwitchCase{3, 9, "USB-L", "USB-R"},
                    // Leaving USB gives the inputs back the words of the model under the new source.
                    SwitchCase{9, 2, " BT-L", " BT-R"}, SwitchCase{9, 1, " BT-L", " BT-R"},
                    SwitchCase{9, 4, " BT-L", " BT-R"}, SwitchCase{9, 2, "USB-L", "USB-R", 7},
                    // So does leaving Bluetooth (model 7 calls them USB-L/USB-R under every other source).
                    SwitchCase{3, 1, "USB-L", "USB-R", 7}, SwitchCase{3, 2, "USB-L", "USB-R", 7},
                    SwitchCase{3, 5, " BT-L", " BT-R"},
                    // Other changes leave the texts alone.
                    SwitchCase{1, 4, "before", "before"}, SwitchCase{2, 5, "before", "before", 7}),
    [](const testing::TestParamInfo<SwitchCase>& info) {
        return "from" + std::to_string(info.param.from) + "to" + std::to_string(info.param.to) + "model" +
               std::to_string(info.param.model);
    });

// The labels whose colour changes get repainted: those of the group left and of the group taken.
TEST_F(DisplayRefresh, SourceChangeRepaintsTheOldAndTheNewGroupsLabels)
{
    g_ModelCode = 9;
    g_AudioSource = 2;
    g_ShownAudioSource = 2;
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.RelayoutAll();
        Settle();
        ASSERT_TRUE(PendingRepaint(dlg).IsRectEmpty());
        g_AudioSource = 5;
        StatusTick(dlg);
        const CRect pending = PendingRepaint(dlg);
        for (int bit : {6, 7, 14, 15, 8, 9})
            EXPECT_TRUE(Contains(pending, ClientRectOf(dlg, kSourceLabelIds[0][bit])))
                << "label of bit " << bit;
    });
}

struct ComboCase {
    int source;
    int item;  // -1: nothing selected
};

class SourceCombo : public DisplayRefresh, public testing::WithParamInterface<ComboCase> {};

TEST_P(SourceCombo, SelectsTheItemOfTheSourceOrNothing)
{
    const ComboCase& c = GetParam();
    // At start-up the list shows the source the model holds.
    g_AudioSource = c.source;
    g_ShownAudioSource = c.source;
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        EXPECT_EQ(dlg.m_comboSource.GetCurSel(), c.item) << "at start-up";
        // And a change the status tick finds is shown the same way, whatever was selected before.
        dlg.m_comboSource.SetCurSel(c.item == 1 ? 0 : 1);
        g_ShownAudioSource = 0;
        StatusTick(dlg);
        EXPECT_EQ(dlg.m_comboSource.GetCurSel(), c.item) << "after a change";
    });
}

INSTANTIATE_TEST_SUITE_P(Codes, SourceCombo,
                         testing::Values(ComboCase{1, 0}, ComboCase{2, 1}, ComboCase{3, 2}, ComboCase{5, 3},
                                         ComboCase{9, 4}, ComboCase{4, -1}, ComboCase{6, -1},
                                         ComboCase{7, -1}),
                         [](const testing::TestParamInfo<ComboCase>& info) {
                             return "source" + std::to_string(info.param.source);
                         });

TEST_F(DisplayRefresh, ControlAreaIsRepaintedOnlyUnderAnEnabledControl)
{
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        const int id = IDC_SYSTEM_VOLUME_CAPTION;
        Settle();
        dlg.GetDlgItem(id)->EnableWindow(FALSE);
        Settle();
        dlg.InvalidateControlArea(id);
        EXPECT_TRUE(PendingRepaint(dlg).IsRectEmpty()) << "disabled control";

        dlg.GetDlgItem(id)->EnableWindow(TRUE);
        Settle();
        dlg.InvalidateControlArea(id);
        EXPECT_TRUE(Contains(PendingRepaint(dlg), ClientRectOf(dlg, id))) << "enabled control";
    });
}

// The paint draws the network picture from the link state of the moment; the status tick has it painted
// again when that state changed, and leaves it alone while it holds.
TEST_F(DisplayRefresh, StatusTickRepaintsTheNetworkPictureWhenTheLinkChanges)
{
    LoopbackListener listener;
    ASSERT_FALSE(listener.port().empty());
    ScopedEnv address("ZEPHAL_DEVICE_ADDR", "127.0.0.1");
    ScopedEnv loopback("ZEPHAL_LOOPBACK_ONLY", "1");
    ScopedEnv port("ZEPHAL_DEVICE_PORT", listener.port().c_str());
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        StatusTick(dlg);
        Settle();
        StatusTick(dlg);
        EXPECT_TRUE(PendingRepaint(dlg).IsRectEmpty()) << "nothing changed";

        ASSERT_EQ(dlg.m_tcpClient.Connect(), 1);
        StatusTick(dlg);
        EXPECT_TRUE(Contains(PendingRepaint(dlg), ClientRectOf(dlg, IDC_NET_INDICATOR)));
        Settle();
        dlg.m_tcpClient.Close();
        StatusTick(dlg);
        EXPECT_TRUE(Contains(PendingRepaint(dlg), ClientRectOf(dlg, IDC_NET_INDICATOR)));
    });
}

}  // namespace
