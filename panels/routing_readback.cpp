// The routing read-back: the end of every read of the processor's setting. The routing, the high-level
// mix and the link groups are taken from the block just read; the curve selection and the bridge flags
// stay the console's own, so the first synchronisation tick writes them back to the processor.
#include "app/control_ids.h"
#include "app/messages.h"
#include "app/resource.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"
#include "model/routing_block.h"

using namespace routing_block;

namespace {

constexpr UINT kParamSyncPeriodMs = 100;

}  // namespace

LRESULT CZephal_ConsoleDlg::OnRoutingBlockRead(WPARAM, LPARAM)
{
    // Masks are stored with every bit the processor sent, beyond CH12's sources included.
    for (int c = 0; c < kChannelCount; ++c) {
        const int at = MixMaskOffset(c);
        const int mask = g_RoutingBlock[at] << 16 | g_RoutingBlock[at + 1] << 8 | g_RoutingBlock[at + 2];
        if (mask == g_MixMask[c])
            continue;
        g_MixMask[c] = mask;
        for (int k = 0; k < kSourceCount; ++k)
            InvalidateControl(kMixButtonIds[c][k]);
    }

    const uint8_t mix = g_RoutingBlock[kMixOffset];
    const BYTE mixOn = (mix & kMixOnBit) ? 1 : 0;
    if (mixOn != g_HighLevelMixOn) {
        g_HighLevelMixOn = mixOn;
        InvalidateControl(IDC_HIGH_LEVEL_MIX);
    }
    g_HighLevelMixVolume = mix & kMixVolumeBits;

    for (int c = 0; c < kChannelCount; ++c) {
        for (int s = 0; s < kSourceCount; ++s)
            g_InputVolume[c][s] = g_RoutingBlock[InputLevelOffset(c, s)];
        g_LinkMask[c] = g_RoutingBlock[LinkMaskOffset(c)] << 8 | g_RoutingBlock[LinkMaskOffset(c) + 1];
    }

    RedrawLinkButtons();
    SetTimer(TIMER_PARAM_SYNC, kParamSyncPeriodMs, nullptr);
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, routingReadback)
    ON_MESSAGE(WM_ROUTING_BLOCK_READ, &CZephal_ConsoleDlg::OnRoutingBlockRead)
END_MESSAGE_MAP_PART()
// clang-format on
