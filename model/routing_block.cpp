// The routing block's packer and unpacker, and the input-level index of a routing-mask bit.
#include "model/routing_block.h"

#include <algorithm>

#include "model/device_state.h"
#include "model/value_domains.h"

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
    // Every value takes its domain as it comes in (value_domains.h): a mask with a bit beyond the twenty
    // sources routes nothing, a level or mix volume beyond 60 is OFF, and the link masks form groups the
    // link buttons can work on. The next synchronisation writes what was replaced back to the processor.
    for (int c = 0; c < kChannelCount; ++c) {
        const int at = MixMaskOffset(c);
        const int sent = g_RoutingBlock[at] << 16 | g_RoutingBlock[at + 1] << 8 | g_RoutingBlock[at + 2];
        const int mask = IntoDomain(ValueKind::kMixMask, sent, 0);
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
    g_HighLevelMixVolume = IntoDomain(ValueKind::kMixVolume, mix & kMixVolumeBits, 0);

    int links[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c) {
        for (int s = 0; s < kSourceCount; ++s)
            g_InputVolume[c][s] =
                IntoDomain(ValueKind::kInputLevel, g_RoutingBlock[InputLevelOffset(c, s)], 0);
        links[c] = g_RoutingBlock[LinkMaskOffset(c)] << 8 | g_RoutingBlock[LinkMaskOffset(c) + 1];
    }
    // Firmware without link groups has none, and a settings file loads none for it: the read takes none
    // either.
    if (g_FirmwareNumber.load() < kFirstFirmwareWithCoupling)
        std::fill(links, links + kChannelCount, 0);
    NormaliseLinkMasks(links);
    for (int c = 0; c < kChannelCount; ++c) {
        if (links[c] != g_LinkMask[c]) {
            g_LinkMask[c] = links[c];
            changes.linkMasks = true;
        }
    }
    return changes;
}
