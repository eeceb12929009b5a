// Output levels and the system volume: the level sliders, the level fields' step and commit messages and
// their loss of focus, the system-volume slider, field and mute button, and the dispatch of the band
// sliders. A level edit reaches the channel's coupled set (CH1..CH4 in group mode, else the bridged
// partner); the mute bit and caption follow the OFF level on every path. Nothing is sent from here: the
// synchronisation tick carries the model to the processor.
#include "app/control_ids.h"
#include "app/ui_state.h"
#include "app/value_codes_ui.h"
#include "app/zephal_consoledlg.h"
#include "model/channel_coupling.h"
#include "model/messages.h"
#include "model/parameter_model.h"

namespace {

void GiveFocusSelected(CWnd* field)
{
    if (field == nullptr || field->GetSafeHwnd() == nullptr)
        return;
    field->SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
    field->SetFocus();
}

void ShowChannelMuted(CZephal_ConsoleDlg& dlg, int channel, bool muted)
{
    if (muted)
        g_MuteBits |= MuteBitOfChannel(channel);
    else
        g_MuteBits &= ~MuteBitOfChannel(channel);
    dlg.SetDlgItemText(kMuteButtonIds[channel], muted ? kMutedCaption : kUnmutedCaption);
    dlg.InvalidateControl(kMuteButtonIds[channel]);
}

// The system volume field's own grammar on leaving it: at most three characters, cut at the first 'd' so
// that "0dB" reads as 0. -1 for a refused text. "OFF", "-NN" and "0" are refused when they repeat the
// stored volume; "-N" is taken even then.
int SystemVolumeOnLeave(const CString& typed)
{
    int length = typed.GetLength();
    if (length > 3)
        return -1;
    for (int i = 0; i < length; ++i) {
        if (typed.GetAt(i) == u'd') {
            length = i;
            break;
        }
    }
    const CString text = typed.Left(length);
    const int volume = ParseVolumeText(text);
    if (volume < 0)
        return -1;
    if (volume == g_SystemVolume && length != 2)
        return -1;
    return volume;
}

}  // namespace

// ---- sliders ----

void CZephal_ConsoleDlg::ApplyChannelGainSlider(int channel)
{
    if (!IsChannelIndex(channel))
        return;
    const int level = m_sliderGain[channel].GetPos();
    // The trackbar reports a wheel notch or key at its end, and a click on the thumb, at the position it
    // already had: a step that moved nothing stores nothing, and above all copies nothing into coupled
    // channels that hold other levels.
    if (level == g_ChannelGain[channel]) {
        GiveFocusSelected(GetDlgItem(kGainEditIds[channel]));
        return;
    }
    StoreEditedChannelGain(channel, level);
    const int set = LevelCoupledChannelMask(channel);
    if (set == (1 << channel)) {
        // Alone: the slider stays where the user put it.
        SetChannelGainText(channel, kGainEditIds[channel]);
    } else {
        for (int x = 0; x < kChannelCount; ++x) {
            if ((set & (1 << x)) == 0)
                continue;
            SetChannelGainSlider(x, level, &m_sliderGain[x]);
            SetChannelGainText(x, kGainEditIds[x]);
        }
    }
    // Only the channel the user moved decides an unmute: a coupled channel muted by its own button is
    // unmuted with the set when the moved one was muted too.
    const bool toOff = level == kMutedLevel;
    if (toOff || (g_MuteBits & MuteBitOfChannel(channel)) != 0) {
        for (int x = 0; x < kChannelCount; ++x) {
            if ((set & (1 << x)) != 0)
                ShowChannelMuted(*this, x, toOff);
        }
    }
    GiveFocusSelected(GetDlgItem(kGainEditIds[channel]));
}

void CZephal_ConsoleDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    const HWND sender = pScrollBar != nullptr ? pScrollBar->GetSafeHwnd() : nullptr;
    bool found = sender == nullptr;
    for (int c = 0; c < kChannelCount && !found; ++c) {
        if (m_sliderGain[c].GetSafeHwnd() == sender) {
            ApplyChannelGainSlider(c);
            found = true;
        }
    }
    if (!found && m_sliderSystemVol.GetSafeHwnd() == sender) {
        if (m_sliderSystemVol.GetPos() != g_SystemVolume)
            StoreEditedSystemVolume(m_sliderSystemVol.GetPos());
        CString text;
        FormatSystemVolume(text);
        SetDlgItemText(IDC_SYSTEM_VOLUME_EDIT, text);
        GiveFocusSelected(GetDlgItem(IDC_SYSTEM_VOLUME_EDIT));
        SyncSystemMute(GetDlgItem(IDC_SYSTEM_MUTE));
        InvalidateControl(IDC_SYSTEM_MUTE);
        found = true;
    }
    for (int b = 0; b < kBandCount && !found; ++b) {
        if (m_sliderBand[b].GetSafeHwnd() == sender) {
            ApplyBandGainSlider(b, &m_sliderBand[b], kBandGainEditIds[b]);
            found = true;
        }
    }
    CDialogEx::OnVScroll(nSBCode, nPos, pScrollBar);
}

// ---- level fields ----

void CZephal_ConsoleDlg::OnKillFocusChannelGainCh1()
{
    SendMessage(WM_LEVEL_COMMIT, 0, 0);
}
void CZephal_ConsoleDlg::OnKillFocusChannelGainCh2()
{
    SendMessage(WM_LEVEL_COMMIT, 1, 0);
}
void CZephal_ConsoleDlg::OnKillFocusChannelGainCh3()
{
    SendMessage(WM_LEVEL_COMMIT, 2, 0);
}
void CZephal_ConsoleDlg::OnKillFocusChannelGainCh4()
{
    SendMessage(WM_LEVEL_COMMIT, 3, 0);
}
void CZephal_ConsoleDlg::OnKillFocusChannelGainCh5()
{
    SendMessage(WM_LEVEL_COMMIT, 4, 0);
}
void CZephal_ConsoleDlg::OnKillFocusChannelGainCh6()
{
    SendMessage(WM_LEVEL_COMMIT, 5, 0);
}
void CZephal_ConsoleDlg::OnKillFocusChannelGainCh7()
{
    SendMessage(WM_LEVEL_COMMIT, 6, 0);
}
void CZephal_ConsoleDlg::OnKillFocusChannelGainCh8()
{
    SendMessage(WM_LEVEL_COMMIT, 7, 0);
}
void CZephal_ConsoleDlg::OnKillFocusChannelGainCh9()
{
    SendMessage(WM_LEVEL_COMMIT, 8, 0);
}
void CZephal_ConsoleDlg::OnKillFocusChannelGainCh10()
{
    SendMessage(WM_LEVEL_COMMIT, 9, 0);
}
void CZephal_ConsoleDlg::OnKillFocusChannelGainCh11()
{
    SendMessage(WM_LEVEL_COMMIT, 10, 0);
}
void CZephal_ConsoleDlg::OnKillFocusChannelGainCh12()
{
    SendMessage(WM_LEVEL_COMMIT, 11, 0);
}

// The model already holds the new level of the channel and its coupled set (stepped or parsed); the
// partners are shown first and the channel itself last.
LRESULT CZephal_ConsoleDlg::OnRefreshChannelGain(WPARAM wParam, LPARAM)
{
    if (wParam >= static_cast<WPARAM>(kChannelCount))
        return 0;
    const int c = static_cast<int>(wParam);
    const int set = LevelCoupledChannelMask(c) & ~(1 << c);
    auto show = [this](int x) {
        CString text;
        ShowChannelGain(&m_sliderGain[x], text, x);
        SetDlgItemText(kGainEditIds[x], text);
        SyncMuteButton(GetDlgItem(kMuteButtonIds[x]), x);
    };
    for (int x = 0; x < kChannelCount; ++x) {
        if ((set & (1 << x)) != 0)
            show(x);
    }
    show(c);
    return 0;
}

LRESULT CZephal_ConsoleDlg::OnCommitChannelGain(WPARAM wParam, LPARAM)
{
    if (wParam >= static_cast<WPARAM>(kChannelCount))
        return 0;
    const int c = static_cast<int>(wParam);
    CString text;
    GetDlgItemText(kGainEditIds[c], text);
    if (::ParseLevelText(&m_sliderGain[c], text, c, 0) == 1) {
        SendMessage(WM_LEVEL_STEPPED, wParam, 0);
    } else {
        FormatChannelGain(text, c);
        SetDlgItemText(kGainEditIds[c], text);
    }
    return 0;
}

// ---- system volume ----

void CZephal_ConsoleDlg::OnKillFocusSystemVolume()
{
    CString text;
    GetDlgItemText(IDC_SYSTEM_VOLUME_EDIT, text);
    const int volume = SystemVolumeOnLeave(text);
    if (volume >= 0) {
        StoreEditedSystemVolume(volume);
        if (m_sliderSystemVol.GetSafeHwnd() != nullptr) {
            m_sliderSystemVol.SetPos(volume);
            m_sliderSystemVol.Invalidate(TRUE);
        }
        SyncSystemMute(GetDlgItem(IDC_SYSTEM_MUTE));
        InvalidateControl(IDC_SYSTEM_MUTE);
    }
    FormatSystemVolume(text);
    SetDlgItemText(IDC_SYSTEM_VOLUME_EDIT, text);
}

// The caption is the button's only memory of the direction: a volume of 60 reached by the slider or the
// field mutes the caption too, so the next press unmutes to the volume it left.
void CZephal_ConsoleDlg::OnSystemMute()
{
    CString caption;
    GetDlgItemText(IDC_SYSTEM_MUTE, caption);
    if (caption == kUnmutedCaption) {
        g_MuteBits |= kSystemMuteBit;
        SetDlgItemText(IDC_SYSTEM_MUTE, kMutedCaption);
        g_SavedSystemVolume = g_SystemVolume;
        g_SystemVolume = kMutedVolume;
    } else {
        g_SystemVolume = g_SavedSystemVolume;
        // A volume loaded at OFF has nothing earlier to go back to: it stays OFF, and shows it.
        if (g_SystemVolume != kMutedVolume) {
            g_MuteBits &= ~kSystemMuteBit;
            SetDlgItemText(IDC_SYSTEM_MUTE, kUnmutedCaption);
        }
    }
    InvalidateControl(IDC_SYSTEM_MUTE);
    ShowSystemVolume();
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, outputLevels)
    ON_WM_VSCROLL()
    ON_EN_KILLFOCUS(kGainEditIds[0], &CZephal_ConsoleDlg::OnKillFocusChannelGainCh1)
    ON_EN_KILLFOCUS(kGainEditIds[1], &CZephal_ConsoleDlg::OnKillFocusChannelGainCh2)
    ON_EN_KILLFOCUS(kGainEditIds[2], &CZephal_ConsoleDlg::OnKillFocusChannelGainCh3)
    ON_EN_KILLFOCUS(kGainEditIds[3], &CZephal_ConsoleDlg::OnKillFocusChannelGainCh4)
    ON_EN_KILLFOCUS(kGainEditIds[4], &CZephal_ConsoleDlg::OnKillFocusChannelGainCh5)
    ON_EN_KILLFOCUS(kGainEditIds[5], &CZephal_ConsoleDlg::OnKillFocusChannelGainCh6)
    ON_EN_KILLFOCUS(kGainEditIds[6], &CZephal_ConsoleDlg::OnKillFocusChannelGainCh7)
    ON_EN_KILLFOCUS(kGainEditIds[7], &CZephal_ConsoleDlg::OnKillFocusChannelGainCh8)
    ON_EN_KILLFOCUS(kGainEditIds[8], &CZephal_ConsoleDlg::OnKillFocusChannelGainCh9)
    ON_EN_KILLFOCUS(kGainEditIds[9], &CZephal_ConsoleDlg::OnKillFocusChannelGainCh10)
    ON_EN_KILLFOCUS(kGainEditIds[10], &CZephal_ConsoleDlg::OnKillFocusChannelGainCh11)
    ON_EN_KILLFOCUS(kGainEditIds[11], &CZephal_ConsoleDlg::OnKillFocusChannelGainCh12)
    ON_MESSAGE(WM_LEVEL_STEPPED, &CZephal_ConsoleDlg::OnRefreshChannelGain)
    ON_MESSAGE(WM_LEVEL_COMMIT, &CZephal_ConsoleDlg::OnCommitChannelGain)
    ON_EN_KILLFOCUS(IDC_SYSTEM_VOLUME_EDIT, &CZephal_ConsoleDlg::OnKillFocusSystemVolume)
    ON_BN_CLICKED(IDC_SYSTEM_MUTE, &CZephal_ConsoleDlg::OnSystemMute)
END_MESSAGE_MAP_PART()
// clang-format on
