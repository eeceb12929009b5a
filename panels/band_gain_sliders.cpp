// The equaliser's band gain sliders: a moved slider stores the band's gain for the channel being edited and
// the channels coupled with it, and echoes it into the band's gain field.
#include "app/zephal_consoledlg.h"
#include "controls/newsliderctrl.h"
#include "model/channel_coupling.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

void CZephal_ConsoleDlg::ApplyBandGainSlider(int band, CNewSliderCtrl* slider, int editId)
{
    if (slider == nullptr || !IsBandIndex(band) || !IsChannelIndex(g_CurChannel))
        return;
    // A notch or key at the slider's end, or a click on its thumb, reports the position it had: nothing
    // is stored, and nothing copied into linked channels that hold other gains.
    if (slider->GetPos() != g_BandGain[g_CurChannel][band]) {
        g_BandGain[g_CurChannel][band] = slider->GetPos();
        PropagateBandGain(band);
    }
    // A code beyond the formatter's range leaves the prepared "0".
    CString text = u"0";
    FormatBandGain(text, band);
    SetDlgItemText(editId, text);
    CWnd* edit = GetDlgItem(editId);
    if (edit != nullptr) {
        edit->SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
        edit->SetFocus();
    }
}
