// The 93 band fields of the equaliser panel as the main window sees them: the fields type, step and commit
// on Enter by themselves, but never on losing the focus; the commit of whatever is left typed happens
// here. A field the user only passed through commits nothing: its text is the model's value as shown,
// which may be rounded (a Q of 1.237 shows 1.24), and read back it would store and copy what nobody
// chose. Focusing any field of a band selects that band on the response display.
#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/channel_coupling.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

namespace {

// Whether the user typed into field `id` since the program last wrote its text.
bool TypedInto(CWnd& dlg, int id)
{
    CWnd* field = dlg.GetDlgItem(id);
    return field != nullptr && field->SendMessage(EM_GETMODIFY, 0, 0) != 0;
}

}  // namespace

void CZephal_ConsoleDlg::OnKillFocusBandFreq(int band)
{
    const int c = g_CurChannel;
    if (!IsChannelIndex(c) || !IsBandIndex(band) || !TypedInto(*this, kBandFreqEditIds[band]))
        return;
    CString text;
    GetDlgItemText(kBandFreqEditIds[band], text);
    // A new frequency keeps the digits as typed ("0100"); anything else shows the stored integer again.
    if (ParseFrequencyText(text, band, 0) != 0)
        return;
    FormatFrequency(text, g_BandFreq[c][band]);
    SetDlgItemText(kBandFreqEditIds[band], text);
}

void CZephal_ConsoleDlg::OnKillFocusBandGain(int band)
{
    const int c = g_CurChannel;
    if (!IsChannelIndex(c) || !IsBandIndex(band) || !TypedInto(*this, kBandGainEditIds[band]))
        return;
    CString text;
    GetDlgItemText(kBandGainEditIds[band], text);
    if (ParseBandGainText(band, text) == 1) {
        // The sliders show the channel being edited only, so the slider moves before the copy.
        if (m_sliderBand[band].GetSafeHwnd() != nullptr) {
            m_sliderBand[band].SetPos(g_BandGain[c][band]);
            m_sliderBand[band].Invalidate(TRUE);
        }
        PropagateBandGain(band);
    }
    FormatBandGain(text, band);
    SetDlgItemText(kBandGainEditIds[band], text);
}

void CZephal_ConsoleDlg::OnKillFocusBandQ(int band)
{
    const int c = g_CurChannel;
    if (!IsChannelIndex(c) || !IsBandIndex(band) || !TypedInto(*this, kBandQEditIds[band]))
        return;
    CString text;
    GetDlgItemText(kBandQEditIds[band], text);
    if (ParseBandQText(band, text) == 1)
        PropagateBandQ(band);
    FormatBandQ(text, g_BandQ[c][band]);
    SetDlgItemText(kBandQEditIds[band], text);
}

void CZephal_ConsoleDlg::OnSetFocusBandField(int band)
{
    m_spectrum.SelectBand(band);
}

// One handler per field, each bound to its own band.
// clang-format off
void CZephal_ConsoleDlg::OnKillFocusBandFreq1() { OnKillFocusBandFreq(0); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq2() { OnKillFocusBandFreq(1); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq3() { OnKillFocusBandFreq(2); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq4() { OnKillFocusBandFreq(3); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq5() { OnKillFocusBandFreq(4); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq6() { OnKillFocusBandFreq(5); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq7() { OnKillFocusBandFreq(6); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq8() { OnKillFocusBandFreq(7); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq9() { OnKillFocusBandFreq(8); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq10() { OnKillFocusBandFreq(9); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq11() { OnKillFocusBandFreq(10); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq12() { OnKillFocusBandFreq(11); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq13() { OnKillFocusBandFreq(12); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq14() { OnKillFocusBandFreq(13); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq15() { OnKillFocusBandFreq(14); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq16() { OnKillFocusBandFreq(15); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq17() { OnKillFocusBandFreq(16); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq18() { OnKillFocusBandFreq(17); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq19() { OnKillFocusBandFreq(18); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq20() { OnKillFocusBandFreq(19); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq21() { OnKillFocusBandFreq(20); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq22() { OnKillFocusBandFreq(21); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq23() { OnKillFocusBandFreq(22); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq24() { OnKillFocusBandFreq(23); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq25() { OnKillFocusBandFreq(24); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq26() { OnKillFocusBandFreq(25); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq27() { OnKillFocusBandFreq(26); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq28() { OnKillFocusBandFreq(27); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq29() { OnKillFocusBandFreq(28); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq30() { OnKillFocusBandFreq(29); }
void CZephal_ConsoleDlg::OnKillFocusBandFreq31() { OnKillFocusBandFreq(30); }
void CZephal_ConsoleDlg::OnKillFocusBandGain1() { OnKillFocusBandGain(0); }
void CZephal_ConsoleDlg::OnKillFocusBandGain2() { OnKillFocusBandGain(1); }
void CZephal_ConsoleDlg::OnKillFocusBandGain3() { OnKillFocusBandGain(2); }
void CZephal_ConsoleDlg::OnKillFocusBandGain4() { OnKillFocusBandGain(3); }
void CZephal_ConsoleDlg::OnKillFocusBandGain5() { OnKillFocusBandGain(4); }
void CZephal_ConsoleDlg::OnKillFocusBandGain6() { OnKillFocusBandGain(5); }
void CZephal_ConsoleDlg::OnKillFocusBandGain7() { OnKillFocusBandGain(6); }
void CZephal_ConsoleDlg::OnKillFocusBandGain8() { OnKillFocusBandGain(7); }
void CZephal_ConsoleDlg::OnKillFocusBandGain9() { OnKillFocusBandGain(8); }
void CZephal_ConsoleDlg::OnKillFocusBandGain10() { OnKillFocusBandGain(9); }
void CZephal_ConsoleDlg::OnKillFocusBandGain11() { OnKillFocusBandGain(10); }
void CZephal_ConsoleDlg::OnKillFocusBandGain12() { OnKillFocusBandGain(11); }
void CZephal_ConsoleDlg::OnKillFocusBandGain13() { OnKillFocusBandGain(12); }
void CZephal_ConsoleDlg::OnKillFocusBandGain14() { OnKillFocusBandGain(13); }
void CZephal_ConsoleDlg::OnKillFocusBandGain15() { OnKillFocusBandGain(14); }
void CZephal_ConsoleDlg::OnKillFocusBandGain16() { OnKillFocusBandGain(15); }
void CZephal_ConsoleDlg::OnKillFocusBandGain17() { OnKillFocusBandGain(16); }
void CZephal_ConsoleDlg::OnKillFocusBandGain18() { OnKillFocusBandGain(17); }
void CZephal_ConsoleDlg::OnKillFocusBandGain19() { OnKillFocusBandGain(18); }
void CZephal_ConsoleDlg::OnKillFocusBandGain20() { OnKillFocusBandGain(19); }
void CZephal_ConsoleDlg::OnKillFocusBandGain21() { OnKillFocusBandGain(20); }
void CZephal_ConsoleDlg::OnKillFocusBandGain22() { OnKillFocusBandGain(21); }
void CZephal_ConsoleDlg::OnKillFocusBandGain23() { OnKillFocusBandGain(22); }
void CZephal_ConsoleDlg::OnKillFocusBandGain24() { OnKillFocusBandGain(23); }
void CZephal_ConsoleDlg::OnKillFocusBandGain25() { OnKillFocusBandGain(24); }
void CZephal_ConsoleDlg::OnKillFocusBandGain26() { OnKillFocusBandGain(25); }
void CZephal_ConsoleDlg::OnKillFocusBandGain27() { OnKillFocusBandGain(26); }
void CZephal_ConsoleDlg::OnKillFocusBandGain28() { OnKillFocusBandGain(27); }
void CZephal_ConsoleDlg::OnKillFocusBandGain29() { OnKillFocusBandGain(28); }
void CZephal_ConsoleDlg::OnKillFocusBandGain30() { OnKillFocusBandGain(29); }
void CZephal_ConsoleDlg::OnKillFocusBandGain31() { OnKillFocusBandGain(30); }
void CZephal_ConsoleDlg::OnKillFocusBandQ1() { OnKillFocusBandQ(0); }
void CZephal_ConsoleDlg::OnKillFocusBandQ2() { OnKillFocusBandQ(1); }
void CZephal_ConsoleDlg::OnKillFocusBandQ3() { OnKillFocusBandQ(2); }
void CZephal_ConsoleDlg::OnKillFocusBandQ4() { OnKillFocusBandQ(3); }
void CZephal_ConsoleDlg::OnKillFocusBandQ5() { OnKillFocusBandQ(4); }
void CZephal_ConsoleDlg::OnKillFocusBandQ6() { OnKillFocusBandQ(5); }
void CZephal_ConsoleDlg::OnKillFocusBandQ7() { OnKillFocusBandQ(6); }
void CZephal_ConsoleDlg::OnKillFocusBandQ8() { OnKillFocusBandQ(7); }
void CZephal_ConsoleDlg::OnKillFocusBandQ9() { OnKillFocusBandQ(8); }
void CZephal_ConsoleDlg::OnKillFocusBandQ10() { OnKillFocusBandQ(9); }
void CZephal_ConsoleDlg::OnKillFocusBandQ11() { OnKillFocusBandQ(10); }
void CZephal_ConsoleDlg::OnKillFocusBandQ12() { OnKillFocusBandQ(11); }
void CZephal_ConsoleDlg::OnKillFocusBandQ13() { OnKillFocusBandQ(12); }
void CZephal_ConsoleDlg::OnKillFocusBandQ14() { OnKillFocusBandQ(13); }
void CZephal_ConsoleDlg::OnKillFocusBandQ15() { OnKillFocusBandQ(14); }
void CZephal_ConsoleDlg::OnKillFocusBandQ16() { OnKillFocusBandQ(15); }
void CZephal_ConsoleDlg::OnKillFocusBandQ17() { OnKillFocusBandQ(16); }
void CZephal_ConsoleDlg::OnKillFocusBandQ18() { OnKillFocusBandQ(17); }
void CZephal_ConsoleDlg::OnKillFocusBandQ19() { OnKillFocusBandQ(18); }
void CZephal_ConsoleDlg::OnKillFocusBandQ20() { OnKillFocusBandQ(19); }
void CZephal_ConsoleDlg::OnKillFocusBandQ21() { OnKillFocusBandQ(20); }
void CZephal_ConsoleDlg::OnKillFocusBandQ22() { OnKillFocusBandQ(21); }
void CZephal_ConsoleDlg::OnKillFocusBandQ23() { OnKillFocusBandQ(22); }
void CZephal_ConsoleDlg::OnKillFocusBandQ24() { OnKillFocusBandQ(23); }
void CZephal_ConsoleDlg::OnKillFocusBandQ25() { OnKillFocusBandQ(24); }
void CZephal_ConsoleDlg::OnKillFocusBandQ26() { OnKillFocusBandQ(25); }
void CZephal_ConsoleDlg::OnKillFocusBandQ27() { OnKillFocusBandQ(26); }
void CZephal_ConsoleDlg::OnKillFocusBandQ28() { OnKillFocusBandQ(27); }
void CZephal_ConsoleDlg::OnKillFocusBandQ29() { OnKillFocusBandQ(28); }
void CZephal_ConsoleDlg::OnKillFocusBandQ30() { OnKillFocusBandQ(29); }
void CZephal_ConsoleDlg::OnKillFocusBandQ31() { OnKillFocusBandQ(30); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq1() { OnSetFocusBandField(0); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq2() { OnSetFocusBandField(1); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq3() { OnSetFocusBandField(2); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq4() { OnSetFocusBandField(3); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq5() { OnSetFocusBandField(4); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq6() { OnSetFocusBandField(5); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq7() { OnSetFocusBandField(6); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq8() { OnSetFocusBandField(7); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq9() { OnSetFocusBandField(8); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq10() { OnSetFocusBandField(9); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq11() { OnSetFocusBandField(10); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq12() { OnSetFocusBandField(11); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq13() { OnSetFocusBandField(12); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq14() { OnSetFocusBandField(13); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq15() { OnSetFocusBandField(14); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq16() { OnSetFocusBandField(15); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq17() { OnSetFocusBandField(16); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq18() { OnSetFocusBandField(17); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq19() { OnSetFocusBandField(18); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq20() { OnSetFocusBandField(19); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq21() { OnSetFocusBandField(20); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq22() { OnSetFocusBandField(21); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq23() { OnSetFocusBandField(22); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq24() { OnSetFocusBandField(23); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq25() { OnSetFocusBandField(24); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq26() { OnSetFocusBandField(25); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq27() { OnSetFocusBandField(26); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq28() { OnSetFocusBandField(27); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq29() { OnSetFocusBandField(28); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq30() { OnSetFocusBandField(29); }
void CZephal_ConsoleDlg::OnSetFocusBandFreq31() { OnSetFocusBandField(30); }
void CZephal_ConsoleDlg::OnSetFocusBandGain1() { OnSetFocusBandField(0); }
void CZephal_ConsoleDlg::OnSetFocusBandGain2() { OnSetFocusBandField(1); }
void CZephal_ConsoleDlg::OnSetFocusBandGain3() { OnSetFocusBandField(2); }
void CZephal_ConsoleDlg::OnSetFocusBandGain4() { OnSetFocusBandField(3); }
void CZephal_ConsoleDlg::OnSetFocusBandGain5() { OnSetFocusBandField(4); }
void CZephal_ConsoleDlg::OnSetFocusBandGain6() { OnSetFocusBandField(5); }
void CZephal_ConsoleDlg::OnSetFocusBandGain7() { OnSetFocusBandField(6); }
void CZephal_ConsoleDlg::OnSetFocusBandGain8() { OnSetFocusBandField(7); }
void CZephal_ConsoleDlg::OnSetFocusBandGain9() { OnSetFocusBandField(8); }
void CZephal_ConsoleDlg::OnSetFocusBandGain10() { OnSetFocusBandField(9); }
void CZephal_ConsoleDlg::OnSetFocusBandGain11() { OnSetFocusBandField(10); }
void CZephal_ConsoleDlg::OnSetFocusBandGain12() { OnSetFocusBandField(11); }
void CZephal_ConsoleDlg::OnSetFocusBandGain13() { OnSetFocusBandField(12); }
void CZephal_ConsoleDlg::OnSetFocusBandGain14() { OnSetFocusBandField(13); }
void CZephal_ConsoleDlg::OnSetFocusBandGain15() { OnSetFocusBandField(14); }
void CZephal_ConsoleDlg::OnSetFocusBandGain16() { OnSetFocusBandField(15); }
void CZephal_ConsoleDlg::OnSetFocusBandGain17() { OnSetFocusBandField(16); }
void CZephal_ConsoleDlg::OnSetFocusBandGain18() { OnSetFocusBandField(17); }
void CZephal_ConsoleDlg::OnSetFocusBandGain19() { OnSetFocusBandField(18); }
void CZephal_ConsoleDlg::OnSetFocusBandGain20() { OnSetFocusBandField(19); }
void CZephal_ConsoleDlg::OnSetFocusBandGain21() { OnSetFocusBandField(20); }
void CZephal_ConsoleDlg::OnSetFocusBandGain22() { OnSetFocusBandField(21); }
void CZephal_ConsoleDlg::OnSetFocusBandGain23() { OnSetFocusBandField(22); }
void CZephal_ConsoleDlg::OnSetFocusBandGain24() { OnSetFocusBandField(23); }
void CZephal_ConsoleDlg::OnSetFocusBandGain25() { OnSetFocusBandField(24); }
void CZephal_ConsoleDlg::OnSetFocusBandGain26() { OnSetFocusBandField(25); }
void CZephal_ConsoleDlg::OnSetFocusBandGain27() { OnSetFocusBandField(26); }
void CZephal_ConsoleDlg::OnSetFocusBandGain28() { OnSetFocusBandField(27); }
void CZephal_ConsoleDlg::OnSetFocusBandGain29() { OnSetFocusBandField(28); }
void CZephal_ConsoleDlg::OnSetFocusBandGain30() { OnSetFocusBandField(29); }
void CZephal_ConsoleDlg::OnSetFocusBandGain31() { OnSetFocusBandField(30); }
void CZephal_ConsoleDlg::OnSetFocusBandQ1() { OnSetFocusBandField(0); }
void CZephal_ConsoleDlg::OnSetFocusBandQ2() { OnSetFocusBandField(1); }
void CZephal_ConsoleDlg::OnSetFocusBandQ3() { OnSetFocusBandField(2); }
void CZephal_ConsoleDlg::OnSetFocusBandQ4() { OnSetFocusBandField(3); }
void CZephal_ConsoleDlg::OnSetFocusBandQ5() { OnSetFocusBandField(4); }
void CZephal_ConsoleDlg::OnSetFocusBandQ6() { OnSetFocusBandField(5); }
void CZephal_ConsoleDlg::OnSetFocusBandQ7() { OnSetFocusBandField(6); }
void CZephal_ConsoleDlg::OnSetFocusBandQ8() { OnSetFocusBandField(7); }
void CZephal_ConsoleDlg::OnSetFocusBandQ9() { OnSetFocusBandField(8); }
void CZephal_ConsoleDlg::OnSetFocusBandQ10() { OnSetFocusBandField(9); }
void CZephal_ConsoleDlg::OnSetFocusBandQ11() { OnSetFocusBandField(10); }
void CZephal_ConsoleDlg::OnSetFocusBandQ12() { OnSetFocusBandField(11); }
void CZephal_ConsoleDlg::OnSetFocusBandQ13() { OnSetFocusBandField(12); }
void CZephal_ConsoleDlg::OnSetFocusBandQ14() { OnSetFocusBandField(13); }
void CZephal_ConsoleDlg::OnSetFocusBandQ15() { OnSetFocusBandField(14); }
void CZephal_ConsoleDlg::OnSetFocusBandQ16() { OnSetFocusBandField(15); }
void CZephal_ConsoleDlg::OnSetFocusBandQ17() { OnSetFocusBandField(16); }
void CZephal_ConsoleDlg::OnSetFocusBandQ18() { OnSetFocusBandField(17); }
void CZephal_ConsoleDlg::OnSetFocusBandQ19() { OnSetFocusBandField(18); }
void CZephal_ConsoleDlg::OnSetFocusBandQ20() { OnSetFocusBandField(19); }
void CZephal_ConsoleDlg::OnSetFocusBandQ21() { OnSetFocusBandField(20); }
void CZephal_ConsoleDlg::OnSetFocusBandQ22() { OnSetFocusBandField(21); }
void CZephal_ConsoleDlg::OnSetFocusBandQ23() { OnSetFocusBandField(22); }
void CZephal_ConsoleDlg::OnSetFocusBandQ24() { OnSetFocusBandField(23); }
void CZephal_ConsoleDlg::OnSetFocusBandQ25() { OnSetFocusBandField(24); }
void CZephal_ConsoleDlg::OnSetFocusBandQ26() { OnSetFocusBandField(25); }
void CZephal_ConsoleDlg::OnSetFocusBandQ27() { OnSetFocusBandField(26); }
void CZephal_ConsoleDlg::OnSetFocusBandQ28() { OnSetFocusBandField(27); }
void CZephal_ConsoleDlg::OnSetFocusBandQ29() { OnSetFocusBandField(28); }
void CZephal_ConsoleDlg::OnSetFocusBandQ30() { OnSetFocusBandField(29); }
void CZephal_ConsoleDlg::OnSetFocusBandQ31() { OnSetFocusBandField(30); }

BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, eqBandFields)
    ON_EN_KILLFOCUS(kBandFreqEditIds[0], &CZephal_ConsoleDlg::OnKillFocusBandFreq1)
    ON_EN_KILLFOCUS(kBandFreqEditIds[1], &CZephal_ConsoleDlg::OnKillFocusBandFreq2)
    ON_EN_KILLFOCUS(kBandFreqEditIds[2], &CZephal_ConsoleDlg::OnKillFocusBandFreq3)
    ON_EN_KILLFOCUS(kBandFreqEditIds[3], &CZephal_ConsoleDlg::OnKillFocusBandFreq4)
    ON_EN_KILLFOCUS(kBandFreqEditIds[4], &CZephal_ConsoleDlg::OnKillFocusBandFreq5)
    ON_EN_KILLFOCUS(kBandFreqEditIds[5], &CZephal_ConsoleDlg::OnKillFocusBandFreq6)
    ON_EN_KILLFOCUS(kBandFreqEditIds[6], &CZephal_ConsoleDlg::OnKillFocusBandFreq7)
    ON_EN_KILLFOCUS(kBandFreqEditIds[7], &CZephal_ConsoleDlg::OnKillFocusBandFreq8)
    ON_EN_KILLFOCUS(kBandFreqEditIds[8], &CZephal_ConsoleDlg::OnKillFocusBandFreq9)
    ON_EN_KILLFOCUS(kBandFreqEditIds[9], &CZephal_ConsoleDlg::OnKillFocusBandFreq10)
    ON_EN_KILLFOCUS(kBandFreqEditIds[10], &CZephal_ConsoleDlg::OnKillFocusBandFreq11)
    ON_EN_KILLFOCUS(kBandFreqEditIds[11], &CZephal_ConsoleDlg::OnKillFocusBandFreq12)
    ON_EN_KILLFOCUS(kBandFreqEditIds[12], &CZephal_ConsoleDlg::OnKillFocusBandFreq13)
    ON_EN_KILLFOCUS(kBandFreqEditIds[13], &CZephal_ConsoleDlg::OnKillFocusBandFreq14)
    ON_EN_KILLFOCUS(kBandFreqEditIds[14], &CZephal_ConsoleDlg::OnKillFocusBandFreq15)
    ON_EN_KILLFOCUS(kBandFreqEditIds[15], &CZephal_ConsoleDlg::OnKillFocusBandFreq16)
    ON_EN_KILLFOCUS(kBandFreqEditIds[16], &CZephal_ConsoleDlg::OnKillFocusBandFreq17)
    ON_EN_KILLFOCUS(kBandFreqEditIds[17], &CZephal_ConsoleDlg::OnKillFocusBandFreq18)
    ON_EN_KILLFOCUS(kBandFreqEditIds[18], &CZephal_ConsoleDlg::OnKillFocusBandFreq19)
    ON_EN_KILLFOCUS(kBandFreqEditIds[19], &CZephal_ConsoleDlg::OnKillFocusBandFreq20)
    ON_EN_KILLFOCUS(kBandFreqEditIds[20], &CZephal_ConsoleDlg::OnKillFocusBandFreq21)
    ON_EN_KILLFOCUS(kBandFreqEditIds[21], &CZephal_ConsoleDlg::OnKillFocusBandFreq22)
    ON_EN_KILLFOCUS(kBandFreqEditIds[22], &CZephal_ConsoleDlg::OnKillFocusBandFreq23)
    ON_EN_KILLFOCUS(kBandFreqEditIds[23], &CZephal_ConsoleDlg::OnKillFocusBandFreq24)
    ON_EN_KILLFOCUS(kBandFreqEditIds[24], &CZephal_ConsoleDlg::OnKillFocusBandFreq25)
    ON_EN_KILLFOCUS(kBandFreqEditIds[25], &CZephal_ConsoleDlg::OnKillFocusBandFreq26)
    ON_EN_KILLFOCUS(kBandFreqEditIds[26], &CZephal_ConsoleDlg::OnKillFocusBandFreq27)
    ON_EN_KILLFOCUS(kBandFreqEditIds[27], &CZephal_ConsoleDlg::OnKillFocusBandFreq28)
    ON_EN_KILLFOCUS(kBandFreqEditIds[28], &CZephal_ConsoleDlg::OnKillFocusBandFreq29)
    ON_EN_KILLFOCUS(kBandFreqEditIds[29], &CZephal_ConsoleDlg::OnKillFocusBandFreq30)
    ON_EN_KILLFOCUS(kBandFreqEditIds[30], &CZephal_ConsoleDlg::OnKillFocusBandFreq31)
    ON_EN_KILLFOCUS(kBandGainEditIds[0], &CZephal_ConsoleDlg::OnKillFocusBandGain1)
    ON_EN_KILLFOCUS(kBandGainEditIds[1], &CZephal_ConsoleDlg::OnKillFocusBandGain2)
    ON_EN_KILLFOCUS(kBandGainEditIds[2], &CZephal_ConsoleDlg::OnKillFocusBandGain3)
    ON_EN_KILLFOCUS(kBandGainEditIds[3], &CZephal_ConsoleDlg::OnKillFocusBandGain4)
    ON_EN_KILLFOCUS(kBandGainEditIds[4], &CZephal_ConsoleDlg::OnKillFocusBandGain5)
    ON_EN_KILLFOCUS(kBandGainEditIds[5], &CZephal_ConsoleDlg::OnKillFocusBandGain6)
    ON_EN_KILLFOCUS(kBandGainEditIds[6], &CZephal_ConsoleDlg::OnKillFocusBandGain7)
    ON_EN_KILLFOCUS(kBandGainEditIds[7], &CZephal_ConsoleDlg::OnKillFocusBandGain8)
    ON_EN_KILLFOCUS(kBandGainEditIds[8], &CZephal_ConsoleDlg::OnKillFocusBandGain9)
    ON_EN_KILLFOCUS(kBandGainEditIds[9], &CZephal_ConsoleDlg::OnKillFocusBandGain10)
    ON_EN_KILLFOCUS(kBandGainEditIds[10], &CZephal_ConsoleDlg::OnKillFocusBandGain11)
    ON_EN_KILLFOCUS(kBandGainEditIds[11], &CZephal_ConsoleDlg::OnKillFocusBandGain12)
    ON_EN_KILLFOCUS(kBandGainEditIds[12], &CZephal_ConsoleDlg::OnKillFocusBandGain13)
    ON_EN_KILLFOCUS(kBandGainEditIds[13], &CZephal_ConsoleDlg::OnKillFocusBandGain14)
    ON_EN_KILLFOCUS(kBandGainEditIds[14], &CZephal_ConsoleDlg::OnKillFocusBandGain15)
    ON_EN_KILLFOCUS(kBandGainEditIds[15], &CZephal_ConsoleDlg::OnKillFocusBandGain16)
    ON_EN_KILLFOCUS(kBandGainEditIds[16], &CZephal_ConsoleDlg::OnKillFocusBandGain17)
    ON_EN_KILLFOCUS(kBandGainEditIds[17], &CZephal_ConsoleDlg::OnKillFocusBandGain18)
    ON_EN_KILLFOCUS(kBandGainEditIds[18], &CZephal_ConsoleDlg::OnKillFocusBandGain19)
    ON_EN_KILLFOCUS(kBandGainEditIds[19], &CZephal_ConsoleDlg::OnKillFocusBandGain20)
    ON_EN_KILLFOCUS(kBandGainEditIds[20], &CZephal_ConsoleDlg::OnKillFocusBandGain21)
    ON_EN_KILLFOCUS(kBandGainEditIds[21], &CZephal_ConsoleDlg::OnKillFocusBandGain22)
    ON_EN_KILLFOCUS(kBandGainEditIds[22], &CZephal_ConsoleDlg::OnKillFocusBandGain23)
    ON_EN_KILLFOCUS(kBandGainEditIds[23], &CZephal_ConsoleDlg::OnKillFocusBandGain24)
    ON_EN_KILLFOCUS(kBandGainEditIds[24], &CZephal_ConsoleDlg::OnKillFocusBandGain25)
    ON_EN_KILLFOCUS(kBandGainEditIds[25], &CZephal_ConsoleDlg::OnKillFocusBandGain26)
    ON_EN_KILLFOCUS(kBandGainEditIds[26], &CZephal_ConsoleDlg::OnKillFocusBandGain27)
    ON_EN_KILLFOCUS(kBandGainEditIds[27], &CZephal_ConsoleDlg::OnKillFocusBandGain28)
    ON_EN_KILLFOCUS(kBandGainEditIds[28], &CZephal_ConsoleDlg::OnKillFocusBandGain29)
    ON_EN_KILLFOCUS(kBandGainEditIds[29], &CZephal_ConsoleDlg::OnKillFocusBandGain30)
    ON_EN_KILLFOCUS(kBandGainEditIds[30], &CZephal_ConsoleDlg::OnKillFocusBandGain31)
    ON_EN_KILLFOCUS(kBandQEditIds[0], &CZephal_ConsoleDlg::OnKillFocusBandQ1)
    ON_EN_KILLFOCUS(kBandQEditIds[1], &CZephal_ConsoleDlg::OnKillFocusBandQ2)
    ON_EN_KILLFOCUS(kBandQEditIds[2], &CZephal_ConsoleDlg::OnKillFocusBandQ3)
    ON_EN_KILLFOCUS(kBandQEditIds[3], &CZephal_ConsoleDlg::OnKillFocusBandQ4)
    ON_EN_KILLFOCUS(kBandQEditIds[4], &CZephal_ConsoleDlg::OnKillFocusBandQ5)
    ON_EN_KILLFOCUS(kBandQEditIds[5], &CZephal_ConsoleDlg::OnKillFocusBandQ6)
    ON_EN_KILLFOCUS(kBandQEditIds[6], &CZephal_ConsoleDlg::OnKillFocusBandQ7)
    ON_EN_KILLFOCUS(kBandQEditIds[7], &CZephal_ConsoleDlg::OnKillFocusBandQ8)
    ON_EN_KILLFOCUS(kBandQEditIds[8], &CZephal_ConsoleDlg::OnKillFocusBandQ9)
    ON_EN_KILLFOCUS(kBandQEditIds[9], &CZephal_ConsoleDlg::OnKillFocusBandQ10)
    ON_EN_KILLFOCUS(kBandQEditIds[10], &CZephal_ConsoleDlg::OnKillFocusBandQ11)
    ON_EN_KILLFOCUS(kBandQEditIds[11], &CZephal_ConsoleDlg::OnKillFocusBandQ12)
    ON_EN_KILLFOCUS(kBandQEditIds[12], &CZephal_ConsoleDlg::OnKillFocusBandQ13)
    ON_EN_KILLFOCUS(kBandQEditIds[13], &CZephal_ConsoleDlg::OnKillFocusBandQ14)
    ON_EN_KILLFOCUS(kBandQEditIds[14], &CZephal_ConsoleDlg::OnKillFocusBandQ15)
    ON_EN_KILLFOCUS(kBandQEditIds[15], &CZephal_ConsoleDlg::OnKillFocusBandQ16)
    ON_EN_KILLFOCUS(kBandQEditIds[16], &CZephal_ConsoleDlg::OnKillFocusBandQ17)
    ON_EN_KILLFOCUS(kBandQEditIds[17], &CZephal_ConsoleDlg::OnKillFocusBandQ18)
    ON_EN_KILLFOCUS(kBandQEditIds[18], &CZephal_ConsoleDlg::OnKillFocusBandQ19)
    ON_EN_KILLFOCUS(kBandQEditIds[19], &CZephal_ConsoleDlg::OnKillFocusBandQ20)
    ON_EN_KILLFOCUS(kBandQEditIds[20], &CZephal_ConsoleDlg::OnKillFocusBandQ21)
    ON_EN_KILLFOCUS(kBandQEditIds[21], &CZephal_ConsoleDlg::OnKillFocusBandQ22)
    ON_EN_KILLFOCUS(kBandQEditIds[22], &CZephal_ConsoleDlg::OnKillFocusBandQ23)
    ON_EN_KILLFOCUS(kBandQEditIds[23], &CZephal_ConsoleDlg::OnKillFocusBandQ24)
    ON_EN_KILLFOCUS(kBandQEditIds[24], &CZephal_ConsoleDlg::OnKillFocusBandQ25)
    ON_EN_KILLFOCUS(kBandQEditIds[25], &CZephal_ConsoleDlg::OnKillFocusBandQ26)
    ON_EN_KILLFOCUS(kBandQEditIds[26], &CZephal_ConsoleDlg::OnKillFocusBandQ27)
    ON_EN_KILLFOCUS(kBandQEditIds[27], &CZephal_ConsoleDlg::OnKillFocusBandQ28)
    ON_EN_KILLFOCUS(kBandQEditIds[28], &CZephal_ConsoleDlg::OnKillFocusBandQ29)
    ON_EN_KILLFOCUS(kBandQEditIds[29], &CZephal_ConsoleDlg::OnKillFocusBandQ30)
    ON_EN_KILLFOCUS(kBandQEditIds[30], &CZephal_ConsoleDlg::OnKillFocusBandQ31)
    ON_EN_SETFOCUS(kBandFreqEditIds[0], &CZephal_ConsoleDlg::OnSetFocusBandFreq1)
    ON_EN_SETFOCUS(kBandFreqEditIds[1], &CZephal_ConsoleDlg::OnSetFocusBandFreq2)
    ON_EN_SETFOCUS(kBandFreqEditIds[2], &CZephal_ConsoleDlg::OnSetFocusBandFreq3)
    ON_EN_SETFOCUS(kBandFreqEditIds[3], &CZephal_ConsoleDlg::OnSetFocusBandFreq4)
    ON_EN_SETFOCUS(kBandFreqEditIds[4], &CZephal_ConsoleDlg::OnSetFocusBandFreq5)
    ON_EN_SETFOCUS(kBandFreqEditIds[5], &CZephal_ConsoleDlg::OnSetFocusBandFreq6)
    ON_EN_SETFOCUS(kBandFreqEditIds[6], &CZephal_ConsoleDlg::OnSetFocusBandFreq7)
    ON_EN_SETFOCUS(kBandFreqEditIds[7], &CZephal_ConsoleDlg::OnSetFocusBandFreq8)
    ON_EN_SETFOCUS(kBandFreqEditIds[8], &CZephal_ConsoleDlg::OnSetFocusBandFreq9)
    ON_EN_SETFOCUS(kBandFreqEditIds[9], &CZephal_ConsoleDlg::OnSetFocusBandFreq10)
    ON_EN_SETFOCUS(kBandFreqEditIds[10], &CZephal_ConsoleDlg::OnSetFocusBandFreq11)
    ON_EN_SETFOCUS(kBandFreqEditIds[11], &CZephal_ConsoleDlg::OnSetFocusBandFreq12)
    ON_EN_SETFOCUS(kBandFreqEditIds[12], &CZephal_ConsoleDlg::OnSetFocusBandFreq13)
    ON_EN_SETFOCUS(kBandFreqEditIds[13], &CZephal_ConsoleDlg::OnSetFocusBandFreq14)
    ON_EN_SETFOCUS(kBandFreqEditIds[14], &CZephal_ConsoleDlg::OnSetFocusBandFreq15)
    ON_EN_SETFOCUS(kBandFreqEditIds[15], &CZephal_ConsoleDlg::OnSetFocusBandFreq16)
    ON_EN_SETFOCUS(kBandFreqEditIds[16], &CZephal_ConsoleDlg::OnSetFocusBandFreq17)
    ON_EN_SETFOCUS(kBandFreqEditIds[17], &CZephal_ConsoleDlg::OnSetFocusBandFreq18)
    ON_EN_SETFOCUS(kBandFreqEditIds[18], &CZephal_ConsoleDlg::OnSetFocusBandFreq19)
    ON_EN_SETFOCUS(kBandFreqEditIds[19], &CZephal_ConsoleDlg::OnSetFocusBandFreq20)
    ON_EN_SETFOCUS(kBandFreqEditIds[20], &CZephal_ConsoleDlg::OnSetFocusBandFreq21)
    ON_EN_SETFOCUS(kBandFreqEditIds[21], &CZephal_ConsoleDlg::OnSetFocusBandFreq22)
    ON_EN_SETFOCUS(kBandFreqEditIds[22], &CZephal_ConsoleDlg::OnSetFocusBandFreq23)
    ON_EN_SETFOCUS(kBandFreqEditIds[23], &CZephal_ConsoleDlg::OnSetFocusBandFreq24)
    ON_EN_SETFOCUS(kBandFreqEditIds[24], &CZephal_ConsoleDlg::OnSetFocusBandFreq25)
    ON_EN_SETFOCUS(kBandFreqEditIds[25], &CZephal_ConsoleDlg::OnSetFocusBandFreq26)
    ON_EN_SETFOCUS(kBandFreqEditIds[26], &CZephal_ConsoleDlg::OnSetFocusBandFreq27)
    ON_EN_SETFOCUS(kBandFreqEditIds[27], &CZephal_ConsoleDlg::OnSetFocusBandFreq28)
    ON_EN_SETFOCUS(kBandFreqEditIds[28], &CZephal_ConsoleDlg::OnSetFocusBandFreq29)
    ON_EN_SETFOCUS(kBandFreqEditIds[29], &CZephal_ConsoleDlg::OnSetFocusBandFreq30)
    ON_EN_SETFOCUS(kBandFreqEditIds[30], &CZephal_ConsoleDlg::OnSetFocusBandFreq31)
    ON_EN_SETFOCUS(kBandGainEditIds[0], &CZephal_ConsoleDlg::OnSetFocusBandGain1)
    ON_EN_SETFOCUS(kBandGainEditIds[1], &CZephal_ConsoleDlg::OnSetFocusBandGain2)
    ON_EN_SETFOCUS(kBandGainEditIds[2], &CZephal_ConsoleDlg::OnSetFocusBandGain3)
    ON_EN_SETFOCUS(kBandGainEditIds[3], &CZephal_ConsoleDlg::OnSetFocusBandGain4)
    ON_EN_SETFOCUS(kBandGainEditIds[4], &CZephal_ConsoleDlg::OnSetFocusBandGain5)
    ON_EN_SETFOCUS(kBandGainEditIds[5], &CZephal_ConsoleDlg::OnSetFocusBandGain6)
    ON_EN_SETFOCUS(kBandGainEditIds[6], &CZephal_ConsoleDlg::OnSetFocusBandGain7)
    ON_EN_SETFOCUS(kBandGainEditIds[7], &CZephal_ConsoleDlg::OnSetFocusBandGain8)
    ON_EN_SETFOCUS(kBandGainEditIds[8], &CZephal_ConsoleDlg::OnSetFocusBandGain9)
    ON_EN_SETFOCUS(kBandGainEditIds[9], &CZephal_ConsoleDlg::OnSetFocusBandGain10)
    ON_EN_SETFOCUS(kBandGainEditIds[10], &CZephal_ConsoleDlg::OnSetFocusBandGain11)
    ON_EN_SETFOCUS(kBandGainEditIds[11], &CZephal_ConsoleDlg::OnSetFocusBandGain12)
    ON_EN_SETFOCUS(kBandGainEditIds[12], &CZephal_ConsoleDlg::OnSetFocusBandGain13)
    ON_EN_SETFOCUS(kBandGainEditIds[13], &CZephal_ConsoleDlg::OnSetFocusBandGain14)
    ON_EN_SETFOCUS(kBandGainEditIds[14], &CZephal_ConsoleDlg::OnSetFocusBandGain15)
    ON_EN_SETFOCUS(kBandGainEditIds[15], &CZephal_ConsoleDlg::OnSetFocusBandGain16)
    ON_EN_SETFOCUS(kBandGainEditIds[16], &CZephal_ConsoleDlg::OnSetFocusBandGain17)
    ON_EN_SETFOCUS(kBandGainEditIds[17], &CZephal_ConsoleDlg::OnSetFocusBandGain18)
    ON_EN_SETFOCUS(kBandGainEditIds[18], &CZephal_ConsoleDlg::OnSetFocusBandGain19)
    ON_EN_SETFOCUS(kBandGainEditIds[19], &CZephal_ConsoleDlg::OnSetFocusBandGain20)
    ON_EN_SETFOCUS(kBandGainEditIds[20], &CZephal_ConsoleDlg::OnSetFocusBandGain21)
    ON_EN_SETFOCUS(kBandGainEditIds[21], &CZephal_ConsoleDlg::OnSetFocusBandGain22)
    ON_EN_SETFOCUS(kBandGainEditIds[22], &CZephal_ConsoleDlg::OnSetFocusBandGain23)
    ON_EN_SETFOCUS(kBandGainEditIds[23], &CZephal_ConsoleDlg::OnSetFocusBandGain24)
    ON_EN_SETFOCUS(kBandGainEditIds[24], &CZephal_ConsoleDlg::OnSetFocusBandGain25)
    ON_EN_SETFOCUS(kBandGainEditIds[25], &CZephal_ConsoleDlg::OnSetFocusBandGain26)
    ON_EN_SETFOCUS(kBandGainEditIds[26], &CZephal_ConsoleDlg::OnSetFocusBandGain27)
    ON_EN_SETFOCUS(kBandGainEditIds[27], &CZephal_ConsoleDlg::OnSetFocusBandGain28)
    ON_EN_SETFOCUS(kBandGainEditIds[28], &CZephal_ConsoleDlg::OnSetFocusBandGain29)
    ON_EN_SETFOCUS(kBandGainEditIds[29], &CZephal_ConsoleDlg::OnSetFocusBandGain30)
    ON_EN_SETFOCUS(kBandGainEditIds[30], &CZephal_ConsoleDlg::OnSetFocusBandGain31)
    ON_EN_SETFOCUS(kBandQEditIds[0], &CZephal_ConsoleDlg::OnSetFocusBandQ1)
    ON_EN_SETFOCUS(kBandQEditIds[1], &CZephal_ConsoleDlg::OnSetFocusBandQ2)
    ON_EN_SETFOCUS(kBandQEditIds[2], &CZephal_ConsoleDlg::OnSetFocusBandQ3)
    ON_EN_SETFOCUS(kBandQEditIds[3], &CZephal_ConsoleDlg::OnSetFocusBandQ4)
    ON_EN_SETFOCUS(kBandQEditIds[4], &CZephal_ConsoleDlg::OnSetFocusBandQ5)
    ON_EN_SETFOCUS(kBandQEditIds[5], &CZephal_ConsoleDlg::OnSetFocusBandQ6)
    ON_EN_SETFOCUS(kBandQEditIds[6], &CZephal_ConsoleDlg::OnSetFocusBandQ7)
    ON_EN_SETFOCUS(kBandQEditIds[7], &CZephal_ConsoleDlg::OnSetFocusBandQ8)
    ON_EN_SETFOCUS(kBandQEditIds[8], &CZephal_ConsoleDlg::OnSetFocusBandQ9)
    ON_EN_SETFOCUS(kBandQEditIds[9], &CZephal_ConsoleDlg::OnSetFocusBandQ10)
    ON_EN_SETFOCUS(kBandQEditIds[10], &CZephal_ConsoleDlg::OnSetFocusBandQ11)
    ON_EN_SETFOCUS(kBandQEditIds[11], &CZephal_ConsoleDlg::OnSetFocusBandQ12)
    ON_EN_SETFOCUS(kBandQEditIds[12], &CZephal_ConsoleDlg::OnSetFocusBandQ13)
    ON_EN_SETFOCUS(kBandQEditIds[13], &CZephal_ConsoleDlg::OnSetFocusBandQ14)
    ON_EN_SETFOCUS(kBandQEditIds[14], &CZephal_ConsoleDlg::OnSetFocusBandQ15)
    ON_EN_SETFOCUS(kBandQEditIds[15], &CZephal_ConsoleDlg::OnSetFocusBandQ16)
    ON_EN_SETFOCUS(kBandQEditIds[16], &CZephal_ConsoleDlg::OnSetFocusBandQ17)
    ON_EN_SETFOCUS(kBandQEditIds[17], &CZephal_ConsoleDlg::OnSetFocusBandQ18)
    ON_EN_SETFOCUS(kBandQEditIds[18], &CZephal_ConsoleDlg::OnSetFocusBandQ19)
    ON_EN_SETFOCUS(kBandQEditIds[19], &CZephal_ConsoleDlg::OnSetFocusBandQ20)
    ON_EN_SETFOCUS(kBandQEditIds[20], &CZephal_ConsoleDlg::OnSetFocusBandQ21)
    ON_EN_SETFOCUS(kBandQEditIds[21], &CZephal_ConsoleDlg::OnSetFocusBandQ22)
    ON_EN_SETFOCUS(kBandQEditIds[22], &CZephal_ConsoleDlg::OnSetFocusBandQ23)
    ON_EN_SETFOCUS(kBandQEditIds[23], &CZephal_ConsoleDlg::OnSetFocusBandQ24)
    ON_EN_SETFOCUS(kBandQEditIds[24], &CZephal_ConsoleDlg::OnSetFocusBandQ25)
    ON_EN_SETFOCUS(kBandQEditIds[25], &CZephal_ConsoleDlg::OnSetFocusBandQ26)
    ON_EN_SETFOCUS(kBandQEditIds[26], &CZephal_ConsoleDlg::OnSetFocusBandQ27)
    ON_EN_SETFOCUS(kBandQEditIds[27], &CZephal_ConsoleDlg::OnSetFocusBandQ28)
    ON_EN_SETFOCUS(kBandQEditIds[28], &CZephal_ConsoleDlg::OnSetFocusBandQ29)
    ON_EN_SETFOCUS(kBandQEditIds[29], &CZephal_ConsoleDlg::OnSetFocusBandQ30)
    ON_EN_SETFOCUS(kBandQEditIds[30], &CZephal_ConsoleDlg::OnSetFocusBandQ31)
END_MESSAGE_MAP_PART()
// clang-format on
