// The twelve curve toggles beside the response display: each click flips its own channel's bit of the
// display's mask and nothing else, neither the other bits nor the model.
#include <gtest/gtest.h>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_defaults.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"

namespace {

using zephal::test::RunMainWindow;

class CurveToggles : public testing::Test {
protected:
    void SetUp() override
    {
        zephal::test::ResetModelToStartValues();
        g_OpenMainWindowBare = true;
        ResetParametersToDefaults();
    }
    void TearDown() override { g_OpenMainWindowBare = false; }
};

// Two clicks in a row land half the button apart, so they are two clicks and not a double click.
void ClickButton(CZephal_ConsoleDlg& dlg, int id)
{
    static bool left = false;
    left = !left;
    CWnd* button = dlg.GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    CRect r;
    button->GetClientRect(&r);
    zephal::test::SimulateClick(button->GetSafeHwnd(), left ? r.Width() / 4 : 3 * r.Width() / 4,
                                r.Height() / 2);
}

TEST_F(CurveToggles, EachButtonFlipsOnlyItsOwnChannelAndTwiceRestoresTheMask)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        for (int c = 0; c < kChannelCount; ++c)
            dlg.ShowControl(kCurveButtonIds[c], true);
        g_CurChannel = 4;
        dlg.m_spectrum.SetCurrentChannel(4, 0);
        g_BandGain[4][3] = 77;
        const int start = 0b100100010001;
        for (int c = 0; c < kChannelCount; ++c) {
            SCOPED_TRACE(testing::Message() << "CH" << c + 1);
            dlg.m_spectrum.SetChannelMask(start);
            ClickButton(dlg, kCurveButtonIds[c]);
            EXPECT_EQ(dlg.m_spectrum.GetChannelMask(), start ^ (1 << c));
            ClickButton(dlg, kCurveButtonIds[c]);
            EXPECT_EQ(dlg.m_spectrum.GetChannelMask(), start);
            EXPECT_EQ(g_CurChannel, 4);
            EXPECT_EQ(dlg.m_spectrum.GetCurrentChannel(), 4);
            EXPECT_EQ(g_BandGain[4][3], 77);
        }
        // Several at once add up.
        dlg.m_spectrum.SetChannelMask(0);
        for (int c : {1, 6, 11})
            ClickButton(dlg, kCurveButtonIds[c]);
        EXPECT_EQ(dlg.m_spectrum.GetChannelMask(), (1 << 1) | (1 << 6) | (1 << 11));
    });
}

}  // namespace
