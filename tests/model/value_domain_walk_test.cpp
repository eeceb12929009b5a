// The walk over every value kind of the domain table: each edge of its domain and each value outside,
// brought by the processor's blocks for the first and the last channel of processors of 8, 10 and 12
// channels, is read, saved and loaded back to the same model without "File error"; the same values through
// the settings file's lines and through the typed text land in the domain. The kinds come from the
// table, and a kind the walk has no case for fails it; the file's line map and the blocks' field lists
// are checked against the table, so a value without a domain fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/device_state.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "model/routing_block.h"
#include "model/settings_file.h"
#include "model/value_codes.h"
#include "model/value_domains.h"
#include "tests/model/support/model_fixture.h"
#include "tests/model/support/settings_text.h"

namespace {

struct Processor {
    const char* name;
    int modelCode;
    int firmware;
    int lastChannel;
};

// The short output block of old model-1 firmware carries CH1..CH8; the others all twelve.
constexpr Processor kProcessors[] = {
    {"8 channels, the short output block", 1, 190820, 7},
    {"10 channels, short delays", 4, 211117, 9},
    {"12 channels", 4, 211118, 11},
};

// How the walk reaches one kind: where the processor's block carries it (none for a kind the read does not
// take), where the model keeps it, and how it is typed (none where no text is typed: masks, lists).
struct KindCase {
    SettingsLineKind line;  // the file's line of the value the case walks, with its band or source
    int index;
    std::function<void(int c, int value)> putInBlock;
    std::function<int(const SettingsSnapshot&, int c)> get;
    // The typed text of a value, or empty where the value has no text (the walk then types nothing).
    std::function<std::string(int value)> typed;
    std::function<void(int c, const std::string& text)> type;
};

void Put16(int offset, int value)
{
    g_OutputBlock[offset] = static_cast<uint8_t>((value >> 8) & 0xFF);
    g_OutputBlock[offset + 1] = static_cast<uint8_t>(value & 0xFF);
}

std::string Decimals(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::map<ValueKind, KindCase> KindCases()
{
    using namespace output_block;
    using namespace routing_block;
    std::map<ValueKind, KindCase> cases;
    const auto cur = [](int c) { g_CurChannel = c; };
    cases[ValueKind::kDelay] = {SettingsLineKind::kDelay,
                                0,
                                [](int c, int v) {
                                    g_OutputBlock[LevelDelayOffset(c)] = static_cast<uint8_t>(
                                        (g_OutputBlock[LevelDelayOffset(c)] & 0xF0) | ((v >> 8) & 0x0F));
                                    g_OutputBlock[DelayLowOffset(c)] = static_cast<uint8_t>(v & 0xFF);
                                },
                                [](const SettingsSnapshot& s, int c) { return s.delay[c]; },
                                {},
                                {}};
    cases[ValueKind::kChannelLevel] = {
        SettingsLineKind::kLevelWord,
        0,
        [](int c, int v) {
            g_OutputBlock[LevelDelayOffset(c)] =
                static_cast<uint8_t>((g_OutputBlock[LevelDelayOffset(c)] & 0x0F) | ((v >> 3) & 0xF0));
            g_OutputBlock[LevelLowOffset(c)] = static_cast<uint8_t>(v & 0x7F);
        },
        [](const SettingsSnapshot& s, int c) { return s.channelGain[c]; },
        [](int v) {
            return v == kMutedLevel ? std::string("OFF") : v == 0 ? "0" : "-" + Decimals(v / 10.0, 1);
        },
        [](int c, const std::string& t) { ParseLevelText(CString(t.c_str()), c, 0); }};
    cases[ValueKind::kSystemVolume] = {
        SettingsLineKind::kSystemVolume,
        0,
        [](int, int v) { g_OutputBlock[kSystemVolumeOffset] = static_cast<uint8_t>(v); },
        [](const SettingsSnapshot& s, int) { return s.systemVolume; },
        {},
        {}};
    cases[ValueKind::kBandFreq] = {SettingsLineKind::kBandFreq,
                                   0,
                                   [](int c, int v) { Put16(BandFreqOffset(c, 0), v); },
                                   [](const SettingsSnapshot& s, int c) { return s.bandFreq[c][0]; },
                                   [](int v) { return std::to_string(v); },
                                   [cur](int c, const std::string& t) {
                                       cur(c);
                                       ParseFrequencyText(CString(t.c_str()), 0, 0);
                                   }};
    cases[ValueKind::kBandGain] = {
        SettingsLineKind::kBandGain,
        kBandCount - 1,
        [](int c, int v) { Put16(BandGainOffset(c, kBandCount - 1), v); },
        [](const SettingsSnapshot& s, int c) { return s.bandGain[c][kBandCount - 1]; },
        [](int v) { return Decimals((kFlatGainCode - v) / 10.0, 1); },
        [cur](int c, const std::string& t) {
            cur(c);
            CString text(t.c_str());
            ParseBandGainText(kBandCount - 1, text);
        }};
    cases[ValueKind::kBandQ] = {SettingsLineKind::kBandQ,
                                5,
                                [](int c, int v) { Put16(BandQOffset(c, 5), v); },
                                [](const SettingsSnapshot& s, int c) { return QCode(s.bandQ[c][5]); },
                                [](int v) { return Decimals(v / 100.0, 2); },
                                [cur](int c, const std::string& t) {
                                    cur(c);
                                    CString text(t.c_str());
                                    ParseBandQText(5, text);
                                }};
    cases[ValueKind::kFilterType] = {
        SettingsLineKind::kHighPassType,
        0,
        [](int c, int v) { g_OutputBlock[HighPassTypeOffset(c)] = static_cast<uint8_t>(v); },
        [](const SettingsSnapshot& s, int c) { return s.highPassType[c]; },
        {},
        {}};
    cases[ValueKind::kHighPassFreq] = {SettingsLineKind::kHighPassFreq,
                                       0,
                                       [](int c, int v) { Put16(HighPassFreqOffset(c), v); },
                                       [](const SettingsSnapshot& s, int c) { return s.highPassFreq[c]; },
                                       [](int v) { return std::to_string(v); },
                                       [cur](int c, const std::string& t) {
                                           cur(c);
                                           ParseFrequencyText(CString(t.c_str()), 0, 1);
                                       }};
    cases[ValueKind::kLowPassFreq] = {SettingsLineKind::kLowPassFreq,
                                      0,
                                      [](int c, int v) { Put16(LowPassFreqOffset(c), v); },
                                      [](const SettingsSnapshot& s, int c) { return s.lowPassFreq[c]; },
                                      [](int v) { return std::to_string(v); },
                                      [cur](int c, const std::string& t) {
                                          cur(c);
                                          ParseFrequencyText(CString(t.c_str()), 0, 2);
                                      }};
    cases[ValueKind::kFilterSlope] = {
        SettingsLineKind::kLowPassSlope,
        0,
        [](int c, int v) { g_OutputBlock[LowPassSlopeOffset(c)] = static_cast<uint8_t>(v); },
        [](const SettingsSnapshot& s, int c) { return s.lowPassSlope[c]; },
        {},
        {}};
    cases[ValueKind::kMixMask] = {
        SettingsLineKind::kMixMask,
        0,
        [](int c, int v) {
            g_RoutingBlock[MixMaskOffset(c)] = static_cast<uint8_t>((v >> 16) & 0xFF);
            g_RoutingBlock[MixMaskOffset(c) + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
            g_RoutingBlock[MixMaskOffset(c) + 2] = static_cast<uint8_t>(v & 0xFF);
        },
        [](const SettingsSnapshot& s, int c) { return s.mixMask[c]; },
        {},
        {}};
    cases[ValueKind::kMixVolume] = {
        SettingsLineKind::kMixLine,
        0,
        [](int, int v) { g_RoutingBlock[kMixOffset] = static_cast<uint8_t>(v & kMixVolumeBits); },
        [](const SettingsSnapshot& s, int) { return s.highLevelMixVolume; },
        {},
        {}};
    cases[ValueKind::kInputLevel] = {
        SettingsLineKind::kInputLevel, kSourceCount - 1,
        [](int c, int v) { g_RoutingBlock[InputLevelOffset(c, kSourceCount - 1)] = static_cast<uint8_t>(v); },
        [](const SettingsSnapshot& s, int c) { return s.inputVolume[c][kSourceCount - 1]; },
        [](int v) { return v == kMutedVolume ? std::string("OFF")
                           : v == 0          ? "0"
                                             : "-" + std::to_string(v); },
        // Hi.12, routing bit 19.
        [](int c, const std::string& t) { ParseLevelText(CString(t.c_str()), c, 1 << 19); }};
    // The owner's own bit is part of the group's shape: a value is the entry of its own channel.
    cases[ValueKind::kLinkMask] = {SettingsLineKind::kLinkMask,
                                   0,
                                   [](int c, int v) {
                                       g_RoutingBlock[LinkMaskOffset(c)] =
                                           static_cast<uint8_t>((v >> 8) & 0xFF);
                                       g_RoutingBlock[LinkMaskOffset(c) + 1] = static_cast<uint8_t>(v & 0xFF);
                                   },
                                   [](const SettingsSnapshot& s, int c) { return s.linkMask[c]; },
                                   {},
                                   {}};
    // Not taken from the processor: the console keeps its own bridges and curve selection.
    cases[ValueKind::kBridgeBits] = {SettingsLineKind::kBridgeBits,
                                     0,
                                     {},
                                     [](const SettingsSnapshot& s, int) {
                                         int bits = 0;
                                         for (int p = 0; p < kBridgePairCount; ++p)
                                             bits |= s.bridge[p] << p;
                                         return bits;
                                     },
                                     {},
                                     {}};
    cases[ValueKind::kDisplayMask] = {SettingsLineKind::kDisplayMask,
                                      0,
                                      {},
                                      [](const SettingsSnapshot& s, int) { return s.displayMask; },
                                      {},
                                      {}};
    return cases;
}

// The width of the field a block carries the kind in; 0 when no block does.
int FieldBits(ValueKind kind)
{
    for (const BlockField& f : output_block::kFields)
        if (f.kind == kind)
            return f.bits;
    for (const BlockField& f : routing_block::kFields)
        if (f.kind == kind)
            return f.bits;
    return 0;
}

// Each edge of the domain and each value outside it that the field can carry (a file line can carry
// any number: 32 bits there, and a negative one).
std::vector<int> WalkValues(const ValueDomain& d, int firmware, int bits)
{
    std::vector<int> values;
    const long long fieldMax = bits >= 31 ? 0x7FFFFFFFLL : (1LL << bits) - 1;
    if (d.mask) {
        values = {0, d.high, d.high + 1, (d.high + 1) | d.high};
    } else {
        const int high = HighestOf(d.kind, firmware);
        values = {d.low, high, high + 1};
        if (d.low > 0)
            values.push_back(d.low - 1);
    }
    values.push_back(static_cast<int>(fieldMax));
    if (bits >= 31)
        values.push_back(-1);
    std::vector<int> carried;
    for (int v : values)
        if ((v >= 0 && v <= fieldMax) || bits >= 31)
            carried.push_back(v);
    return carried;
}

// The entry of a link mask holds its owner: the walk's values are given the channel's own bit.
int AsPut(ValueKind kind, int c, int value)
{
    return kind == ValueKind::kLinkMask && value > 0 ? value | (1 << c) : value;
}

class ValueDomainWalk : public zephal::test::ModelTest {
protected:
    void StartFrom(const Processor& p)
    {
        zephal::test::ResetModelToStartValues();
        g_ModelCode = p.modelCode;
        g_FirmwareNumber = p.firmware;
        zephal::test::SetFlatModel();
        const int delays[kChannelCount] = {};
        PackOutputBlock(delays);
        PackRoutingBlock(0);
    }
};

TEST_F(ValueDomainWalk, EveryKindHasACaseAndEveryFieldAndLineADomain)
{
    const auto cases = KindCases();
    std::set<ValueKind> carried;
    for (const ValueDomain& d : ValueDomains()) {
        SCOPED_TRACE(d.name);
        EXPECT_TRUE(cases.count(d.kind)) << "the walk has no case for this kind";
        EXPECT_EQ(&DomainOf(d.kind), &d);
    }
    // A field holds every value of its domain.
    std::vector<BlockField> fields(std::begin(output_block::kFields), std::end(output_block::kFields));
    fields.insert(fields.end(), std::begin(routing_block::kFields), std::end(routing_block::kFields));
    {
        for (const BlockField& f : fields) {
            const ValueDomain& d = DomainOf(f.kind);
            SCOPED_TRACE(d.name);
            EXPECT_LT(static_cast<long long>(d.mask ? d.high : HighestOf(d.kind, 999999)), 1LL << f.bits);
            carried.insert(f.kind);
        }
    }
    // Every line that holds a setting names its domain; the lines that hold none are the fixed ones and
    // the name bytes.
    for (const SettingsLine& line : SettingsLines()) {
        ValueKind kind{};
        if (DomainOfLine(line.kind, kind)) {
            carried.insert(kind);
            continue;
        }
        const std::set<SettingsLineKind> noSetting = {SettingsLineKind::kMarker, SettingsLineKind::kNameByte,
                                                      SettingsLineKind::kZero, SettingsLineKind::kZeroFloat,
                                                      SettingsLineKind::kTwo};
        EXPECT_TRUE(noSetting.count(line.kind)) << "a line kind without a domain: " << int(line.kind);
    }
    for (const ValueDomain& d : ValueDomains())
        EXPECT_TRUE(carried.count(d.kind)) << d.name << " is carried by no block and no line";
}

TEST_F(ValueDomainWalk, WhatTheProcessorSendsIsReadSavedAndLoadedBack)
{
    const auto cases = KindCases();
    for (const ValueDomain& d : ValueDomains()) {
        const auto found = cases.find(d.kind);
        ASSERT_NE(found, cases.end()) << d.name << ": the walk has no case for this kind";
        const KindCase& k = found->second;
        if (!k.putInBlock)
            continue;  // the read does not take it; the file's door below walks it
        for (const Processor& p : kProcessors) {
            for (int c : {0, p.lastChannel}) {
                for (int sent : WalkValues(d, p.firmware, FieldBits(d.kind))) {
                    const int value = AsPut(d.kind, c, sent);
                    SCOPED_TRACE(testing::Message()
                                 << d.name << " " << value << ", CH" << c + 1 << ", " << p.name);
                    StartFrom(p);
                    k.putInBlock(c, value);
                    int delays[kChannelCount];
                    UnpackOutputBlock(delays);
                    UnpackRoutingBlock();
                    SettingsSnapshot read;
                    CaptureModelSettings(read);
                    std::memcpy(read.delay, delays, sizeof read.delay);
                    const int expected =
                        d.kind == ValueKind::kLinkMask && p.firmware < kFirstFirmwareWithCoupling
                            ? 0
                            : IntoDomain(d.kind, value, p.firmware);
                    EXPECT_EQ(k.get(read, c), expected) << "read";

                    const std::vector<uint8_t> file = FormatSettingsFile(read);
                    SettingsLoad load;
                    ASSERT_EQ(ParseSettingsFile(file.data(), file.size(), p.firmware, load),
                              SettingsLoadResult::kLoaded);
                    EXPECT_FALSE(load.replaced) << "the console's own file says \"File error\"";
                    KeepModelValuesOfDamagedLines(load);
                    StoreModelSettings(load.staging);
                    SettingsSnapshot loaded;
                    CaptureModelSettings(loaded);
                    std::memcpy(loaded.delay, load.staging.delay, sizeof loaded.delay);
                    EXPECT_EQ(k.get(loaded, c), k.get(read, c)) << "loaded";
                    EXPECT_EQ(FormatSettingsFile(loaded), file) << "the model after the load";
                }
            }
        }
    }
}

// The line of `kind` for channel c and band or source `index`; a kind of the whole processor has one line.
int LineOf(SettingsLineKind kind, int c, int index)
{
    int any = -1;
    for (int n = 0; n < kSettingsLineCount; ++n) {
        const SettingsLine& line = SettingsLines()[n];
        if (line.kind != kind)
            continue;
        if (any < 0)
            any = n;
        if (line.channel == c && line.index == index)
            return n;
    }
    return any;
}

// The text of a line that carries `value` of the kind the line holds.
std::string LineText(SettingsLineKind line, int value)
{
    switch (line) {
        case SettingsLineKind::kLevelWord:
            // A level the word's 16 bits cannot hold is written as a word of its own size.
        return std::to_string(value >= 0 && value <= 0xFFFF ? EncodeLevelPhaseWord(value, false) : value);
        case SettingsLineKind::kBandQ:
            return Decimals(value / 100.0, 6);
        default:
            return std::to_string(value);
    }
}

TEST_F(ValueDomainWalk, TheFileAndTheTypedTextTakeEachValueIntoItsDomain)
{
    const auto cases = KindCases();
    for (const ValueDomain& d : ValueDomains()) {
        const auto found = cases.find(d.kind);
        ASSERT_NE(found, cases.end()) << d.name << ": the walk has no case for this kind";
        const KindCase& k = found->second;
        for (const Processor& p : kProcessors) {
            for (int c : {0, p.lastChannel}) {
                const int n = LineOf(k.line, c, k.index);
                ValueKind lineDomain{};
                ASSERT_GE(n, 0) << d.name << " has no line in the file";
                ASSERT_TRUE(DomainOfLine(k.line, lineDomain) && lineDomain == d.kind) << d.name;
                const SettingsLineKind lineKind = k.line;
                // The mix line carries the volume in its low seven bits.
                const int bits = lineKind == SettingsLineKind::kMixLine ? 7 : 31;
                for (int sent : WalkValues(d, p.firmware, bits)) {
                    const int value = AsPut(d.kind, c, sent);
                    SCOPED_TRACE(testing::Message()
                                 << d.name << " " << value << ", CH" << c + 1 << ", " << p.name);
                    // The file's door.
                    StartFrom(p);
                    SettingsSnapshot before;
                    CaptureModelSettings(before);
                    std::vector<uint8_t> file = FormatSettingsFile(before);
                    std::string text;
                    for (std::size_t i = 0; i + 1 < file.size(); i += 2)
                        text.push_back(static_cast<char>(file[i]));
                    std::vector<std::string> lines;
                    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos;
                         at = end + 2)
                        lines.push_back(text.substr(at, end - at));
                    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kSettingsLineCount));
                    lines[n] = LineText(lineKind, value);
                    const std::vector<uint8_t> changed = zephal::test::Utf16(zephal::test::JoinLines(lines));
                    SettingsLoad load;
                    ASSERT_EQ(ParseSettingsFile(changed.data(), changed.size(), p.firmware, load),
                              SettingsLoadResult::kLoaded);
                    KeepModelValuesOfDamagedLines(load);
                    const bool coupling = d.kind == ValueKind::kLinkMask ||
                                          d.kind == ValueKind::kBridgeBits ||
                                          d.kind == ValueKind::kDisplayMask;
                    const bool held = !coupling || p.firmware >= kFirstFirmwareWithCoupling;
                    const bool inside = InDomain(d.kind, value, p.firmware);
                    EXPECT_EQ(load.replaced, !inside && d.reported) << "\"File error\"";
                    int expected = IntoDomain(d.kind, value, p.firmware);
                    if (!inside && d.outside == OutsideValue::kNearest)
                        expected = k.get(before, c);  // a file keeps the channel's own
                    EXPECT_EQ(k.get(load.staging, c), held ? expected : 0) << "loaded";

                    // The typed door: a text outside the domain changes nothing.
                    if (!k.type)
                        continue;
                    StartFrom(p);
                    SettingsSnapshot typedBefore;
                    CaptureModelSettings(typedBefore);
                    k.type(c, k.typed(value));
                    SettingsSnapshot typed;
                    CaptureModelSettings(typed);
                    EXPECT_EQ(k.get(typed, c), inside ? value : k.get(typedBefore, c))
                        << "typed " << k.typed(value);
                }
            }
        }
    }
}

}  // namespace
