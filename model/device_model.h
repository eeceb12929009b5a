// The processor model and firmware number, read from the version string the processor reports, and the
// one thing the console derives from them: the size of the output block the processor works with.
#pragma once

#include "model/device_state.h"

// Model-1 firmware dated before this one still works with the short output block.
inline constexpr int kFullOutputBlockFirmware = 190821;

// Derives g_ModelCode and g_FirmwareNumber from a copy of the version string; returns the firmware
// number.
int DecodeDeviceModel(const char (&version)[sizeof g_DeviceVersion]);
// The same from g_DeviceVersion, copied under the device link's lock (defined beside the link, in
// app/device_version.cpp, so that the model stays free of the link's state).
int DecodeDeviceModel();

// The output block's size for the processor that answered: the short block of old model-1 firmware.
int GetOutputBlockSize();
