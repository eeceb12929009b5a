// What the processor stores: both parameter blocks per sound mode, the mode and channel names, the
// version strings and the status it reports in every device-information reply.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sim/protocol.h"

namespace zephal::sim {

using OutputBlock = std::array<uint8_t, kOutputBlockSize>;
using RoutingBlock = std::array<uint8_t, kRoutingBlockSize>;
using Name = std::array<uint8_t, kNameSize>;

struct DeviceState {
    // The live blocks (what the processor plays now) and the stored ones per sound mode.
    OutputBlock output{};
    RoutingBlock routing{};
    std::array<OutputBlock, kModeCount> storedOutput{};
    std::array<RoutingBlock, kModeCount> storedRouting{};
    std::array<Name, kModeCount> modeNames{};
    std::array<Name, kChannelCount> channelNames{};

    std::array<char, kVersionSize> version{};
    std::array<char, kMediaVersionSize> mediaVersion{};
    uint8_t currentMode = 0;
    uint8_t savedMode = 0;
    uint8_t audioSource = 1;
    bool noSignalMute = false;
    bool aux34Absent = false;

    uint8_t flags() const { return static_cast<uint8_t>((noSignalMute ? 0x01 : 0) | (aux34Absent ? 0x40 : 0)); }
    int modelCode() const { return DecodeModelCode(version.data(), 2); }
    long firmwareNumber() const { return DecodeFirmwareNumber(version.data()); }
    // Old model-1 firmware holds only the first 1579 bytes of the output block.
    int outputReadSize() const
    {
        return modelCode() == 1 && firmwareNumber() < kShortBlockFirmwareLimit ? kOutputBlockSizeShort
                                                                               : kOutputBlockSize;
    }
};

// A version string the console decodes to `modelCode` (1..9) with the six-digit `firmwareDate`.
// Throws std::invalid_argument for a code outside 1..9 or a date that is not six digits.
std::string VersionForModel(int modelCode, const std::string& firmwareDate);

Name MakeName(const std::string& text);
std::string NameText(const Name& name);

// Factory content: each mode gets its own recognisable blocks so a recall can be told apart.
OutputBlock FactoryOutputBlock(int mode);
RoutingBlock FactoryRoutingBlock(int mode);
void FactoryReset(DeviceState& state);

}  // namespace zephal::sim
