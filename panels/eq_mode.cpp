// PEQ or GEQ: in GEQ mode the band frequencies and Q values are fixed and only gains are edited.
#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"

void CZephal_ConsoleDlg::ApplyEqPanelMode()
{
    const BOOL parametric = m_bParametricEq != 0 ? TRUE : FALSE;
    for (int i = 0; i < kBandCount; ++i) {
        if (CWnd* freq = GetDlgItem(kBandFreqEditIds[i]))
            freq->EnableWindow(parametric);
        if (CWnd* q = GetDlgItem(kBandQEditIds[i]))
            q->EnableWindow(parametric);
    }
    m_spectrum.SetPeqMode(parametric ? 1 : 0);
}

// The mode is the panel's, not the model's: the values of a greyed-out field stay as they are.
void CZephal_ConsoleDlg::OnToggleParametricEq()
{
    m_bParametricEq = m_bParametricEq == 0 ? 1 : 0;
    ApplyEqPanelMode();
}
