// Wire constants of the device link as the processor sees them, and the little arithmetic both
// directions share. Kept beside each other so a frame in a transcript can be read against one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zephal::sim {

// Console -> processor
constexpr uint8_t kCmdGetDeviceInfo = 0x01;
constexpr uint8_t kCmdStoreMode = 0x0D;
constexpr uint8_t kCmdReadDevice = 0x0F;
constexpr uint8_t kCmdSetAudioSource = 0x10;
constexpr uint8_t kCmdWriteOutputBlock = 0x11;
constexpr uint8_t kCmdSetModeName = 0x12;
constexpr uint8_t kCmdGetRoutingBlock = 0x13;
constexpr uint8_t kCmdEnterUpgrade = 0x14;
constexpr uint8_t kCmdWriteRoutingBlock = 0x16;
constexpr uint8_t kCmdFactoryReset = 0x17;
constexpr uint8_t kCmdSetChannelName = 0x19;
constexpr uint8_t kCmdGetChannelNames = 0x1A;
constexpr uint8_t kCmdSetNoSignalMute = 0x1B;
constexpr uint8_t kCmdFirmwareStart = 0xFC;
constexpr uint8_t kCmdFirmwareBlock = 0xFD;
constexpr uint8_t kCmdFirmwareTrailer = 0xFE;
constexpr uint8_t kCmdFirmwareDone = 0xFF;

constexpr uint8_t kInfoTag = 0x13;
constexpr uint8_t kReadTag = 0x63;
constexpr uint8_t kModeCurrent = 0xFF;

// Processor -> console
constexpr uint8_t kReplyDeviceInfo = 1;
constexpr uint8_t kReplyMediaVersion = 2;
constexpr uint8_t kReplyOutputPacket = 4;
constexpr uint8_t kReplySaveDone = 10;
constexpr uint8_t kReplyModeName = 13;
constexpr uint8_t kReplyRoutingPacket = 14;
constexpr uint8_t kReplyChannelName = 15;
constexpr uint8_t kReplyUpgradeReady = 254;
constexpr uint8_t kReplyFirmwareRequest = 255;

// Framing
constexpr uint8_t kNetTxSync = 0x5A;  // console -> processor
constexpr uint8_t kNetRxSync = 0xA5;  // processor -> console
constexpr int kNetMaxCommandPayload = 131;
constexpr int kMaxReplyPayload = 62;
constexpr int kHidReportSize = 65;
constexpr int kHidMaxPayload = 62;
constexpr uint8_t kNetFirmwareLengthMark = 0xFF;
constexpr int kNetFirmwareFrameSize = 518;
constexpr int kNetFirmwarePayload = 515;  // FD hi lo + 512 image bytes
constexpr int kFirmwareBlockHid = 56;
constexpr int kFirmwareBlockNet = 512;

// Blocks
constexpr int kOutputBlockSize = 3163;
constexpr int kOutputBlockSizeShort = 1579;
constexpr int kOutputPacketSize = 32;
constexpr int kRoutingBlockSize = 405;
constexpr int kRoutingPacketSize = 56;
constexpr int kRoutingPacketCount = 8;
constexpr int kModeCount = 8;
constexpr int kChannelCount = 12;
constexpr int kNameSize = 20;
constexpr int kVersionSize = 14;
constexpr int kMediaVersionSize = 11;
constexpr int kMaxChunk = 58;

// Firmware dates below this make a model-1 processor hold the short output block.
constexpr int kShortBlockFirmwareLimit = 190821;

inline uint8_t Sum8(std::span<const uint8_t> bytes)
{
    unsigned s = 0;
    for (uint8_t b : bytes) s += b;
    return static_cast<uint8_t>(s & 0xFF);
}

// A reply as the processor frames it on each link.
std::vector<uint8_t> EncodeNetReply(std::span<const uint8_t> payload);
std::vector<uint8_t> EncodeHidReport(std::span<const uint8_t> payload);

// The model code the console derives from characters 0..2 of the version string; `previous` is kept
// for an unknown second character after 'C', as the console does.
int DecodeModelCode(const char* version14, int previous);
// Characters 6..11 read as a decimal number the way strtol would (leading blanks and sign allowed,
// stops at the first non-digit).
long DecodeFirmwareNumber(const char* version14);

}  // namespace zephal::sim
