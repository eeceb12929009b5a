// The crossover controls of the channel being edited: filter type, slope and the two corner frequencies.
#include "app/zephal_consoledlg.h"

void CZephal_ConsoleDlg::OnSelchangeHighPassType()
{
}

void CZephal_ConsoleDlg::OnSelchangeHighPassSlope()
{
}

void CZephal_ConsoleDlg::OnSelchangeLowPassType()
{
}

void CZephal_ConsoleDlg::OnSelchangeLowPassSlope()
{
}
