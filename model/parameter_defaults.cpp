// The model's defaults: the reset of every parameter, the flat equaliser, the copy into a link group,
// the cleared input levels and the default routing; plus the small services the model's loaders share (a
// channel's delay field, its level text, its mute state from its level, the system mute).
#include "app/control_ids.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/channel_coupling.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

CChannelDelayEdit* CZephal_ConsoleDlg::DelayField(int channel)
{
    switch (channel) {
    case 0: return &m_editDelayFL;
    case 1: return &m_editDelayFR;
    case 2: return &m_editDelayRL;
    case 3: return &m_editDelayRR;
    case 4: return &m_editDelayCenter;
    case 5: return &m_editDelaySubwoofer;
    default: return channel >= 6 && channel < kChannelCount ? &m_editDelay[channel - 6] : nullptr;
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

void SyncSystemMute(CWnd* muteButton, bool always)
{
    const bool muted = g_SystemVolume == kMutedVolume;
    const bool wasMuted = (g_MuteBits & kSystemMuteBit) != 0;
    if (muted)
        g_MuteBits |= kSystemMuteBit;
    else
        g_MuteBits &= ~kSystemMuteBit;
    if ((muted || wasMuted || always) && muteButton != nullptr && muteButton->GetSafeHwnd() != nullptr)
        muteButton->SetWindowText(muted ? kMutedCaption : kUnmutedCaption);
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

void CZephal_ConsoleDlg::ResetAllToDefaults()
{
    for (int c = 0; c < kChannelCount; ++c)
        DelayField(c)->SetDelay(0);
    for (int& distance : m_channelDistance)
        distance = 0;

    g_HighLevelMixVolume = 0;
    g_CurChannel = 0;
    RedrawChannelButtons();

    // Every mute goes, the bits beyond the channels' and the system's included.
    g_MuteBits = 0;
    for (int c = 0; c < kChannelCount; ++c) {
        g_SavedGain[c] = 0;
        SetChannelGainSlider(c, 0, &m_sliderGain[c]);
        SetChannelGainText(c, kGainEditIds[c]);
        SyncChannelMute(c);
    }

    g_PhaseBits = 0;
    for (int c = 0; c < kChannelCount; ++c)
        ShowChannelPhase(c);

    g_SystemVolume = 0;
    ShowSystemVolume();
    SyncSystemMute(GetDlgItem(IDC_SYSTEM_MUTE), true);

    for (int b = 0; b < kBandCount; ++b) {
        for (int c = 0; c < kChannelCount; ++c) {
            g_BandGain[c][b] = g_CurveBandGain[c][b] = g_SavedBandGain[c][b] = kFlatGainCode;
            g_BandFreq[c][b] = g_CurveBandFreq[c][b] = kEqFreqTable[b];
            g_BandQ[c][b] = g_CurveBandQ[c][b] = kDefaultQ;
            g_BandQIndex[c][b] = kDefaultQIndex;
        }
    }
    for (int c = 0; c < kChannelCount; ++c) {
        g_HighPassSlope[c] = g_LowPassSlope[c] = kSlopeOff;
        g_HighPassType[c] = g_LowPassType[c] = 0;
        g_HighPassFreq[c] = g_CurveHighPassFreq[c] = kMinFreq;
        g_LowPassFreq[c] = g_CurveLowPassFreq[c] = kMaxFreq;
    }

    RefreshBandTexts();
    SetDefaultMixMasks();
    ClearInputVolumes();
    RefreshEqCurve(FALSE);
}

int CZephal_ConsoleDlg::ResetEqFlat()
{
    int changedCurrent = 0;
    for (int b = 0; b < kBandCount; ++b) {
        for (int c = 0; c < kChannelCount; ++c) {
            g_SavedBandGain[c][b] = kFlatGainCode;
            bool changed = false;
            if (g_BandGain[c][b] != kFlatGainCode) {
                g_BandGain[c][b] = kFlatGainCode;
                changed = true;
            }
            if (g_BandFreq[c][b] != kEqFreqTable[b]) {
                g_BandFreq[c][b] = kEqFreqTable[b];
                changed = true;
            }
            if (g_BandQ[c][b] != kDefaultQ) {
                g_BandQ[c][b] = kDefaultQ;
                changed = true;
            }
            if (changed && c == g_CurChannel)
                changedCurrent = 1;
        }
    }
    return changedCurrent;
}

void CZephal_ConsoleDlg::CopyToLinkedChannels(int channel)
{
    if (!IsChannelIndex(channel))
        return;
    const int s = channel;
    bool copied = false;
    for (int i = 0; i < kChannelCount; ++i) {
        if (i == s || (g_LinkMask[s] & (1 << i)) == 0)
            continue;
        CopyFiltersAndBands(s, i, CurveCopy::Always);
        copied = true;
    }
    if (copied)
        RefreshEqCurve(TRUE);
}

void CZephal_ConsoleDlg::ClearInputVolumes()
{
    for (int c = 0; c < kChannelCount; ++c) {
        for (int k = 0; k < kSourceCount; ++k) {
            InvalidateControl(kMixButtonIds[c][k]);
            g_InputVolume[c][k] = 0;
        }
    }
}

void CZephal_ConsoleDlg::SetDefaultMixMasks()
{
    ApplyDefaultMixMasks(false);
}
