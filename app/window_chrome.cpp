// The borderless main window's own frame: its painting, dragging, colours, minimise and close buttons and
// the About box.
#include "app/zephal_consoledlg.h"

void CZephal_ConsoleDlg::OnAbout()
{
}
