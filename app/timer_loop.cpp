// The main window's timer loop: keep-alive and the full read with its watchdog, the synchronisation tick
// that writes every model change to the processor, the two-way display tick and the status tick.
#include "app/messages.h"
#include "app/zephal_consoledlg.h"

void CZephal_ConsoleDlg::StopParamSync()
{
    KillTimer(TIMER_PARAM_SYNC);
}

LRESULT CZephal_ConsoleDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CDialogEx::WindowProc(message, wParam, lParam);
}
