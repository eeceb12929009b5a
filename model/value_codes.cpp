// Value codes: the Q steps, the formatters and the input-level accessors.
#include "model/value_codes.h"

#include <cmath>

#include "model/parameter_model.h"
#include "model/routing_block.h"
#include "model/value_domains.h"

const double kQTable[kQTableSize] = {
    0.10, 0.11, 0.12, 0.13, 0.14, 0.15, 0.16, 0.17, 0.18, 0.19, 0.20, 0.21, 0.22, 0.23, 0.24, 0.25,
    0.26, 0.27, 0.28, 0.29, 0.30, 0.32, 0.34, 0.36, 0.38, 0.40, 0.42, 0.44, 0.46, 0.48, 0.50, 0.54,
    0.58, 0.62, 0.66, 0.70, 0.74, 0.78, 0.82, 0.86, 0.90, 0.95, 1.00, 1.05, 1.10, 1.15, 1.20, 1.25,
    1.30, 1.35, 1.41, 1.45, 1.50, 1.56, 1.62, 1.68, 1.74, 1.80, 1.86, 1.92, 1.98, 2.04, 2.10, 2.18,
    2.26, 2.34, 2.42, 2.50, 2.58, 2.66, 2.74, 2.82, 2.90, 2.98, 3.06, 3.14, 3.22, 3.30, 3.38, 3.46,
    3.54, 3.62, 3.70, 3.82, 3.94, 4.06, 4.18, 4.32, 4.42, 4.54, 4.66, 4.78, 4.90, 5.20, 5.40, 5.60,
    5.80, 6.00, 6.20, 6.40, 6.60, 6.80, 7.00, 7.20, 7.40, 7.60, 7.80, 8.00, 8.50, 9.00, 9.50, 10.00,
};

int QIndexAtOrAbove(double q)
{
    for (int i = 0; i < kQTableSize; ++i) {
        if (kQTable[i] >= q)
            return i;
    }
    return kQTableSize - 1;
}

void FormatChannelGain(CString& text, int channel)
{
    if (!IsChannelIndex(channel))
        return;
    const int level = g_ChannelGain[channel];
    if (level == kMutedLevel)
        text = u"OFF";
    else if (level == 0)
        text.Format(u"%.1fdB", 0.0);
    else
        text.Format(u"-%.1fdB", static_cast<double>(static_cast<float>(level) / 10.0f));
}

void FormatSystemVolume(CString& text)
{
    if (g_SystemVolume >= kMutedVolume)
        text = u"OFF";
    else
        text.Format(u"%ddB", -g_SystemVolume);
}

void FormatInputVolume(CString& text, int channel, int sourceBit)
{
    text.Empty();
    if (!IsChannelIndex(channel) || !IsSourceBit(sourceBit))
        return;
    const int level = GetInputVolume(channel, sourceBit);
    if (level == 0)
        text.Format(u"%ddB", 0);
    else if (level >= 1 && level <= kMutedVolume)
        text.Format(u"-%ddB", level);
}

void FormatBandGain(CString& text, int band)
{
    if (!IsBandIndex(band) || !IsChannelIndex(g_CurChannel))
        return;
    const int code = g_BandGain[g_CurChannel][band];
    if (code < kMinBandGainCode || code > kMaxBandGainCode)
        return;
    if (code <= kFlatGainCode)
        text.Format(u"%d.%d", (kFlatGainCode - code) / 10, (kFlatGainCode - code) % 10);
    else
        text.Format(u"-%d.%d", (code - kFlatGainCode) / 10, (code - kFlatGainCode) % 10);
}

void FormatFrequency(CString& text, int hz)
{
    text.Format(u"%d", hz);
}

void FormatBandQ(CString& text, double q)
{
    text.Format(u"%.2lf", q);
}

double DelaySamplesToDisplay(int samples, BOOL cm)
{
    const int micros = static_cast<int>(samples * 1000.0 / 48.0 + 0.5);
    const double ms = micros / 1000.0;
    return (g_DelayInCm == 1 || cm) ? ms * 34.0 : ms;
}

void FormatDelayText(const int* delay, CString& text, BOOL cm)
{
    if (delay == nullptr)
        return;
    text.Format(u"%.3lf", DelaySamplesToDisplay(*delay, cm));
}

int GetInputVolume(int channel, int sourceBit)
{
    if (!IsChannelIndex(channel) || !IsSourceBit(sourceBit))
        return 0;
    return g_InputVolume[channel][MixBitToSourceIndex(sourceBit)];
}

void SetInputVolume(int channel, int sourceBit, int value)
{
    if (!IsChannelIndex(channel) || !IsSourceBit(sourceBit))
        return;
    // The dialog's sliders report positions; whatever one reports, the level stays in its domain.
    g_InputVolume[channel][MixBitToSourceIndex(sourceBit)] = IntoDomain(ValueKind::kInputLevel, value, 0);
}

int BandGainCodeFromDb(double db)
{
    const double code = std::trunc(kFlatGainCode - 10.0 * db);
    if (!(code > kMinBandGainCode))
        return std::isnan(code) ? kFlatGainCode : kMinBandGainCode;
    return code < kMaxBandGainCode ? static_cast<int>(code) : kMaxBandGainCode;
}
