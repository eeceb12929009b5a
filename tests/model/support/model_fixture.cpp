#include "tests/model/support/model_fixture.h"

#include "app/zephal_consoledlg.h"
#include "tests/harness/main_window.h"

namespace zephal::test {

void ModelTest::SetUp()
{
    ResetModelToStartValues();
    SetThreadUILanguage(1033);
}

void GiveSlidersTheirRanges(CZephal_ConsoleDlg& dlg)
{
    for (CNewSliderCtrl& slider : dlg.m_sliderGain)
        slider.SetRange(0, 600);
    dlg.m_sliderSystemVol.SetRange(0, 60);
    for (CNewSliderCtrl& slider : dlg.m_sliderBand)
        slider.SetRange(0, 300);
}

}  // namespace zephal::test
