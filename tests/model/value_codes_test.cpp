// Value codes: every formatter, parser and step against the texts a user types and sees, the limits of
// each kind of value and the coupling of output levels.
#include "model/value_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/routing_block.h"
#include "tests/model/support/model_fixture.h"

namespace {

CString Wide(const char* utf8)
{
    return CString::FromUtf8(utf8);
}
std::string Utf8(const CString& text)
{
    return text.ToUtf8();
}

constexpr int kAux1Bit = 1 << 6;  // mask bit 6 is input-level index 8
constexpr int kAux1Index = 8;
constexpr int kOldFirmware = 211117;
constexpr int kNewFirmware = 211118;

class ValueCodes : public zephal::test::ModelTest {};

// ---------------------------------------------------------------- formatters

TEST_F(ValueCodes, OutputLevelSystemVolumeAndInputLevelTexts)
{
    const struct {
        int code;
        const char* text;
    } levels[] = {
        {0, "0.0dB"}, {1, "-0.1dB"}, {125, "-12.5dB"}, {599, "-59.9dB"}, {600, "OFF"},
    };
    for (const auto& c : levels) {
        g_ChannelGain[7] = c.code;
        CString text;
        FormatChannelGain(text, 7);
        EXPECT_EQ(Utf8(text), c.text) << "level " << c.code;
    }

    const struct {
        int code;
        const char* text;
    } volumes[] = {{0, "0dB"}, {12, "-12dB"}, {59, "-59dB"}, {60, "OFF"}, {61, "OFF"}};
    for (const auto& c : volumes) {
        g_SystemVolume = c.code;
        CString text;
        FormatSystemVolume(text);
        EXPECT_EQ(Utf8(text), c.text) << "system volume " << c.code;
    }

    const struct {
        int code;
        const char* text;
    } inputs[] = {{0, "0dB"}, {1, "-1dB"}, {60, "-60dB"}, {61, ""}, {-1, ""}};
    for (const auto& c : inputs) {
        g_InputVolume[4][kAux1Index] = c.code;
        CString text = u"stale";
        FormatInputVolume(text, 4, kAux1Bit);
        EXPECT_EQ(Utf8(text), c.text) << "input level " << c.code;
    }
    // The mask bit, not the level index, addresses the source.
    g_InputVolume[4][6] = 33;  // level index 6 is mask bit 12 (Hi.7)
    CString text;
    FormatInputVolume(text, 4, 1 << 12);
    EXPECT_EQ(Utf8(text), "-33dB");
}

TEST_F(ValueCodes, BandGainTextOfTheChannelBeingEdited)
{
    g_CurChannel = 9;
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "15.0"},   {120, "3.0"},   {149, "0.1"}, {150, "0.0"}, {151, "-0.1"},
        {163, "-1.3"}, {300, "-15.0"}, {301, "0"},  // beyond the range the caller's prepared text stays
        {-1, "0"},
    };
    for (const auto& c : cases) {
        g_BandGain[9][30] = c.code;
        g_BandGain[0][30] = 150;
        CString text = u"0";
        FormatBandGain(text, 30);
        EXPECT_EQ(Utf8(text), c.text) << "code " << c.code;
    }
}

TEST_F(ValueCodes, DelayShownInMillisecondsOrCentimetres)
{
    const struct {
        int samples;
        const char* ms;
        const char* cm;
    } cases[] = {
        {0, "0.000", "0.000"},      {1, "0.021", "0.714"},      {2, "0.042", "1.428"},
        {24, "0.500", "17.000"},    {48, "1.000", "34.000"},    {142, "2.958", "100.572"},
        {599, "12.479", "424.286"}, {600, "12.500", "425.000"}, {960, "20.000", "680.000"},
    };
    for (const auto& c : cases) {
        CString text;
        FormatDelayText(&c.samples, text, FALSE);
        EXPECT_EQ(Utf8(text), c.ms) << c.samples << " samples";
        FormatDelayText(&c.samples, text, TRUE);
        EXPECT_EQ(Utf8(text), c.cm) << c.samples << " samples";
        // The window's unit switch asks for centimetres on behalf of every caller.
        g_DelayInCm = 1;
        FormatDelayText(&c.samples, text, FALSE);
        EXPECT_EQ(Utf8(text), c.cm) << c.samples << " samples, unit switch";
        g_DelayInCm = 0;
    }
    EXPECT_DOUBLE_EQ(DelaySamplesToDisplay(599, FALSE), 12.479);
}

// ---------------------------------------------------------------- frequency

TEST_F(ValueCodes, FrequencyTextMustBeDigitsWithinTheAudioBand)
{
    const struct {
        const char* text;
        int result;
        int stored;
    } cases[] = {
        {"19", 0, 1000},
        {"20", 1, 20},
        {"20000", 1, 20000},
        {"20001", 0, 1000},
        {"0100", 1, 100},
        {"00000100", 1, 100},
        {"000000100", 0, 1000},
        {"1000", 0, 1000},
        {"", 0, 1000},
        {"1e3", 0, 1000},
        {" 100", 0, 1000},
        {"100 ", 0, 1000},
        {"-100", 0, 1000},
        {"100.5", 0, 1000},
        {"+100", 0, 1000},
        {"１００", 0, 1000},
        {"123456789012345678901234567890", 0, 1000},
        {"99999999", 0, 1000},
    };
    const struct {
        int kind;
        int* stored;
    } kinds[] = {
        {1, &g_HighPassFreq[5]},
        {2, &g_LowPassFreq[5]},
        {0, &g_BandFreq[5][12]},
        {7, &g_BandFreq[5][12]},
    };
    g_CurChannel = 5;
    for (const auto& k : kinds) {
        for (const auto& c : cases) {
            *k.stored = 1000;
            EXPECT_EQ(ParseFrequencyText(Wide(c.text), 12, k.kind), c.result)
                << "'" << c.text << "' kind " << k.kind;
            EXPECT_EQ(*k.stored, c.stored) << "'" << c.text << "' kind " << k.kind;
        }
    }
    // Only the channel being edited is written.
    EXPECT_EQ(g_BandFreq[4][12], 0);
    EXPECT_EQ(g_HighPassFreq[4], 0);
}

TEST_F(ValueCodes, FrequencyReachesTheBridgedPartnerOnlyWhenStored)
{
    g_CurChannel = 2;
    g_BridgeFlag34 = 1;
    g_BandFreq[2][5] = g_BandFreq[3][5] = 63;
    EXPECT_EQ(ParseFrequencyText(u"19", 5, 0), 0);
    EXPECT_EQ(g_BandFreq[3][5], 63);
    EXPECT_EQ(ParseFrequencyText(u"500", 5, 0), 1);
    EXPECT_EQ(g_BandFreq[2][5], 500);
    EXPECT_EQ(g_BandFreq[3][5], 500);
}

// ---------------------------------------------------------------- band gain and Q

TEST_F(ValueCodes, BandGainTextToCode)
{
    const int before = 77;
    const struct {
        const char* text;
        int result;
        int code;
    } cases[] = {
        {"3", 1, 120},
        {"-3.0", 1, 180},
        {"15", 1, 0},
        {"-15", 1, 300},
        {"0", 1, 150},
        {"-0", 1, 150},
        {"-", 1, 150},
        {"", 1, 150},
        {"1.25", 1, 138},
        {"-1.25", 1, 162},
        {"1.5.5", 1, 135},
        {".5.", 1, 145},
        {"1.2.3", 1, 138},
        {"3.000dB", 1, 120},
        {"7.3", 0, 77},
        {"15.1", 0, before},
        {"20", 0, before},
        {"-100", 0, before},
        {".5", 0, before},
        {"-.5", 0, before},
        {".", 0, before},
        {"3dB", 0, before},
        {"+3", 0, before},
        {"--3", 0, before},
        {"３", 0, before},
        {"1 ", 0, before},
        {"-0000000000000000000000000000001", 1, 150},
        {"99999999999999999999999999999999", 0, before},
    };
    g_CurChannel = 11;
    for (const auto& c : cases) {
        g_BandGain[11][0] = before;
        CString text = Wide(c.text);
        EXPECT_EQ(ParseBandGainText(0, text), c.result) << "'" << c.text << "'";
        EXPECT_EQ(g_BandGain[11][0], c.code) << "'" << c.text << "'";
        EXPECT_EQ(Utf8(text), c.text) << "the parser leaves the text to its caller";
    }
    EXPECT_EQ(g_BandGain[10][0], 0);
}

TEST_F(ValueCodes, BandQTextStoresTheTypedQAndTheNextStepAtOrAbove)
{
    const struct {
        const char* text;
        int result;
        double q;
        int index;
    } cases[] = {
        {"0.1", 1, 0.1, 0},      {"10", 1, 10.0, 111},     {"1.23", 1, 1.23, 47},  {"1.41", 1, 1.41, 50},
        {"1.405", 1, 1.405, 50}, {"10.001", 1, 10.0, 111}, {"5", 1, 5.0, 93},      {"4.32", 0, 4.32, 87},
        {"0.09", 0, 4.32, 87},   {"10.01", 0, 4.32, 87},   {"-1", 0, 4.32, 87},    {".5", 0, 4.32, 87},
        {"", 0, 4.32, 87},       {"0", 0, 4.32, 87},       {"2.5xy", 0, 4.32, 87}, {"２", 0, 4.32, 87},
    };
    g_CurChannel = 1;
    for (const auto& c : cases) {
        g_BandQ[1][7] = kDefaultQ;
        g_BandQIndex[1][7] = kDefaultQIndex;
        CString text = Wide(c.text);
        EXPECT_EQ(ParseBandQText(7, text), c.result) << "'" << c.text << "'";
        EXPECT_DOUBLE_EQ(g_BandQ[1][7], c.q) << "'" << c.text << "'";
        EXPECT_EQ(g_BandQIndex[1][7], c.index) << "'" << c.text << "'";
    }
}

// ---------------------------------------------------------------- output and input levels

TEST_F(ValueCodes, OutputLevelText)
{
    const int before = 77;
    const struct {
        const char* text;
        int result;
        int code;
    } cases[] = {
        {"OFF", 1, 600},
        {"off", 1, 600},
        {"oFf", 1, 600},
        {"-60", 1, 600},
        {"0", 1, 0},
        {"0.0", 1, 0},
        {"00", 1, 0},
        {"-0.05", 1, 0},
        {"-12.5", 1, 125},
        {"-12.5dB", 1, 125},
        {"-12.35", 1, 123},
        {"-1.25", 1, 12},
        {"-7.7", 0, 77},
        {"-60.1", 0, before},
        {"5", 0, before},
        {"-3.0dB", 0, before},
        {"-3dB", 0, before},
        {"OFFX", 0, before},
        {"OF", 0, before},
        {"ＯＦＦ", 0, before},
        {"-.5", 0, before},
        {"0.01", 0, before},
        // No digit: these would read as 0 dB, the loudest level.
        {"", 0, before},
        {"-", 0, before},
        {"..", 0, before},
        {"-..", 0, before},
        // Long texts: only the first five characters are read.
        {"-6.000000000000000000000000000001", 1, 60},
        {"-1234567890123456789012345678901", 0, before},
        {"00000000000000000000000000000001", 1, 0},
        {"10000000000000000000000000000000", 0, before},
    };
    for (const auto& c : cases) {
        g_ChannelGain[8] = before;
        EXPECT_EQ(ParseLevelText(Wide(c.text), 8, 0), c.result) << "'" << c.text << "'";
        EXPECT_EQ(g_ChannelGain[8], c.code) << "'" << c.text << "'";
    }
    g_ChannelGain[8] = 600;
    EXPECT_EQ(ParseLevelText(u"off", 8, 0), 0) << "already off";
}

TEST_F(ValueCodes, InputLevelText)
{
    const int before = 30;
    const struct {
        const char* text;
        int result;
        int level;
    } cases[] = {
        {"0dB", 1, 0},
        {"0", 1, 0},
        {"-6", 1, 6},
        {"-6d", 1, 6},
        {"-59", 1, 59},
        {"-05", 1, 5},
        {"OFF", 1, 60},
        {"oFF", 1, 60},
        {"-30", 0, 30},
        {"-60", 0, before},
        {"-99", 0, before},
        {"5", 0, before},
        {"", 0, before},
        {"d", 0, before},
        {"-x", 0, before},
        {"-5x", 0, before},
        {"00", 0, before},
        {"-", 0, before},
        {"０", 0, before},
        {"-6D", 0, before},
        // Longer than three characters: nothing stored, yet answered as accepted so the cell is redrawn.
        {"-6dB", 1, before},
        {"0dB ", 1, before},
        {"12345678901234567890", 1, before},
    };
    for (const auto& c : cases) {
        g_InputVolume[4][kAux1Index] = before;
        EXPECT_EQ(ParseLevelText(Wide(c.text), 4, kAux1Bit), c.result) << "'" << c.text << "'";
        EXPECT_EQ(g_InputVolume[4][kAux1Index], c.level) << "'" << c.text << "'";
    }
    g_InputVolume[4][kAux1Index] = 60;
    EXPECT_EQ(ParseLevelText(u"OFF", 4, kAux1Bit), 0) << "already off";
    g_InputVolume[4][kAux1Index] = 0;
    EXPECT_EQ(ParseLevelText(u"0dB", 4, kAux1Bit), 0) << "already 0 dB";
    // An input level is its own: neither the output level nor another source moves.
    EXPECT_EQ(g_ChannelGain[4], 0);
    EXPECT_EQ(g_InputVolume[4][kAux1Index + 1], 0);
}

// Output levels reach CH1..CH4 in group mode, otherwise the bridged partner; input levels never couple.
struct CouplingCase {
    const char* name;
    int channel;
    int groupMode;
    int* bridgeFlag;
    std::vector<int> followers;  // channels that take the new level, the edited one included
};

std::vector<CouplingCase> CouplingCases()
{
    return {
        {"CH2 bridged with CH1", 1, 0, &g_BridgeFlag12, {0, 1}},
        {"CH11 bridged with CH12", 10, 0, &g_BridgeFlag1112, {10, 11}},
        {"CH3 in group mode, no bridge", 2, 2, nullptr, {0, 1, 2, 3}},
        {"CH1 in group mode wins over the CH1+2 bridge", 0, 4, &g_BridgeFlag12, {0, 1, 2, 3}},
        {"CH5 is outside the group", 4, 1, nullptr, {4}},
        {"CH6 outside the group, bridged with CH5", 5, 3, &g_BridgeFlag56, {4, 5}},
        {"group mode 5 is no group", 3, 5, &g_BridgeFlag34, {2, 3}},
        {"CH8 alone", 7, 0, nullptr, {7}},
    };
}

void ExpectFollowers(const CouplingCase& c, int level, int untouched)
{
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const bool follows = std::find(c.followers.begin(), c.followers.end(), ch) != c.followers.end();
        EXPECT_EQ(g_ChannelGain[ch], follows ? level : untouched) << c.name << ", CH" << ch + 1;
    }
}

TEST_F(ValueCodes, OutputLevelCouplingOfTypedAndSteppedLevels)
{
    for (const CouplingCase& c : CouplingCases()) {
        const auto prepare = [&] {
            zephal::test::ResetModelToStartValues();
            for (int& level : g_ChannelGain)
                level = 100;
            g_GroupMode = c.groupMode;
            if (c.bridgeFlag != nullptr)
                *c.bridgeFlag = 1;
        };
        prepare();
        EXPECT_EQ(ParseLevelText(u"-12.5", c.channel, 0), 1) << c.name;
        ExpectFollowers(c, 125, 100);

        prepare();
        EXPECT_EQ(StepLevel(VK_DOWN, c.channel, 0), 1) << c.name;
        ExpectFollowers(c, 101, 100);

        // Input levels of the same channel stay alone whatever the coupling.
        g_InputVolume[c.channel][kAux1Index] = 10;
        EXPECT_EQ(StepLevel(VK_DOWN, c.channel, kAux1Bit), 1);
        EXPECT_EQ(ParseLevelText(u"-20", c.channel, kAux1Bit), 1);
        for (int ch = 0; ch < kChannelCount; ++ch) {
            if (ch != c.channel)
                EXPECT_EQ(g_InputVolume[ch][kAux1Index], 0) << c.name << ", CH" << ch + 1;
        }
    }
}

// ---------------------------------------------------------------- steps

TEST_F(ValueCodes, LevelStepsStopAtTheirLimits)
{
    const struct {
        int sourceBit;
        int from;
        UINT key;
        int result;
        int to;
    } cases[] = {
        {0, 0, VK_UP, 0, 0},          {0, 0, VK_DOWN, 1, 1},
        {0, 600, VK_DOWN, 0, 600},    {0, 600, VK_UP, 1, 599},
        {0, 300, VK_LEFT, 1, 300},    {kAux1Bit, 0, VK_UP, 0, 0},
        {kAux1Bit, 0, VK_DOWN, 1, 1}, {kAux1Bit, 60, VK_DOWN, 0, 60},
        {kAux1Bit, 60, VK_UP, 1, 59}, {kAux1Bit, 30, VK_RETURN, 1, 30},
    };
    for (const auto& c : cases) {
        int& value = c.sourceBit == 0 ? g_ChannelGain[6] : g_InputVolume[6][kAux1Index];
        value = c.from;
        EXPECT_EQ(StepLevel(c.key, 6, c.sourceBit), c.result) << "bit " << c.sourceBit << " from " << c.from;
        EXPECT_EQ(value, c.to) << "bit " << c.sourceBit << " from " << c.from << " key " << c.key;
    }
    // A level at its limit is not pushed to the partner either.
    g_BridgeFlag78 = 1;
    g_ChannelGain[6] = 600;
    EXPECT_EQ(StepLevel(VK_DOWN, 6, 0), 0);
    EXPECT_EQ(g_ChannelGain[7], 0);
}

TEST_F(ValueCodes, DelayStepsStopAtTheFirmwaresLimit)
{
    const struct {
        int firmware;
        int from;
        UINT key;
        int result;
        int to;
    } cases[] = {
        {kOldFirmware, 0, VK_DOWN, 0, 0},   {kOldFirmware, 0, VK_UP, 1, 1},
        {kOldFirmware, 598, VK_UP, 1, 599}, {kOldFirmware, 599, VK_UP, 0, 599},
        {kNewFirmware, 599, VK_UP, 1, 600}, {kNewFirmware, 959, VK_UP, 1, 960},
        {kNewFirmware, 960, VK_UP, 0, 960}, {kNewFirmware, 960, VK_DOWN, 1, 959},
        {kNewFirmware, 5, VK_PRIOR, 1, 5},
    };
    for (const auto& c : cases) {
        g_FirmwareNumber = c.firmware;
        int delay = c.from;
        EXPECT_EQ(StepDelay(c.key, &delay), c.result) << c.firmware << " from " << c.from;
        EXPECT_EQ(delay, c.to) << c.firmware << " from " << c.from << " key " << c.key;
    }
    EXPECT_EQ(StepDelay(VK_UP, nullptr), 0);
}

TEST_F(ValueCodes, QStepsWalkTheTableFromTheStoredIndex)
{
    g_CurChannel = 3;
    double& q = g_BandQ[3][20];
    int& index = g_BandQIndex[3][20];

    CString typed = u"1.23";
    ASSERT_EQ(ParseBandQText(20, typed), 1);
    EXPECT_EQ(StepBandQByKey(VK_UP, 20), 1);
    EXPECT_DOUBLE_EQ(q, 1.30);
    EXPECT_EQ(index, 48);
    ASSERT_EQ(ParseBandQText(20, typed), 1);
    EXPECT_EQ(StepBandQByKey(VK_DOWN, 20), 1);
    EXPECT_DOUBLE_EQ(q, 1.20);
    EXPECT_EQ(index, 46);

    index = 111;
    q = 10.0;
    EXPECT_EQ(StepBandQByKey(VK_UP, 20), 0);
    EXPECT_DOUBLE_EQ(q, 10.0);
    EXPECT_EQ(index, 111);
    EXPECT_EQ(StepBandQByKey(VK_DOWN, 20), 1);
    EXPECT_DOUBLE_EQ(q, 9.5);

    index = 0;
    q = 0.1;
    EXPECT_EQ(StepBandQByKey(VK_DOWN, 20), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(StepBandQByKey(VK_UP, 20), 1);
    EXPECT_DOUBLE_EQ(q, 0.11);
    EXPECT_EQ(StepBandQByKey(VK_HOME, 20), 1);
    EXPECT_EQ(index, 1);

    // The wheel: only a single notch either way.
    const struct {
        short delta;
        int result;
        int index;
    } wheel[] = {
        {120, 1, 51}, {-120, 1, 49}, {240, 0, 50}, {119, 0, 50}, {-121, 0, 50}, {0, 0, 50},
    };
    for (const auto& w : wheel) {
        index = 50;
        EXPECT_EQ(StepBandQByWheel(w.delta, 20), w.result) << "delta " << w.delta;
        EXPECT_EQ(index, w.index) << "delta " << w.delta;
    }
    // Another channel's band is not touched.
    EXPECT_EQ(g_BandQIndex[2][20], 0);
}

// ---------------------------------------------------------------- delay text

TEST_F(ValueCodes, DelayTextToTheFirstCountShownAtOrAboveIt)
{
    const struct {
        int firmware;
        BOOL cm;
        const char* text;
        int count;
        const char* shown;
    } cases[] = {
        {kNewFirmware, FALSE, "1", 48, "1.000"},
        {kNewFirmware, FALSE, "0.5", 24, "0.500"},
        {kNewFirmware, FALSE, "0.01", 1, "0.021"},
        {kNewFirmware, FALSE, "0", 0, "0.000"},
        {kNewFirmware, FALSE, "", 0, "0.000"},
        {kNewFirmware, FALSE, ".", 0, "0.000"},
        {kNewFirmware, FALSE, "30", 960, "20.000"},
        {kOldFirmware, FALSE, "30", 599, "12.479"},
        {kOldFirmware, FALSE, "12.5", 599, "12.479"},
        {kNewFirmware, FALSE, "12.5", 600, "12.500"},
        {kNewFirmware, FALSE, "1..2", 48, "1.000"},
        {kNewFirmware, FALSE, "1.0000x", 48, "1.000"},  // the seventh character does not count
        {kNewFirmware, FALSE, "99999999999999999999", 960, "20.000"},
        {kOldFirmware, TRUE, "99999999999999999999", 599, "424.286"},
        {kNewFirmware, TRUE, "100", 142, "100.572"},
        {kNewFirmware, TRUE, "99.892", 141, "99.892"},
        {kNewFirmware, TRUE, "1", 2, "1.428"},
        {kNewFirmware, TRUE, "0.7", 1, "0.714"},
        {kNewFirmware, TRUE, "680", 960, "680.000"},
        {kNewFirmware, TRUE, "100.5720x", 142, "100.572"},  // the ninth character does not count
    };
    for (const auto& c : cases) {
        g_FirmwareNumber = c.firmware;
        int delay = 7;
        CString text = Wide(c.text);
        EXPECT_EQ(ParseDelayText(&delay, text, c.cm), 1) << "'" << c.text << "'";
        EXPECT_EQ(delay, c.count) << "'" << c.text << "' cm " << c.cm;
        EXPECT_EQ(Utf8(text), c.shown) << "'" << c.text << "' cm " << c.cm;
    }

    const char* rejected[] = {"-1", "1a", "1,5", " 1", "１", "12.5ms"};
    for (const char* r : rejected) {
        int delay = 7;
        CString text = Wide(r);
        EXPECT_EQ(ParseDelayText(&delay, text, FALSE), 0) << "'" << r << "'";
        EXPECT_EQ(delay, 7) << "'" << r << "'";
        EXPECT_EQ(Utf8(text), r);
    }

    // The unit switch makes every field read centimetres; an unchanged count still answers 1.
    g_DelayInCm = 1;
    int delay = 142;
    CString text = u"100";
    EXPECT_EQ(ParseDelayText(&delay, text, FALSE), 1);
    EXPECT_EQ(delay, 142);
    EXPECT_EQ(Utf8(text), "100.572");
}

// ---------------------------------------------------------------- indexes from outside

TEST_F(ValueCodes, IndexesOutsideTheirTablesChangeNothing)
{
    CString text = u"-12.5";
    for (int channel : {-1, 12, 1000}) {
        EXPECT_EQ(ParseLevelText(text, channel, 0), 0);
        EXPECT_EQ(ParseLevelText(u"-6", channel, kAux1Bit), 0);
        EXPECT_EQ(StepLevel(VK_DOWN, channel, 0), 0);
        EXPECT_EQ(StepLevel(VK_DOWN, channel, kAux1Bit), 0);
    }
    for (int band : {-1, 31}) {
        EXPECT_EQ(ParseFrequencyText(u"100", band, 0), 0);
        CString gain = u"3";
        EXPECT_EQ(ParseBandGainText(band, gain), 0);
        CString q = u"2";
        EXPECT_EQ(ParseBandQText(band, q), 0);
        EXPECT_EQ(StepBandQByKey(VK_UP, band), 0);
        EXPECT_EQ(StepBandQByWheel(120, band), 0);
    }
    // A crossover ignores the band argument.
    g_HighPassFreq[0] = 20;
    EXPECT_EQ(ParseFrequencyText(u"100", 99, 1), 1);
    EXPECT_EQ(g_HighPassFreq[0], 100);

    for (int current : {-1, 12}) {
        g_CurChannel = current;
        EXPECT_EQ(ParseFrequencyText(u"100", 0, 1), 0);
        EXPECT_EQ(ParseFrequencyText(u"100", 0, 0), 0);
        CString gain = u"3";
        EXPECT_EQ(ParseBandGainText(0, gain), 0);
        CString q = u"2";
        EXPECT_EQ(ParseBandQText(0, q), 0);
        EXPECT_EQ(StepBandQByKey(VK_UP, 0), 0);
        CString shown = u"0";
        FormatBandGain(shown, 0);
        EXPECT_EQ(Utf8(shown), "0");
    }
    int delay = 3;
    CString delayText = u"1";
    EXPECT_EQ(ParseDelayText(nullptr, delayText, FALSE), 0);
    EXPECT_EQ(Utf8(delayText), "1");
    EXPECT_EQ(delay, 3);

    // A Q step index damaged outside the table continues from the nearer end of it.
    g_CurChannel = 0;
    g_BandQIndex[0][0] = 500;
    EXPECT_EQ(StepBandQByKey(VK_DOWN, 0), 1);
    EXPECT_EQ(g_BandQIndex[0][0], 110);
    EXPECT_DOUBLE_EQ(g_BandQ[0][0], 9.5);
    g_BandQIndex[0][0] = -4;
    EXPECT_EQ(StepBandQByKey(VK_UP, 0), 1);
    EXPECT_EQ(g_BandQIndex[0][0], 1);
}

TEST_F(ValueCodes, SourceBitsThatAreNoSingleSourceChangeNothing)
{
    // Hi.1 is input-level index 0: a bad bit must not reach it, nor any other source.
    for (int bit : {0, 3, 1 << 20, -1}) {
        for (int& level : g_InputVolume[2])
            level = 30;
        EXPECT_EQ(ParseLevelText(u"-6", 2, bit), bit == 0 ? 1 : 0) << bit;
        EXPECT_EQ(StepLevel(VK_DOWN, 2, bit), bit == 0 ? 1 : 0) << bit;
        if (bit != 0) {  // bit 0 addresses the output level
            SetInputVolume(2, bit, 7);
            EXPECT_EQ(GetInputVolume(2, bit), 0) << bit;
            CString text = u"stale";
            FormatInputVolume(text, 2, bit);
            EXPECT_EQ(Utf8(text), "") << bit;
        }
        for (int source = 0; source < kSourceCount; ++source)
            EXPECT_EQ(g_InputVolume[2][source], 30) << "bit " << bit << ", source " << source;
    }
}

}  // namespace

// The response display reports gains in dB; the model keeps codes. Truncated toward zero, and a drag to the
// very top of the plot (a little more than +15 dB) stores code 0, never a code outside 0..300.
TEST(BandGainFromDisplay, TruncatesAndHoldsTheCodeToItsRange)
{
    struct Case {
        double db;
        int code;
    };
    for (const Case c : {Case{-3.45, 184}, Case{0.0, 150}, Case{2.55, 124}, Case{15.0, 0}, Case{15.27, 0},
                         Case{-15.0, 300}, Case{-15.6, 300}, Case{0.04, 149}, Case{-0.04, 150}})
        EXPECT_EQ(BandGainCodeFromDb(c.db), c.code) << c.db;
}
