// The model's variables with their start values, and the default routing of each processor model.
#include "model/parameter_model.h"

#include <algorithm>

#include "model/device_state.h"

int g_ChannelGain[kChannelCount];
int g_SavedGain[kChannelCount];
int g_PhaseBits;
int g_MuteBits;
int g_SystemVolume;
int g_SavedSystemVolume;

int g_BandFreq[kChannelCount][kBandCount];
int g_BandGain[kChannelCount][kBandCount];
double g_BandQ[kChannelCount][kBandCount];
int g_BandQIndex[kChannelCount][kBandCount];
int g_SavedBandGain[kChannelCount][kBandCount];

int g_HighPassFreq[kChannelCount];
int g_LowPassFreq[kChannelCount];
int g_HighPassType[kChannelCount];
int g_LowPassType[kChannelCount];
int g_HighPassSlope[kChannelCount];
int g_LowPassSlope[kChannelCount];

int g_MixMask[kChannelCount];
int g_InputVolume[kChannelCount][kSourceCount];
int g_HighLevelMixVolume;
BYTE g_HighLevelMixOn;

int g_LinkMask[kChannelCount];
int g_BridgeFlag12;
int g_BridgeFlag34;
int g_BridgeFlag56;
int g_BridgeFlag78;
int g_BridgeFlag910;
int g_BridgeFlag1112;
int g_GroupMode;
int g_CurChannel;

int g_CurveBandGain[kChannelCount][kBandCount];
int g_CurveBandFreq[kChannelCount][kBandCount];
double g_CurveBandQ[kChannelCount][kBandCount];
int g_CurveHighPassFreq[kChannelCount];
int g_CurveLowPassFreq[kChannelCount];

uint8_t g_OutputBlock[OUTPUT_BLOCK_SIZE];
uint8_t g_OutputBlockShadow[OUTPUT_BLOCK_SIZE];
uint8_t g_RoutingBlock[ROUTING_BLOCK_SIZE];
uint8_t g_RoutingBlockShadow[ROUTING_BLOCK_SIZE];

int g_DelayInCm;
int g_ShownAudioSource = 1;
int g_NamesRequested;
BYTE g_ModelPicked;
BYTE g_Aux34Hidden;

int* BridgeFlagOfChannel(int channel)
{
    static int* const flags[6] = {&g_BridgeFlag12, &g_BridgeFlag34,  &g_BridgeFlag56,
                                  &g_BridgeFlag78, &g_BridgeFlag910, &g_BridgeFlag1112};
    if (!IsChannelIndex(channel))
        return nullptr;
    return flags[channel / 2];
}

void StoreEditedChannelGain(int channel, int level)
{
    if (!IsChannelIndex(channel))
        return;
    if (level == kMutedLevel && g_ChannelGain[channel] != kMutedLevel)
        g_SavedGain[channel] = g_ChannelGain[channel];
    g_ChannelGain[channel] = level;
}

void StoreEditedSystemVolume(int volume)
{
    if (volume == kMutedVolume && g_SystemVolume != kMutedVolume)
        g_SavedSystemVolume = g_SystemVolume;
    g_SystemVolume = volume;
}

void ForgetSavedValues()
{
    for (int c = 0; c < kChannelCount; ++c) {
        g_SavedGain[c] = kMutedLevel;
        for (int b = 0; b < kBandCount; ++b)
            g_SavedBandGain[c][b] = kFlatGainCode;
    }
    g_SavedSystemVolume = kMutedVolume;
}

namespace {

using MaskRow = int[kChannelCount];

// Routing of the reset, by model code 1..9; models 1 and 2 have a second row for processors without
// AUX-3/AUX-4.
constexpr MaskRow kResetMasks[9] = {
    {0x00541, 0x00A82, 0x04504, 0x08A08, 0x00550, 0x00AA0, 0x04501, 0x08A02, 0, 0, 0, 0},
    {0x00541, 0x00A82, 0x04504, 0x08A08, 0x00550, 0x00AA0, 0x05500, 0x0AA00, 0x00541, 0x00A82, 0x04504,
     0x08A08},
    {0x00541, 0x00A82, 0x00544, 0x00A88, 0x00550, 0x00AA0, 0x01540, 0x02A80, 0x10540, 0x20A80, 0, 0},
    {0x00541, 0x00A82, 0x00544, 0x00A88, 0x00550, 0x00AA0, 0x00541, 0x00A82, 0x00544, 0x00A88, 0, 0},
    {0x00541, 0x00A82, 0x00544, 0x00A88, 0x00541, 0x00A82, 0x00544, 0x00A88, 0, 0, 0, 0},
    {0x00541, 0x00A82, 0x04504, 0x08A08, 0x00550, 0x00AA0, 0x05500, 0x0AA00, 0, 0, 0, 0},
    {0x00541, 0x00A82, 0x00541, 0x00A82, 0x00541, 0x00A82, 0x00541, 0x00A82, 0x00541, 0x00A82, 0, 0},
    {0x00541, 0x00A82, 0x00544, 0x00A88, 0x00550, 0x00AA0, 0x01540, 0x02A80, 0x10540, 0x20A80, 0x00541,
     0x00A82},
    {0x00541, 0x00A82, 0x04504, 0x08A08, 0x00550, 0x00AA0, 0x05500, 0x0AA00, 0x10540, 0x20A80, 0x44500,
     0x88A00},
};
constexpr MaskRow kModel1NoAux34 = {0x00541, 0x00A82, 0x00544, 0x00A88, 0x00550, 0x00AA0,
                                    0x00541, 0x00A82, 0,       0,       0,       0};
constexpr MaskRow kModel2NoAux34 = {0x00541, 0x00A82, 0x00544, 0x00A88, 0x00550, 0x00AA0,
                                    0x01540, 0x02A80, 0x00541, 0x00A82, 0x00544, 0x00A88};
// The two rows where a model confirmed in the picker differs from the reset.
constexpr MaskRow kPickerModel4WithAux34 = {0x00541, 0x00A82, 0x04504, 0x08A08, 0x00550, 0x00AA0,
                                            0x04501, 0x08A02, 0x00544, 0x00A88, 0,       0};
constexpr MaskRow kPickerModel6NoAux34 = {0x00541, 0x00A82, 0x00544, 0x00A88, 0x00550, 0x00AA0,
                                          0x01540, 0x02A80, 0,       0,       0,       0};

}  // namespace

bool DefaultMixMasks(int modelCode, bool aux34Hidden, bool forPicker, int masks[kChannelCount])
{
    if (modelCode < 1 || modelCode > 9)
        return false;
    const int* row = kResetMasks[modelCode - 1];
    if (modelCode == 1 && aux34Hidden)
        row = kModel1NoAux34;
    else if (modelCode == 2 && aux34Hidden)
        row = kModel2NoAux34;
    else if (forPicker && modelCode == 4 && !aux34Hidden)
        row = kPickerModel4WithAux34;
    else if (forPicker && modelCode == 6 && aux34Hidden)
        row = kPickerModel6NoAux34;
    std::copy(row, row + kChannelCount, masks);
    return true;
}

void ApplyDefaultMixMasks(bool forPicker)
{
    DefaultMixMasks(g_ModelCode.load(), g_Aux34Hidden != 0, forPicker, g_MixMask);
}

void ApplyModelDefaultMixMasks() { ApplyDefaultMixMasks(true); }
