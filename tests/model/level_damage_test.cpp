// Nothing read as loud: every value that sets loudness and comes from outside the console (a line of a
// settings file, a field of the output block, a field of the routing block), under every damage it can
// come with, lands on the quiet side, and a damaged file says so. One table: each member and each damage.
//
// The quiet side of a channel level, the system volume, the mix volume and an input level is OFF; of a band
// gain read from a block it is no boost (a code of 150, 0 dB, or more, a cut), and of one a damaged file
// line brings no lift above the channel's own (the line keeps the model's gain: a code as high or higher). A block's bytes are always numbers, so a block
// has no blank or malformed field: its damages are a field out of range and a field the read did not
// bring. The routing block's levels are the processor's own and are taken as they are; they are on the
// quiet side when the console gives each back as the same byte, never as a louder one.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/device_model.h"
#include "model/device_state.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "model/routing_block.h"
#include "model/settings_file.h"
#include "support/model_fixture.h"
#include "support/settings_text.h"

namespace {

constexpr int kFirmware = 221001;

// ---- the members ----

// One level-like value of a settings file: its line and whether a snapshot holds it on the quiet side.
struct FileMember {
    std::string name;
    int line;
    std::function<bool(const SettingsSnapshot&)> quiet;
};

// Start lines of the twelve channel blocks (31 frequencies, 31 gains, 31 Q, 6 crossover lines).
constexpr int kChannelBlockStart[kChannelCount] = {14,  113, 212, 311,  410,  509,
                                                   610, 711, 953, 1054, 1155, 1256};
constexpr int kLevelWordLine[kChannelCount] = {7, 8, 9, 10, 11, 12, 609, 710, 952, 1053, 1154, 1255};

int InputLevelLine(int c, int s)
{
    if (s >= 16)
        return 1905 + 4 * c + (s - 16);
    return c < 8 ? 823 + 16 * c + s : 1355 + 16 * (c - 8) + s;
}

std::vector<FileMember> FileMembers()
{
    std::vector<FileMember> members;
    const auto ch = [](int c) { return "CH" + std::to_string(c + 1); };
    for (int c = 0; c < kChannelCount; ++c)
        members.push_back({ch(c) + " level", kLevelWordLine[c],
                           [c](const SettingsSnapshot& s) { return s.channelGain[c] == kMutedLevel; }});
    members.push_back(
        {"system volume", 13, [](const SettingsSnapshot& s) { return s.systemVolume == kMutedVolume; }});
    members.push_back(
        {"mix volume", 822, [](const SettingsSnapshot& s) { return s.highLevelMixVolume == kMutedVolume; }});
    for (int c = 0; c < kChannelCount; ++c)
        for (int src = 0; src < kSourceCount; ++src)
            members.push_back(
                {ch(c) + " input level " + std::to_string(src), InputLevelLine(c, src),
                 [c, src](const SettingsSnapshot& s) { return s.inputVolume[c][src] == kMutedVolume; }});
    for (int c = 0; c < kChannelCount; ++c)
        for (int b = 0; b < kBandCount; ++b)
            members.push_back(
                {ch(c) + " band " + std::to_string(b + 1) + " gain", kChannelBlockStart[c] + 31 + b,
                 [c, b](const SettingsSnapshot& s) { return s.bandGain[c][b] >= g_BandGain[c][b]; }});
    return members;
}

// ---- the damages of a file ----

struct FileDamage {
    const char* name;
    // The file's lines with `line` damaged.
    std::function<void(std::vector<std::string>& lines, int line)> apply;
};

const FileDamage kFileDamages[] = {
    {"missing", [](std::vector<std::string>& l, int line) { l.erase(l.begin() + line); }},
    {"blank", [](std::vector<std::string>& l, int line) { l[line] = ""; }},
    {"only spaces", [](std::vector<std::string>& l, int line) { l[line] = "  \t "; }},
    {"malformed: no digits", [](std::vector<std::string>& l, int line) { l[line] = "-dB"; }},
    {"malformed: text after the number", [](std::vector<std::string>& l, int line) { l[line] = "0dB"; }},
    {"malformed: a fraction", [](std::vector<std::string>& l, int line) { l[line] = "0.5"; }},
    {"out of range: negative", [](std::vector<std::string>& l, int line) { l[line] = "-1"; }},
    {"out of range: large", [](std::vector<std::string>& l, int line) { l[line] = "99999"; }},
};

// The loudest value of each member's kind in front of every level-like line, so that a line that borrowed
// the number of the line before it would load loud: 0 dB levels and delays, +15 dB bands.
std::vector<std::string> LoudLines()
{
    std::vector<std::string> lines = zephal::test::HandMadeLines();
    for (const FileMember& m : FileMembers())
        lines[m.line] = "0";
    for (int c = 0; c < 6; ++c)
        lines[1 + c] = "0";  // the delays before CH1's level
    return lines;
}

// ---- the members and damages of the blocks ----

struct BlockCase {
    std::string name;
    std::function<void()> damage;  // on a block read as sound
    std::function<bool()> quiet;   // the model after the unpack, or the block after the next packing
};

void PutLevel(int c, int level)
{
    using namespace output_block;
    g_OutputBlock[LevelDelayOffset(c)] =
        static_cast<uint8_t>((g_OutputBlock[LevelDelayOffset(c)] & 0x0F) | ((level >> 7) << 4));
    g_OutputBlock[LevelLowOffset(c)] =
        static_cast<uint8_t>((g_OutputBlock[LevelLowOffset(c)] & 0x80) | (level & 0x7F));
}

std::vector<BlockCase> OutputBlockCases()
{
    using namespace output_block;
    std::vector<BlockCase> cases;
    for (int c = 0; c < kChannelCount; ++c) {
        const std::string ch = "CH" + std::to_string(c + 1);
        for (int level : {601, 2047})
            cases.push_back({ch + " level " + std::to_string(level), [c, level] { PutLevel(c, level); },
                             [c] { return g_ChannelGain[c] == kMutedLevel; }});
        for (int b = 0; b < kBandCount; ++b)
            for (int code : {301, 0xFFFF})
                cases.push_back({ch + " band " + std::to_string(b + 1) + " gain " + std::to_string(code),
                                 [c, b, code] { zephal::test::Put16(BandGainOffset(c, b), code); },
                                 [c, b] { return g_BandGain[c][b] >= kFlatGainCode; }});
    }
    for (int volume : {61, 255})
        cases.push_back({"system volume " + std::to_string(volume),
                         [volume] { g_OutputBlock[kSystemVolumeOffset] = static_cast<uint8_t>(volume); },
                         [] { return g_SystemVolume == kMutedVolume; }});
    // The short block of old model-1 firmware: CH9..CH12 are bytes the read never brought.
    for (int c = 8; c < kChannelCount; ++c)
        cases.push_back({"CH" + std::to_string(c + 1) + " missing from a short block",
                         [] {
                             g_ModelCode = 1;
                             g_FirmwareNumber = kFullOutputBlockFirmware - 1;
                         },
                         [c] {
                             bool flatOrCut = true;
                             for (int b = 0; b < kBandCount; ++b)
                                 flatOrCut = flatOrCut && g_BandGain[c][b] >= kFlatGainCode;
                             return g_ChannelGain[c] == kMutedLevel && flatOrCut;
                         }});
    return cases;
}

std::vector<BlockCase> RoutingBlockCases()
{
    using namespace routing_block;
    std::vector<BlockCase> cases;
    // Read as OFF and packed as OFF: the next synchronisation sends the processor what the console holds.
    const auto offAndSent = [](int* value, int offset) {
        return [value, offset] {
            PackRoutingBlock(0);
            return *value == kMutedVolume && g_RoutingBlock[offset] == kMutedVolume;
        };
    };
    for (int volume : {61, 127})
        cases.push_back({"mix volume " + std::to_string(volume),
                         [volume] { g_RoutingBlock[kMixOffset] = static_cast<uint8_t>(volume); },
                         offAndSent(&g_HighLevelMixVolume, kMixOffset)});
    for (int c = 0; c < kChannelCount; ++c)
        for (int s = 0; s < kSourceCount; ++s)
            for (int level : {61, 255})
                cases.push_back(
                    {"CH" + std::to_string(c + 1) + " input level " + std::to_string(s) + " at " +
                         std::to_string(level),
                     [c, s, level] { g_RoutingBlock[InputLevelOffset(c, s)] = static_cast<uint8_t>(level); },
                     offAndSent(&g_InputVolume[c][s], InputLevelOffset(c, s))});
    return cases;
}

class LevelDamage : public zephal::test::ModelTest {};

TEST_F(LevelDamage, EveryLevelLikeValueLandsOnTheQuietSideAndADamagedFileSaysSo)
{
    // A file: each member under each damage. A file that is missing a line is refused as a whole (the
    // user is told it is damaged or of another model, and nothing is applied); any other damage loads the
    // member on the quiet side and marks the load, which the window reports as "File error".
    const std::vector<std::string> loud = LoudLines();
    // Every band of the model cuts 5 dB before the load.
    for (int c = 0; c < kChannelCount; ++c)
        for (int b = 0; b < kBandCount; ++b)
            g_BandGain[c][b] = 200;
    {
        const std::vector<uint8_t> sound = zephal::test::Utf16(zephal::test::JoinLines(loud));
        SettingsLoad load;
        ASSERT_EQ(ParseSettingsFile(sound.data(), sound.size(), kFirmware, load),
                  SettingsLoadResult::kLoaded);
        ASSERT_FALSE(load.replaced) << "the loud file itself is sound";
    }
    for (const FileMember& m : FileMembers()) {
        for (const FileDamage& d : kFileDamages) {
            SCOPED_TRACE(testing::Message() << m.name << " (line " << m.line << "), " << d.name);
            std::vector<std::string> lines = loud;
            d.apply(lines, m.line);
            const std::vector<uint8_t> file = zephal::test::Utf16(zephal::test::JoinLines(lines));
            SettingsLoad load;
            const SettingsLoadResult result = ParseSettingsFile(file.data(), file.size(), kFirmware, load);
            if (lines.size() != loud.size()) {
                EXPECT_EQ(result, SettingsLoadResult::kRefused);
                continue;
            }
            ASSERT_EQ(result, SettingsLoadResult::kLoaded);
            EXPECT_TRUE(load.replaced) << "the user is not told";
            KeepModelValuesOfDamagedLines(load);
            EXPECT_TRUE(m.quiet(load.staging)) << "loaded loud";
        }
    }

    // The blocks: each field out of range, and what a short block does not carry.
    std::vector<BlockCase> blocks = OutputBlockCases();
    for (const BlockCase& k : RoutingBlockCases())
        blocks.push_back(k);
    for (const BlockCase& k : blocks) {
        SCOPED_TRACE(k.name);
        zephal::test::ResetModelToStartValues();
        zephal::test::SetFlatModel();
        // Read as sound: every level at 0 dB, every band at +15 dB, the mix and inputs at 0 dB.
        for (int c = 0; c < kChannelCount; ++c)
            for (int b = 0; b < kBandCount; ++b)
                g_BandGain[c][b] = 0;
        int delays[kChannelCount] = {};
        PackOutputBlock(delays);
        PackRoutingBlock(0);
        k.damage();
        UnpackOutputBlock(delays);
        UnpackRoutingBlock();
        EXPECT_TRUE(k.quiet()) << "read loud";
    }
}

}  // namespace
