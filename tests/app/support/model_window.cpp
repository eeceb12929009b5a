#include "tests/app/support/model_window.h"

#include "app/zephal_consoledlg.h"

namespace zephal::test {

void GiveSlidersTheirRanges(CZephal_ConsoleDlg& dlg)
{
    for (CNewSliderCtrl& slider : dlg.m_sliderGain)
        slider.SetRange(0, 600);
    dlg.m_sliderSystemVol.SetRange(0, 60);
    for (CNewSliderCtrl& slider : dlg.m_sliderBand)
        slider.SetRange(0, 300);
}

}  // namespace zephal::test
