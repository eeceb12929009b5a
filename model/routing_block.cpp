// The routing block's packer and unpacker, and the input-level index of a routing-mask bit.
#include "model/routing_block.h"

using namespace routing_block;

int MixBitToSourceIndex(int bitValue)
{
    // Input-level index of routing-mask bit k.
    static constexpr int kLevelIndexOfBit[kSourceCount] = {0,  1,  2, 3, 4,  5,  8,  9,  12, 13,
                                                           14, 15, 6, 7, 10, 11, 16, 17, 18, 19};
    for (int k = 0; k < kSourceCount; ++k) {
        if (bitValue == 1 << k)
            return kLevelIndexOfBit[k];
    }
    // Whatever is not one source answers with Hi.1's index; callers that must not touch Hi.1 for such a
    // value test it with IsSourceBit first.
    return 0;
}

bool IsSourceBit(int bitValue)
{
    return bitValue > 0 && bitValue < (1 << kSourceCount) && (bitValue & (bitValue - 1)) == 0;
}

void PackRoutingBlock(int curveMask)
{
    for (int c = 0; c < kChannelCount; ++c) {
        const int mask = g_MixMask[c];
        g_RoutingBlock[MixMaskOffset(c)] = static_cast<uint8_t>((mask >> 16) & 0xFF);
        g_RoutingBlock[MixMaskOffset(c) + 1] = static_cast<uint8_t>((mask >> 8) & 0xFF);
        g_RoutingBlock[MixMaskOffset(c) + 2] = static_cast<uint8_t>(mask & 0xFF);
    }

    // A volume out of range leaves the byte, mix bit included, as it was.
    if (g_HighLevelMixVolume <= kMutedVolume)
        g_RoutingBlock[kMixOffset] = static_cast<uint8_t>(g_HighLevelMixVolume & 0xFF);
    if (g_HighLevelMixOn == 1)
        g_RoutingBlock[kMixOffset] |= kMixOnBit;

    for (int c = 0; c < kChannelCount; ++c) {
        for (int s = 0; s < kSourceCount; ++s)
            g_RoutingBlock[InputLevelOffset(c, s)] = static_cast<uint8_t>(g_InputVolume[c][s] & 0xFF);
        g_RoutingBlock[LinkMaskOffset(c)] = static_cast<uint8_t>((g_LinkMask[c] >> 8) & 0xFF);
        g_RoutingBlock[LinkMaskOffset(c) + 1] = static_cast<uint8_t>(g_LinkMask[c] & 0xFF);
    }

    g_RoutingBlock[kCurveMaskOffset] = static_cast<uint8_t>((curveMask >> 8) & 0xFF);
    g_RoutingBlock[kCurveMaskOffset + 1] = static_cast<uint8_t>(curveMask & 0xFF);

    uint8_t bits = 0;
    for (int pair = 0; pair < kChannelCount / 2; ++pair) {
        if (*BridgeFlagOfChannel(2 * pair) == 1)
            bits |= static_cast<uint8_t>(1 << pair);
    }
    g_RoutingBlock[kBridgeBitsOffset] = bits;
}

RoutingBlockChanges UnpackRoutingBlock()
{
    RoutingBlockChanges changes;
    // Masks are stored with every bit the processor sent, beyond CH12's sources included.
    for (int c = 0; c < kChannelCount; ++c) {
        const int at = MixMaskOffset(c);
        const int mask = g_RoutingBlock[at] << 16 | g_RoutingBlock[at + 1] << 8 | g_RoutingBlock[at + 2];
        if (mask != g_MixMask[c]) {
            g_MixMask[c] = mask;
            changes.mixMasks |= 1 << c;
        }
    }

    const uint8_t mix = g_RoutingBlock[kMixOffset];
    const BYTE mixOn = (mix & kMixOnBit) ? 1 : 0;
    if (mixOn != g_HighLevelMixOn) {
        g_HighLevelMixOn = mixOn;
        changes.mixOn = true;
    }
    g_HighLevelMixVolume = mix & kMixVolumeBits;

    for (int c = 0; c < kChannelCount; ++c) {
        for (int s = 0; s < kSourceCount; ++s)
            g_InputVolume[c][s] = g_RoutingBlock[InputLevelOffset(c, s)];
        const int link = g_RoutingBlock[LinkMaskOffset(c)] << 8 | g_RoutingBlock[LinkMaskOffset(c) + 1];
        if (link != g_LinkMask[c]) {
            g_LinkMask[c] = link;
            changes.linkMasks = true;
        }
    }
    return changes;
}
