// Value codes: the parsers that read what the user typed back into model codes, and the one-unit steps of
// the arrow keys and the wheel. A rejected text changes nothing and answers 0; the caller rewrites the
// field from the model, so a bad entry simply snaps back. Nothing is clamped except the delay, whose
// parser maps anything beyond the last count to the last count.
#include <cstdlib>
#include <string>

#include "model/channel_coupling.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/routing_block.h"
#include "model/value_codes.h"

namespace {

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// Case-blind "OFF" of exactly three characters, ASCII letters only.
bool SpellsOff(const CString& text, int length)
{
    if (length != 3)
        return false;
    const char16_t o = text.GetAt(0), f1 = text.GetAt(1), f2 = text.GetAt(2);
    return (o == u'O' || o == u'o') && (f1 == u'F' || f1 == u'f') && (f2 == u'F' || f2 == u'f');
}

// The characters have passed a grammar of digits, "." and "-" only, so each is ASCII and the narrow copy
// is exact. strtod reads digits with an optional fraction and stops at a second "."; an empty or lone "."
// number reads 0.
double ReadDecimal(const CString& text, int first, int count)
{
    std::string ascii;
    ascii.reserve(static_cast<size_t>(count));
    for (int i = first; i < first + count; ++i)
        ascii.push_back(static_cast<char>(text.GetAt(i)));
    return std::strtod(ascii.c_str(), nullptr);
}

// The short signed decimal of the gain, Q and output-level fields: only the first five characters count,
// an optional leading "-" where allowed, then digits and "." only, and a number whose last "." is its very
// first character is refused ('.5', '-.5'). False when the text is refused.
bool ReadShortDecimal(const CString& text, bool allowMinus, bool& negative, double& value)
{
    const int counted = text.GetLength() < 5 ? text.GetLength() : 5;
    int first = 0;
    negative = false;
    if (allowMinus && counted > 0 && text.GetAt(0) == u'-') {
        negative = true;
        first = 1;
    }
    int lastDot = -1;
    for (int i = first; i < counted; ++i) {
        const char16_t ch = text.GetAt(i);
        if (ch == u'.')
            lastDot = i;
        else if (!IsDigit(ch))
            return false;
    }
    if (lastDot == first)
        return false;
    value = ReadDecimal(text, first, counted - first);
    return true;
}

// An output level of channel c reaches CH1..CH4 in the four-channel group mode, otherwise the bridged
// partner. Input levels never couple.
void CoupleChannelGain(int channel)
{
    const int level = g_ChannelGain[channel];
    const int mask = LevelCoupledChannelMask(channel);
    for (int c = 0; c < kChannelCount; ++c) {
        if ((mask & (1 << c)) != 0)
            StoreEditedChannelGain(c, level);
    }
}

int ParseOutputLevel(const CString& text, int channel)
{
    int code = 0;
    if (SpellsOff(text, text.GetLength())) {
        code = kMutedLevel;
    } else {
        bool negative = false;
        double number = 0.0;
        if (!ReadShortDecimal(text, true, negative, number))
            return 0;
        // A text without a digit ("", "-", "..") would read as 0, the loudest level: a field emptied by
        // mistake must not turn the channel fully up. It snaps back instead.
        bool digit = false;
        for (int i = 0; i < text.GetLength() && i < 5 && !digit; ++i)
            digit = IsDigit(text.GetAt(i));
        if (!digit)
            return 0;
        const double g = number * 10.0;
        // Only a zero level may be typed without its minus sign.
        if (!negative && g != 0.0)
            return 0;
        if (g > kMutedLevel)
            return 0;
        code = static_cast<int>(g);
    }
    if (code == g_ChannelGain[channel])
        return 0;
    StoreEditedChannelGain(channel, code);
    CoupleChannelGain(channel);
    return 1;
}

int ParseInputLevel(const CString& text, int channel, int sourceBit)
{
    if (!IsSourceBit(sourceBit))
        return 0;
    int& level = g_InputVolume[channel][MixBitToSourceIndex(sourceBit)];
    int length = text.GetLength();
    // Longer texts are left alone, yet answer as if accepted so that the caller redraws the cell.
    if (length > 3)
        return 1;
    for (int i = 0; i < length; ++i) {
        if (text.GetAt(i) == u'd') {
            length = i;
            break;
        }
    }
    const int value = ParseVolumeText(text.Left(length));
    if (value < 0 || value == level)
        return 0;
    level = value;
    return 1;
}

// Whole hertz within 20..20000 written as decimal digits only, at most eight of them; -1 for anything else.
int ReadFrequency(const CString& text)
{
    const int length = text.GetLength();
    if (length == 0 || length > 8)
        return -1;
    for (int i = 0; i < length; ++i) {
        if (!IsDigit(text.GetAt(i)))
            return -1;
    }
    const double number = ReadDecimal(text, 0, length);
    if (number < kMinFreq || number > kMaxFreq)
        return -1;
    return static_cast<int>(number);
}

}  // namespace

int ParseFrequencyText(CString text, int band, int kind)
{
    if (!IsChannelIndex(g_CurChannel))
        return 0;
    if (kind == 1 || kind == 2)
        return ParseCrossoverFrequencyText(text, g_CurChannel, kind);
    if (!IsBandIndex(band))
        return 0;
    const int freq = ReadFrequency(text);
    if (freq < 0 || freq == g_BandFreq[g_CurChannel][band])
        return 0;
    g_BandFreq[g_CurChannel][band] = freq;
    PropagateBandFreq(band);
    return 1;
}

int ParseCrossoverFrequencyText(const CString& text, int channel, int kind)
{
    if (!IsChannelIndex(channel) || (kind != 1 && kind != 2))
        return 0;
    const int freq = ReadFrequency(text);
    int& stored = kind == 1 ? g_HighPassFreq[channel] : g_LowPassFreq[channel];
    if (freq < 0 || freq == stored)
        return 0;
    stored = freq;
    if (kind == 1)
        PropagateHighPassFreq(channel);
    else
        PropagateLowPassFreq(channel);
    return 1;
}

int ParseBandGainText(int band, CString& text)
{
    if (!IsChannelIndex(g_CurChannel) || !IsBandIndex(band))
        return 0;
    bool negative = false;
    double number = 0.0;
    if (!ReadShortDecimal(text, true, negative, number))
        return 0;
    const double g = number * 10.0;
    if (g > kFlatGainCode)
        return 0;
    // Extra decimals are cut toward 0 dB on both sides of flat.
    const int code = negative ? static_cast<int>(g + kFlatGainCode) : kFlatGainCode - static_cast<int>(g);
    if (code == g_BandGain[g_CurChannel][band])
        return 0;
    g_BandGain[g_CurChannel][band] = code;
    return 1;
}

int ParseBandQText(int band, CString& text)
{
    if (!IsChannelIndex(g_CurChannel) || !IsBandIndex(band))
        return 0;
    bool negative = false;
    double q = 0.0;
    if (!ReadShortDecimal(text, false, negative, q))
        return 0;
    if (q < kMinBandQ || q > kMaxBandQ)
        return 0;
    if (q == g_BandQ[g_CurChannel][band])
        return 0;
    // The Q is kept as typed; the index only tells the arrow keys where to continue.
    g_BandQ[g_CurChannel][band] = q;
    g_BandQIndex[g_CurChannel][band] = QIndexAtOrAbove(q);
    return 1;
}

int ParseLevelText(const CString& text, int channel, int sourceBit)
{
    if (!IsChannelIndex(channel))
        return 0;
    return sourceBit == 0 ? ParseOutputLevel(text, channel) : ParseInputLevel(text, channel, sourceBit);
}

int ParseVolumeText(const CString& text, bool sixtyAsNumber)
{
    const int length = text.GetLength();
    if (SpellsOff(text, length))
        return kMutedVolume;
    if (length == 3 && text.GetAt(0) == u'-' && IsDigit(text.GetAt(1)) && IsDigit(text.GetAt(2))) {
        const int value = (text.GetAt(1) - u'0') * 10 + (text.GetAt(2) - u'0');
        return value < kMutedVolume || (sixtyAsNumber && value == kMutedVolume) ? value : -1;
    }
    if (length == 2 && text.GetAt(0) == u'-' && IsDigit(text.GetAt(1)))
        return text.GetAt(1) - u'0';
    if (length == 1 && text.GetAt(0) == u'0')
        return 0;
    return -1;
}

int ParseDelayText(int* delay, CString& text, BOOL cm)
{
    if (delay == nullptr)
        return 0;
    const BOOL inCm = (g_DelayInCm == 1 || cm) ? TRUE : FALSE;
    const int counted = text.GetLength() < (inCm ? 8 : 6) ? text.GetLength() : (inCm ? 8 : 6);
    for (int i = 0; i < counted; ++i) {
        const char16_t ch = text.GetAt(i);
        if (ch != u'.' && !IsDigit(ch))
            return 0;
    }
    const double wanted = ReadDecimal(text, 0, counted);
    // The first count whose shown figure reaches the typed one, so that what comes back on screen is never
    // below what was typed; compared as shown, not as the exact time.
    const int last = MaxDelaySamples();
    int count = last;
    CString shown;
    for (int n = 0; n <= last; ++n) {
        FormatDelayText(&n, shown, inCm);
        if (ReadDecimal(shown, 0, shown.GetLength() < 8 ? shown.GetLength() : 8) >= wanted) {
            count = n;
            break;
        }
    }
    *delay = count;
    FormatDelayText(delay, text, inCm);
    return 1;
}

bool StepWithin(int& value, UINT key, UINT raiseKey, int low, int high)
{
    const UINT lowerKey = raiseKey == VK_UP ? VK_DOWN : VK_UP;
    if (key == raiseKey && value < high) {
        ++value;
        return true;
    }
    if (key == lowerKey && value > low) {
        --value;
        return true;
    }
    return false;
}

int StepLevel(UINT key, int channel, int sourceBit)
{
    if (!IsChannelIndex(channel))
        return 0;
    const bool arrow = key == VK_UP || key == VK_DOWN;
    // Down always means quieter: more attenuation, toward "OFF".
    if (sourceBit != 0) {
        if (!IsSourceBit(sourceBit))
            return 0;
        int& level = g_InputVolume[channel][MixBitToSourceIndex(sourceBit)];
        return !arrow || StepWithin(level, key, VK_DOWN, 0, kMutedVolume) ? 1 : 0;
    }
    int level = g_ChannelGain[channel];
    if (arrow && !StepWithin(level, key, VK_DOWN, 0, kMutedLevel))
        return 0;
    StoreEditedChannelGain(channel, level);
    CoupleChannelGain(channel);
    return 1;
}

int StepDelay(UINT key, int* delay)
{
    if (delay == nullptr)
        return 0;
    const bool arrow = key == VK_UP || key == VK_DOWN;
    return !arrow || StepWithin(*delay, key, VK_UP, 0, MaxDelaySamples()) ? 1 : 0;
}

int StepBandQByKey(UINT key, int band)
{
    if (!IsChannelIndex(g_CurChannel) || !IsBandIndex(band))
        return 0;
    if (key != VK_UP && key != VK_DOWN)
        return 1;
    int& index = g_BandQIndex[g_CurChannel][band];
    // An index from outside the table (a damaged load) continues from the nearer end of it.
    int from = index < 0 ? 0 : (index > kQTableSize - 1 ? kQTableSize - 1 : index);
    if (key == VK_UP) {
        if (from >= kQTableSize - 1)
            return 0;
        ++from;
    } else {
        if (from <= 0)
            return 0;
        --from;
    }
    index = from;
    g_BandQ[g_CurChannel][band] = kQTable[from];
    return 1;
}

int StepBandQByWheel(short delta, int band)
{
    if (delta == 120)
        return StepBandQByKey(VK_UP, band);
    if (delta == -120)
        return StepBandQByKey(VK_DOWN, band);
    return 0;
}
