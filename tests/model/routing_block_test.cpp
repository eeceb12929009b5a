// The routing block: its bytes worked out by hand from the layout, and the unpacker that loads the
// routing, the mix and the links from hand-written bytes but keeps the console's own bridges and curves.
#include "model/routing_block.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/parameter_model.h"
#include "tests/model/support/model_fixture.h"

namespace {

using zephal::test::ByteAt;

class RoutingBlock : public zephal::test::ModelTest {};

TEST_F(RoutingBlock, PackWritesTheLayoutsBytes)
{
    const int curves = 0x0201;  // CH1 and CH10 shown on the response display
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
    g_BridgeFlag34 = 1;
    g_BridgeFlag1112 = 1;
    g_BridgeFlag56 = 2;  // only 1 counts as on
    g_HighLevelMixOn = 1;
    g_HighLevelMixVolume = 12;

    PackRoutingBlock(curves);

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
    for (const auto& c : cases) {
        g_HighLevelMixOn = c.on;
        g_HighLevelMixVolume = c.volume;
        g_RoutingBlock[48] = c.before;
        PackRoutingBlock(0);
        EXPECT_EQ(g_RoutingBlock[48], c.after) << "on " << int(c.on) << " volume " << c.volume;
    }
}

TEST_F(RoutingBlock, UnpackTakesEveryValueIntoItsDomain)
{
    std::memset(g_RoutingBlock, 0, sizeof g_RoutingBlock);
    const ByteAt bytes[] = {
        {0, 0x00},   {1, 0x05},   {2, 0x41},    // CH1 Hi.1 + AUX-1 + Opt-L + BT-L, as the console had it
        {6, 0xFF},   {7, 0xFF},   {8, 0xFF},    // CH3: every bit the block can hold, never "all sources"
        {9, 0x10},   {10, 0x00},  {11, 0x03},   // CH4: Hi.1, Hi.2 and a bit above the twentieth source
        {33, 0x08},  {34, 0x8A},  {35, 0x00},   // CH12
        {48, 0x85},                             // mix on, volume 5
        {50, 200},   {65, 7},     {241, 60},    // CH1 Hi.1 beyond OFF, CH1 BT-R, CH12 BT-R
        {341, 9},    {388, 61},                 // CH1 Hi.9, CH12 Hi.12 beyond OFF
        {312, 0x0F}, {313, 0xFF},               // CH4's entry: all twelve channels, CH4 the owner
        {314, 0x00}, {315, 0x30},               // CH5's entry holds CH5 and CH6, both in CH4's group
        {316, 0x10}, {317, 0x00},               // CH6's entry: a bit above CH12
        {338, 0xFF}, {339, 0xFF}, {340, 0x3F},  // curves and bridges: not the console's to take
    };
    for (const ByteAt& b : bytes)
        g_RoutingBlock[b.offset] = b.value;
    g_MixMask[0] = 0x00541;
    g_MixMask[1] = 0x00A82;  // the block holds 0 for CH2
    g_LinkMask[5] = 0x0030;
    g_InputVolume[2][3] = 12;

    const RoutingBlockChanges changes = UnpackRoutingBlock();

    EXPECT_EQ(changes.mixMasks, 0x802);  // CH2, CH12; CH1 is what it was, CH3 and CH4 route nothing
    EXPECT_TRUE(changes.mixOn);
    EXPECT_TRUE(changes.linkMasks);
    EXPECT_EQ(g_MixMask[0], 0x00541);
    EXPECT_EQ(g_MixMask[1], 0);
    EXPECT_EQ(g_MixMask[2], 0);
    EXPECT_EQ(g_MixMask[3], 0);
    EXPECT_EQ(g_MixMask[11], 0x88A00);
    EXPECT_EQ(g_HighLevelMixOn, 1);
    EXPECT_EQ(g_HighLevelMixVolume, 5);
    EXPECT_EQ(g_InputVolume[0][0], kMutedVolume);
    EXPECT_EQ(g_InputVolume[0][15], 7);
    EXPECT_EQ(g_InputVolume[11][15], 60);
    EXPECT_EQ(g_InputVolume[0][16], 9);
    EXPECT_EQ(g_InputVolume[11][19], kMutedVolume);
    EXPECT_EQ(g_InputVolume[2][3], 0);
    const int links[kChannelCount] = {0, 0, 0, 0x0FFF, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(g_LinkMask[c], links[c]) << "CH" << c + 1;
    for (int pair = 0; pair < kChannelCount / 2; ++pair)
        EXPECT_EQ(*BridgeFlagOfChannel(2 * pair), 0) << "pair " << pair;

    // Switched off again with a volume beyond 60: OFF, which the next synchronisation sends.
    g_RoutingBlock[48] = 0x7F;
    const RoutingBlockChanges again = UnpackRoutingBlock();
    EXPECT_EQ(again.mixMasks, 0);
    EXPECT_TRUE(again.mixOn);
    EXPECT_FALSE(again.linkMasks);
    EXPECT_EQ(g_HighLevelMixOn, 0);
    EXPECT_EQ(g_HighLevelMixVolume, kMutedVolume);
    EXPECT_FALSE(UnpackRoutingBlock().mixOn);
    PackRoutingBlock(0);
    EXPECT_EQ(g_RoutingBlock[48], kMutedVolume);
    EXPECT_EQ(g_RoutingBlock[50], kMutedVolume);
    EXPECT_EQ(g_RoutingBlock[6] << 16 | g_RoutingBlock[7] << 8 | g_RoutingBlock[8], 0);
}

TEST_F(RoutingBlock, UnpackThenPackDiffersOnlyInTheConsolesCurvesAndBridges)
{
    using namespace routing_block;
    for (int i = 0; i < ROUTING_BLOCK_SIZE; ++i)
        g_RoutingBlock[i] = static_cast<uint8_t>(i * 7 + 3);
    // Every value the console takes in its domain: twenty-bit masks, levels up to OFF, groups.
    g_RoutingBlock[48] = 0x8C;
    for (int c = 0; c < kChannelCount; ++c) {
        g_RoutingBlock[MixMaskOffset(c)] &= 0x0F;
        for (int s = 0; s < kSourceCount; ++s)
            g_RoutingBlock[InputLevelOffset(c, s)] %= kMutedVolume + 1;
        g_RoutingBlock[LinkMaskOffset(c)] = 0;
        g_RoutingBlock[LinkMaskOffset(c) + 1] = 0;
    }
    g_RoutingBlock[LinkMaskOffset(1)] = 0x0C;  // CH2 owns CH2, CH11 and CH12
    g_RoutingBlock[LinkMaskOffset(1) + 1] = 0x02;
    std::memcpy(g_RoutingBlockShadow, g_RoutingBlock, sizeof g_RoutingBlock);
    const int curves = g_RoutingBlock[338] << 8 | g_RoutingBlock[339];
    g_BridgeFlag34 = 1;

    UnpackRoutingBlock();
    PackRoutingBlock(curves);

    for (int i = 0; i < ROUTING_BLOCK_SIZE; ++i) {
        if (i != 340)
            ASSERT_EQ(g_RoutingBlock[i], g_RoutingBlockShadow[i]) << "byte " << i;
    }
    EXPECT_EQ(g_RoutingBlock[340], 0x02);
}

}  // namespace
