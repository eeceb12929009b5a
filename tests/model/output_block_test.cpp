// The output block: its bytes worked out by hand from the layout, the Q codes of every two-decimal Q, and
// the unpacker's reading of hand-written bytes with its clamps and corrections.
#include "model/output_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/device_model.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"
#include "tests/model/support/model_fixture.h"

namespace {

using zephal::test::SetFlatModel;
using zephal::test::Put16;

using zephal::test::ByteAt;

class OutputBlock : public zephal::test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        SetFlatModel();
    }
};

TEST_F(OutputBlock, PackWritesTheLayoutsBytes)
{
    int delays[kChannelCount] = {};
    // What the console never writes must survive the packing.
    std::memset(g_OutputBlock, 0xA5, sizeof g_OutputBlock);

    g_ChannelGain[2] = 600;  // CH3 muted, inverted
    g_PhaseBits = 0x004;
    delays[4] = 421;  // CH5: bytes 8, 9, 16
    g_ChannelGain[4] = 1;
    delays[5] = 2;  // CH6: bytes 10, 11, 17
    g_ChannelGain[5] = 130;
    delays[7] = 960;  // CH8, record at 1381
    g_ChannelGain[7] = 300;
    g_SystemVolume = 37;
    g_BandQ[0][5] = 4.32;
    g_BandQ[0][6] = 0.57;
    g_BandGain[0][1] = 0;
    g_HighPassType[1] = 1;  // CH2, record at 213
    g_HighPassFreq[1] = 80;
    g_HighPassSlope[1] = 3;
    g_LowPassFreq[1] = 2500;
    g_LowPassSlope[1] = 5;
    g_HighPassType[6] = 1;  // CH7, record at 1183, filter fields reordered
    g_HighPassFreq[6] = 80;
    g_HighPassSlope[6] = 3;
    g_LowPassType[6] = 1;
    g_LowPassFreq[6] = 2500;
    g_LowPassSlope[6] = 5;
    g_BandGain[6][2] = 300;
    g_BandFreq[11][30] = 19999;  // CH12, record at 2173
    g_BandQ[11][30] = 10.0;

    PackOutputBlock(delays);

    const ByteAt expected[] = {
        {0, 0x00},    {1, 0x00},    {12, 0x00},                  // CH1 level 0, delay 0
        {4, 0x40},    {5, 0x00},    {14, 0xD8},                  // CH3 600 = 4 * 128 + 0x58, phase
        {8, 0x01},    {9, 0xA5},    {16, 0x01},                  // CH5 delay 0x1A5, level 1
        {10, 0x10},   {11, 0x02},   {17, 0x02},                  // CH6 130 = 1 * 128 + 2
        {18, 37},                                                // system volume
        {19, 0x00},   {20, 0x14},   {79, 0x4E},   {80, 0x20},    // CH1 band 1 20 Hz, band 31 20 kHz
        {83, 0x00},   {84, 0x00},   {85, 0x00},   {86, 0x96},    // CH1 band 2 gain 0, band 3 flat
        {153, 0x01},  {154, 0xB0},  {155, 0x00},  {156, 0x39},   // CH1 Q 4.32, Q 0.57
        {205, 0x00},  {206, 0x00},  {207, 0x14},  {208, 0x08},   // CH1 high-pass type, 20 Hz, off
        {399, 0x01},  {400, 0x00},  {401, 0x50},  {402, 0x03},   // CH2 high-pass 1, 80 Hz, 3
        {403, 0x00},  {404, 0x09},  {405, 0xC4},  {406, 0x05},   // CH2 low-pass 0, 2500 Hz, 5
        {1183, 0x00}, {1184, 0x00}, {1185, 0x00}, {1186, 0xA5},  // CH7 head; byte 3 untouched
        {1187, 0x00}, {1188, 0x14},                              // CH7 band 1 frequency
        {1253, 0x01}, {1254, 0x2C},                              // CH7 band 3 gain 300
        {1373, 0x01}, {1374, 0x03}, {1375, 0x00}, {1376, 0x50},  // CH7 high-pass type, slope, freq
        {1377, 0x01}, {1378, 0x05}, {1379, 0x09}, {1380, 0xC4},  // CH7 low-pass type, slope, freq
        {1381, 0x23}, {1382, 0xC0}, {1383, 0x2C}, {1384, 0xA5},  // CH8 300 and 960
        {2237, 0x4E}, {2238, 0x1F},                              // CH12 band 31 19999 Hz
        {2361, 0x03}, {2362, 0xE8},                              // CH12 band 31 Q 10
        {2363, 0x00}, {2364, 0x08}, {2365, 0x00}, {2366, 0x14},  // CH12 high-pass type, slope, freq
        {2369, 0x4E}, {2370, 0x20}, {2371, 0xA5}, {3162, 0xA5},  // CH12 low-pass freq; tail
    };
    for (const ByteAt& e : expected)
        EXPECT_EQ(g_OutputBlock[e.offset], e.value) << "byte " << e.offset;
    for (int i = 2371; i < OUTPUT_BLOCK_SIZE; ++i)
        ASSERT_EQ(g_OutputBlock[i], 0xA5) << "byte " << i;
    for (int record : {1183, 1381, 1579, 1777, 1975, 2173})
        EXPECT_EQ(g_OutputBlock[record + 3], 0xA5) << "record at " << record;
}

TEST_F(OutputBlock, EveryTwoDecimalQGoesOutAsItself)
{
    const struct {
        double q;
        int code;
    } named[] = {{0.29, 29}, {0.58, 58}, {1.15, 115},  {2.26, 226},  {4.06, 406},   {4.32, 432},
                 {0.57, 57}, {0.10, 10}, {10.0, 1000}, {1.234, 123}, {1.2399, 123}, {0.0, 0}};
    for (const auto& n : named)
        EXPECT_EQ(output_block::QCode(n.q), n.code) << n.q;

    for (int i = 0; i < kQTableSize; ++i)
        EXPECT_EQ(output_block::QCode(kQTable[i]), std::lround(kQTable[i] * 100.0)) << "entry " << i;
    // As typed: the decimal text's nearest double, which n / 100.0 is as well.
    for (int n = 10; n <= 1000; ++n)
        ASSERT_EQ(output_block::QCode(n / 100.0), n) << n / 100.0;
}

TEST_F(OutputBlock, QCodeReachesTheBlockUntruncated)
{
    const int delays[kChannelCount] = {};
    for (int b = 0; b < kBandCount; ++b)
        g_BandQ[9][b] = kQTable[b * 3];  // CH10, record at 1777: Q fields from 1905
    PackOutputBlock(delays);
    for (int b = 0; b < kBandCount; ++b) {
        const int code = g_OutputBlock[1905 + 2 * b] << 8 | g_OutputBlock[1906 + 2 * b];
        EXPECT_EQ(code, std::lround(kQTable[b * 3] * 100.0)) << "band " << b + 1;
    }
}

// Level/delay byte, delay low byte, phase/level low byte of one channel, as the layout places them.
struct LevelBytes {
    int channel;
    int levelDelayAt, delayLowAt, levelLowAt;
    uint8_t levelDelay, delayLow, levelLow;
    int level;
    bool inverted;
    int delay;
    uint8_t levelDelayAfter, delayLowAfter, levelLowAfter;  // the working copy after the unpack
};

TEST_F(OutputBlock, UnpackReadsLevelsPhasesDelaysAndCorrectsOnlyTheWorkingCopy)
{
    const LevelBytes cases[] = {
        // 2047 is no level and 1023 no delay of this firmware: OFF, no delay
        {0, 0, 1, 12, 0xF3, 0xFF, 0xFF, 600, true, 0, 0x40, 0x00, 0xD8},
        {2, 4, 5, 14, 0x40, 0x00, 0xD8, 600, true, 0, 0x40, 0x00, 0xD8},             // 4 * 128 + 0x58, muted
        {4, 8, 9, 16, 0x01, 0xA5, 0x01, 1, false, 421, 0x01, 0xA5, 0x01},            // CH5 in the header
        {5, 10, 11, 17, 0x10, 0x02, 0x02, 130, false, 2, 0x10, 0x02, 0x02},          // CH6: 1 * 128 + 2
        {6, 1183, 1184, 1185, 0x55, 0x00, 0x3C, 600, false, 0, 0x40, 0x00, 0x58},    // 700: OFF, not 0 dB
        {7, 1381, 1382, 1383, 0x23, 0xC0, 0x2C, 300, false, 960, 0x23, 0xC0, 0x2C},  // the longest delay
        {11, 2173, 2174, 2175, 0x0F, 0xFF, 0x00, 0, false, 0, 0x00, 0x00, 0x00},     // 4095 is no delay
    };
    for (const LevelBytes& c : cases) {
        g_OutputBlock[c.levelDelayAt] = c.levelDelay;
        g_OutputBlock[c.delayLowAt] = c.delayLow;
        g_OutputBlock[c.levelLowAt] = c.levelLow;
    }
    std::memcpy(g_OutputBlockShadow, g_OutputBlock, sizeof g_OutputBlock);
    g_PhaseBits = 0x800;  // CH12 inverted before, not in the block
    g_MuteBits = MuteBitOfChannel(11);
    g_ChannelGain[11] = 600;

    int delays[kChannelCount];
    std::fill(delays, delays + kChannelCount, -1);
    UnpackOutputBlock(delays);

    for (const LevelBytes& c : cases) {
        SCOPED_TRACE(testing::Message() << "CH" << c.channel + 1);
        EXPECT_EQ(g_ChannelGain[c.channel], c.level);
        EXPECT_EQ((g_PhaseBits >> c.channel) & 1, c.inverted ? 1 : 0);
        EXPECT_EQ(delays[c.channel], c.delay);
        EXPECT_EQ(g_OutputBlock[c.levelDelayAt], c.levelDelayAfter);
        EXPECT_EQ(g_OutputBlock[c.delayLowAt], c.delayLowAfter);
        EXPECT_EQ(g_OutputBlock[c.levelLowAt], c.levelLowAfter);
        EXPECT_EQ(g_OutputBlockShadow[c.levelDelayAt], c.levelDelay);
        EXPECT_EQ(g_OutputBlockShadow[c.levelLowAt], c.levelLow);
    }
    EXPECT_EQ(g_PhaseBits, 0x005);
    EXPECT_EQ(delays[1], 0);
    EXPECT_EQ(g_ChannelGain[1], 0);
    // The mutes follow the levels in the window, with their captions.
    EXPECT_EQ(g_MuteBits, MuteBitOfChannel(11));
    // A level read at OFF where the channel was not leaves nothing louder to unmute to.
    EXPECT_EQ(g_SavedGain[0], kMutedLevel);
    EXPECT_EQ(g_SavedGain[6], kMutedLevel);
}

// Old model-1 firmware reads back only the first 1579 bytes: CH9..CH12 come from bytes the read never
// filled (zero before any read: 0 dB, every band at +15 dB). They stay at the model's defaults instead,
// and so does what a settings file saved afterwards carries of them.
TEST_F(OutputBlock, ShortBlockLeavesTheChannelsItDoesNotCarryAtTheDefaultsSilenced)
{
    g_ModelCode = 1;
    g_FirmwareNumber = 190820;
    ASSERT_EQ(GetOutputBlockSize(), OUTPUT_BLOCK_SIZE_SHORT);
    // What the read brought: CH1..CH8 with values of their own; nothing beyond.
    int sent[kChannelCount];
    zephal::test::FillEveryOutputValue(sent);
    for (int& delay : sent)
        delay = std::min(delay, MaxDelaySamples());  // the delays this firmware has
    PackOutputBlock(sent);
    std::memset(g_OutputBlock + OUTPUT_BLOCK_SIZE_SHORT, 0, OUTPUT_BLOCK_SIZE - OUTPUT_BLOCK_SIZE_SHORT);
    // The model as a user left it before, CH10 muted and inverted.
    SetFlatModel();
    g_ChannelGain[9] = kMutedLevel;
    g_PhaseBits = 1 << 9;
    g_BandGain[9][4] = 90;

    int delays[kChannelCount];
    std::fill(delays, delays + kChannelCount, -1);
    UnpackOutputBlock(delays);

    for (int c = 0; c < kChannelCount; ++c) {
        SCOPED_TRACE(testing::Message() << "CH" << c + 1);
        if (c < 8) {
            EXPECT_EQ(delays[c], sent[c]);
            EXPECT_EQ(g_ChannelGain[c], 17 + 49 * c);
            EXPECT_EQ(g_BandGain[c][0], c * 31 * 7 % 301);
            continue;
        }
        EXPECT_EQ(delays[c], 0);
        EXPECT_EQ(g_ChannelGain[c], kMutedLevel) << "0 dB from bytes never read";
        EXPECT_EQ((g_PhaseBits >> c) & 1, 0);
        for (int b = 0; b < kBandCount; ++b) {
            ASSERT_EQ(g_BandGain[c][b], kFlatGainCode) << "band " << b + 1;
            ASSERT_EQ(g_BandFreq[c][b], kEqFreqTable[b]) << "band " << b + 1;
            ASSERT_DOUBLE_EQ(g_BandQ[c][b], kDefaultQ) << "band " << b + 1;
            ASSERT_EQ(g_BandQIndex[c][b], kDefaultQIndex) << "band " << b + 1;
        }
        EXPECT_EQ(g_HighPassType[c], 0);
        EXPECT_EQ(g_HighPassFreq[c], kMinFreq);
        EXPECT_EQ(g_HighPassSlope[c], kSlopeOff);
        EXPECT_EQ(g_LowPassType[c], 0);
        EXPECT_EQ(g_LowPassFreq[c], kMaxFreq);
        EXPECT_EQ(g_LowPassSlope[c], kSlopeOff);
    }
}

TEST_F(OutputBlock, UnpackClampsTheSystemVolumeInModelAndWorkingCopy)
{
    const struct {
        uint8_t byte;
        int volume;
    } cases[] = {{0, 0}, {37, 37}, {60, 60}, {61, 60}, {200, 60}, {255, 60}};
    int delays[kChannelCount];
    for (const auto& c : cases) {
        g_OutputBlock[18] = c.byte;
        g_OutputBlockShadow[18] = c.byte;
        UnpackOutputBlock(delays);
        EXPECT_EQ(g_SystemVolume, c.volume) << int(c.byte);
        EXPECT_EQ(g_OutputBlock[18], c.volume) << int(c.byte);
        EXPECT_EQ(g_OutputBlockShadow[18], c.byte) << int(c.byte);
    }
}

TEST_F(OutputBlock, UnpackClampsBandsAndFiltersOfBothRecordLayouts)
{
    // CH2: record at 213, filters type, frequency, slope. CH7: record at 1183, bands from 1187, filters
    // type, slope, frequency.
    const struct {
        int offset;
        int value;
    } words[] = {
        {213, 5},    {215, 30000}, {217, 1000},              // CH2 band 1..3 frequencies
        {275, 400},  {277, 300},   {279, 0},                 // gains
        {337, 5},    {339, 999},   {341, 5000}, {343, 432},  // Q x 100, bands 1..4
        {345, 158},                                          // band 5 Q
        {400, 3},    {404, 65535},                           // high-pass and low-pass frequency
        {1187, 44},  {1249, 200},  {1311, 333},              // CH7 band 1
        {1375, 150}, {1379, 9000},                           // CH7 high-pass, low-pass frequency
    };
    for (const auto& w : words) {
        g_OutputBlock[w.offset] = static_cast<uint8_t>(w.value >> 8);
        g_OutputBlock[w.offset + 1] = static_cast<uint8_t>(w.value);
    }
    g_OutputBlock[399] = 7;   // CH2 high-pass type
    g_OutputBlock[402] = 12;  // high-pass slope
    g_OutputBlock[403] = 1;   // low-pass type
    g_OutputBlock[406] = 9;   // low-pass slope
    g_OutputBlock[1373] = 1;  // CH7 high-pass type
    g_OutputBlock[1374] = 2;  // high-pass slope
    g_OutputBlock[1377] = 0;  // low-pass type
    g_OutputBlock[1378] = 6;  // low-pass slope
    const std::vector<uint8_t> read(g_OutputBlock + 19, g_OutputBlock + 2371);

    int delays[kChannelCount];
    UnpackOutputBlock(delays);

    const struct {
        int band, freq, gain;
        double q;
        int qIndex;
    } bands[] = {
        {0, 20, 300, 0.1, 0}, {1, 20000, 300, 9.99, 111}, {2, 1000, 0, 10.0, 111},
        {3, 20, 0, 4.32, 87}, {4, 20, 0, 1.58, 54},  // 1.56 < 1.58 <= 1.62
    };
    for (const auto& b : bands) {
        EXPECT_EQ(g_BandFreq[1][b.band], b.freq) << "band " << b.band + 1;
        EXPECT_EQ(g_BandGain[1][b.band], b.gain) << "band " << b.band + 1;
        EXPECT_DOUBLE_EQ(g_BandQ[1][b.band], b.q) << "band " << b.band + 1;
        EXPECT_EQ(g_BandQIndex[1][b.band], b.qIndex) << "band " << b.band + 1;
    }
    EXPECT_EQ(g_HighPassType[1], 1);
    EXPECT_EQ(g_HighPassFreq[1], 20);
    EXPECT_EQ(g_HighPassSlope[1], 8);
    EXPECT_EQ(g_LowPassType[1], 1);
    EXPECT_EQ(g_LowPassFreq[1], 20000);
    EXPECT_EQ(g_LowPassSlope[1], 8);

    EXPECT_EQ(g_BandFreq[6][0], 44);
    EXPECT_EQ(g_BandGain[6][0], 200);
    EXPECT_DOUBLE_EQ(g_BandQ[6][0], 3.33);
    EXPECT_EQ(g_HighPassType[6], 1);
    EXPECT_EQ(g_HighPassSlope[6], 2);
    EXPECT_EQ(g_HighPassFreq[6], 150);
    EXPECT_EQ(g_LowPassType[6], 0);
    EXPECT_EQ(g_LowPassSlope[6], 6);
    EXPECT_EQ(g_LowPassFreq[6], 9000);

    // The clamps change the model only: the records keep the bytes as read.
    EXPECT_EQ(std::vector<uint8_t>(g_OutputBlock + 19, g_OutputBlock + 2371), read);
}

TEST_F(OutputBlock, UnpackThenPackGivesBackTheSameBytes)
{
    for (int i = 0; i < OUTPUT_BLOCK_SIZE; ++i)
        g_OutputBlock[i] = static_cast<uint8_t>(i * 13 + 7);
    int delays[kChannelCount];
    zephal::test::FillEveryOutputValue(delays);
    PackOutputBlock(delays);
    const std::vector<uint8_t> packed(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE);

    zephal::test::ResetModelToStartValues();
    std::memcpy(g_OutputBlock, packed.data(), packed.size());
    int unpacked[kChannelCount];
    UnpackOutputBlock(unpacked);
    PackOutputBlock(unpacked);

    for (int i = 0; i < OUTPUT_BLOCK_SIZE; ++i)
        ASSERT_EQ(g_OutputBlock[i], packed[i]) << "byte " << i;
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(unpacked[c], delays[c]) << "CH" << c + 1;
}

}  // namespace
