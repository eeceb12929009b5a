// The input-mix matrix of the main window: one owner-drawn toggle per output channel and input source.
// A click only edits the routing mask in the model and asks for the cells that changed to be repainted;
// the skin paints a cell from the mask and the synchronisation tick carries the mask to the processor.
#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"

void CZephal_ConsoleDlg::ToggleMixSource(int channel, int bit)
{
    if (channel < 0 || channel >= kChannelCount || bit < 0 || bit >= kSourceCount)
        return;
    const int b = 1 << bit;
    g_MixMask[channel] ^= b;
    const bool on = (g_MixMask[channel] & b) != 0;

    // A bridged pair plays one signal, so the partner takes the clicked cell's new state, whatever its
    // own bit was: two clicks leave both channels as the clicked one was, never swapped.
    const int partner = channel ^ 1;
    if (*BridgeFlagOfChannel(channel) == 1) {
        if (on)
            g_MixMask[partner] |= b;
        else
            g_MixMask[partner] &= ~b;
        InvalidateControl(kMixButtonIds[partner][bit]);
    }
    InvalidateControl(kMixButtonIds[channel][bit]);
}

// Written out per channel so that each id names the handler of its own cell.
// clang-format off
#define ZEPHAL_MIX_ENTRY(n, k) \
    ON_BN_CLICKED(kMixButtonIds[n - 1][k], &CZephal_ConsoleDlg::ToggleMixSourceCh##n##Bit##k)
#define ZEPHAL_MIX_CHANNEL_ENTRIES(n)                                                          \
    ZEPHAL_MIX_ENTRY(n, 0) ZEPHAL_MIX_ENTRY(n, 1) ZEPHAL_MIX_ENTRY(n, 2) ZEPHAL_MIX_ENTRY(n, 3)   \
    ZEPHAL_MIX_ENTRY(n, 4) ZEPHAL_MIX_ENTRY(n, 5) ZEPHAL_MIX_ENTRY(n, 6) ZEPHAL_MIX_ENTRY(n, 7)   \
    ZEPHAL_MIX_ENTRY(n, 8) ZEPHAL_MIX_ENTRY(n, 9) ZEPHAL_MIX_ENTRY(n, 10) ZEPHAL_MIX_ENTRY(n, 11) \
    ZEPHAL_MIX_ENTRY(n, 12) ZEPHAL_MIX_ENTRY(n, 13) ZEPHAL_MIX_ENTRY(n, 14) ZEPHAL_MIX_ENTRY(n, 15) \
    ZEPHAL_MIX_ENTRY(n, 16) ZEPHAL_MIX_ENTRY(n, 17) ZEPHAL_MIX_ENTRY(n, 18) ZEPHAL_MIX_ENTRY(n, 19)

BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, inputMatrix)
    ZEPHAL_MIX_CHANNEL_ENTRIES(1)
    ZEPHAL_MIX_CHANNEL_ENTRIES(2)
    ZEPHAL_MIX_CHANNEL_ENTRIES(3)
    ZEPHAL_MIX_CHANNEL_ENTRIES(4)
    ZEPHAL_MIX_CHANNEL_ENTRIES(5)
    ZEPHAL_MIX_CHANNEL_ENTRIES(6)
    ZEPHAL_MIX_CHANNEL_ENTRIES(7)
    ZEPHAL_MIX_CHANNEL_ENTRIES(8)
    ZEPHAL_MIX_CHANNEL_ENTRIES(9)
    ZEPHAL_MIX_CHANNEL_ENTRIES(10)
    ZEPHAL_MIX_CHANNEL_ENTRIES(11)
    ZEPHAL_MIX_CHANNEL_ENTRIES(12)
END_MESSAGE_MAP_PART()
// clang-format on

#undef ZEPHAL_MIX_CHANNEL_ENTRIES
#undef ZEPHAL_MIX_ENTRY
