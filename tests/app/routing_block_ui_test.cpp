// The routing read-back in the main window: it loads the routing, the mix and the links, keeps the
// console's own bridges and curve selection, and starts the synchronisation.
#include <gtest/gtest.h>

#include <cstring>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/block_chunks.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/bare_window_test.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"
#include "tests/model/support/model_fixture.h"

namespace {

using zephal::test::RunMainWindow;

class RoutingBlock : public zephal::test::ModelTest {};

// Watches the main window's messages for the synchronisation tick.
WNDPROC g_windowProc = nullptr;
bool g_sawParamSyncTick = false;

LRESULT CALLBACK WatchParamSync(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER && wParam == TIMER_PARAM_SYNC)
        g_sawParamSyncTick = true;
    return ::CallWindowProcW(g_windowProc, hwnd, msg, wParam, lParam);
}

TEST_F(RoutingBlock, ReadBackLoadsRoutingMixAndLinksAndStartsTheSync)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        dlg.ResetAllToDefaults();
        const int curves = dlg.m_spectrum.GetChannelMask();
        dlg.PackRoutingBlock();
        g_RoutingBlock[6] = 0xFF;  // CH3 routed from every bit the block can hold
        g_RoutingBlock[7] = 0xFF;
        g_RoutingBlock[8] = 0xFF;
        g_RoutingBlock[48] = 0x85;  // mix on, volume 5
        g_RoutingBlock[50] = 200;   // levels beyond OFF are read as OFF
        g_RoutingBlock[388] = 61;
        g_RoutingBlock[312] = 0x0F;  // CH4 link mask
        g_RoutingBlock[313] = 0xFF;
        g_RoutingBlock[338] = static_cast<uint8_t>(~curves >> 8);
        g_RoutingBlock[339] = static_cast<uint8_t>(~curves);
        g_RoutingBlock[340] = 0x01;  // the processor holds CH1+CH2 bridged, the console does not
        std::memcpy(g_RoutingBlockShadow, g_RoutingBlock, sizeof g_RoutingBlock);

        g_windowProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(dlg.GetSafeHwnd(), GWLP_WNDPROC));
        ::SetWindowLongPtrW(dlg.GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchParamSync));
        g_sawParamSyncTick = false;

        ::SendMessageW(dlg.GetSafeHwnd(), WM_ROUTING_BLOCK_READ, 0, 0);

        EXPECT_EQ(g_MixMask[2], 0) << "unknown bits are never read as every source";
        EXPECT_EQ(g_MixMask[0], 0x00541);
        EXPECT_EQ(g_HighLevelMixOn, 1);
        EXPECT_EQ(g_HighLevelMixVolume, 5);
        EXPECT_EQ(g_InputVolume[0][0], kMutedVolume);
        EXPECT_EQ(g_InputVolume[11][19], kMutedVolume);
        EXPECT_EQ(g_LinkMask[3], 0x0FFF);
        EXPECT_EQ(g_BridgeFlag12, 0);
        EXPECT_EQ(dlg.m_spectrum.GetChannelMask(), curves);

        // The tick's packing differs from the processor in what the read replaced and in the console's
        // curves and bridges: those are written back.
        dlg.PackRoutingBlock();
        const struct {
            int offset;
            uint8_t value;
        } written[] = {{6, 0},
                       {7, 0},
                       {8, 0},
                       {50, kMutedVolume},
                       {388, kMutedVolume},
                       {340, 0x00},
                       {338, static_cast<uint8_t>(curves >> 8)},
                       {339, static_cast<uint8_t>(curves)}};
        for (const auto& w : written) {
            EXPECT_EQ(g_RoutingBlock[w.offset], w.value) << "byte " << w.offset;
            g_RoutingBlock[w.offset] = g_RoutingBlockShadow[w.offset];
        }
        EXPECT_EQ(FindChangedChunk(g_RoutingBlock, g_RoutingBlockShadow, kRoutingSyncChunks).index, -1);

        EXPECT_TRUE(zephal::test::PumpUntil([] { return g_sawParamSyncTick; }, 15000));

        // A second read switches the mix off and reads a volume beyond 60 as OFF.
        g_RoutingBlock[48] = 0x7F;
        ::SendMessageW(dlg.GetSafeHwnd(), WM_ROUTING_BLOCK_READ, 0, 0);
        EXPECT_EQ(g_HighLevelMixOn, 0);
        EXPECT_EQ(g_HighLevelMixVolume, kMutedVolume);

        dlg.KillTimer(TIMER_PARAM_SYNC);
        ::SetWindowLongPtrW(dlg.GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_windowProc));
    });
}

// The settings dialog's volume reaches the model at once, in its domain, and the next synchronisation tick
// carries it to byte 48 (the switch bit kept).
TEST_F(RoutingBlock, MixVolumeFromTheSettingsDialogIsStoredAndPacked)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_HighLevelMixOn = 1;
        // A report beyond 60 is no volume: OFF, never a byte the next read would refuse.
        const struct {
            WPARAM reported;
            int stored;
        } cases[] = {
            {0, 0}, {37, 37}, {60, 60}, {61, kMutedVolume}, {127, kMutedVolume}, {~WPARAM{0}, kMutedVolume}};
        for (const auto& c : cases) {
            EXPECT_EQ(::SendMessageW(dlg.GetSafeHwnd(), WM_MIX_VOLUME_CHANGED, c.reported, 0), 0);
            EXPECT_EQ(g_HighLevelMixVolume, c.stored) << c.reported;
            dlg.PackRoutingBlock();
            EXPECT_EQ(g_RoutingBlock[48], 0x80 | c.stored);
        }
    });
}

// A read that regroups the links (a mode recall, a connection) changes which channel buttons the skin
// lights, since it lights every channel linked to the edited one: the buttons must show that without
// anything else repainting them. Lit and unlit images are solid colours here, so a pixel tells which one
// was drawn.
class RoutingReadPicture : public RoutingBlock {
protected:
    void TearDown() override
    {
        zephal::test::SetDpiOverride(0);
        zephal::test::ResetScripts();
    }
};

TEST_F(RoutingReadPicture, ChannelButtonsShowTheLinkGroupsTheReadBrought)
{
    zephal::test::SetDpiOverride(96);
    constexpr COLORREF kLit = RGB(20, 200, 40);
    constexpr COLORREF kUnlit = RGB(60, 20, 20);
    zephal::test::RegisterSolid(559, 8, 8, kLit);
    zephal::test::RegisterSolid(561, 8, 8, kUnlit);
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.RelayoutAll();
        g_CurChannel = 0;
        g_LinkMask[0] = 0;
        dlg.RedrawChannelButtons();
        zephal::test::Settle();
        const auto corner = [&](int c) {
            const CRect r = zephal::test::ClientRectOf(dlg, kChannelButtonIds[c]);
            return zephal::test::PixelAt(dlg.GetSafeHwnd(), r.left + 1, r.top + 1);
        };
        ASSERT_EQ(corner(1), kUnlit);

        // CH1 and CH2 in one group, then the group dissolved again.
        for (const uint8_t group : {0x03, 0x00}) {
            SCOPED_TRACE(static_cast<int>(group));
            dlg.PackRoutingBlock();
            g_RoutingBlock[307] = group;
            std::memcpy(g_RoutingBlockShadow, g_RoutingBlock, sizeof g_RoutingBlock);
            ::SendMessageW(dlg.GetSafeHwnd(), WM_ROUTING_BLOCK_READ, 0, 0);
            ASSERT_EQ(g_LinkMask[0], group);
            zephal::test::Settle();
            EXPECT_EQ(corner(1), group != 0 ? kLit : kUnlit);

            std::vector<std::vector<COLORREF>> shown;
            for (int id : kChannelButtonIds)
                shown.push_back(zephal::test::Pixels(dlg.GetSafeHwnd(), zephal::test::ClientRectOf(dlg, id)));
            dlg.RedrawChannelButtons();
            zephal::test::Settle();
            for (int c = 0; c < kChannelCount; ++c)
                EXPECT_EQ(zephal::test::Pixels(dlg.GetSafeHwnd(),
                                               zephal::test::ClientRectOf(dlg, kChannelButtonIds[c])),
                          shown[c])
                    << "CH" << c + 1 << " differs from a fresh paint";
        }
        dlg.KillTimer(TIMER_PARAM_SYNC);
    });
}

}  // namespace
