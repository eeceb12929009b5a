// The routing read-back, the end of every read of the processor's setting, and the high-level mix volume
// the settings dialog edits. The routing, the high-level mix and the link groups are taken from the block
// just read; the curve selection and the bridge flags stay the console's own, so the first
// synchronisation tick writes them back to the processor.
#include <climits>

#include "app/control_ids.h"
#include "app/resource.h"
#include "app/zephal_consoledlg.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "model/routing_block.h"
#include "model/value_domains.h"

LRESULT CZephal_ConsoleDlg::OnRoutingBlockRead(WPARAM, LPARAM)
{
    const RoutingBlockChanges changes = UnpackRoutingBlock();
    for (int c = 0; c < kChannelCount; ++c) {
        if ((changes.mixMasks & (1 << c)) == 0)
            continue;
        for (int k = 0; k < kSourceCount; ++k)
            InvalidateControl(kMixButtonIds[c][k]);
    }
    if (changes.mixOn)
        InvalidateControl(IDC_HIGH_LEVEL_MIX);

    RedrawLinkButtons();
    // A channel button is lit with every channel linked to the edited one: new groups change which.
    if (changes.linkMasks)
        RedrawChannelButtons();
    StartParamSync();
    return 0;
}

// The settings dialog's mix-volume field: stored in its domain (a volume beyond 60 is OFF); no control of
// the main window shows it, and the next synchronisation tick carries it to the processor.
LRESULT CZephal_ConsoleDlg::OnMixVolumeChanged(WPARAM volume, LPARAM)
{
    const int reported = volume <= static_cast<WPARAM>(INT_MAX) ? static_cast<int>(volume) : -1;
    g_HighLevelMixVolume = IntoDomain(ValueKind::kMixVolume, reported, 0);
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, routingReadback)
    ON_MESSAGE(WM_ROUTING_BLOCK_READ, &CZephal_ConsoleDlg::OnRoutingBlockRead)
    ON_MESSAGE(WM_MIX_VOLUME_CHANGED, &CZephal_ConsoleDlg::OnMixVolumeChanged)
END_MESSAGE_MAP_PART()
// clang-format on
