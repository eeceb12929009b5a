// The output block's packer and unpacker.
#include "model/output_block.h"

#include <algorithm>

#include "model/device_model.h"
#include "model/parameter_defaults.h"
#include "model/value_codes.h"

using namespace output_block;

namespace {

constexpr int kMaxFilterType = 1;

void Put16(int offset, int value)
{
    g_OutputBlock[offset] = static_cast<uint8_t>((value >> 8) & 0xFF);
    g_OutputBlock[offset + 1] = static_cast<uint8_t>(value & 0xFF);
}

int Get16(int offset)
{
    return g_OutputBlock[offset] << 8 | g_OutputBlock[offset + 1];
}

int ClampFreq(int hz)
{
    return std::clamp(hz, kMinFreq, kMaxFreq);
}

void UnpackBand(int c, int b)
{
    g_BandFreq[c][b] = ClampFreq(Get16(BandFreqOffset(c, b)));
    g_BandGain[c][b] = std::min(Get16(BandGainOffset(c, b)), kMaxBandGainCode);
    const double q = std::clamp(Get16(BandQOffset(c, b)) / 100.0, kMinBandQ, kMaxBandQ);
    g_BandQ[c][b] = q;
    g_BandQIndex[c][b] = QIndexAtOrAbove(q);
}

void UnpackFilters(int c)
{
    g_HighPassType[c] = std::min<int>(g_OutputBlock[HighPassTypeOffset(c)], kMaxFilterType);
    g_HighPassFreq[c] = ClampFreq(Get16(HighPassFreqOffset(c)));
    g_HighPassSlope[c] = std::min<int>(g_OutputBlock[HighPassSlopeOffset(c)], kSlopeOff);
    g_LowPassType[c] = std::min<int>(g_OutputBlock[LowPassTypeOffset(c)], kMaxFilterType);
    g_LowPassFreq[c] = ClampFreq(Get16(LowPassFreqOffset(c)));
    g_LowPassSlope[c] = std::min<int>(g_OutputBlock[LowPassSlopeOffset(c)], kSlopeOff);
}

// Whether the read filled the channel's bytes: the short block of old model-1 firmware ends after CH8.
bool CarriedByTheBlockRead(int channel)
{
    const int recordSize = IsFront(channel) ? kFrontRecordSize : kRearRecordSize;
    return OutputRecordOffset(channel) + recordSize <= GetOutputBlockSize();
}

}  // namespace

void PackOutputBlock(const int delays[kChannelCount])
{
    for (int c = 0; c < kChannelCount; ++c) {
        const int delay = delays[c];
        const int level = g_ChannelGain[c];
        g_OutputBlock[LevelDelayOffset(c)] =
            static_cast<uint8_t>(((delay >> 8) & 0x0F) | ((level >> 3) & 0xF0));
        g_OutputBlock[DelayLowOffset(c)] = static_cast<uint8_t>(delay & 0xFF);
        uint8_t low = static_cast<uint8_t>(level & 0x7F);
        if (g_PhaseBits & (1 << c))
            low |= 0x80;
        g_OutputBlock[LevelLowOffset(c)] = low;
    }
    g_OutputBlock[kSystemVolumeOffset] = static_cast<uint8_t>(g_SystemVolume & 0xFF);

    for (int c = 0; c < kChannelCount; ++c) {
        for (int b = 0; b < kBandCount; ++b) {
            Put16(BandFreqOffset(c, b), g_BandFreq[c][b]);
            Put16(BandGainOffset(c, b), g_BandGain[c][b]);
            Put16(BandQOffset(c, b), QCode(g_BandQ[c][b]));
        }
        g_OutputBlock[HighPassTypeOffset(c)] = static_cast<uint8_t>(g_HighPassType[c] & 0xFF);
        Put16(HighPassFreqOffset(c), g_HighPassFreq[c]);
        g_OutputBlock[HighPassSlopeOffset(c)] = static_cast<uint8_t>(g_HighPassSlope[c] & 0xFF);
        g_OutputBlock[LowPassTypeOffset(c)] = static_cast<uint8_t>(g_LowPassType[c] & 0xFF);
        Put16(LowPassFreqOffset(c), g_LowPassFreq[c]);
        g_OutputBlock[LowPassSlopeOffset(c)] = static_cast<uint8_t>(g_LowPassSlope[c] & 0xFF);
    }
}

void UnpackOutputBlock(int delays[kChannelCount])
{
    // Delays are taken as they come: a newer processor may allow more than this one's limit.
    for (int c = 0; c < kChannelCount; ++c) {
        delays[c] = CarriedByTheBlockRead(c)
                        ? (g_OutputBlock[LevelDelayOffset(c)] & 0x0F) << 8 | g_OutputBlock[DelayLowOffset(c)]
                        : 0;
    }

    for (int c = 0; c < kChannelCount; ++c) {
        if (!CarriedByTheBlockRead(c)) {
            // Bytes the processor never sent: the channel it does not have gets the defaults, silenced;
            // a setting saved from here never gives it 0 dB it was never read with.
            ResetOutputChannel(c);
            g_ChannelGain[c] = kMutedLevel;
            continue;
        }
        uint8_t& levelDelay = g_OutputBlock[LevelDelayOffset(c)];
        uint8_t& levelLow = g_OutputBlock[LevelLowOffset(c)];
        if ((levelLow & 0x80) != 0)
            g_PhaseBits |= 1 << c;
        else
            g_PhaseBits &= ~(1 << c);

        int level = (levelDelay >> 4) * 128 + (levelLow & 0x7F);
        if (level > kMutedLevel) {
            // No level the console knows: the channel is silenced. Only the working copy is corrected,
            // the shadow keeps what the processor holds, so the next synchronisation sends OFF.
            level = kMutedLevel;
            levelLow = static_cast<uint8_t>((levelLow & 0x80) | (kMutedLevel & 0x7F));
            levelDelay = static_cast<uint8_t>((levelDelay & 0x0F) | ((kMutedLevel >> 3) & 0xF0));
        }
        g_ChannelGain[c] = level;
    }

    if (g_OutputBlock[kSystemVolumeOffset] > kMutedVolume)
        g_OutputBlock[kSystemVolumeOffset] = kMutedVolume;
    g_SystemVolume = g_OutputBlock[kSystemVolumeOffset];
    ForgetSavedValues();

    for (int c = 0; c < kChannelCount; ++c) {
        if (!CarriedByTheBlockRead(c))
            continue;
        for (int b = 0; b < kBandCount; ++b)
            UnpackBand(c, b);
        UnpackFilters(c);
    }
}
