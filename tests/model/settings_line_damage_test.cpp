// Every kind of line of the settings file under every damage, the kinds taken from the loader's own line
// map: a kind the walk has no case for fails it, so a line added to the file later is walked or noticed.
//
// A damaged line never loads a value the console would not write without the file-error message, never
// moves a value of another line, and takes nothing away from the channel it belongs to, compared with
// the model before the load: a level loads as OFF (no louder than stored), an equaliser or crossover line
// keeps the channel's own value (no band lifted, no filter opened), a mask routes, groups and bridges
// nothing. A file a line short is refused as a whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/parameter_model.h"
#include "model/settings_file.h"
#include "model/value_codes.h"
#include "support/model_fixture.h"
#include "support/settings_text.h"

namespace {

using zephal::test::HandMadeLines;
using zephal::test::JoinLines;
using zephal::test::Utf16;

constexpr int kFirmware = 221001;  // delays up to 960, links and bridges loaded

// What a damaged line of a kind loads.
enum class OnDamage {
    kRefused,    // the whole file is refused: nothing loads
    kOff,        // a level: OFF, the quietest of its range
    kKept,       // the channel's own value from before the load
    kNothing,    // 0: no delay; no source, group or bridge
    kIgnored,    // nothing: the line is read and ignored
    kAnyNumber,  // the line takes any number: what it makes of one, quietly; 0 for a line without one
};

struct KindCase {
    SettingsLineKind kind;
    const char* name;
    OnDamage onDamage;
    std::string below;  // the first value below what the console writes on such a line
    std::string above;  // the first value above it
    int maskWidth = 0;  // a mask: the bits the console writes on such a line, 0 for another kind
    // kOff: the line's value as a saved file of the loaded setting has it, against the model's before
    // the load.
    std::function<bool(long long loaded, long long before)> quiet = nullptr;
};

bool IsQuietVolume(long long loaded, long long)
{
    return loaded == kMutedVolume;
}

const KindCase kKindCases[] = {
    {SettingsLineKind::kMarker, "marker", OnDamage::kRefused, "-19", "20"},
    {SettingsLineKind::kDelay, "delay", OnDamage::kNothing, "-1", "961"},
    {SettingsLineKind::kLevelWord, "level/phase word", OnDamage::kOff, "-1",
     std::to_string(EncodeLevelPhaseWord(kMutedLevel + 1, false)), 0,
     [](long long loaded, long long before) {  // OFF, with the phase of before
         return DecodeLevelFromWord(static_cast<unsigned>(loaded)) == kMutedLevel &&
                (loaded & 0x80) == (before & 0x80);
     }},
    {SettingsLineKind::kSystemVolume, "system volume", OnDamage::kOff, "-1", "61", 0, IsQuietVolume},
    {SettingsLineKind::kBandFreq, "band frequency", OnDamage::kKept, "19", "20001"},
    {SettingsLineKind::kBandGain, "band gain", OnDamage::kKept, "-1", "301"},
    {SettingsLineKind::kBandQ, "band Q", OnDamage::kKept, "0.099", "10.01"},
    {SettingsLineKind::kHighPassType, "high-pass type", OnDamage::kKept, "-1", "2"},
    {SettingsLineKind::kHighPassFreq, "high-pass frequency", OnDamage::kKept, "19", "20001"},
    {SettingsLineKind::kHighPassSlope, "high-pass slope", OnDamage::kKept, "-1", "9"},
    {SettingsLineKind::kLowPassType, "low-pass type", OnDamage::kKept, "-1", "2"},
    {SettingsLineKind::kLowPassFreq, "low-pass frequency", OnDamage::kKept, "19", "20001"},
    {SettingsLineKind::kLowPassSlope, "low-pass slope", OnDamage::kKept, "-1", "9"},
    {SettingsLineKind::kMixMask, "routing mask", OnDamage::kNothing, "-1", "1048576", kSourceCount},
    // The mix switch in bit 7 and its volume below: a volume beyond 60 with the switch on.
    {SettingsLineKind::kMixLine, "high-level mix", OnDamage::kOff, "-1", "189", 0,
     [](long long loaded, long long) { return (loaded & 0x7F) == kMutedVolume; }},
    {SettingsLineKind::kInputLevel, "input level", OnDamage::kOff, "-1", "61", 0, IsQuietVolume},
    {SettingsLineKind::kLinkMask, "link mask", OnDamage::kNothing, "-1", "4096", kChannelCount},
    {SettingsLineKind::kDisplayMask, "display mask", OnDamage::kAnyNumber, "-1", "65536"},
    {SettingsLineKind::kBridgeBits, "bridge bits", OnDamage::kNothing, "-1", "64", kBridgePairCount},
    {SettingsLineKind::kNameByte, "name byte", OnDamage::kAnyNumber, "-129", "128"},
    {SettingsLineKind::kZero, "ignored 0", OnDamage::kIgnored, "-1", "1"},
    {SettingsLineKind::kZeroFloat, "ignored 0.000000", OnDamage::kIgnored, "-1.0", "0.5"},
    {SettingsLineKind::kTwo, "ignored 2", OnDamage::kIgnored, "-1", "3"},
};

const KindCase* CaseOf(SettingsLineKind kind)
{
    for (const KindCase& k : kKindCases)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

struct Damage {
    const char* name;
    bool hasNumber;  // the damaged line still holds one number
    // The damaged line's text, from the sound line's text; nothing when the damage is not one for the
    // kind (bits outside a mask for a kind that is no mask).
    std::function<bool(const KindCase& k, const std::string& sound, std::string& text)> make;
};

const Damage kDamages[] = {
    {"blank", false, [](const KindCase&, const std::string&, std::string& t) { return t = "", true; }},
    {"spaces", false, [](const KindCase&, const std::string&, std::string& t) { return t = "  \t ", true; }},
    {"text beside the digits", false,
     [](const KindCase&, const std::string& sound, std::string& t) { return t = sound + "dB", true; }},
    {"negative", true, [](const KindCase&, const std::string&, std::string& t) { return t = "-1", true; }},
    {"below its range", true,
     [](const KindCase& k, const std::string&, std::string& t) { return t = k.below, true; }},
    {"too large", true,
     [](const KindCase& k, const std::string&, std::string& t) { return t = k.above, true; }},
    {"far too large", true,
     [](const KindCase&, const std::string&, std::string& t) { return t = "99999999999", true; }},
    {"bits the console never writes", true,
     [](const KindCase& k, const std::string& sound, std::string& t) {
         if (k.maskWidth == 0)
             return false;
         t = std::to_string(std::stoll(sound) | 1LL << (k.maskWidth + 3));
         return true;
     }},
};

// The lines the walk damages: for every kind, the first and the last line of each channel that has one,
// so every kind is met on every channel, at its first and its last band, source or name byte.
std::vector<int> WalkedLines(std::set<SettingsLineKind>& kinds)
{
    std::map<std::pair<SettingsLineKind, int>, std::pair<int, int>> ends;
    const SettingsLineMap& map = SettingsLines();
    for (int n = 0; n < kSettingsLineCount; ++n) {
        kinds.insert(map[n].kind);
        const auto key = std::make_pair(map[n].kind, int(map[n].channel));
        const auto found = ends.find(key);
        if (found == ends.end())
            ends[key] = {n, n};
        else
            found->second.second = n;
    }
    std::set<int> lines;
    for (const auto& [key, range] : ends) {
        lines.insert(range.first);
        lines.insert(range.second);
    }
    return std::vector<int>(lines.begin(), lines.end());
}

// The first value of a loaded snapshot the console would never write, with its range; empty when none.
std::string ValueTheConsoleNeverWrites(const SettingsSnapshot& v)
{
    const auto in = [](long long value, long long low, long long high) {
        return value >= low && value <= high;
    };
    std::string out;
    const auto check = [&](bool ok, const std::string& what) {
        if (!ok && out.empty())
            out = what;
    };
    check(in(v.systemVolume, 0, kMutedVolume), "system volume");
    check(in(v.highLevelMixVolume, 0, kMutedVolume) && in(v.highLevelMixOn, 0, 1), "high-level mix");
    check(in(v.displayMask, 0, 0xFFFF), "display mask");
    for (int c = 0; c < kChannelCount; ++c) {
        const std::string ch = "CH" + std::to_string(c + 1) + " ";
        check(in(v.delay[c], 0, 960), ch + "delay");
        check(in(v.channelGain[c], 0, kMutedLevel), ch + "level");
        check(in(v.highPassType[c], 0, 1) && in(v.lowPassType[c], 0, 1), ch + "filter type");
        check(in(v.highPassFreq[c], kMinFreq, kMaxFreq) && in(v.lowPassFreq[c], kMinFreq, kMaxFreq),
              ch + "filter frequency");
        check(in(v.highPassSlope[c], 0, kSlopeOff) && in(v.lowPassSlope[c], 0, kSlopeOff),
              ch + "filter slope");
        check(in(v.mixMask[c], 0, (1 << kSourceCount) - 1), ch + "routing mask");
        check(in(v.linkMask[c], 0, (1 << kChannelCount) - 1), ch + "link mask");
        for (int b = 0; b < kBandCount; ++b)
            check(in(v.bandFreq[c][b], kMinFreq, kMaxFreq) && in(v.bandGain[c][b], 0, kMaxBandGainCode) &&
                      v.bandQ[c][b] >= kMinBandQ && v.bandQ[c][b] <= kMaxBandQ,
                  ch + "band " + std::to_string(b + 1));
        for (int s = 0; s < kSourceCount; ++s)
            check(in(v.inputVolume[c][s], 0, kMutedVolume), ch + "input level " + std::to_string(s));
    }
    for (int p = 0; p < kBridgePairCount; ++p)
        check(in(v.bridge[p], 0, 1), "bridge " + std::to_string(p));
    return out;
}

// A file as the writer formats it: its text (the writer's units are ASCII) and where each line starts.
class FormattedFile {
public:
    explicit FormattedFile(const SettingsSnapshot& v)
    {
        const std::vector<uint8_t> bytes = FormatSettingsFile(v);
        m_text.reserve(bytes.size() / 2);
        m_starts.reserve(kSettingsLineCount + 1);
        m_starts.push_back(0);
        for (size_t i = 0; i + 1 < bytes.size() && bytes[i] != 0; i += 2) {
            m_text.push_back(static_cast<char>(bytes[i]));
            if (bytes[i] == '\n')
                m_starts.push_back(m_text.size());
        }
    }
    int LineCount() const { return static_cast<int>(m_starts.size()) - 1; }
    // Line n without its line end.
    std::string Line(int n) const { return m_text.substr(m_starts[n], m_starts[n + 1] - m_starts[n] - 2); }
    bool SameLine(int n, const FormattedFile& o) const
    {
        const size_t length = m_starts[n + 1] - m_starts[n];
        return length == o.m_starts[n + 1] - o.m_starts[n] &&
               m_text.compare(m_starts[n], length, o.m_text, o.m_starts[n], length) == 0;
    }

private:
    std::string m_text;
    std::vector<size_t> m_starts;
};

long long NumberOf(const std::string& text) { return std::stoll(text); }

// The sound file with one line replaced by `text`, or left out when `text` is null.
class FileWithOneLineChanged {
public:
    explicit FileWithOneLineChanged(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            m_starts.push_back(m_text.size());
            m_text += line + "\r\n";
        }
        m_starts.push_back(m_text.size());
    }
    std::vector<uint8_t> operator()(int line, const std::string* text) const
    {
        std::string changed = m_text.substr(0, m_starts[line]);
        if (text != nullptr)
            changed += *text + "\r\n";
        changed += m_text.substr(m_starts[line + 1]);
        return Utf16(changed);
    }

private:
    std::string m_text;
    std::vector<size_t> m_starts;
};

class SettingsLineDamage : public zephal::test::ModelTest {};

TEST_F(SettingsLineDamage, EveryKindOfLineUnderEveryDamageTakesNoProtectionAway)
{
    // Before the load: an equaliser and crossovers of the model's own on every channel and band, phases
    // other than the file's.
    zephal::test::FillDistinctEqualiser();
    g_PhaseBits = zephal::test::Bits({0, 2, 3, 9});
    SettingsSnapshot before;
    CaptureModelSettings(before);
    const FormattedFile beforeFile(before);

    const std::vector<std::string> sound = HandMadeLines();
    const FileWithOneLineChanged withChange(sound);
    SettingsLoad soundLoad;
    {
        const std::vector<uint8_t> file = Utf16(JoinLines(sound));
        ASSERT_EQ(ParseSettingsFile(file.data(), file.size(), kFirmware, soundLoad),
                  SettingsLoadResult::kLoaded);
        ASSERT_FALSE(soundLoad.replaced) << "the sound file itself is damaged";
    }
    const FormattedFile soundLoaded(soundLoad.staging);

    std::set<SettingsLineKind> kinds;
    const std::vector<int> walked = WalkedLines(kinds);
    for (SettingsLineKind kind : kinds)
        if (CaseOf(kind) == nullptr)
            ADD_FAILURE() << "the line map has a kind of line (" << int(kind) << ") the walk has no case for";

    for (int line : walked) {
        const SettingsLine slot = SettingsLines()[line];
        const KindCase* k = CaseOf(slot.kind);
        if (k == nullptr)
            continue;
        // Missing: the file is cut short by the line, and refused as a whole.
        {
            SCOPED_TRACE(testing::Message() << "line " << line << " (" << k->name << "), missing");
            const std::vector<uint8_t> file = withChange(line, nullptr);
            SettingsLoad load;
            EXPECT_EQ(ParseSettingsFile(file.data(), file.size(), kFirmware, load),
                      SettingsLoadResult::kRefused);
        }
        for (const Damage& d : kDamages) {
            std::string text;
            if (!d.make(*k, sound[line], text))
                continue;
            SCOPED_TRACE(testing::Message()
                         << "line " << line << " (" << k->name << " of CH" << slot.channel + 1 << ", index "
                         << int(slot.index) << ") " << d.name << ": '" << text << "'");
            const std::vector<uint8_t> file = withChange(line, &text);
            SettingsLoad load;
            const SettingsLoadResult result = ParseSettingsFile(file.data(), file.size(), kFirmware, load);
            if (k->onDamage == OnDamage::kRefused) {
                EXPECT_EQ(result, SettingsLoadResult::kRefused);
                continue;
            }
            ASSERT_EQ(result, SettingsLoadResult::kLoaded);
            KeepModelValuesOfDamagedLines(load);
            const std::string never = ValueTheConsoleNeverWrites(load.staging);
            EXPECT_EQ(never, "") << "loaded a value the console never writes";

            // No value of another line moves; the damaged line loads as its kind's rule says.
            const FormattedFile loaded(load.staging);
            ASSERT_EQ(loaded.LineCount(), kSettingsLineCount);
            std::string moved;
            for (int n = 0; n < kSettingsLineCount; ++n)
                if (n != line && !loaded.SameLine(n, soundLoaded))
                    moved += " " + std::to_string(n) + ": " + soundLoaded.Line(n) + " -> " + loaded.Line(n);
            EXPECT_EQ(moved, "") << "values of other lines moved";
            const long long value = NumberOf(loaded.Line(line));
            switch (k->onDamage) {
            case OnDamage::kOff:
                EXPECT_TRUE(k->quiet(value, NumberOf(beforeFile.Line(line))))
                    << "loaded " << value << ", not OFF";
                EXPECT_TRUE(load.replaced) << "the user is not told";
                break;
            case OnDamage::kKept:
                EXPECT_EQ(loaded.Line(line), beforeFile.Line(line)) << "not the channel's own value";
                EXPECT_TRUE(load.replaced) << "the user is not told";
                break;
            case OnDamage::kNothing:
                EXPECT_EQ(value, 0);
                EXPECT_TRUE(load.replaced) << "the user is not told";
                break;
            case OnDamage::kIgnored:
                EXPECT_EQ(load.replaced, !d.hasNumber);
                break;
            case OnDamage::kAnyNumber:
                if (!d.hasNumber)
                    EXPECT_EQ(value, 0);
                EXPECT_EQ(load.replaced, !d.hasNumber);
                break;
            case OnDamage::kRefused:
                break;
            }
        }
    }
}

}  // namespace
