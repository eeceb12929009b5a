// A channel strip in the main window as the model holds it: the level slider and text, the mute and phase
// buttons; and the one refresh every loader (the read of the output block, a settings file, the reset)
// calls after storing, which adds the system volume, its mute and the band fields of the edited channel.
#include "app/control_ids.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/value_codes_ui.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"

CChannelDelayEdit* CZephal_ConsoleDlg::DelayField(int channel)
{
    switch (channel) {
        case 0:
            return &m_editDelayFL;
        case 1:
            return &m_editDelayFR;
        case 2:
            return &m_editDelayRL;
        case 3:
            return &m_editDelayRR;
        case 4:
            return &m_editDelayCenter;
        case 5:
            return &m_editDelaySubwoofer;
        default:
            return channel >= 6 && channel < kChannelCount ? &m_editDelay[channel - 6] : nullptr;
    }
}

void CZephal_ConsoleDlg::SetChannelGainText(int channel, int controlId)
{
    CString text;
    FormatChannelGain(text, channel);
    SetDlgItemText(controlId, text);
}

void CZephal_ConsoleDlg::SyncChannelMute(int channel)
{
    if (!IsChannelIndex(channel))
        return;
    const bool muted = g_ChannelGain[channel] == kMutedLevel;
    if (muted)
        g_MuteBits |= MuteBitOfChannel(channel);
    else
        g_MuteBits &= ~MuteBitOfChannel(channel);
    SetDlgItemText(kMuteButtonIds[channel], muted ? kMutedCaption : kUnmutedCaption);
}

void CZephal_ConsoleDlg::ShowChannelPhase(int channel)
{
    if (!IsChannelIndex(channel))
        return;
    CString caption;
    caption.LoadString((g_PhaseBits & (1 << channel)) != 0 ? IDS_PHASE_180 : IDS_PHASE_0);
    SetDlgItemText(kPhaseButtonIds[channel], caption);
}

void CZephal_ConsoleDlg::ShowSystemVolume()
{
    CString volume;
    ::ShowSystemVolume(&m_sliderSystemVol, volume);
    SetDlgItemText(IDC_SYSTEM_VOLUME_EDIT, volume);
}

void CZephal_ConsoleDlg::ShowChannelStrip(int channel)
{
    if (!IsChannelIndex(channel))
        return;
    CString level;
    ShowChannelGain(&m_sliderGain[channel], level, channel);
    SetDlgItemText(kGainEditIds[channel], level);
    SyncChannelMute(channel);
    ShowChannelPhase(channel);
}

void CZephal_ConsoleDlg::ShowAllChannelStrips(bool captionSystemMute)
{
    for (int c = 0; c < kChannelCount; ++c)
        ShowChannelStrip(c);
    ShowSystemVolume();
    SyncSystemMute(GetDlgItem(IDC_SYSTEM_MUTE), captionSystemMute);
    RefreshBandTexts();
}
