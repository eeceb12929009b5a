// The routing block's packer in the main window: the curve selection comes from the response display.
#include "app/zephal_consoledlg.h"
#include "model/routing_block.h"

void CZephal_ConsoleDlg::PackRoutingBlock()
{
    ::PackRoutingBlock(m_spectrum.GetChannelMask());
}
