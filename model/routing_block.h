// The routing block: the processor's byte image of which inputs feed each output channel and at what
// level, the high-level mix switch and volume, the link groups, the bridged pairs and the curves the
// response display shows. Multi-byte fields are big-endian. The levels of a channel's first sixteen
// inputs and of Hi.9..Hi.12 lie in two separate tables (the second was appended later).
// The packer is a member of the main window (PackRoutingBlock: it asks the response display for its
// curve selection); the load is the window's handler of the block-complete message.
#pragma once

#include "model/parameter_model.h"

// The input-level index (second index of g_InputVolume) of a routing-mask bit value 1 << k, k 0..19; -1
// for any other value (0, several bits, a bit above 19), which the input-level functions then ignore.
int MixBitToSourceIndex(int bitValue);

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

static_assert(InputLevelOffset(kChannelCount - 1, kFirstTableSources - 1) == 241);
static_assert(InputLevelOffset(kChannelCount - 1, kSourceCount - 1) == 388);
static_assert(LinkMaskOffset(kChannelCount - 1) + 2 == 330);

}  // namespace routing_block
