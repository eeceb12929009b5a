// The routing block: the processor's byte image of which inputs feed each output channel and at what
// level, the high-level mix switch and volume, the link groups, the bridged pairs and the curves the
// response display shows. Multi-byte fields are big-endian. The levels of a channel's first sixteen
// inputs and of Hi.9..Hi.12 lie in two separate tables (the second was appended later).
// The curve selection lives in the response display, so the packer takes it; the main window's
// PackRoutingBlock (app/routing_block_ui.cpp) asks the display, and its routing read-back
// (panels/routing_readback.cpp) unpacks the block and repaints what changed.
#pragma once

#include "model/parameter_model.h"
#include "model/value_domains.h"

// The input-level index (second index of g_InputVolume) of a routing-mask bit value 1 << k, k 0..19; 0 (the
// index of Hi.1) for any other value (0, several bits, a bit above 19).
int MixBitToSourceIndex(int bitValue);
// Whether `bitValue` is exactly one routing-mask bit 1 << k, k 0..19: the input-level functions check this
// before they index, so that no other value ever reaches Hi.1's level.
bool IsSourceBit(int bitValue);

namespace routing_block {

inline constexpr int kMixOffset = 48;  // bit 7 mix on, bits 6..0 mix volume
inline constexpr int kMixOnBit = 0x80;
inline constexpr int kMixVolumeBits = 0x7F;
inline constexpr int kCurveMaskOffset = 338;   // 2 bytes
inline constexpr int kBridgeBitsOffset = 340;  // bit n: pair n (CH1+CH2 .. CH11+CH12) bridged
inline constexpr int kFirstTableSources = 16;  // input-level indexes 0..15 in the first table

// 24-bit routing mask of channel c.
constexpr int MixMaskOffset(int channel)
{
    return 3 * channel;
}
// Input level of input-level index s (0..19) in channel c.
constexpr int InputLevelOffset(int channel, int source)
{
    return source < kFirstTableSources ? 50 + 16 * channel + source
                                       : 341 + 4 * channel + (source - kFirstTableSources);
}
// 16-bit link mask of channel c.
constexpr int LinkMaskOffset(int channel)
{
    return 306 + 2 * channel;
}

// The values the block carries and the width of their fields.
inline constexpr BlockField kFields[] = {
    {ValueKind::kMixMask, 24},  {ValueKind::kMixVolume, 7},  {ValueKind::kInputLevel, 8},
    {ValueKind::kLinkMask, 16}, {ValueKind::kBridgeBits, 8}, {ValueKind::kDisplayMask, 16},
};

static_assert(InputLevelOffset(kChannelCount - 1, kFirstTableSources - 1) == 241);
static_assert(InputLevelOffset(kChannelCount - 1, kSourceCount - 1) == 388);
static_assert(LinkMaskOffset(kChannelCount - 1) + 2 == 330);

}  // namespace routing_block

// Rebuilds g_RoutingBlock from the model, the curve selection (bit c: channel c's curve shown) and the
// bridge flags. Nothing is clamped (every door keeps the model in its domains), except that a mix volume
// above 60 leaves byte 48 as it was (its mix bit then only added); the bytes the console does not own keep
// what they hold.
void PackRoutingBlock(int curveMask);

// What an unpack changed that a window shows.
struct RoutingBlockChanges {
    int mixMasks = 0;    // bit c: channel c's routing mask differs from what it was
    bool mixOn = false;  // the high-level mix switch flipped
    bool linkMasks = false;  // a channel's link mask differs from what it was
};

// Loads the routing masks, the high-level mix switch and volume, the input levels and the link masks from
// g_RoutingBlock, each into its domain (value_domains.h): a value outside takes what the domain gives
// instead, which the next synchronisation then writes back to the processor. Firmware before
// kFirstFirmwareWithCoupling gives no link groups. The curve selection and the bridge bits are not taken: the
// console keeps its own, and the next synchronisation writes them to the processor.
RoutingBlockChanges UnpackRoutingBlock();
