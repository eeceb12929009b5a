// The mute and phase buttons of the strips. Both are owner-drawn two-state buttons painted from the
// model's bits, yet the direction of a click is read from the caption, which every path keeps in step
// with the bit. A mute press saves the level and sets OFF, the only form of a mute the processor sees;
// an unmute brings back the saved level of each channel at OFF, its own and not the pressed channel's.
// The saved level is also the one a channel left when the user's edit took it to OFF, and OFF itself
// when no mute or edit of this setting set one: an unmute never makes a channel louder than the user
// last heard it. A coupled channel that is not at OFF is not muted, and an unmute leaves its level.
#include "app/control_ids.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/value_codes_ui.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"

namespace {

bool GroupModeOn()
{
    return g_GroupMode >= 1 && g_GroupMode <= 4;
}

// The channels a mute press of `channel` switches along with it. In group mode all of CH1..CH4 follow
// whatever their bridges say; a channel from CH5 on has only its bridged partner.
int MuteFollowers(int channel)
{
    const bool bridged = *BridgeFlagOfChannel(channel) == 1;
    int followers = 0;
    if (channel < 4) {
        if (bridged || GroupModeOn())
            followers |= 1 << (channel ^ 1);
        if (GroupModeOn())
            followers |= 0xF & ~(1 << channel);
    } else if (bridged) {
        followers |= 1 << (channel ^ 1);
    }
    return followers;
}

// A mute saves the level being left (a channel already at OFF keeps the level it left before); an unmute
// brings the saved level back only to a channel at OFF, so that it never raises a channel that is playing.
void SwitchMute(int channel, bool mute)
{
    if (mute)
        StoreEditedChannelGain(channel, kMutedLevel);
    else if (g_ChannelGain[channel] == kMutedLevel)
        g_ChannelGain[channel] = g_SavedGain[channel];
}

void MoveLevelSlider(CNewSliderCtrl& slider, int level)
{
    if (slider.GetSafeHwnd() == nullptr)
        return;
    slider.SetPos(level);
    slider.Invalidate(TRUE);
}

void ShowMuted(CZephal_ConsoleDlg& dlg, int channel, bool muted)
{
    if (muted)
        g_MuteBits |= MuteBitOfChannel(channel);
    else
        g_MuteBits &= ~MuteBitOfChannel(channel);
    dlg.SetDlgItemText(kMuteButtonIds[channel], muted ? kMutedCaption : kUnmutedCaption);
    dlg.InvalidateControl(kMuteButtonIds[channel]);
}

}  // namespace

void CZephal_ConsoleDlg::ToggleChannelMute(int channel)
{
    if (!IsChannelIndex(channel))
        return;
    const int c = channel;
    CString caption;
    GetDlgItemText(kMuteButtonIds[c], caption);
    // Anything but the unmuted caption counts as muted, so an unknown caption always unmutes.
    const bool mute = caption == kUnmutedCaption;
    const int followers = MuteFollowers(c);

    SwitchMute(c, mute);
    // A channel with no level known from before its OFF stays OFF, and shows it.
    ShowMuted(*this, c, g_ChannelGain[c] == kMutedLevel);
    // The followers take the pressed channel's direction without looking at their own captions, each with
    // its own saved level.
    for (int x = 0; x < kChannelCount; ++x) {
        if ((followers & (1 << x)) == 0)
            continue;
        SwitchMute(x, mute);
        SetChannelGainText(x, kGainEditIds[x]);
        MoveLevelSlider(m_sliderGain[x], g_ChannelGain[x]);
        ShowMuted(*this, x, g_ChannelGain[x] == kMutedLevel);
    }
    MoveLevelSlider(m_sliderGain[c], g_ChannelGain[c]);
    SetChannelGainText(c, kGainEditIds[c]);
}

void CZephal_ConsoleDlg::OnMuteButtonCh1()
{
    ToggleChannelMute(0);
}
void CZephal_ConsoleDlg::OnMuteButtonCh2()
{
    ToggleChannelMute(1);
}
void CZephal_ConsoleDlg::OnMuteButtonCh3()
{
    ToggleChannelMute(2);
}
void CZephal_ConsoleDlg::OnMuteButtonCh4()
{
    ToggleChannelMute(3);
}
void CZephal_ConsoleDlg::OnMuteButtonCh5()
{
    ToggleChannelMute(4);
}
void CZephal_ConsoleDlg::OnMuteButtonCh6()
{
    ToggleChannelMute(5);
}
void CZephal_ConsoleDlg::OnMuteButtonCh7()
{
    ToggleChannelMute(6);
}
void CZephal_ConsoleDlg::OnMuteButtonCh8()
{
    ToggleChannelMute(7);
}
void CZephal_ConsoleDlg::OnMuteButtonCh9()
{
    ToggleChannelMute(8);
}
void CZephal_ConsoleDlg::OnMuteButtonCh10()
{
    ToggleChannelMute(9);
}
void CZephal_ConsoleDlg::OnMuteButtonCh11()
{
    ToggleChannelMute(10);
}
void CZephal_ConsoleDlg::OnMuteButtonCh12()
{
    ToggleChannelMute(11);
}

// Group mode never carries the phase: only a bridged partner follows.
void CZephal_ConsoleDlg::ToggleChannelPhase(int channel)
{
    if (!IsChannelIndex(channel))
        return;
    CString caption;
    GetDlgItemText(kPhaseButtonIds[channel], caption);
    // Loaded at each click, in the UI language of the moment.
    CString normal;
    CString inverted;
    normal.LoadString(IDS_PHASE_0);
    inverted.LoadString(IDS_PHASE_180);
    const bool invert = caption == normal;

    int channels = 1 << channel;
    if (*BridgeFlagOfChannel(channel) == 1)
        channels |= 1 << (channel ^ 1);
    for (int x = 0; x < kChannelCount; ++x) {
        if ((channels & (1 << x)) == 0)
            continue;
        if (invert)
            g_PhaseBits |= 1 << x;
        else
            g_PhaseBits &= ~(1 << x);
        SetDlgItemText(kPhaseButtonIds[x], invert ? inverted : normal);
        InvalidateControl(kPhaseButtonIds[x]);
    }
}

void CZephal_ConsoleDlg::OnPhaseButtonCh1()
{
    ToggleChannelPhase(0);
}
void CZephal_ConsoleDlg::OnPhaseButtonCh2()
{
    ToggleChannelPhase(1);
}
void CZephal_ConsoleDlg::OnPhaseButtonCh3()
{
    ToggleChannelPhase(2);
}
void CZephal_ConsoleDlg::OnPhaseButtonCh4()
{
    ToggleChannelPhase(3);
}
void CZephal_ConsoleDlg::OnPhaseButtonCh5()
{
    ToggleChannelPhase(4);
}
void CZephal_ConsoleDlg::OnPhaseButtonCh6()
{
    ToggleChannelPhase(5);
}
void CZephal_ConsoleDlg::OnPhaseButtonCh7()
{
    ToggleChannelPhase(6);
}
void CZephal_ConsoleDlg::OnPhaseButtonCh8()
{
    ToggleChannelPhase(7);
}
void CZephal_ConsoleDlg::OnPhaseButtonCh9()
{
    ToggleChannelPhase(8);
}
void CZephal_ConsoleDlg::OnPhaseButtonCh10()
{
    ToggleChannelPhase(9);
}
void CZephal_ConsoleDlg::OnPhaseButtonCh11()
{
    ToggleChannelPhase(10);
}
void CZephal_ConsoleDlg::OnPhaseButtonCh12()
{
    ToggleChannelPhase(11);
}

// Judged by the caption, so a level moved off OFF unmutes the caption the slider or the keys left muted,
// and the saved level of the last press stays for the next unmute.
void CZephal_ConsoleDlg::SyncMuteButton(CWnd* button, int channel)
{
    if (!IsChannelIndex(channel) || button == nullptr || button->GetSafeHwnd() == nullptr)
        return;
    CString caption;
    button->GetWindowText(caption);
    const bool off = g_ChannelGain[channel] == kMutedLevel;
    if (caption == kUnmutedCaption && off) {
        g_MuteBits |= MuteBitOfChannel(channel);
        button->SetWindowText(kMutedCaption);
        button->Invalidate(TRUE);
    } else if (caption == kMutedCaption && !off) {
        g_MuteBits &= ~MuteBitOfChannel(channel);
        button->SetWindowText(kUnmutedCaption);
        button->Invalidate(TRUE);
    }
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, mutePhase)
    ON_BN_CLICKED(kMuteButtonIds[0], &CZephal_ConsoleDlg::OnMuteButtonCh1)
    ON_BN_CLICKED(kMuteButtonIds[1], &CZephal_ConsoleDlg::OnMuteButtonCh2)
    ON_BN_CLICKED(kMuteButtonIds[2], &CZephal_ConsoleDlg::OnMuteButtonCh3)
    ON_BN_CLICKED(kMuteButtonIds[3], &CZephal_ConsoleDlg::OnMuteButtonCh4)
    ON_BN_CLICKED(kMuteButtonIds[4], &CZephal_ConsoleDlg::OnMuteButtonCh5)
    ON_BN_CLICKED(kMuteButtonIds[5], &CZephal_ConsoleDlg::OnMuteButtonCh6)
    ON_BN_CLICKED(kMuteButtonIds[6], &CZephal_ConsoleDlg::OnMuteButtonCh7)
    ON_BN_CLICKED(kMuteButtonIds[7], &CZephal_ConsoleDlg::OnMuteButtonCh8)
    ON_BN_CLICKED(kMuteButtonIds[8], &CZephal_ConsoleDlg::OnMuteButtonCh9)
    ON_BN_CLICKED(kMuteButtonIds[9], &CZephal_ConsoleDlg::OnMuteButtonCh10)
    ON_BN_CLICKED(kMuteButtonIds[10], &CZephal_ConsoleDlg::OnMuteButtonCh11)
    ON_BN_CLICKED(kMuteButtonIds[11], &CZephal_ConsoleDlg::OnMuteButtonCh12)
    ON_BN_CLICKED(kPhaseButtonIds[0], &CZephal_ConsoleDlg::OnPhaseButtonCh1)
    ON_BN_CLICKED(kPhaseButtonIds[1], &CZephal_ConsoleDlg::OnPhaseButtonCh2)
    ON_BN_CLICKED(kPhaseButtonIds[2], &CZephal_ConsoleDlg::OnPhaseButtonCh3)
    ON_BN_CLICKED(kPhaseButtonIds[3], &CZephal_ConsoleDlg::OnPhaseButtonCh4)
    ON_BN_CLICKED(kPhaseButtonIds[4], &CZephal_ConsoleDlg::OnPhaseButtonCh5)
    ON_BN_CLICKED(kPhaseButtonIds[5], &CZephal_ConsoleDlg::OnPhaseButtonCh6)
    ON_BN_CLICKED(kPhaseButtonIds[6], &CZephal_ConsoleDlg::OnPhaseButtonCh7)
    ON_BN_CLICKED(kPhaseButtonIds[7], &CZephal_ConsoleDlg::OnPhaseButtonCh8)
    ON_BN_CLICKED(kPhaseButtonIds[8], &CZephal_ConsoleDlg::OnPhaseButtonCh9)
    ON_BN_CLICKED(kPhaseButtonIds[9], &CZephal_ConsoleDlg::OnPhaseButtonCh10)
    ON_BN_CLICKED(kPhaseButtonIds[10], &CZephal_ConsoleDlg::OnPhaseButtonCh11)
    ON_BN_CLICKED(kPhaseButtonIds[11], &CZephal_ConsoleDlg::OnPhaseButtonCh12)
END_MESSAGE_MAP_PART()
// clang-format on
