// PEQ or GEQ: in GEQ mode the band frequencies and Q values are fixed and only gains are edited.
#include "app/zephal_consoledlg.h"

void CZephal_ConsoleDlg::ApplyEqPanelMode()
{
}
