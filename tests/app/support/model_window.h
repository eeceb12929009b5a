// The main window as the tests of what shows the model need it.
#pragma once

class CZephal_ConsoleDlg;

namespace zephal::test {

// Channel levels 0..600, system volume 0..60, band gains 0..300, as the window's control set-up gives them.
void GiveSlidersTheirRanges(CZephal_ConsoleDlg& dlg);

}  // namespace zephal::test
