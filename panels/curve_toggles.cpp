// The twelve small CH1..CH12 buttons beside the response display: each shows or hides its channel's curve
// next to the one being edited. The choice lives in the display's channel mask; the skin paints the
// buttons on or off from it, and the synchronisation tick carries it into the routing block.
#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"

void CZephal_ConsoleDlg::OnCurveToggle(int channel)
{
    m_spectrum.ToggleChannel(channel);
    if (m_spectrum.GetSafeHwnd() != nullptr)
        m_spectrum.Invalidate(TRUE);
}

// One handler per toggle, each bound to its own channel.
// clang-format off
void CZephal_ConsoleDlg::OnCurveToggleCh1() { OnCurveToggle(0); }
void CZephal_ConsoleDlg::OnCurveToggleCh2() { OnCurveToggle(1); }
void CZephal_ConsoleDlg::OnCurveToggleCh3() { OnCurveToggle(2); }
void CZephal_ConsoleDlg::OnCurveToggleCh4() { OnCurveToggle(3); }
void CZephal_ConsoleDlg::OnCurveToggleCh5() { OnCurveToggle(4); }
void CZephal_ConsoleDlg::OnCurveToggleCh6() { OnCurveToggle(5); }
void CZephal_ConsoleDlg::OnCurveToggleCh7() { OnCurveToggle(6); }
void CZephal_ConsoleDlg::OnCurveToggleCh8() { OnCurveToggle(7); }
void CZephal_ConsoleDlg::OnCurveToggleCh9() { OnCurveToggle(8); }
void CZephal_ConsoleDlg::OnCurveToggleCh10() { OnCurveToggle(9); }
void CZephal_ConsoleDlg::OnCurveToggleCh11() { OnCurveToggle(10); }
void CZephal_ConsoleDlg::OnCurveToggleCh12() { OnCurveToggle(11); }

BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, curveToggles)
    ON_BN_CLICKED(kCurveButtonIds[0], &CZephal_ConsoleDlg::OnCurveToggleCh1)
    ON_BN_CLICKED(kCurveButtonIds[1], &CZephal_ConsoleDlg::OnCurveToggleCh2)
    ON_BN_CLICKED(kCurveButtonIds[2], &CZephal_ConsoleDlg::OnCurveToggleCh3)
    ON_BN_CLICKED(kCurveButtonIds[3], &CZephal_ConsoleDlg::OnCurveToggleCh4)
    ON_BN_CLICKED(kCurveButtonIds[4], &CZephal_ConsoleDlg::OnCurveToggleCh5)
    ON_BN_CLICKED(kCurveButtonIds[5], &CZephal_ConsoleDlg::OnCurveToggleCh6)
    ON_BN_CLICKED(kCurveButtonIds[6], &CZephal_ConsoleDlg::OnCurveToggleCh7)
    ON_BN_CLICKED(kCurveButtonIds[7], &CZephal_ConsoleDlg::OnCurveToggleCh8)
    ON_BN_CLICKED(kCurveButtonIds[8], &CZephal_ConsoleDlg::OnCurveToggleCh9)
    ON_BN_CLICKED(kCurveButtonIds[9], &CZephal_ConsoleDlg::OnCurveToggleCh10)
    ON_BN_CLICKED(kCurveButtonIds[10], &CZephal_ConsoleDlg::OnCurveToggleCh11)
    ON_BN_CLICKED(kCurveButtonIds[11], &CZephal_ConsoleDlg::OnCurveToggleCh12)
END_MESSAGE_MAP_PART()
// clang-format on
