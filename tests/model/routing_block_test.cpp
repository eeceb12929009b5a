// The routing block: its bytes worked out by hand from the layout, and the read-back that loads the
// routing, the mix and the links but keeps the console's own bridges and curve selection.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/messages.h"
#include "app/zephal_consoledlg.h"
#include "model/block_chunks.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/model/support/model_fixture.h"

namespace {

using zephal::test::RunMainWindow;

using zephal::test::ByteAt;

class RoutingBlock : public zephal::test::ModelTest {};

TEST_F(RoutingBlock, PackWritesTheLayoutsBytes)
{
    CZephal_ConsoleDlg dlg;  // no window: the packer asks only the response display's selection
    std::memset(g_RoutingBlock, 0xA5, sizeof g_RoutingBlock);
    g_MixMask[0] = 0x00541;    // Hi.1 + AUX-1 + Opt-L + BT-L
    g_MixMask[4] = 0x1F00541;  // a bit beyond the 24 the block holds
    g_MixMask[11] = 0x88A00;
    g_InputVolume[11][16] = 60;  // Hi.9, second table
    g_InputVolume[11][15] = 60;  // BT-R, last of the first table
    g_InputVolume[0][0] = 5;
    g_InputVolume[0][19] = 7;
    g_InputVolume[6][8] = 33;   // AUX-1 in CH7
    g_InputVolume[1][3] = 300;  // only the low byte goes out
    g_LinkMask[1] = 0x0106;
    g_LinkMask[11] = 0x0800;
    dlg.m_spectrum.ToggleChannel(0);
    dlg.m_spectrum.ToggleChannel(9);
    g_BridgeFlag34 = 1;
    g_BridgeFlag1112 = 1;
    g_BridgeFlag56 = 2;  // only 1 counts as on
    g_HighLevelMixOn = 1;
    g_HighLevelMixVolume = 12;

    dlg.PackRoutingBlock();

    const ByteAt expected[] = {
        {0, 0x00},   {1, 0x05},   {2, 0x41},   // CH1 mask
        {12, 0xF0},  {13, 0x05},  {14, 0x41},  // CH5 mask, bits 23..16 only
        {33, 0x08},  {34, 0x8A},  {35, 0x00},  // CH12 mask
        {48, 0x8C},                            // mix on, volume 12
        {50, 5},     {69, 0x2C},  {154, 33},   // CH1 Hi.1, CH2 Hi.4, CH7 AUX-1
        {241, 60},   {385, 60},   {344, 7},    // CH12 BT-R, CH12 Hi.9, CH1 Hi.12
        {308, 0x01}, {309, 0x06},              // CH2 link mask
        {328, 0x08}, {329, 0x00},              // CH12 link mask
        {338, 0x02}, {339, 0x01},              // curves of CH1 and CH10
        {340, 0x22},                           // CH3+CH4 and CH11+CH12 bridged
    };
    for (const ByteAt& e : expected)
        EXPECT_EQ(g_RoutingBlock[e.offset], e.value) << "byte " << e.offset;

    const struct {
        int from, to;
    } untouched[] = {{36, 47}, {49, 49}, {242, 305}, {330, 337}, {389, 404}};
    for (const auto& range : untouched) {
        for (int i = range.from; i <= range.to; ++i)
            EXPECT_EQ(g_RoutingBlock[i], 0xA5) << "byte " << i;
    }
}

TEST_F(RoutingBlock, MixByteTakesVolumeInRangeAndTheSwitch)
{
    const struct {
        BYTE on;
        int volume;
        uint8_t before;
        uint8_t after;
    } cases[] = {
        {1, 12, 0x00, 0x8C}, {0, 12, 0xFF, 0x0C},
        {0, 60, 0x80, 0x3C}, {2, 12, 0x00, 0x0C},  // only 1 switches the mix on
        {1, 61, 0x05, 0x85},                       // out of range: the byte keeps its volume
        {0, 61, 0x85, 0x85},
    };
    CZephal_ConsoleDlg dlg;
    for (const auto& c : cases) {
        g_HighLevelMixOn = c.on;
        g_HighLevelMixVolume = c.volume;
        g_RoutingBlock[48] = c.before;
        dlg.PackRoutingBlock();
        EXPECT_EQ(g_RoutingBlock[48], c.after) << "on " << int(c.on) << " volume " << c.volume;
    }
}

TEST(BlockChunks, FirstDifferingChunkFindsTheChunkOfTheFirstDifference)
{
    const struct {
        int size, chunkSize;
        std::vector<int> changed;
        int expected;
    } cases[] = {
        {405, 56, {}, -1},       {405, 56, {0}, 0},      {405, 56, {55}, 0}, {405, 56, {56}, 1},
        {405, 56, {340}, 6},      // bridge bits: chunk of bytes 336..391
        {405, 56, {404}, 7},      // the short last chunk
        {405, 56, {300, 20}, 0},  // the first chunk wins, not the first change made
        {3163, 56, {3162}, 56},   // output block: 57 chunks, the last 27 bytes
        {3163, 56, {3135}, 55},  {3163, 56, {3136}, 56}, {0, 56, {}, -1},    {405, 0, {3}, -1},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> work(static_cast<size_t>(c.size) + 1, 0x11), shadow = work;
        for (int i : c.changed)
            work[static_cast<size_t>(i)] ^= 0xFF;
        EXPECT_EQ(FirstDifferingChunk(work.data(), shadow.data(), c.size, c.chunkSize), c.expected)
            << "size " << c.size << " chunk " << c.chunkSize;
    }
    // A difference past the end is not looked at.
    uint8_t a[10] = {}, b[10] = {};
    b[9] = 1;
    EXPECT_EQ(FirstDifferingChunk(a, b, 9, 4), -1);
}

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
        g_RoutingBlock[50] = 200;   // levels out of range are taken as they come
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

        EXPECT_EQ(g_MixMask[2], 0xFFFFFF);
        EXPECT_EQ(g_MixMask[0], 0x00541);
        EXPECT_EQ(g_HighLevelMixOn, 1);
        EXPECT_EQ(g_HighLevelMixVolume, 5);
        EXPECT_EQ(g_InputVolume[0][0], 200);
        EXPECT_EQ(g_InputVolume[11][19], 61);
        EXPECT_EQ(g_LinkMask[3], 0x0FFF);
        EXPECT_EQ(g_BridgeFlag12, 0);
        EXPECT_EQ(dlg.m_spectrum.GetChannelMask(), curves);

        // The tick's packing differs from the processor only in the console's curves and bridges.
        dlg.PackRoutingBlock();
        EXPECT_EQ(FirstDifferingChunk(g_RoutingBlock, g_RoutingBlockShadow, ROUTING_BLOCK_SIZE, 56), 6);
        EXPECT_EQ(g_RoutingBlock[340], 0x00);
        EXPECT_EQ(g_RoutingBlock[338] << 8 | g_RoutingBlock[339], curves);
        g_RoutingBlock[338] = g_RoutingBlockShadow[338];
        g_RoutingBlock[339] = g_RoutingBlockShadow[339];
        g_RoutingBlock[340] = g_RoutingBlockShadow[340];
        EXPECT_EQ(FirstDifferingChunk(g_RoutingBlock, g_RoutingBlockShadow, ROUTING_BLOCK_SIZE, 56), -1);

        EXPECT_TRUE(zephal::test::PumpUntil([] { return g_sawParamSyncTick; }, 5000));

        // A second read switches the mix off and keeps a volume beyond 60.
        g_RoutingBlock[48] = 0x7F;
        ::SendMessageW(dlg.GetSafeHwnd(), WM_ROUTING_BLOCK_READ, 0, 0);
        EXPECT_EQ(g_HighLevelMixOn, 0);
        EXPECT_EQ(g_HighLevelMixVolume, 127);

        dlg.KillTimer(TIMER_PARAM_SYNC);
        ::SetWindowLongPtrW(dlg.GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_windowProc));
    });
}

}  // namespace
