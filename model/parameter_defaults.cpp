// The model's defaults: the reset of every parameter, the flat equaliser, the copy into a link group,
// the cleared input levels and the default routing; plus the two small services the model's loaders
// share (a channel's delay field, a channel's mute state from its level).
#include "app/control_ids.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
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
    if (m_sliderSystemVol.GetSafeHwnd() != nullptr) {
        m_sliderSystemVol.SetPos(g_SystemVolume);
        m_sliderSystemVol.Invalidate(TRUE);
    }
    CString volume;
    FormatSystemVolume(volume);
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

    for (int c = 0; c < kChannelCount; ++c) {
        g_ChannelGain[c] = 0;
        g_SavedGain[c] = 0;
    }
    for (int c = 0; c < kChannelCount; ++c) {
        SetChannelGainText(c, kGainEditIds[c]);
        if (m_sliderGain[c].GetSafeHwnd() != nullptr) {
            m_sliderGain[c].SetPos(g_ChannelGain[c]);
            m_sliderGain[c].Invalidate(TRUE);
        }
    }

    g_PhaseBits = 0;
    for (int c = 0; c < kChannelCount; ++c)
        ShowChannelPhase(c);

    g_MuteBits = 0;
    for (int c = 0; c < kChannelCount; ++c)
        SetDlgItemText(kMuteButtonIds[c], kUnmutedCaption);
    SetDlgItemText(IDC_SYSTEM_MUTE, kUnmutedCaption);

    g_SystemVolume = 0;
    ShowSystemVolume();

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
        g_HighPassFreq[i] = g_HighPassFreq[s];
        g_CurveHighPassFreq[i] = g_CurveHighPassFreq[s];
        g_HighPassType[i] = g_HighPassType[s];
        g_HighPassSlope[i] = g_HighPassSlope[s];
        g_LowPassFreq[i] = g_LowPassFreq[s];
        g_CurveLowPassFreq[i] = g_CurveLowPassFreq[s];
        g_LowPassType[i] = g_LowPassType[s];
        g_LowPassSlope[i] = g_LowPassSlope[s];
        for (int b = 0; b < kBandCount; ++b) {
            g_BandGain[i][b] = g_BandGain[s][b];
            g_CurveBandGain[i][b] = g_CurveBandGain[s][b];
            g_BandFreq[i][b] = g_BandFreq[s][b];
            g_CurveBandFreq[i][b] = g_CurveBandFreq[s][b];
            g_BandQ[i][b] = g_BandQ[s][b];
            g_CurveBandQ[i][b] = g_CurveBandQ[s][b];
        }
        copied = true;
    }
    if (copied)
        RefreshEqCurve(TRUE);
}

void CZephal_ConsoleDlg::ClearInputVolumes()
{
    for (int c = 0; c < kChannelCount; ++c) {
        for (int k = 0; k < kSourceCount; ++k) {
            if (CWnd* button = GetDlgItem(kMixButtonIds[c][k]))
                button->Invalidate(TRUE);
            g_InputVolume[c][k] = 0;
        }
    }
}

void CZephal_ConsoleDlg::SetDefaultMixMasks()
{
    DefaultMixMasks(g_ModelCode.load(), g_Aux34Hidden != 0, false, g_MixMask);
}
