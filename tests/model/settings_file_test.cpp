// The settings file without a window: the text a snapshot becomes, what a file parses into, which
// values are replaced, and which files are refused as a whole (a refused file yields nothing to apply).
#include "model/settings_file.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "model/device_state.h"
#include "model/value_codes.h"
#include "support/model_fixture.h"
#include "support/settings_text.h"

namespace {

constexpr int kNewFirmware = 221001;  // delays up to 960, coupling loaded
constexpr int kOldDelayFirmware = 200101;  // delays below 600, coupling loaded
constexpr int kOldFirmware = 190101;  // before links, bridges and the curve selection

using zephal::test::HandMadeLines;
using zephal::test::HandMadeText;
using zephal::test::JoinLines;
using zephal::test::Utf16;

// The text of a formatted file split at its CR LF line ends; checks that every unit is ASCII on the way.
std::vector<std::string> Lines(const std::vector<uint8_t>& file)
{
    std::string text;
    for (size_t i = 0; i + 1 < file.size(); i += 2) {
        EXPECT_EQ(file[i + 1], 0) << "unit " << i / 2 << " is not ASCII";
        text.push_back(static_cast<char>(file[i]));
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(text.substr(start), std::string(1, '\0')) << "the text must end with CR LF and one NUL";
    return lines;
}

std::string SixDecimals(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Every value distinct enough that a value written to the wrong line shows.
SettingsSnapshot VariedSnapshot()
{
    SettingsSnapshot v;
    for (int c = 0; c < kChannelCount; ++c) {
        v.delay[c] = 70 * c + 3;
        v.channelGain[c] = (c * 97) % 601;
        v.highPassType[c] = c % 2;
        v.highPassFreq[c] = 20 + 13 * c;
        v.highPassSlope[c] = c % 9;
        v.lowPassType[c] = (c + 1) % 2;
        v.lowPassFreq[c] = 20000 - 101 * c;
        v.lowPassSlope[c] = (c + 4) % 9;
        v.mixMask[c] = (0xFFFFF >> c) ^ (c << 3);
        v.linkMask[c] = c == 2 ? 0b1100 : 0;
        for (int b = 0; b < kBandCount; ++b) {
            v.bandFreq[c][b] = 20 + (c * 31 + b) * 53;
            v.bandGain[c][b] = (c * 7 + b * 11) % 301;
            v.bandQ[c][b] = kQTable[(c * 31 + b) % kQTableSize];
        }
        for (int s = 0; s < kSourceCount; ++s)
            v.inputVolume[c][s] = (c * 20 + s) % 61;
        for (int i = 0; i < kNameBytes; ++i)
            v.channelNames[c][i] = static_cast<char>(c * 20 + i + 100);  // runs into the negative bytes
    }
    v.phaseBits = 0b101001100101;
    v.systemVolume = 37;
    v.highLevelMixVolume = 45;
    v.highLevelMixOn = 1;
    v.displayMask = 0x0A5F;
    v.bridge[1] = 1;
    v.bridge[4] = 1;
    return v;
}

TEST(SettingsFileFormat, LinesSitWhereTheLineMapPutsThem)
{
    const SettingsSnapshot v = VariedSnapshot();
    const std::vector<std::string> lines = Lines(FormatSettingsFile(v));
    ASSERT_EQ(lines.size(), 2311u);

    struct Expect {
        int line;
        std::string text;
    };
    const Expect expected[] = {
        {0, "19"},
        {1, "3"},          // CH1 delay
        {6, "353"},        // CH6 delay
        {7, "128"},        // CH1 level 0 with its phase inverted
        {12, std::to_string(EncodeLevelPhaseWord(485, true))},  // CH6: level 5 * 97, phase bit 5 set
        {13, "37"},        // system volume
        {14, "20"},        // CH1 band 1 frequency
        {14 + 31 + 4, std::to_string((4 * 11) % 301)},
        {14 + 62 + 0, "0.100000"},  // CH1 band 1 Q, six decimals
        {14 + 93, "0"},    // CH1 high-pass type
        {14 + 94, "20"},
        {14 + 98, "4"},    // CH1 low-pass slope
        {113 + 97, std::to_string(20000 - 101)},  // CH2 low-pass frequency
        {608, std::to_string(70 * 6 + 3)},        // CH7 delay
        {610, std::to_string(20 + 6 * 31 * 53)},  // CH7 band 1 frequency
        {709, std::to_string(70 * 7 + 3)},        // CH8 delay
        {810, std::to_string(0xFFFFF)},
        {821, std::to_string((0xFFFFF >> 11) ^ (11 << 3))},
        {822, "173"},      // 45 + 128
        {823 + 16 * 1 + 3, std::to_string((20 + 3) % 61)},   // CH2 source 3
        {950, std::to_string((7 * 20 + 15) % 61)},            // CH8 source 15
        {951, std::to_string(70 * 8 + 3)},                    // CH9 delay
        {953 + 62 + 30, SixDecimals(kQTable[(8 * 31 + 30) % kQTableSize])},  // CH9 band 31 Q
        {1254, std::to_string(70 * 11 + 3)},                  // CH12 delay
        {1256 + 94, std::to_string(20 + 13 * 11)},            // CH12 high-pass frequency
        {1355 + 16 * 1 + 5, std::to_string((9 * 20 + 5) % 61)},  // CH10 source 5
        {1419 + 2, "12"},  // CH3 link mask
        {1431, "0"},
        {1435, std::to_string(0x0A5F)},
        {1436, "18"},      // bridges CH3+4 and CH9+10
        {1437, "0"},
        {1437 + 64, "0.000000"},  // CH13's first Q line
        {1840, "0"},
        {1841, "2"},
        {1904, "2"},
        {1905, std::to_string(16 % 61)},                  // CH1 source 16
        {1952, std::to_string((11 * 20 + 19) % 61)},      // CH12 source 19
        {1953, "0"},
        {1991, "100"},     // CH1 name byte 0
        {1991 + 20 * 8 + 1, std::to_string(static_cast<signed char>(8 * 20 + 1 + 100))},  // CH9, negative
        {2230, std::to_string(static_cast<signed char>(11 * 20 + 19 + 100))},
        {2231, "0"},
        {2310, "0"},
    };
    for (const Expect& e : expected)
        EXPECT_EQ(lines[e.line], e.text) << "line " << e.line;
}

TEST(SettingsFileFormat, LevelPhaseWordMovesTheHighLevelBitsAboveThePhase)
{
    struct Case {
        int level;
        bool inverted;
        int word;
    };
    const Case cases[] = {{0, false, 0}, {0, true, 128}, {127, false, 127}, {128, false, 256},
                          {341, true, 725}, {256, false, 512}, {600, false, 1112}, {600, true, 1240}};
    for (const Case& k : cases) {
        EXPECT_EQ(EncodeLevelPhaseWord(k.level, k.inverted), k.word) << k.level;
        EXPECT_EQ(DecodeLevelFromWord(static_cast<unsigned>(k.word)), static_cast<unsigned>(k.level)) << k.word;
    }

    SettingsSnapshot v;
    v.channelGain[1] = 341;
    v.phaseBits = 1 << 1;
    v.channelGain[7] = 600;
    const std::vector<std::string> lines = Lines(FormatSettingsFile(v));
    EXPECT_EQ(lines[8], "725");
    EXPECT_EQ(lines[710], "1112");
}

TEST(SettingsFileRoundTrip, LoadingASavedFileGivesTheSameSnapshotAndTheSameFile)
{
    const SettingsSnapshot original = VariedSnapshot();
    const std::vector<uint8_t> first = FormatSettingsFile(original);

    SettingsLoad load;
    ASSERT_EQ(ParseSettingsFile(first.data(), first.size(), kNewFirmware, load), SettingsLoadResult::kLoaded);
    EXPECT_FALSE(load.replaced);
    EXPECT_EQ(FormatSettingsFile(load.staging), first);

    const SettingsSnapshot& s = load.staging;
    for (int c = 0; c < kChannelCount; ++c) {
        EXPECT_EQ(s.delay[c], original.delay[c]);
        EXPECT_EQ(s.channelGain[c], original.channelGain[c]);
        EXPECT_EQ(std::memcmp(s.bandQ[c], original.bandQ[c], sizeof s.bandQ[c]), 0) << "Q of channel " << c;
        EXPECT_EQ(std::memcmp(s.inputVolume[c], original.inputVolume[c], sizeof s.inputVolume[c]), 0);
        EXPECT_EQ(std::string(s.channelNames[c], kNameBytes), std::string(original.channelNames[c], kNameBytes))
            << "name of channel " << c;
    }
    EXPECT_EQ(s.phaseBits, original.phaseBits);
    EXPECT_EQ(s.displayMask, original.displayMask);
    EXPECT_EQ(std::memcmp(s.bridge, original.bridge, sizeof s.bridge), 0);
}

TEST(SettingsFileLoad, HandMadeFileLoadsTheValuesItsLinesHold)
{
    const std::vector<uint8_t> file = Utf16(HandMadeText());
    SettingsLoad load;
    ASSERT_EQ(ParseSettingsFile(file.data(), file.size(), kNewFirmware, load), SettingsLoadResult::kLoaded);
    EXPECT_FALSE(load.replaced);
    const SettingsSnapshot& s = load.staging;

    EXPECT_EQ(s.delay[0], 48);
    EXPECT_EQ(s.delay[5], 500);
    EXPECT_EQ(s.delay[6], 123);
    EXPECT_EQ(s.delay[11], 960);
    EXPECT_EQ(s.channelGain[0], 0);
    EXPECT_EQ(s.channelGain[1], 341);
    EXPECT_EQ(s.channelGain[2], 600);
    EXPECT_EQ(s.channelGain[7], 128);
    EXPECT_EQ(s.phaseBits, (1 << 1) | (1 << 7));
    EXPECT_EQ(s.systemVolume, 12);

    EXPECT_EQ(s.bandFreq[0][0], 22);
    EXPECT_EQ(s.bandFreq[0][30], 19000);
    EXPECT_EQ(s.bandFreq[1][30], 20000);
    EXPECT_EQ(s.bandGain[0][5], 120);
    EXPECT_EQ(s.bandGain[6][2], 300);
    EXPECT_EQ(s.bandGain[6][3], 150);
    EXPECT_DOUBLE_EQ(s.bandQ[0][10], 2.5);
    EXPECT_DOUBLE_EQ(s.bandQ[8][0], 10.0);
    EXPECT_DOUBLE_EQ(s.bandQ[8][1], 4.32);
    EXPECT_EQ(s.highPassType[0], 1);
    EXPECT_EQ(s.highPassFreq[0], 80);
    EXPECT_EQ(s.highPassSlope[0], 3);
    EXPECT_EQ(s.lowPassType[0], 0);
    EXPECT_EQ(s.lowPassFreq[0], 8000);
    EXPECT_EQ(s.lowPassSlope[0], 8);
    EXPECT_EQ(s.lowPassFreq[8], 250);
    EXPECT_EQ(s.highPassFreq[11], 45);
    EXPECT_EQ(s.highPassFreq[10], 20);

    EXPECT_EQ(s.mixMask[0], 3);
    EXPECT_EQ(s.mixMask[11], 0xF0000);
    EXPECT_EQ(s.mixMask[5], 0);
    EXPECT_EQ(s.highLevelMixOn, 1);
    EXPECT_EQ(s.highLevelMixVolume, 20);
    EXPECT_EQ(s.inputVolume[1][3], 15);
    EXPECT_EQ(s.inputVolume[7][15], 60);
    EXPECT_EQ(s.inputVolume[9][4], 33);
    EXPECT_EQ(s.inputVolume[11][19], 7);
    EXPECT_EQ(s.inputVolume[0][16], 1);
    EXPECT_EQ(s.inputVolume[0][0], 0);

    EXPECT_EQ(s.linkMask[0], 3);
    EXPECT_EQ(s.linkMask[1], 0);
    EXPECT_EQ(s.displayMask, 5);
    const int bridges[6] = {0, 0, 1, 0, 0, 1};
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(s.bridge[p], bridges[p]) << "pair " << p;

    EXPECT_EQ(std::string(s.channelNames[0], kNameBytes), std::string("FL") + std::string(18, '\0'));
    EXPECT_EQ(std::string(s.channelNames[8], 4), std::string("Sub\0", 4));
    EXPECT_EQ(static_cast<uint8_t>(s.channelNames[11][0]), 0xEF);
    EXPECT_EQ(s.channelNames[11][1], 'A');
}

// One line of the hand-made file changed, loaded over a model whose equaliser and crossovers hold a value
// of their own on every channel and band (FillDistinctEqualiser): what the loaded snapshot holds then,
// with the model's values of the damaged lines kept, and whether the load is marked as damaged.
struct LineCase {
    const char* what;
    int firmware;
    int line;
    std::string text;
    std::function<void(const SettingsSnapshot&)> check;
    bool replaced;
};

void PrintTo(const LineCase& k, std::ostream* os) { *os << k.what; }

class SettingsFileLine : public zephal::test::ModelTest, public testing::WithParamInterface<LineCase> {};

TEST_P(SettingsFileLine, LoadsOrReplacesAsTabled)
{
    const LineCase& k = GetParam();
    zephal::test::FillDistinctEqualiser();
    std::vector<std::string> lines = HandMadeLines();
    lines[k.line] = k.text;
    const std::vector<uint8_t> file = Utf16(JoinLines(lines));
    SettingsLoad load;
    ASSERT_EQ(ParseSettingsFile(file.data(), file.size(), k.firmware, load), SettingsLoadResult::kLoaded);
    EXPECT_EQ(load.replaced, k.replaced);
    KeepModelValuesOfDamagedLines(load);
    k.check(load.staging);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingsFileLine,
    testing::Values(
        LineCase{"delay 700 before the long delays", kOldDelayFirmware, 6, "700",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.delay[5], 0); }, true},
        LineCase{"delay 599 before the long delays", kOldDelayFirmware, 1254, "599",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.delay[11], 599); }, false},
        LineCase{"delay 600 before the long delays", kOldDelayFirmware, 608, "600",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.delay[6], 0); }, true},
        LineCase{"delay 961", kNewFirmware, 951, "961",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.delay[8], 0); }, true},
        LineCase{"negative delay", kNewFirmware, 1, "-1",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.delay[0], 0); }, true},
        LineCase{"word 512", kNewFirmware, 7, "512",
                 [](const SettingsSnapshot& s) {
                     EXPECT_EQ(s.channelGain[0], 256);
                     EXPECT_EQ(s.phaseBits & 1, 0);
                 },
                 false},
        LineCase{"word 725", kNewFirmware, 7, "725",
                 [](const SettingsSnapshot& s) {
                     EXPECT_EQ(s.channelGain[0], 341);
                     EXPECT_EQ(s.phaseBits & 1, 1);
                 },
                 false},
        LineCase{"word 1280 decodes above 600", kNewFirmware, 1255, "1280",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.channelGain[11], kMutedLevel); }, true},
        LineCase{"system volume 61", kNewFirmware, 13, "61",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.systemVolume, kMutedVolume); }, true},
        LineCase{"system volume 60", kNewFirmware, 13, "60",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.systemVolume, 60); }, false},
        // A damaged equaliser or crossover line keeps the channel's own value, FillDistinctEqualiser's.
        LineCase{"negative band frequency", kNewFirmware, 14 + 17, "-1000",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.bandFreq[0][17], 1017); }, true},
        LineCase{"band frequency 19", kNewFirmware, 1256 + 3, "19",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.bandFreq[11][3], 1443); }, true},
        LineCase{"band gain 301", kNewFirmware, 113 + 31 + 9, "301",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.bandGain[1][9], 39); }, true},
        LineCase{"band Q 12.5", kNewFirmware, 14 + 62 + 4, "12.5",
                 [](const SettingsSnapshot& s) { EXPECT_DOUBLE_EQ(s.bandQ[0][4], 0.54); }, true},
        LineCase{"band Q 0.09", kNewFirmware, 1054 + 62 + 30, "0.09",
                 [](const SettingsSnapshot& s) { EXPECT_DOUBLE_EQ(s.bandQ[9][30], 3.05); }, true},
        LineCase{"band Q not a number", kNewFirmware, 14 + 62 + 4, "nan",
                 [](const SettingsSnapshot& s) { EXPECT_DOUBLE_EQ(s.bandQ[0][4], 0.54); }, true},
        LineCase{"band Q 0.1 and signed", kNewFirmware, 14 + 62 + 4, " +0.1",
                 [](const SettingsSnapshot& s) { EXPECT_DOUBLE_EQ(s.bandQ[0][4], 0.1); }, false},
        LineCase{"high-pass type 2", kNewFirmware, 113 + 93, "2",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.highPassType[1], 1); }, true},
        LineCase{"high-pass frequency 0", kNewFirmware, 212 + 94, "0",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.highPassFreq[2], 32); }, true},
        LineCase{"high-pass slope 9", kNewFirmware, 212 + 95, "9",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.highPassSlope[2], 2); }, true},
        LineCase{"low-pass type -1", kNewFirmware, 212 + 96, "-1",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.lowPassType[2], 1); }, true},
        LineCase{"low-pass frequency 20001", kNewFirmware, 212 + 97, "20001",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.lowPassFreq[2], 10002); }, true},
        LineCase{"low-pass slope 100", kNewFirmware, 212 + 98, "100",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.lowPassSlope[2], 5); }, true},
        LineCase{"mix volume 61, switch on", kNewFirmware, 822, "189",
                 [](const SettingsSnapshot& s) {
                     EXPECT_EQ(s.highLevelMixOn, 1);
                     EXPECT_EQ(s.highLevelMixVolume, kMutedVolume);
                 },
                 true},
        LineCase{"mix volume 60, switch off", kNewFirmware, 822, "60",
                 [](const SettingsSnapshot& s) {
                     EXPECT_EQ(s.highLevelMixOn, 0);
                     EXPECT_EQ(s.highLevelMixVolume, 60);
                 },
                 false},
        LineCase{"input level 61", kNewFirmware, 1355 + 63, "61",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.inputVolume[11][15], kMutedVolume); }, true},
        LineCase{"input level of source 17 negative", kNewFirmware, 1905 + 4 * 3 + 1, "-5",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.inputVolume[3][17], kMutedVolume); }, true},
        // A mask with a bit the console never writes is damage: the line routes, groups or bridges nothing
        // (CH1's link mask at -1 would put all twelve channels in its group, CH6's routing at -1 would
        // send FF FF FF).
        LineCase{"routing mask -1 routes nothing", kNewFirmware, 815, "-1",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.mixMask[5], 0); }, true},
        LineCase{"routing mask with a bit above the twentieth source", kNewFirmware, 810, "1048579",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.mixMask[0], 0); }, true},
        LineCase{"routing mask of all twenty sources", kNewFirmware, 821, "1048575",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.mixMask[11], 0xFFFFF); }, false},
        LineCase{"link mask -1 groups nothing", kNewFirmware, 1419, "-1",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.linkMask[0], 0); }, true},
        LineCase{"link mask with a bit above CH12", kNewFirmware, 1419, "4099",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.linkMask[0], 0); }, true},
        LineCase{"link mask of all twelve channels", kNewFirmware, 1419, "4095",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.linkMask[0], 0xFFF); }, false},
        // The file's CH1 entry groups CH1 and CH2: no channel is in two groups, the earlier keeps them.
        LineCase{"link mask of all twelve channels on CH12 beside the group of CH1", kNewFirmware, 1430, "4095",
                 [](const SettingsSnapshot& s) {
                     EXPECT_EQ(s.linkMask[0], 0x3);
                     EXPECT_EQ(s.linkMask[11], 0xFFC);
                 },
                 true},
        LineCase{"link mask of CH1 holding CH3 and CH4 but not CH1", kNewFirmware, 1419, "12",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.linkMask[0], 0); }, true},
        LineCase{"link mask of CH2, a member of CH1's group", kNewFirmware, 1420, "2",
                 [](const SettingsSnapshot& s) {
                     EXPECT_EQ(s.linkMask[0], 0x3);
                     EXPECT_EQ(s.linkMask[1], 0);
                 },
                 true},
        LineCase{"link mask of CH3 grouping CH3 and CH4", kNewFirmware, 1421, "12",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.linkMask[2], 12); }, false},
        LineCase{"bridge bits -1 bridge nothing", kNewFirmware, 1436, "-1",
                 [](const SettingsSnapshot& s) {
                     for (int p = 0; p < 6; ++p)
                         EXPECT_EQ(s.bridge[p], 0) << "pair " << p;
                 },
                 true},
        LineCase{"a bridge bit above the sixth pair", kNewFirmware, 1436, "68",
                 [](const SettingsSnapshot& s) {
                     for (int p = 0; p < 6; ++p)
                         EXPECT_EQ(s.bridge[p], 0) << "pair " << p;
                 },
                 true},
        LineCase{"bridge bits of all six pairs", kNewFirmware, 1436, "63",
                 [](const SettingsSnapshot& s) {
                     for (int p = 0; p < 6; ++p)
                         EXPECT_EQ(s.bridge[p], 1) << "pair " << p;
                 },
                 false},
        LineCase{"display mask above 0xFFFF dropped quietly", kNewFirmware, 1435, "65536",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.displayMask, 0); }, false},
        LineCase{"name byte -17", kNewFirmware, 1991 + 20 * 5 + 19, "-17",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(static_cast<uint8_t>(s.channelNames[5][19]), 0xEF); },
                 false},
        LineCase{"name byte 321 keeps its low byte", kNewFirmware, 1991, "321",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.channelNames[0][0], 'A'); }, false},
        LineCase{"spaces are no number, not the previous line's", kNewFirmware, 14 + 18, "   ",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.bandFreq[0][18], 1018); }, true},
        LineCase{"spaces on a Q line are no Q", kNewFirmware, 14 + 62 + 11, "  ",
                 [](const SettingsSnapshot& s) { EXPECT_DOUBLE_EQ(s.bandQ[0][11], 0.61); }, true},
        LineCase{"a Q line with text after its number", kNewFirmware, 14 + 62 + 10, "2.5x",
                 [](const SettingsSnapshot& s) { EXPECT_DOUBLE_EQ(s.bandQ[0][10], 0.6); }, true},
        LineCase{"white space around a number is no damage", kNewFirmware, 14 + 62 + 10, " \t2.5 ",
                 [](const SettingsSnapshot& s) { EXPECT_DOUBLE_EQ(s.bandQ[0][10], 2.5); }, false},
        LineCase{"a blank routing mask routes nothing", kNewFirmware, 810, "",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.mixMask[0], 0); }, true},
        LineCase{"a blank link mask links nothing", kNewFirmware, 1419, "",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.linkMask[0], 0); }, true},
        LineCase{"blank bridge bits bridge nothing", kNewFirmware, 1436, "x",
                 [](const SettingsSnapshot& s) {
                     for (int p = 0; p < 6; ++p)
                         EXPECT_EQ(s.bridge[p], 0) << "pair " << p;
                 },
                 true},
        LineCase{"a blank display mask shows nothing and is reported", kNewFirmware, 1435, "",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.displayMask, 0); }, true},
        LineCase{"a blank name byte ends the name", kNewFirmware, 1991 + 1, "",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.channelNames[0][1], 0); }, true},
        LineCase{"a blank line the reader ignores is damage all the same", kNewFirmware, 1841, "",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.systemVolume, 12); }, true},
        LineCase{"a blank delay", kNewFirmware, 1, "",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.delay[0], 0); }, true},
        LineCase{"a blank low-pass frequency keeps the channel's own as out of range does", kNewFirmware,
                 212 + 97, "", [](const SettingsSnapshot& s) { EXPECT_EQ(s.lowPassFreq[2], 10002); }, true},
        LineCase{"ignored lines hold anything", kNewFirmware, 1841, "99999",
                 [](const SettingsSnapshot& s) { EXPECT_EQ(s.systemVolume, 12); }, false}),
    [](const testing::TestParamInfo<LineCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p != 0; ++p)
            name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
        return name;
    });

TEST(SettingsFileLoad, OldFirmwareLoadsNoLinksBridgesOrCurveSelection)
{
    const std::vector<uint8_t> file = Utf16(HandMadeText());
    SettingsLoad load;
    ASSERT_EQ(ParseSettingsFile(file.data(), file.size(), kOldFirmware, load), SettingsLoadResult::kLoaded);
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(load.staging.linkMask[c], 0);
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(load.staging.bridge[p], 0);
    EXPECT_EQ(load.staging.displayMask, 0);
    EXPECT_EQ(load.staging.mixMask[0], 3) << "everything else still loads";
}

// Whole files: refused ones give nothing to apply; the accepted variants of a sound file load.
struct FileCase {
    const char* what;
    std::function<std::vector<uint8_t>(const std::vector<std::string>& lines)> make;
    bool loads;
};

void PrintTo(const FileCase& k, std::ostream* os) { *os << k.what; }

class SettingsFileWhole : public testing::TestWithParam<FileCase> {};

TEST_P(SettingsFileWhole, IsRefusedOrLoadedAsAWhole)
{
    const FileCase& k = GetParam();
    const std::vector<uint8_t> file = k.make(HandMadeLines());
    SettingsLoad load;
    load.staging.systemVolume = 55;  // stale contents are never handed back
    const SettingsLoadResult result = ParseSettingsFile(file.data(), file.size(), kNewFirmware, load);
    EXPECT_EQ(result, k.loads ? SettingsLoadResult::kLoaded : SettingsLoadResult::kRefused);
    if (k.loads)
        EXPECT_EQ(load.staging.systemVolume, 12);
}

std::vector<std::string> Without(std::vector<std::string> lines, size_t count)
{
    lines.resize(lines.size() - count);
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileWhole,
    testing::Values(
        FileCase{"marker 18",
                 [](std::vector<std::string> l) {
                     l[0] = "18";
                     return Utf16(JoinLines(l));
                 },
                 false},
        FileCase{"empty file", [](const std::vector<std::string>&) { return std::vector<uint8_t>{}; }, false},
        FileCase{"only a NUL", [](const std::vector<std::string>&) { return Utf16(""); }, false},
        FileCase{"no line breaks", [](const std::vector<std::string>&) { return Utf16("19"); }, false},
        FileCase{"2310 lines", [](const std::vector<std::string>& l) { return Utf16(JoinLines(Without(l, 1))); },
                 false},
        FileCase{"2312 lines",
                 [](std::vector<std::string> l) {
                     l.push_back("0");
                     return Utf16(JoinLines(l));
                 },
                 false},
        FileCase{"text after the last line",
                 [](const std::vector<std::string>& l) { return Utf16(JoinLines(l) + "7"); }, false},
        // The LF left over from the line before counts as a character of the line.
        FileCase{"a line of 49 digits",
                 [](std::vector<std::string> l) {
                     l[1431] = std::string(49, '0');
                     return Utf16(JoinLines(l));
                 },
                 false},
        FileCase{"a line of 48 digits",
                 [](std::vector<std::string> l) {
                     l[1431] = std::string(48, '0');
                     return Utf16(JoinLines(l));
                 },
                 true},
        FileCase{"a NUL cuts the file short",
                 [](const std::vector<std::string>& l) {
                     std::vector<uint8_t> f = Utf16(JoinLines(l));
                     f[2000] = f[2001] = 0;
                     return f;
                 },
                 false},
        FileCase{"larger than 1 MB",
                 [](const std::vector<std::string>& l) {
                     std::vector<uint8_t> f = Utf16(JoinLines(l), false);
                     f.resize(kSettingsMaxFileBytes + 2, 0);  // the padding is NUL: the lines alone would do
                     return f;
                 },
                 false},
        FileCase{"last line without its line end",
                 [](const std::vector<std::string>& l) {
                     std::string text = JoinLines(l);
                     text.resize(text.size() - 2);
                     return Utf16(text);
                 },
                 true},
        FileCase{"last line ends with CR only, no NUL",
                 [](const std::vector<std::string>& l) {
                     std::string text = JoinLines(l);
                     text.pop_back();
                     return Utf16(text, false);
                 },
                 true},
        FileCase{"odd byte after the NUL", [](const std::vector<std::string>& l) {
                     std::vector<uint8_t> f = Utf16(JoinLines(l));
                     f.push_back('9');
                     return f;
                 },
                 true},
        // Units beyond ASCII spoil their line: U+4E39 is no 9 because its low byte is 0x39.
        FileCase{"a unit beyond ASCII is no digit", [](const std::vector<std::string>& l) {
                     std::vector<uint8_t> f = Utf16(JoinLines(l));
                     f[3] = 0x4E;  // line 0 "19" as U+0031 U+4E39
                     return f;
                 },
                 false}),
    [](const testing::TestParamInfo<FileCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p != 0; ++p)
            name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
        return name;
    });

class SettingsFileModel : public zephal::test::ModelTest {};

TEST_F(SettingsFileModel, StoringALoadSetsQStepsEndsTheGroupModeAndLeavesTheMutesToTheWindow)
{
    const std::vector<uint8_t> file = Utf16(HandMadeText());
    SettingsLoad load;
    ASSERT_EQ(ParseSettingsFile(file.data(), file.size(), kNewFirmware, load), SettingsLoadResult::kLoaded);
    g_GroupMode = 2;
    g_MuteBits = MuteBitOfChannel(0) | kSystemMuteBit;
    g_BandQIndex[8][0] = 3;

    StoreModelSettings(load.staging);

    EXPECT_EQ(g_GroupMode, 0);
    // The window's mute buttons set the bits from the levels, and the system button needs the bit as it
    // was before the load to know whether its caption changes.
    EXPECT_EQ(g_MuteBits, MuteBitOfChannel(0) | kSystemMuteBit);
    EXPECT_EQ(g_ChannelGain[1], 341);
    EXPECT_EQ(g_PhaseBits, (1 << 1) | (1 << 7));
    EXPECT_EQ(g_BandQIndex[8][0], kQTableSize - 1);  // 10.0
    EXPECT_EQ(g_BandQIndex[0][10], QIndexAtOrAbove(2.5));
    EXPECT_EQ(g_BandQIndex[0][11], kDefaultQIndex);
    EXPECT_EQ(g_BridgeFlag56, 1);
    EXPECT_EQ(g_BridgeFlag1112, 1);
    EXPECT_EQ(g_BridgeFlag12, 0);
    EXPECT_EQ(g_HighLevelMixOn, 1);
    EXPECT_EQ(g_InputVolume[7][15], 60);

    // What is stored captures back into the same file, apart from what the model does not hold.
    SettingsSnapshot captured;
    CaptureModelSettings(captured);
    std::memcpy(captured.delay, load.staging.delay, sizeof captured.delay);
    captured.displayMask = load.staging.displayMask;
    std::memcpy(captured.channelNames, load.staging.channelNames, sizeof captured.channelNames);
    EXPECT_EQ(FormatSettingsFile(captured), FormatSettingsFile(load.staging));
}

// A damaged file never loads loud: every level-like value out of its range loads as OFF, the quietest of
// its range, and an unmute has nothing louder to bring back. A damaged level/phase word tells nothing
// about the phase either (99999 and -5 carry the phase bit, 1280 does not): the channel keeps its own.
TEST_F(SettingsFileModel, DamagedLevelsLoadAsOffAndKeepTheChannelsPhase)
{
    std::vector<std::string> lines = HandMadeLines();
    lines[7] = "99999";      // CH1
    lines[8] = "-5";         // CH2
    lines[710] = "1280";     // CH8
    lines[13] = "200";       // system volume
    lines[822] = "189";      // mix volume 61, switch on
    lines[823 + 5] = "61";   // CH1, source 5
    lines[1905 + 3] = "-1";  // CH1, source 19
    const std::vector<uint8_t> file = Utf16(JoinLines(lines));
    SettingsLoad load;
    ASSERT_EQ(ParseSettingsFile(file.data(), file.size(), kNewFirmware, load), SettingsLoadResult::kLoaded);
    EXPECT_TRUE(load.replaced);
    // The damaged words keep their channels' phases; every other line loads from the file.
    std::bitset<kSettingsLineCount> kept;
    for (int line : {7, 8, 710})
        kept.set(line);
    EXPECT_EQ(load.kept, kept);
    const SettingsSnapshot& s = load.staging;
    for (int c : {0, 1, 7})
        EXPECT_EQ(s.channelGain[c], kMutedLevel) << "CH" << c + 1;
    EXPECT_EQ(s.systemVolume, kMutedVolume);
    EXPECT_EQ(s.highLevelMixVolume, kMutedVolume);
    EXPECT_EQ(s.highLevelMixOn, 1);
    EXPECT_EQ(s.inputVolume[0][5], kMutedVolume);
    EXPECT_EQ(s.inputVolume[0][19], kMutedVolume);
    // The sound lines load as they stand.
    EXPECT_EQ(s.channelGain[2], kMutedLevel);
    EXPECT_EQ(s.channelGain[3], 0);
    EXPECT_EQ(s.inputVolume[9][4], 33);

    // CH8 and CH5 inverted before the load, CH1 and CH2 not.
    g_PhaseBits = zephal::test::Bits({4, 7});
    for (int c = 0; c < kChannelCount; ++c) {
        g_ChannelGain[c] = 500;
        g_SavedGain[c] = 100;
    }
    g_SystemVolume = 5;
    g_SavedSystemVolume = 3;
    KeepModelValuesOfDamagedLines(load);
    StoreModelSettings(load.staging);

    // CH5's sound word (0) clears its phase; each damaged word's channel keeps its own.
    EXPECT_EQ(g_PhaseBits, zephal::test::Bits({7}));
    for (int c : {0, 1, 7}) {
        EXPECT_EQ(g_ChannelGain[c], kMutedLevel) << "CH" << c + 1;
        EXPECT_EQ(g_SavedGain[c], kMutedLevel) << "CH" << c + 1 << " would unmute to a level of before";
    }
    EXPECT_EQ(g_SystemVolume, kMutedVolume);
    EXPECT_EQ(g_SavedSystemVolume, kMutedVolume);
    EXPECT_EQ(g_HighLevelMixVolume, kMutedVolume);
    EXPECT_EQ(g_InputVolume[0][5], kMutedVolume);
}

// The level an unmute brings back belongs to the setting it was saved in: no file carries it, and a
// loaded file brings no earlier level along, so an unmute leaves what the file has at OFF silent.
TEST_F(SettingsFileModel, SavedLevelsStayOutOfTheFileAndALoadAtOffLeavesNoLevelToUnmuteTo)
{
    const std::vector<uint8_t> file = Utf16(HandMadeText());
    SettingsLoad load;
    ASSERT_EQ(ParseSettingsFile(file.data(), file.size(), kNewFirmware, load), SettingsLoadResult::kLoaded);
    load.staging.channelGain[4] = kMutedLevel;
    load.staging.channelGain[9] = 120;
    load.staging.systemVolume = kMutedVolume;
    for (int c = 0; c < kChannelCount; ++c)
        g_SavedGain[c] = 33;
    g_SavedSystemVolume = 7;

    StoreModelSettings(load.staging);
    EXPECT_EQ(g_SavedGain[4], kMutedLevel);
    EXPECT_EQ(g_SavedGain[9], kMutedLevel) << "a level of the setting before";
    EXPECT_EQ(g_SavedSystemVolume, kMutedVolume);

    SettingsSnapshot a;
    CaptureModelSettings(a);
    for (int c = 0; c < kChannelCount; ++c)
        g_SavedGain[c] = 444;
    g_SavedSystemVolume = 44;
    SettingsSnapshot b;
    CaptureModelSettings(b);
    EXPECT_EQ(FormatSettingsFile(a), FormatSettingsFile(b));
}

// A damaged equaliser or crossover line keeps the channel's own value from before the load, with the
// file-error mark: a replacement could open a filter (a high-pass at 20 Hz or off sends full range into
// the tweeter behind it, a low-pass at 20000 Hz or off the same into a woofer) or lift a band.
struct KeptLineCase {
    const char* what;
    int line;
    std::string text;
    std::function<double()> model;  // the value the damaged line sets
};

TEST_F(SettingsFileModel, DamagedEqualiserAndCrossoverLinesKeepTheChannelsOwnValues)
{
    const auto highPassFreq = [] { return double(g_HighPassFreq[0]); };
    const auto highPassSlope = [] { return double(g_HighPassSlope[0]); };
    const auto lowPassFreq = [] { return double(g_LowPassFreq[1]); };
    const auto lowPassSlope = [] { return double(g_LowPassSlope[1]); };
    const KeptLineCase cases[] = {
        {"CH1 high-pass frequency -1", 108, "-1", highPassFreq},
        {"CH1 high-pass frequency blank", 108, "", highPassFreq},
        {"CH1 high-pass frequency 99999", 108, "99999", highPassFreq},
        {"CH1 high-pass slope 9", 109, "9", highPassSlope},
        {"CH1 high-pass slope blank", 109, "", highPassSlope},
        {"CH1 high-pass type 2", 107, "2", [] { return double(g_HighPassType[0]); }},
        {"CH2 low-pass frequency -1", 113 + 97, "-1", lowPassFreq},
        {"CH2 low-pass frequency blank", 113 + 97, "", lowPassFreq},
        {"CH2 low-pass frequency 20001", 113 + 97, "20001", lowPassFreq},
        {"CH2 low-pass slope 9", 113 + 98, "9", lowPassSlope},
        {"CH2 low-pass slope blank", 113 + 98, " ", lowPassSlope},
        {"CH2 low-pass type with text", 113 + 96, "1x", [] { return double(g_LowPassType[1]); }},
        {"CH1 band 10 gain 301", 14 + 31 + 9, "301", [] { return double(g_BandGain[0][9]); }},
        {"CH1 band 10 gain -1", 14 + 31 + 9, "-1", [] { return double(g_BandGain[0][9]); }},
        {"CH1 band 10 frequency 19", 14 + 9, "19", [] { return double(g_BandFreq[0][9]); }},
        {"CH1 band 10 Q 12.5", 14 + 62 + 9, "12.5", [] { return g_BandQ[0][9]; }},
        {"CH1 band 10 Q blank", 14 + 62 + 9, "", [] { return g_BandQ[0][9]; }},
    };
    for (const KeptLineCase& k : cases) {
        SCOPED_TRACE(k.what);
        // CH1 drives a tweeter behind a high-pass at 3000 Hz, 24 dB/oct; CH2 a woofer behind a low-pass at
        // 80 Hz, 24 dB/oct; CH1's band 10 cuts 5 dB at 4000 Hz, Q 2.5.
        zephal::test::SetFlatModel();
        g_HighPassType[0] = 1;
        g_HighPassFreq[0] = 3000;
        g_HighPassSlope[0] = 3;
        g_LowPassType[1] = 1;
        g_LowPassFreq[1] = 80;
        g_LowPassSlope[1] = 3;
        g_BandFreq[0][9] = 4000;
        g_BandGain[0][9] = 200;
        g_BandQ[0][9] = 2.5;
        const double before = k.model();

        std::vector<std::string> lines = HandMadeLines();
        lines[k.line] = k.text;
        const std::vector<uint8_t> file = Utf16(JoinLines(lines));
        SettingsLoad load;
        ASSERT_EQ(ParseSettingsFile(file.data(), file.size(), kNewFirmware, load),
                  SettingsLoadResult::kLoaded);
        EXPECT_TRUE(load.replaced) << "the user is not told";
        KeepModelValuesOfDamagedLines(load);
        StoreModelSettings(load.staging);
        EXPECT_EQ(k.model(), before);
        EXPECT_EQ(g_SystemVolume, 12) << "the rest of the file loads";
    }
}

}  // namespace
