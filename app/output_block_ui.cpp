// The output block in the main window: the packer fed from the delay fields, and the load that puts the
// block just read into the model and onto the controls and then goes on with the read.
#include "model/messages.h"
#include "app/zephal_consoledlg.h"
#include "link/link_state.h"
#include "model/output_block.h"

void CZephal_ConsoleDlg::PackOutputBlock()
{
    int delays[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c)
        delays[c] = DelayField(c)->GetDelay();
    ::PackOutputBlock(delays);
}

LRESULT CZephal_ConsoleDlg::OnOutputBlockRead(WPARAM, LPARAM)
{
    KillTimer(TIMER_READ_WATCHDOG);

    int delays[kChannelCount];
    UnpackOutputBlock(delays);
    for (int c = 0; c < kChannelCount; ++c)
        DelayField(c)->SetDelay(delays[c]);
    // Every channel's model is loaded; only the channel being edited has its band fields on screen.
    ShowAllChannelStrips();

    // The routing block is requested here (RequestRoutingBlock); its load starts the synchronisation.
    // The channel names are requested here once per read (RequestChannelNames), guarded by the flag
    // that the timer loop clears whenever it starts or repeats a read.
    RequestRoutingBlock();
    if (g_NamesRequested == 0) {
        RequestChannelNames();
        g_NamesRequested = 1;
    }
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, outputBlock)
    ON_MESSAGE(WM_OUTPUT_BLOCK_READ, &CZephal_ConsoleDlg::OnOutputBlockRead)
END_MESSAGE_MAP_PART()
// clang-format on
