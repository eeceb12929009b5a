// The band buttons under the equaliser and the four buttons beside the response display: a band, or the
// whole equaliser, between flat and the gains it had; the two resets behind their questions. The owner-drawn
// skin paints the buttons from the model; the synchronisation tick sends what changed.
#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

namespace {

constexpr UINT kResetAllQuestion = 145;
constexpr UINT kResetEqQuestion = 146;

bool WholeEqualiserFlat()
{
    for (const auto& channel : g_BandGain)
        for (int code : channel)
            if (code != kFlatGainCode)
                return false;
    return true;
}

}  // namespace

void CZephal_ConsoleDlg::OnBandButton(int band)
{
    const int c = g_CurChannel;
    if (!IsChannelIndex(c) || !IsBandIndex(band))
        return;
    ToggleEqBandBypass(band);
    CString text(u"0");
    FormatBandGain(text, band);
    SetDlgItemText(kBandGainEditIds[band], text);
    if (m_sliderBand[band].GetSafeHwnd() != nullptr) {
        m_sliderBand[band].SetPos(g_BandGain[c][band]);
        m_sliderBand[band].Invalidate(TRUE);
    }
    m_spectrum.SelectBand(band);
}

// Every channel at once, coupling or not; a band parked earlier by its own button loses what it parked.
void CZephal_ConsoleDlg::OnResetBandGains()
{
    if (!WholeEqualiserFlat()) {
        for (int c = 0; c < kChannelCount; ++c) {
            for (int b = 0; b < kBandCount; ++b) {
                g_SavedBandGain[c][b] = g_BandGain[c][b];
                g_BandGain[c][b] = kFlatGainCode;
            }
        }
    } else {
        for (int c = 0; c < kChannelCount; ++c)
            for (int b = 0; b < kBandCount; ++b)
                g_BandGain[c][b] = g_SavedBandGain[c][b];
    }
    RefreshBandTexts();
}

// Whatever the English question says of selected channels, every channel is reset.
void CZephal_ConsoleDlg::OnResetEq()
{
    if (ShowMessage(kResetEqQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // The texts of the channel being edited already show the defaults when none of its bands changed.
    if (ResetEqFlat() != 0)
        RefreshBandTexts();
}

void CZephal_ConsoleDlg::OnResetAll()
{
    if (ShowMessage(kResetAllQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    ResetAllToDefaults();
}

// One handler per band button, each bound to its own band.
// clang-format off
void CZephal_ConsoleDlg::OnBandButton1() { OnBandButton(0); }
void CZephal_ConsoleDlg::OnBandButton2() { OnBandButton(1); }
void CZephal_ConsoleDlg::OnBandButton3() { OnBandButton(2); }
void CZephal_ConsoleDlg::OnBandButton4() { OnBandButton(3); }
void CZephal_ConsoleDlg::OnBandButton5() { OnBandButton(4); }
void CZephal_ConsoleDlg::OnBandButton6() { OnBandButton(5); }
void CZephal_ConsoleDlg::OnBandButton7() { OnBandButton(6); }
void CZephal_ConsoleDlg::OnBandButton8() { OnBandButton(7); }
void CZephal_ConsoleDlg::OnBandButton9() { OnBandButton(8); }
void CZephal_ConsoleDlg::OnBandButton10() { OnBandButton(9); }
void CZephal_ConsoleDlg::OnBandButton11() { OnBandButton(10); }
void CZephal_ConsoleDlg::OnBandButton12() { OnBandButton(11); }
void CZephal_ConsoleDlg::OnBandButton13() { OnBandButton(12); }
void CZephal_ConsoleDlg::OnBandButton14() { OnBandButton(13); }
void CZephal_ConsoleDlg::OnBandButton15() { OnBandButton(14); }
void CZephal_ConsoleDlg::OnBandButton16() { OnBandButton(15); }
void CZephal_ConsoleDlg::OnBandButton17() { OnBandButton(16); }
void CZephal_ConsoleDlg::OnBandButton18() { OnBandButton(17); }
void CZephal_ConsoleDlg::OnBandButton19() { OnBandButton(18); }
void CZephal_ConsoleDlg::OnBandButton20() { OnBandButton(19); }
void CZephal_ConsoleDlg::OnBandButton21() { OnBandButton(20); }
void CZephal_ConsoleDlg::OnBandButton22() { OnBandButton(21); }
void CZephal_ConsoleDlg::OnBandButton23() { OnBandButton(22); }
void CZephal_ConsoleDlg::OnBandButton24() { OnBandButton(23); }
void CZephal_ConsoleDlg::OnBandButton25() { OnBandButton(24); }
void CZephal_ConsoleDlg::OnBandButton26() { OnBandButton(25); }
void CZephal_ConsoleDlg::OnBandButton27() { OnBandButton(26); }
void CZephal_ConsoleDlg::OnBandButton28() { OnBandButton(27); }
void CZephal_ConsoleDlg::OnBandButton29() { OnBandButton(28); }
void CZephal_ConsoleDlg::OnBandButton30() { OnBandButton(29); }
void CZephal_ConsoleDlg::OnBandButton31() { OnBandButton(30); }

BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, eqBypassReset)
    ON_BN_CLICKED(kBandButtonIds[0], &CZephal_ConsoleDlg::OnBandButton1)
    ON_BN_CLICKED(kBandButtonIds[1], &CZephal_ConsoleDlg::OnBandButton2)
    ON_BN_CLICKED(kBandButtonIds[2], &CZephal_ConsoleDlg::OnBandButton3)
    ON_BN_CLICKED(kBandButtonIds[3], &CZephal_ConsoleDlg::OnBandButton4)
    ON_BN_CLICKED(kBandButtonIds[4], &CZephal_ConsoleDlg::OnBandButton5)
    ON_BN_CLICKED(kBandButtonIds[5], &CZephal_ConsoleDlg::OnBandButton6)
    ON_BN_CLICKED(kBandButtonIds[6], &CZephal_ConsoleDlg::OnBandButton7)
    ON_BN_CLICKED(kBandButtonIds[7], &CZephal_ConsoleDlg::OnBandButton8)
    ON_BN_CLICKED(kBandButtonIds[8], &CZephal_ConsoleDlg::OnBandButton9)
    ON_BN_CLICKED(kBandButtonIds[9], &CZephal_ConsoleDlg::OnBandButton10)
    ON_BN_CLICKED(kBandButtonIds[10], &CZephal_ConsoleDlg::OnBandButton11)
    ON_BN_CLICKED(kBandButtonIds[11], &CZephal_ConsoleDlg::OnBandButton12)
    ON_BN_CLICKED(kBandButtonIds[12], &CZephal_ConsoleDlg::OnBandButton13)
    ON_BN_CLICKED(kBandButtonIds[13], &CZephal_ConsoleDlg::OnBandButton14)
    ON_BN_CLICKED(kBandButtonIds[14], &CZephal_ConsoleDlg::OnBandButton15)
    ON_BN_CLICKED(kBandButtonIds[15], &CZephal_ConsoleDlg::OnBandButton16)
    ON_BN_CLICKED(kBandButtonIds[16], &CZephal_ConsoleDlg::OnBandButton17)
    ON_BN_CLICKED(kBandButtonIds[17], &CZephal_ConsoleDlg::OnBandButton18)
    ON_BN_CLICKED(kBandButtonIds[18], &CZephal_ConsoleDlg::OnBandButton19)
    ON_BN_CLICKED(kBandButtonIds[19], &CZephal_ConsoleDlg::OnBandButton20)
    ON_BN_CLICKED(kBandButtonIds[20], &CZephal_ConsoleDlg::OnBandButton21)
    ON_BN_CLICKED(kBandButtonIds[21], &CZephal_ConsoleDlg::OnBandButton22)
    ON_BN_CLICKED(kBandButtonIds[22], &CZephal_ConsoleDlg::OnBandButton23)
    ON_BN_CLICKED(kBandButtonIds[23], &CZephal_ConsoleDlg::OnBandButton24)
    ON_BN_CLICKED(kBandButtonIds[24], &CZephal_ConsoleDlg::OnBandButton25)
    ON_BN_CLICKED(kBandButtonIds[25], &CZephal_ConsoleDlg::OnBandButton26)
    ON_BN_CLICKED(kBandButtonIds[26], &CZephal_ConsoleDlg::OnBandButton27)
    ON_BN_CLICKED(kBandButtonIds[27], &CZephal_ConsoleDlg::OnBandButton28)
    ON_BN_CLICKED(kBandButtonIds[28], &CZephal_ConsoleDlg::OnBandButton29)
    ON_BN_CLICKED(kBandButtonIds[29], &CZephal_ConsoleDlg::OnBandButton30)
    ON_BN_CLICKED(kBandButtonIds[30], &CZephal_ConsoleDlg::OnBandButton31)
ON_BN_CLICKED(IDC_BYPASS_EQ, &ThisClass::OnResetBandGains)
ON_BN_CLICKED(IDC_EQ_MODE, &ThisClass::OnToggleParametricEq)
ON_BN_CLICKED(IDC_RESET_EQ, &ThisClass::OnResetEq)
ON_BN_CLICKED(IDC_RESET_ALL, &ThisClass::OnResetAll)
END_MESSAGE_MAP_PART()
// clang-format on
