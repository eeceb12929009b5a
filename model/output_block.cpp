// The output block's packer and unpacker.
#include "model/output_block.h"

#include "model/device_model.h"
#include "model/device_state.h"
#include "model/parameter_defaults.h"
#include "model/value_codes.h"
#include "model/value_domains.h"

using namespace output_block;

namespace {

void Put16(int offset, int value)
{
    g_OutputBlock[offset] = static_cast<uint8_t>((value >> 8) & 0xFF);
    g_OutputBlock[offset + 1] = static_cast<uint8_t>(value & 0xFF);
}

int Get16(int offset)
{
    return g_OutputBlock[offset] << 8 | g_OutputBlock[offset + 1];
}

// A value of the block in its domain (value_domains.h); the firmware matters to delays only.
int Taken(ValueKind kind, int value)
{
    return IntoDomain(kind, value, g_FirmwareNumber.load());
}

void UnpackBand(int c, int b)
{
    g_BandFreq[c][b] = Taken(ValueKind::kBandFreq, Get16(BandFreqOffset(c, b)));
    g_BandGain[c][b] = Taken(ValueKind::kBandGain, Get16(BandGainOffset(c, b)));
    const double q = Taken(ValueKind::kBandQ, Get16(BandQOffset(c, b))) / 100.0;
    g_BandQ[c][b] = q;
    g_BandQIndex[c][b] = QIndexAtOrAbove(q);
}

void UnpackFilters(int c)
{
    g_HighPassType[c] = Taken(ValueKind::kFilterType, g_OutputBlock[HighPassTypeOffset(c)]);
    g_HighPassFreq[c] = Taken(ValueKind::kHighPassFreq, Get16(HighPassFreqOffset(c)));
    g_HighPassSlope[c] = Taken(ValueKind::kFilterSlope, g_OutputBlock[HighPassSlopeOffset(c)]);
    g_LowPassType[c] = Taken(ValueKind::kFilterType, g_OutputBlock[LowPassTypeOffset(c)]);
    g_LowPassFreq[c] = Taken(ValueKind::kLowPassFreq, Get16(LowPassFreqOffset(c)));
    g_LowPassSlope[c] = Taken(ValueKind::kFilterSlope, g_OutputBlock[LowPassSlopeOffset(c)]);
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
    // A delay beyond the firmware's limit is no delay the console can save or type: it takes the
    // domain's replacement, 0, as it would from a settings file, and the next synchronisation sends it.
    for (int c = 0; c < kChannelCount; ++c) {
        delays[c] = 0;
        if (!CarriedByTheBlockRead(c))
            continue;
        uint8_t& levelDelay = g_OutputBlock[LevelDelayOffset(c)];
        uint8_t& delayLow = g_OutputBlock[DelayLowOffset(c)];
        const int sent = (levelDelay & 0x0F) << 8 | delayLow;
        delays[c] = Taken(ValueKind::kDelay, sent);
        if (delays[c] != sent) {
            levelDelay = static_cast<uint8_t>((levelDelay & 0xF0) | ((delays[c] >> 8) & 0x0F));
            delayLow = static_cast<uint8_t>(delays[c] & 0xFF);
        }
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

        const int sent = (levelDelay >> 4) * 128 + (levelLow & 0x7F);
        const int level = Taken(ValueKind::kChannelLevel, sent);
        if (level != sent) {
            // No level the console knows: the channel is silenced. Only the working copy is corrected,
            // the shadow keeps what the processor holds, so the next synchronisation sends OFF.
            levelLow = static_cast<uint8_t>((levelLow & 0x80) | (kMutedLevel & 0x7F));
            levelDelay = static_cast<uint8_t>((levelDelay & 0x0F) | ((kMutedLevel >> 3) & 0xF0));
        }
        g_ChannelGain[c] = level;
    }

    g_SystemVolume = Taken(ValueKind::kSystemVolume, g_OutputBlock[kSystemVolumeOffset]);
    g_OutputBlock[kSystemVolumeOffset] = static_cast<uint8_t>(g_SystemVolume);
    ForgetSavedValues();

    for (int c = 0; c < kChannelCount; ++c) {
        if (!CarriedByTheBlockRead(c))
            continue;
        for (int b = 0; b < kBandCount; ++b)
            UnpackBand(c, b);
        UnpackFilters(c);
    }
}
