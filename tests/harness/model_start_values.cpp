// The model back to its process start values, for the tests of the model and of what shows it.
#include "tests/harness/model_start_values.h"

#include <cstring>

#include "model/device_state.h"
#include "model/parameter_model.h"

namespace zephal::test {

void ResetModelToStartValues()
{
    std::memset(g_ChannelGain, 0, sizeof g_ChannelGain);
    std::memset(g_SavedGain, 0, sizeof g_SavedGain);
    g_PhaseBits = g_MuteBits = g_SystemVolume = g_SavedSystemVolume = 0;
    std::memset(g_BandFreq, 0, sizeof g_BandFreq);
    std::memset(g_BandGain, 0, sizeof g_BandGain);
    std::memset(g_BandQ, 0, sizeof g_BandQ);
    std::memset(g_BandQIndex, 0, sizeof g_BandQIndex);
    std::memset(g_SavedBandGain, 0, sizeof g_SavedBandGain);
    for (int* a : {g_HighPassFreq, g_LowPassFreq, g_HighPassType, g_LowPassType, g_HighPassSlope,
                   g_LowPassSlope, g_MixMask, g_LinkMask, g_CurveHighPassFreq, g_CurveLowPassFreq})
        std::memset(a, 0, sizeof(int) * kChannelCount);
    std::memset(g_InputVolume, 0, sizeof g_InputVolume);
    g_HighLevelMixVolume = 0;
    g_HighLevelMixOn = 0;
    g_BridgeFlag12 = g_BridgeFlag34 = g_BridgeFlag56 = g_BridgeFlag78 = g_BridgeFlag910 = g_BridgeFlag1112 =
        0;
    g_GroupMode = g_CurChannel = 0;
    std::memset(g_CurveBandGain, 0, sizeof g_CurveBandGain);
    std::memset(g_CurveBandFreq, 0, sizeof g_CurveBandFreq);
    std::memset(g_CurveBandQ, 0, sizeof g_CurveBandQ);
    std::memset(g_OutputBlock, 0, sizeof g_OutputBlock);
    std::memset(g_OutputBlockShadow, 0, sizeof g_OutputBlockShadow);
    std::memset(g_RoutingBlock, 0, sizeof g_RoutingBlock);
    std::memset(g_RoutingBlockShadow, 0, sizeof g_RoutingBlockShadow);
    g_DelayInCm = 0;
    g_ShownAudioSource = 1;
    g_NamesRequested = 0;
    g_ModelPicked = 0;
    g_Aux34Hidden = 0;
    std::memset(g_DeviceVersion, 0, sizeof g_DeviceVersion);
    std::memset(g_MediaVersion, 0, sizeof g_MediaVersion);
    std::memset(g_ModeNames, 0, sizeof g_ModeNames);
    std::memset(g_ChannelNames, 0, sizeof g_ChannelNames);
    g_FirmwareNumber = 222222;
    g_ModelCode = 4;
    g_AudioSource = 1;
    g_CurrentMode = 0;
    g_SavedMode = 0;
    g_DeviceFlags = 0;
    g_NoSignalMute = 0;
    g_HidConnected = 0;
    g_DeviceInfoReceived = 0;
    g_MediaVersionReceived = 0;
    g_TransferProgress = 0;
    g_ReadWatchdogTicks = 0;
    g_OutputPacketAddedIndex = 0;
}

}  // namespace zephal::test
