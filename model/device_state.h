// What the processor reports about itself, written by the device link's reply threads while the
// user-interface thread reads it. Scalars are atomics; the version strings and the name tables are
// plain bytes that the device link guards with its own lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "model/parameter_model.h"

// Characters 0..5 the model, 6..11 the firmware date yymmdd; not NUL-terminated.
extern char g_DeviceVersion[14];
extern char g_MediaVersion[11];
// Names in the ANSI code page, zero padded, terminated only when shorter than 20 bytes.
extern char g_ModeNames[kModeCount][kNameBytes];
extern char g_ChannelNames[kChannelCount][kNameBytes];

extern std::atomic<int> g_FirmwareNumber;  // yymmdd as a number; starts at 222222
extern std::atomic<int> g_ModelCode;       // 1..9; starts at 4
extern std::atomic<int> g_AudioSource;     // 1 high level, 2 low, 3 BT, 4 analog BT/AUX2, 5 optical, 6 AUX1&2, 9 USB
extern std::atomic<int> g_CurrentMode;     // 0..7
extern std::atomic<int> g_SavedMode;       // 0..7
extern std::atomic<uint8_t> g_DeviceFlags;  // bit 0 no-signal mute on, bit 6 AUX-3/AUX-4 absent
extern std::atomic<uint8_t> g_NoSignalMute;

// Connection progress.
extern std::atomic<int> g_HidConnected;
extern std::atomic<uint8_t> g_DeviceInfoReceived;
extern std::atomic<uint8_t> g_MediaVersionReceived;
extern std::atomic<uint64_t> g_TransferProgress;  // per mille of the running read or transfer
extern std::atomic<int> g_ReadWatchdogTicks;
// Set by the link with an output packet that added an index the running read did not hold yet; the timer
// loop takes it with g_ReadWatchdogTicks. Packets held already take the read no further.
extern std::atomic<uint8_t> g_OutputPacketAddedIndex;

// The delay limit of the processor's firmware: 599 samples before 211118, 960 from then on.
int MaxDelaySamples();
