// The input-mix matrix of the main window: a click flips its own cell's bit, a bridged partner takes the
// clicked cell's new state in both directions, and exactly the cells that changed are repainted.
#include <gtest/gtest.h>

#include <string>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/bare_window_test.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::test::RunMainWindow;
using zephal::test::Settle;

class InputMatrix : public zephal::test::BareMainWindowTest {};

HWND Cell(CZephal_ConsoleDlg& dlg, int channel, int bit)
{
    return ::GetDlgItem(dlg.GetSafeHwnd(), kMixButtonIds[channel][bit]);
}

// A click through the layer's input path, at the cell's centre.
void ClickCell(CZephal_ConsoleDlg& dlg, int channel, int bit)
{
    HWND cell = Cell(dlg, channel, bit);
    RECT r{};
    ::GetClientRect(cell, &r);
    zephal::test::SimulateClick(cell, r.right / 2, r.bottom / 2);
    Settle();
}

bool AwaitsRepaint(HWND hwnd)
{
    RECT pending{};
    return ::GetUpdateRect(hwnd, &pending, FALSE) != FALSE;
}

struct ClickCase {
    const char* name;
    int channel;
    int bit;
    int bridged;        // the pair's flag before the click
    int clickedBefore;  // the clicked channel's mask
    int partnerBefore;  // the partner's mask
    int clickedAfter;
    int partnerAfter;
    bool partnerRepaints;
};

TEST_F(InputMatrix, ClickFlipsItsCellAndABridgedPartnerTakesTheNewState)
{
    // CH1 and CH2 are a pair, as are CH3 and CH4; bit 9 is Opt-R, bit 0 Hi.1.
    const ClickCase cases[] = {
        {"unbridged set touches one cell", 1, 9, 0, 0x000, 0x000, 0x200, 0x000, false},
        {"unbridged clear touches one cell", 0, 0, 0, 0x201, 0x201, 0x200, 0x201, false},
        {"bridged set reaches a partner that had it clear", 1, 9, 1, 0x000, 0x001, 0x200, 0x201, true},
        {"bridged set keeps a partner that had it set", 0, 9, 1, 0x000, 0x200, 0x200, 0x200, true},
        {"bridged clear reaches a partner that had it set", 3, 0, 1, 0x001, 0x201, 0x000, 0x200, true},
        {"bridged clear keeps a partner that had it clear", 2, 0, 1, 0x001, 0x000, 0x000, 0x000, true},
        {"a flag other than 1 does not bridge", 1, 9, 2, 0x000, 0x000, 0x200, 0x000, false},
    };
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const ClickCase& c : cases) {
            SCOPED_TRACE(c.name);
            const int partner = c.channel ^ 1;
            for (int& mask : g_MixMask)
                mask = 0;
            g_MixMask[c.channel] = c.clickedBefore;
            g_MixMask[partner] = c.partnerBefore;
            *BridgeFlagOfChannel(c.channel) = c.bridged;
            for (int ch = 0; ch < kChannelCount; ++ch)
                for (int k = 0; k < kSourceCount; ++k)
                    ::InvalidateRect(Cell(dlg, ch, k), nullptr, FALSE);
            Settle();
            ASSERT_FALSE(AwaitsRepaint(Cell(dlg, c.channel, c.bit)));

            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(kMixButtonIds[c.channel][c.bit], BN_CLICKED),
                            reinterpret_cast<LPARAM>(Cell(dlg, c.channel, c.bit)));

            EXPECT_EQ(g_MixMask[c.channel], c.clickedAfter);
            EXPECT_EQ(g_MixMask[partner], c.partnerAfter);
            EXPECT_TRUE(AwaitsRepaint(Cell(dlg, c.channel, c.bit)));
            EXPECT_EQ(AwaitsRepaint(Cell(dlg, partner, c.bit)), c.partnerRepaints);
            // Neither the neighbouring source nor another pair is touched.
            EXPECT_FALSE(AwaitsRepaint(Cell(dlg, c.channel, c.bit ^ 1)));
            EXPECT_FALSE(AwaitsRepaint(Cell(dlg, c.channel ^ 2, c.bit)));
            for (int ch = 0; ch < kChannelCount; ++ch) {
                if (ch != c.channel && ch != partner)
                    EXPECT_EQ(g_MixMask[ch], 0) << "channel " << ch;
            }
            *BridgeFlagOfChannel(c.channel) = 0;
        }
    });
}

TEST_F(InputMatrix, TwoBridgedClicksLeaveBothChannelsAsTheClickedOneWas)
{
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_BridgeFlag56 = 1;
        g_MixMask[4] = 0x000;
        g_MixMask[5] = 0x400;  // BT-L in the partner only
        // Two separate clicks (a quick second click on an owner-drawn button is a double click).
        for (int i = 0; i < 2; ++i)
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(kMixButtonIds[4][10], BN_CLICKED),
                            reinterpret_cast<LPARAM>(Cell(dlg, 4, 10)));
        EXPECT_EQ(g_MixMask[4], 0x000);
        EXPECT_EQ(g_MixMask[5], 0x000);
    });
}

TEST_F(InputMatrix, EverySourceOfAChannelMayBeOnTogether)
{
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_MixMask[6] = 0;
        for (int k = 0; k < kSourceCount; ++k)
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(kMixButtonIds[6][k], BN_CLICKED),
                            reinterpret_cast<LPARAM>(Cell(dlg, 6, k)));
        EXPECT_EQ(g_MixMask[6], 0xFFFFF);
        EXPECT_EQ(g_MixMask[7], 0);
    });
}

// Bits the matrix does not own (a loaded mask keeps all 24) survive a click.
TEST_F(InputMatrix, ClickKeepsTheMaskBitsAboveTheSources)
{
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_BridgeFlag12 = 1;
        g_MixMask[0] = 0xF00000;
        g_MixMask[1] = 0x300000;
        ClickCell(dlg, 0, 0);
        EXPECT_EQ(g_MixMask[0], 0xF00001);
        EXPECT_EQ(g_MixMask[1], 0x300001);
    });
}

}  // namespace
