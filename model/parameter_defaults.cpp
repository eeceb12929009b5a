// The model's defaults: the reset of every parameter and the flat equaliser.
#include "model/parameter_defaults.h"

#include "model/parameter_model.h"

void ResetOutputChannel(int channel)
{
    if (!IsChannelIndex(channel))
        return;
    const int c = channel;
    g_ChannelGain[c] = 0;
    g_PhaseBits &= ~(1 << c);
    for (int b = 0; b < kBandCount; ++b) {
        g_BandGain[c][b] = kFlatGainCode;
        g_BandFreq[c][b] = kEqFreqTable[b];
        g_BandQ[c][b] = kDefaultQ;
        g_BandQIndex[c][b] = kDefaultQIndex;
    }
    g_HighPassSlope[c] = g_LowPassSlope[c] = kSlopeOff;
    g_HighPassType[c] = g_LowPassType[c] = 0;
    g_HighPassFreq[c] = kMinFreq;
    g_LowPassFreq[c] = kMaxFreq;
}

void ResetParametersToDefaults()
{
    g_HighLevelMixVolume = 0;
    g_CurChannel = 0;

    // Every mute goes, the bits beyond the channels' and the system's included.
    g_MuteBits = 0;
    g_PhaseBits = 0;
    g_SystemVolume = 0;
    ForgetSavedValues();
    for (int c = 0; c < kChannelCount; ++c) {
        ResetOutputChannel(c);
        for (int b = 0; b < kBandCount; ++b) {
            g_CurveBandGain[c][b] = kFlatGainCode;
            g_CurveBandFreq[c][b] = kEqFreqTable[b];
            g_CurveBandQ[c][b] = kDefaultQ;
        }
        g_CurveHighPassFreq[c] = kMinFreq;
        g_CurveLowPassFreq[c] = kMaxFreq;
    }

    ApplyDefaultMixMasks(false);
    for (int c = 0; c < kChannelCount; ++c) {
        for (int k = 0; k < kSourceCount; ++k)
            g_InputVolume[c][k] = 0;
    }
}

int FlattenAllBands()
{
    int changedCurrent = 0;
    for (int b = 0; b < kBandCount; ++b) {
        for (int c = 0; c < kChannelCount; ++c) {
            g_SavedBandGain[c][b] = kFlatGainCode;
            bool changed = false;
            if (g_BandGain[c][b] != kFlatGainCode) {
                g_BandGain[c][b] = kFlatGainCode;
                changed = true;
            }
            if (g_BandFreq[c][b] != kEqFreqTable[b]) {
                g_BandFreq[c][b] = kEqFreqTable[b];
                changed = true;
            }
            if (g_BandQ[c][b] != kDefaultQ) {
                g_BandQ[c][b] = kDefaultQ;
                changed = true;
            }
            if (changed && c == g_CurChannel)
                changedCurrent = 1;
        }
    }
    return changedCurrent;
}
