#include "model/device_state.h"

#include "model/value_domains.h"

char g_DeviceVersion[14];
char g_MediaVersion[11];
char g_ModeNames[kModeCount][kNameBytes];
char g_ChannelNames[kChannelCount][kNameBytes];

std::atomic<int> g_FirmwareNumber{222222};
std::atomic<int> g_ModelCode{4};
std::atomic<int> g_AudioSource{1};
std::atomic<int> g_CurrentMode{0};
std::atomic<int> g_SavedMode{0};
std::atomic<uint8_t> g_DeviceFlags{0};
std::atomic<uint8_t> g_NoSignalMute{0};

std::atomic<int> g_HidConnected{0};
std::atomic<uint8_t> g_DeviceInfoReceived{0};
std::atomic<uint8_t> g_MediaVersionReceived{0};
std::atomic<uint64_t> g_TransferProgress{0};
std::atomic<int> g_ReadWatchdogTicks{0};
std::atomic<uint8_t> g_OutputPacketAddedIndex{0};

int MaxDelaySamples()
{
    return DelayLimitOf(g_FirmwareNumber.load());
}
