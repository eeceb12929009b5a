// The settings file: one line map shared by the writer and the reader, so a value can only ever be read
// back from the line it was written to.
#include "model/settings_file.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "model/device_state.h"
#include "model/value_codes.h"
#include "model/value_domains.h"

namespace {

using LineKind = SettingsLineKind;
using LineSlot = SettingsLine;
using LineMap = SettingsLineMap;

class LineMapBuilder {
public:
    explicit LineMapBuilder(LineMap& map) : m_map(map) {}

    void Add(LineKind kind, int channel = 0, int index = 0)
    {
        m_map[m_next++] = LineSlot{kind, static_cast<uint8_t>(channel), static_cast<uint8_t>(index)};
    }
    void Repeat(LineKind kind, int count)
    {
        for (int i = 0; i < count; ++i)
            Add(kind);
    }
    // The 99 lines of a channel's equaliser and crossovers.
    void ChannelBlock(int c)
    {
        for (int b = 0; b < kBandCount; ++b)
            Add(LineKind::kBandFreq, c, b);
        for (int b = 0; b < kBandCount; ++b)
            Add(LineKind::kBandGain, c, b);
        for (int b = 0; b < kBandCount; ++b)
            Add(LineKind::kBandQ, c, b);
        Add(LineKind::kHighPassType, c);
        Add(LineKind::kHighPassFreq, c);
        Add(LineKind::kHighPassSlope, c);
        Add(LineKind::kLowPassType, c);
        Add(LineKind::kLowPassFreq, c);
        Add(LineKind::kLowPassSlope, c);
    }
    // CH7 and up: delay, level/phase word, then the block.
    void FullChannel(int c)
    {
        Add(LineKind::kDelay, c);
        Add(LineKind::kLevelWord, c);
        ChannelBlock(c);
    }
    void InputLevels(int firstChannel, int lastChannel, int firstSource, int lastSource)
    {
        for (int c = firstChannel; c <= lastChannel; ++c)
            for (int s = firstSource; s <= lastSource; ++s)
                Add(LineKind::kInputLevel, c, s);
    }
    int Next() const { return m_next; }

private:
    LineMap& m_map;
    int m_next = 0;
};

LineMap BuildLineMap()
{
    LineMap map{};
    LineMapBuilder b(map);
    b.Add(LineKind::kMarker);
    for (int c = 0; c < 6; ++c)
        b.Add(LineKind::kDelay, c);
    for (int c = 0; c < 6; ++c)
        b.Add(LineKind::kLevelWord, c);
    b.Add(LineKind::kSystemVolume);
    for (int c = 0; c < 6; ++c)
        b.ChannelBlock(c);
    b.FullChannel(6);
    b.FullChannel(7);
    for (int c = 0; c < kChannelCount; ++c)
        b.Add(LineKind::kMixMask, c);
    b.Add(LineKind::kMixLine);
    b.InputLevels(0, 7, 0, 15);
    for (int c = 8; c < kChannelCount; ++c)
        b.FullChannel(c);
    b.InputLevels(8, 11, 0, 15);
    for (int c = 0; c < kChannelCount; ++c)
        b.Add(LineKind::kLinkMask, c);
    b.Repeat(LineKind::kZero, 4);
    b.Add(LineKind::kDisplayMask);
    b.Add(LineKind::kBridgeBits);
    for (int c = 0; c < 4; ++c) {  // CH13..CH16: the shape of a channel, all zero
        b.Repeat(LineKind::kZero, 2 + 2 * kBandCount);
        b.Repeat(LineKind::kZeroFloat, kBandCount);
        b.Repeat(LineKind::kZero, 6);
    }
    b.Repeat(LineKind::kTwo, 4 * 16);
    b.InputLevels(0, 11, 16, 19);
    b.Repeat(LineKind::kZero, 4 * 4 + 22);
    for (int c = 0; c < kChannelCount; ++c)
        for (int i = 0; i < kNameBytes; ++i)
            b.Add(LineKind::kNameByte, c, i);
    b.Repeat(LineKind::kZero, 4 * kNameBytes);
    if (b.Next() != kSettingsLineCount)
        throw std::logic_error("settings line map");
    return map;
}

// ---- writing ----

void AppendAscii(std::vector<uint8_t>& out, const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        out.push_back(static_cast<uint8_t>(text[i]));
        out.push_back(0);
    }
}

void AppendInt(std::vector<uint8_t>& out, int value)
{
    char text[16];
    const auto r = std::to_chars(text, text + sizeof text, value);
    AppendAscii(out, text, static_cast<std::size_t>(r.ptr - text));
    AppendAscii(out, "\r\n", 2);
}

// Six decimals, independent of the process's locale.
void AppendFloat(std::vector<uint8_t>& out, double value)
{
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    AppendAscii(out, text, static_cast<std::size_t>(r.ptr - text));
    AppendAscii(out, "\r\n", 2);
}

int BridgeBits(const SettingsSnapshot& v)
{
    int bits = 0;
    for (int p = 0; p < kBridgePairCount; ++p)
        if (v.bridge[p] == 1)
            bits |= 1 << p;
    return bits;
}

// ---- reading ----

bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

bool OnlySpaceFrom(const std::string& text, std::size_t i)
{
    for (; i < text.size(); ++i)
        if (!IsSpace(text[i]))
            return false;
    return true;
}

// A decimal integer with optional white space around it, as "%d" writes one; values beyond int saturate.
// False when the text is not one number: blank, or anything but white space beside the digits.
bool ReadInt(const std::string& text, int& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return false;
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    if (!OnlySpaceFrom(text, i))
        return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    value = signedValue > INT_MAX ? INT_MAX : static_cast<int>(signedValue);
    return true;
}

// A decimal fraction with optional white space around it, independent of the process's locale. False
// when the text is not one number.
bool ReadDouble(const std::string& text, double& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i < text.size() && text[i] == '-')
        return false;  // from_chars would take a second sign
    double parsed = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), parsed);
    if (r.ptr == text.data() + i || !OnlySpaceFrom(text, static_cast<std::size_t>(r.ptr - text.data())))
        return false;
    if (r.ec == std::errc::result_out_of_range)
        parsed = 1e300;  // out of range either way; only the Q check looks at it
    value = negative ? -parsed : parsed;
    return true;
}

// Range checks compare as unsigned 32-bit values, so a negative number counts as too large.
bool AtMost(int value, unsigned limit) { return static_cast<unsigned>(value) <= limit; }

// The domain of the value each kind of line holds: the one map from line to domain. The reader checks every
// line against it, the writer puts every value into it and DomainOfLine hands it out. A kind of line the
// switch does not name is a compile warning, never a line read without its domain.
std::optional<ValueKind> LineDomain(LineKind kind)
{
    switch (kind) {
    case LineKind::kDelay:
        return ValueKind::kDelay;
    case LineKind::kLevelWord:
        return ValueKind::kChannelLevel;  // the level the word carries
    case LineKind::kSystemVolume:
        return ValueKind::kSystemVolume;
    case LineKind::kBandFreq:
        return ValueKind::kBandFreq;
    case LineKind::kBandGain:
        return ValueKind::kBandGain;
    case LineKind::kBandQ:
        return ValueKind::kBandQ;
    case LineKind::kHighPassType:
    case LineKind::kLowPassType:
        return ValueKind::kFilterType;
    case LineKind::kHighPassFreq:
        return ValueKind::kHighPassFreq;
    case LineKind::kLowPassFreq:
        return ValueKind::kLowPassFreq;
    case LineKind::kHighPassSlope:
    case LineKind::kLowPassSlope:
        return ValueKind::kFilterSlope;
    case LineKind::kMixMask:
        return ValueKind::kMixMask;
    case LineKind::kMixLine:
        return ValueKind::kMixVolume;  // its volume part; the switch is bit 7
    case LineKind::kInputLevel:
        return ValueKind::kInputLevel;
    case LineKind::kLinkMask:
        return ValueKind::kLinkMask;
    case LineKind::kDisplayMask:
        return ValueKind::kDisplayMask;
    case LineKind::kBridgeBits:
        return ValueKind::kBridgeBits;
    case LineKind::kMarker:
    case LineKind::kNameByte:
    case LineKind::kZero:
    case LineKind::kZeroFloat:
    case LineKind::kTwo:
        return std::nullopt;
    }
    return std::nullopt;
}

// The domain of a line that holds a setting; asking it of a line that holds none is a fault of the code.
ValueKind DomainOfSettingLine(LineKind kind)
{
    const std::optional<ValueKind> domain = LineDomain(kind);
    if (!domain)
        throw std::logic_error("settings line without a domain");
    return *domain;
}

class SettingsReader {
public:
    SettingsReader(int firmwareNumber, SettingsLoad& out) : m_firmwareNumber(firmwareNumber), m_out(out) {}

    // False when the line makes the file unsound.
    bool Line(int number, const std::string& text)
    {
        if (number >= kSettingsLineCount)
            return false;
        const LineSlot slot = SettingsLines()[number];
        // A line without a number is damage like a value out of range: it is handled as its kind's
        // damage, never given the value of the line before it (a delay read as a level, CH1's level
        // copied to CH2).
        if (slot.kind == LineKind::kBandQ || slot.kind == LineKind::kZeroFloat) {
            double q = 0;
            if (!ReadDouble(text, q)) {
                m_out.replaced = true;
                q = std::numeric_limits<double>::quiet_NaN();  // out of every range
            }
            if (slot.kind == LineKind::kBandQ)
                StoreQ(number, slot, q);
            return true;
        }
        int value = 0;
        if (!ReadInt(text, value)) {
            m_out.replaced = true;
            value = ValueOfALineWithoutNumber(slot.kind);
        }
        return Store(number, slot, value);
    }

private:
    // What a line without a number stands for. Where a kind has a range or a set of bits, a value outside
    // every range and with bits the console never writes, so that the check handles it as that kind's
    // damage (OFF for a level, the mix switched off at OFF, the channel's own equaliser and crossovers,
    // nothing routed, linked or bridged); where a kind takes any value, the quiet one: nothing shown, a
    // name byte 0.
    static int ValueOfALineWithoutNumber(LineKind kind)
    {
        switch (kind) {
        case LineKind::kDisplayMask:
        case LineKind::kNameByte:
            return 0;
        default:
            return -1;  // compared unsigned, above every limit
        }
    }

    // An equaliser or crossover value: a damaged one is kept from before the load. Until
    // KeepModelValuesOfDamagedLines the staging holds `replacement`, a value of the range.
    int KeptIfDamaged(int number, bool accepted, int value, int replacement)
    {
        if (accepted)
            return value;
        m_out.replaced = true;
        m_out.kept.set(static_cast<std::size_t>(number));
        return replacement;
    }

    // A value checked against its line's domain (value_domains.h): one outside takes the domain's
    // replacement and marks the load, unless the domain drops it quietly.
    int InItsDomain(const LineSlot& slot, int value)
    {
        const ValueKind kind = DomainOfSettingLine(slot.kind);
        if (InDomain(kind, value, m_firmwareNumber))
            return value;
        if (DomainOf(kind).reported)
            m_out.replaced = true;
        return IntoDomain(kind, value, m_firmwareNumber);
    }

    // An equaliser or crossover value, kept from before the load when it is outside its line's domain.
    int KeptOutside(int number, const LineSlot& slot, int value, int replacement)
    {
        const bool accepted = InDomain(DomainOfSettingLine(slot.kind), value, m_firmwareNumber);
        return KeptIfDamaged(number, accepted, value, replacement);
    }

    void StoreQ(int number, const LineSlot& slot, double q)
    {
        // The domain counts in hundredths, as the output block carries a Q.
        const ValueDomain& domain = DomainOf(DomainOfSettingLine(slot.kind));
        const bool accepted = q >= domain.low / 100.0 && q <= domain.high / 100.0;  // false for a NaN too
        if (!accepted) {
            m_out.replaced = true;
            m_out.kept.set(static_cast<std::size_t>(number));
        }
        m_out.staging.bandQ[slot.channel][slot.index] = accepted ? q : kDefaultQ;
    }

    bool Store(int number, const LineSlot& slot, int value)
    {
        SettingsSnapshot& v = m_out.staging;
        const int c = slot.channel;
        switch (slot.kind) {
        case LineKind::kMarker:
            return value == kSettingsMarker;
        case LineKind::kDelay:
            v.delay[c] = InItsDomain(slot, value);
            break;
        case LineKind::kLevelWord: {
            // A damaged word silences its channel; its phase bit is no more to be trusted than its level.
            const unsigned decoded = DecodeLevelFromWord(static_cast<unsigned>(value));
            const int level = decoded <= INT_MAX ? static_cast<int>(decoded) : -1;
            const bool accepted = InDomain(DomainOfSettingLine(slot.kind), level, m_firmwareNumber);
            v.channelGain[c] = InItsDomain(slot, level);
            if (!accepted)
                m_out.kept.set(static_cast<std::size_t>(number));
            if (accepted && (value & 0x80) != 0)
                v.phaseBits |= 1 << c;
            else
                v.phaseBits &= ~(1 << c);
            break;
        }
        case LineKind::kSystemVolume:
            v.systemVolume = InItsDomain(slot, value);
            break;
        case LineKind::kBandFreq:
            v.bandFreq[c][slot.index] = KeptOutside(number, slot, value, kEqFreqTable[slot.index]);
            break;
        case LineKind::kBandGain:
            v.bandGain[c][slot.index] = KeptOutside(number, slot, value, kFlatGainCode);
            break;
        case LineKind::kHighPassType:
            v.highPassType[c] = KeptOutside(number, slot, value, 0);
            break;
        case LineKind::kLowPassType:
            v.lowPassType[c] = KeptOutside(number, slot, value, 0);
            break;
        case LineKind::kHighPassFreq:
            v.highPassFreq[c] = KeptOutside(number, slot, value, kMinFreq);
            break;
        case LineKind::kLowPassFreq:
            v.lowPassFreq[c] = KeptOutside(number, slot, value, kMaxFreq);
            break;
        case LineKind::kHighPassSlope:
            v.highPassSlope[c] = KeptOutside(number, slot, value, kSlopeOff);
            break;
        case LineKind::kLowPassSlope:
            v.lowPassSlope[c] = KeptOutside(number, slot, value, kSlopeOff);
            break;
        case LineKind::kMixMask:
            v.mixMask[c] = InItsDomain(slot, value);
            break;
        case LineKind::kMixLine: {
            // One byte: a value beyond it is no switch and volume (99999 would read as on at -31 dB).
            const bool byte = AtMost(value, 0xFF);
            v.highLevelMixOn = byte && (value & 0x80) != 0 ? 1 : 0;
            v.highLevelMixVolume = InItsDomain(slot, byte ? value & 0x7F : -1);
            break;
        }
        case LineKind::kInputLevel:
            v.inputVolume[c][slot.index] = InItsDomain(slot, value);
            break;
        case LineKind::kLinkMask:
            // Each entry here; the twelve as a set of groups once the whole file is read.
            v.linkMask[c] = InItsDomain(slot, value);
            break;
        case LineKind::kDisplayMask:
            // A selection the display cannot show is dropped quietly: it is no setting of the processor.
            v.displayMask = InItsDomain(slot, value);
            break;
        case LineKind::kBridgeBits: {
            const int bits = InItsDomain(slot, value);
            for (int p = 0; p < kBridgePairCount; ++p)
                v.bridge[p] = (bits >> p) & 1;
            break;
        }
        case LineKind::kNameByte:
            v.channelNames[c][slot.index] = static_cast<char>(static_cast<uint8_t>(value & 0xFF));
            break;
        case LineKind::kBandQ:
        case LineKind::kZero:
        case LineKind::kZeroFloat:
        case LineKind::kTwo:
            break;
        }
        return true;
    }

    const int m_firmwareNumber;
    SettingsLoad& m_out;
};

bool HoldsOnlySpace(const std::string& text)
{
    for (char ch : text)
        if (!IsSpace(ch))
            return false;
    return true;
}

}  // namespace

std::vector<uint8_t> FormatSettingsFile(const SettingsSnapshot& v)
{
    // Only what the loader takes is written: every value into its domain, the link masks as a set of groups.
    const int firmware = g_FirmwareNumber.load();
    int links[kChannelCount];
    std::memcpy(links, v.linkMask, sizeof links);
    NormaliseLinkMasks(links);
    std::vector<uint8_t> out;
    out.reserve(kSettingsLineCount * 16);
    for (const LineSlot& slot : SettingsLines()) {
        const int c = slot.channel;
        // A value into its line's domain.
        const auto put = [&](int value) {
            return IntoDomain(DomainOfSettingLine(slot.kind), value, firmware);
        };
        switch (slot.kind) {
        case LineKind::kMarker:
            AppendInt(out, kSettingsMarker);
            break;
        case LineKind::kDelay:
            AppendInt(out, put(v.delay[c]));
            break;
        case LineKind::kLevelWord:
            AppendInt(out, EncodeLevelPhaseWord(put(v.channelGain[c]), (v.phaseBits & (1 << c)) != 0));
            break;
        case LineKind::kSystemVolume:
            AppendInt(out, put(v.systemVolume));
            break;
        case LineKind::kBandFreq:
            AppendInt(out, put(v.bandFreq[c][slot.index]));
            break;
        case LineKind::kBandGain:
            AppendInt(out, put(v.bandGain[c][slot.index]));
            break;
        case LineKind::kBandQ: {
            const ValueDomain& q = DomainOf(DomainOfSettingLine(slot.kind));
            AppendFloat(out, std::clamp(v.bandQ[c][slot.index], q.low / 100.0, q.high / 100.0));
            break;
        }
        case LineKind::kHighPassType:
            AppendInt(out, put(v.highPassType[c]));
            break;
        case LineKind::kHighPassFreq:
            AppendInt(out, put(v.highPassFreq[c]));
            break;
        case LineKind::kHighPassSlope:
            AppendInt(out, put(v.highPassSlope[c]));
            break;
        case LineKind::kLowPassType:
            AppendInt(out, put(v.lowPassType[c]));
            break;
        case LineKind::kLowPassFreq:
            AppendInt(out, put(v.lowPassFreq[c]));
            break;
        case LineKind::kLowPassSlope:
            AppendInt(out, put(v.lowPassSlope[c]));
            break;
        case LineKind::kMixMask:
            AppendInt(out, put(v.mixMask[c]));
            break;
        case LineKind::kMixLine:
            AppendInt(out, put(v.highLevelMixVolume) + (v.highLevelMixOn == 1 ? 128 : 0));
            break;
        case LineKind::kInputLevel:
            AppendInt(out, put(v.inputVolume[c][slot.index]));
            break;
        case LineKind::kLinkMask:
            AppendInt(out, links[c]);
            break;
        case LineKind::kDisplayMask:
            AppendInt(out, put(v.displayMask));
            break;
        case LineKind::kBridgeBits:
            AppendInt(out, BridgeBits(v));
            break;
        case LineKind::kNameByte:
            AppendInt(out, static_cast<signed char>(v.channelNames[c][slot.index]));
            break;
        case LineKind::kZero:
            AppendInt(out, 0);
            break;
        case LineKind::kZeroFloat:
            AppendFloat(out, 0.0);
            break;
        case LineKind::kTwo:
            AppendInt(out, 2);
            break;
        }
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

SettingsLoadResult ParseSettingsFile(const uint8_t* data, std::size_t size, int firmwareNumber,
                                     SettingsLoad& out)
{
    out = SettingsLoad{};
    if (data == nullptr || size > kSettingsMaxFileBytes)
        return SettingsLoadResult::kRefused;
    SettingsReader reader(firmwareNumber, out);
    std::string line;
    int lineNumber = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const unsigned unit = data[i] | (data[i + 1] << 8);
        if (unit == 0)
            break;
        if (unit == '\r') {
            if (!reader.Line(lineNumber, line))
                return SettingsLoadResult::kRefused;
            ++lineNumber;
            line.clear();
            continue;
        }
        // The grammar is ASCII: any other unit spoils the line's number rather than lending it the digit
        // its low byte happens to be.
        line.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
        if (static_cast<int>(line.size()) >= kSettingsMaxLineChars)
            return SettingsLoadResult::kRefused;
    }
    // The last line may lack its line end; the LF after the last CR (and stray spaces) is no line.
    if (!HoldsOnlySpace(line)) {
        if (!reader.Line(lineNumber, line))
            return SettingsLoadResult::kRefused;
        ++lineNumber;
    }
    if (lineNumber != kSettingsLineCount)
        return SettingsLoadResult::kRefused;
    if (firmwareNumber < kFirstFirmwareWithCoupling) {
        SettingsSnapshot& v = out.staging;
        std::memset(v.linkMask, 0, sizeof v.linkMask);
        std::memset(v.bridge, 0, sizeof v.bridge);
        v.displayMask = 0;
    }
    // Link masks that are no set of groups (an entry without its owner, a channel in two groups) would let
    // a link button copy into channels outside the group the user makes.
    if (NormaliseLinkMasks(out.staging.linkMask))
        out.replaced = true;
    return SettingsLoadResult::kLoaded;
}

const SettingsLineMap& SettingsLines()
{
    static const SettingsLineMap map = BuildLineMap();
    return map;
}

bool DomainOfLine(SettingsLineKind kind, ValueKind& domain)
{
    const std::optional<ValueKind> found = LineDomain(kind);
    if (found)
        domain = *found;
    return found.has_value();
}

void KeepModelValuesOfDamagedLines(SettingsLoad& load)
{
    // A model value outside its line's domain (nothing was ever read or set) gives the nearest value of the
    // domain, as a read of the output block does, so the staging holds only what the console writes. The
    // firmware matters to delays only, and no delay is kept.
    SettingsSnapshot& v = load.staging;
    for (int n = 0; n < kSettingsLineCount; ++n) {
        if (!load.kept.test(static_cast<std::size_t>(n)))
            continue;
        const SettingsLine& line = SettingsLines()[n];
        const int c = line.channel;
        const int b = line.index;
        const auto nearest = [&line](int value) {
            const ValueDomain& d = DomainOf(DomainOfSettingLine(line.kind));
            return std::clamp(value, d.low, d.high);
        };
        switch (line.kind) {
        case LineKind::kLevelWord:
            v.phaseBits = (v.phaseBits & ~(1 << c)) | (g_PhaseBits & (1 << c));
            break;
        case LineKind::kBandFreq:
            v.bandFreq[c][b] = nearest(g_BandFreq[c][b]);
            break;
        case LineKind::kBandGain:
            v.bandGain[c][b] = nearest(g_BandGain[c][b]);
            break;
        case LineKind::kBandQ:
            v.bandQ[c][b] = g_BandQ[c][b] >= kMinBandQ ? std::min(g_BandQ[c][b], kMaxBandQ) : kMinBandQ;
            break;
        case LineKind::kHighPassType:
            v.highPassType[c] = nearest(g_HighPassType[c]);
            break;
        case LineKind::kHighPassFreq:
            v.highPassFreq[c] = nearest(g_HighPassFreq[c]);
            break;
        case LineKind::kHighPassSlope:
            v.highPassSlope[c] = nearest(g_HighPassSlope[c]);
            break;
        case LineKind::kLowPassType:
            v.lowPassType[c] = nearest(g_LowPassType[c]);
            break;
        case LineKind::kLowPassFreq:
            v.lowPassFreq[c] = nearest(g_LowPassFreq[c]);
            break;
        case LineKind::kLowPassSlope:
            v.lowPassSlope[c] = nearest(g_LowPassSlope[c]);
            break;
        default:
            break;  // no other kind keeps a value
        }
    }
}

void CaptureModelSettings(SettingsSnapshot& v)
{
    std::memcpy(v.channelGain, g_ChannelGain, sizeof v.channelGain);
    v.phaseBits = g_PhaseBits;
    v.systemVolume = g_SystemVolume;
    std::memcpy(v.bandFreq, g_BandFreq, sizeof v.bandFreq);
    std::memcpy(v.bandGain, g_BandGain, sizeof v.bandGain);
    std::memcpy(v.bandQ, g_BandQ, sizeof v.bandQ);
    std::memcpy(v.highPassType, g_HighPassType, sizeof v.highPassType);
    std::memcpy(v.highPassFreq, g_HighPassFreq, sizeof v.highPassFreq);
    std::memcpy(v.highPassSlope, g_HighPassSlope, sizeof v.highPassSlope);
    std::memcpy(v.lowPassType, g_LowPassType, sizeof v.lowPassType);
    std::memcpy(v.lowPassFreq, g_LowPassFreq, sizeof v.lowPassFreq);
    std::memcpy(v.lowPassSlope, g_LowPassSlope, sizeof v.lowPassSlope);
    std::memcpy(v.mixMask, g_MixMask, sizeof v.mixMask);
    v.highLevelMixVolume = g_HighLevelMixVolume;
    v.highLevelMixOn = g_HighLevelMixOn;
    std::memcpy(v.inputVolume, g_InputVolume, sizeof v.inputVolume);
    std::memcpy(v.linkMask, g_LinkMask, sizeof v.linkMask);
    const int* flags[6] = {&g_BridgeFlag12, &g_BridgeFlag34,  &g_BridgeFlag56,
                           &g_BridgeFlag78, &g_BridgeFlag910, &g_BridgeFlag1112};
    for (int p = 0; p < 6; ++p)
        v.bridge[p] = *flags[p];
}

void StoreModelSettings(const SettingsSnapshot& v)
{
    std::memcpy(g_ChannelGain, v.channelGain, sizeof g_ChannelGain);
    g_PhaseBits = v.phaseBits;
    g_SystemVolume = v.systemVolume;
    std::memcpy(g_BandFreq, v.bandFreq, sizeof g_BandFreq);
    std::memcpy(g_BandGain, v.bandGain, sizeof g_BandGain);
    std::memcpy(g_BandQ, v.bandQ, sizeof g_BandQ);
    for (int c = 0; c < kChannelCount; ++c)
        for (int b = 0; b < kBandCount; ++b)
            g_BandQIndex[c][b] = QIndexAtOrAbove(v.bandQ[c][b]);
    std::memcpy(g_HighPassType, v.highPassType, sizeof g_HighPassType);
    std::memcpy(g_HighPassFreq, v.highPassFreq, sizeof g_HighPassFreq);
    std::memcpy(g_HighPassSlope, v.highPassSlope, sizeof g_HighPassSlope);
    std::memcpy(g_LowPassType, v.lowPassType, sizeof g_LowPassType);
    std::memcpy(g_LowPassFreq, v.lowPassFreq, sizeof g_LowPassFreq);
    std::memcpy(g_LowPassSlope, v.lowPassSlope, sizeof g_LowPassSlope);
    std::memcpy(g_MixMask, v.mixMask, sizeof g_MixMask);
    g_HighLevelMixVolume = v.highLevelMixVolume;
    g_HighLevelMixOn = static_cast<BYTE>(v.highLevelMixOn);
    std::memcpy(g_InputVolume, v.inputVolume, sizeof g_InputVolume);
    std::memcpy(g_LinkMask, v.linkMask, sizeof g_LinkMask);
    int* flags[6] = {&g_BridgeFlag12, &g_BridgeFlag34, &g_BridgeFlag56,
                     &g_BridgeFlag78, &g_BridgeFlag910, &g_BridgeFlag1112};
    for (int p = 0; p < 6; ++p)
        *flags[p] = v.bridge[p];
    g_GroupMode = 0;
    ForgetSavedValues();
}
