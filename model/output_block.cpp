// The output block's packer and its load into the model and the main window's controls.
#include "model/output_block.h"

#include <algorithm>

#include "app/control_ids.h"
#include "app/messages.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "link/link_state.h"
#include "model/value_codes.h"

using namespace output_block;

namespace {

constexpr int kMaxFilterType = 1;

void Put16(int offset, int value)
{
    g_OutputBlock[offset] = static_cast<uint8_t>((value >> 8) & 0xFF);
    g_OutputBlock[offset + 1] = static_cast<uint8_t>(value & 0xFF);
}

int Get16(int offset)
{
    return g_OutputBlock[offset] << 8 | g_OutputBlock[offset + 1];
}

int ClampFreq(int hz)
{
    return std::clamp(hz, kMinFreq, kMaxFreq);
}

// Model only: the load shows the edited channel's values afterwards, all at once.
void LoadBand(int c, int b)
{
    g_BandFreq[c][b] = ClampFreq(Get16(BandFreqOffset(c, b)));
    g_BandGain[c][b] = std::min(Get16(BandGainOffset(c, b)), kMaxBandGainCode);
    const double q = std::clamp(Get16(BandQOffset(c, b)) / 100.0, kMinBandQ, kMaxBandQ);
    g_BandQ[c][b] = q;
    g_BandQIndex[c][b] = QIndexAtOrAbove(q);
}

void LoadFilters(int c)
{
    g_HighPassType[c] = std::min<int>(g_OutputBlock[HighPassTypeOffset(c)], kMaxFilterType);
    g_HighPassFreq[c] = ClampFreq(Get16(HighPassFreqOffset(c)));
    g_HighPassSlope[c] = std::min<int>(g_OutputBlock[HighPassSlopeOffset(c)], kSlopeOff);
    g_LowPassType[c] = std::min<int>(g_OutputBlock[LowPassTypeOffset(c)], kMaxFilterType);
    g_LowPassFreq[c] = ClampFreq(Get16(LowPassFreqOffset(c)));
    g_LowPassSlope[c] = std::min<int>(g_OutputBlock[LowPassSlopeOffset(c)], kSlopeOff);
}

}  // namespace

void CZephal_ConsoleDlg::PackOutputBlock()
{
    for (int c = 0; c < kChannelCount; ++c) {
        const int delay = DelayField(c)->GetDelay();
        const int level = g_ChannelGain[c];
        g_OutputBlock[LevelDelayOffset(c)] =
            static_cast<uint8_t>(((delay >> 8) & 0x0F) | ((level >> 3) & 0xF0));
        g_OutputBlock[DelayLowOffset(c)] = static_cast<uint8_t>(delay & 0xFF);
        uint8_t low = static_cast<uint8_t>(level & 0x7F);
        if (g_PhaseBits & kChannelBit[c])
            low |= 0x80;
        g_OutputBlock[LevelLowOffset(c)] = low;
    }
    g_OutputBlock[kSystemVolumeOffset] = static_cast<uint8_t>(g_SystemVolume & 0xFF);

    for (int c = 0; c < kChannelCount; ++c) {
        for (int b = 0; b < kBandCount; ++b) {
            Put16(BandFreqOffset(c, b), g_BandFreq[c][b]);
            Put16(BandGainOffset(c, b), g_BandGain[c][b]);
            Put16(BandQOffset(c, b), QCode(g_BandQ[c][b]));
        }
        g_OutputBlock[HighPassTypeOffset(c)] = static_cast<uint8_t>(g_HighPassType[c] & 0xFF);
        Put16(HighPassFreqOffset(c), g_HighPassFreq[c]);
        g_OutputBlock[HighPassSlopeOffset(c)] = static_cast<uint8_t>(g_HighPassSlope[c] & 0xFF);
        g_OutputBlock[LowPassTypeOffset(c)] = static_cast<uint8_t>(g_LowPassType[c] & 0xFF);
        Put16(LowPassFreqOffset(c), g_LowPassFreq[c]);
        g_OutputBlock[LowPassSlopeOffset(c)] = static_cast<uint8_t>(g_LowPassSlope[c] & 0xFF);
    }
}

LRESULT CZephal_ConsoleDlg::OnOutputBlockRead(WPARAM, LPARAM)
{
    KillTimer(TIMER_READ_WATCHDOG);

    // Delays are taken as they come: a newer processor may allow more than this one's limit.
    for (int c = 0; c < kChannelCount; ++c) {
        const int delay = (g_OutputBlock[LevelDelayOffset(c)] & 0x0F) << 8 | g_OutputBlock[DelayLowOffset(c)];
        DelayField(c)->SetDelay(delay);
    }

    for (int c = 0; c < kChannelCount; ++c) {
        uint8_t& levelDelay = g_OutputBlock[LevelDelayOffset(c)];
        uint8_t& levelLow = g_OutputBlock[LevelLowOffset(c)];
        if ((levelLow & 0x80) != 0)
            g_PhaseBits |= kChannelBit[c];
        else
            g_PhaseBits &= ~kChannelBit[c];
        ShowChannelPhase(c);

        int level = (levelDelay >> 4) * 128 + (levelLow & 0x7F);
        if (level > kMutedLevel) {
            // Only the working copy is corrected: the shadow keeps what the processor holds, so the
            // next synchronisation sends level 0 for this channel.
            level = 0;
            levelLow &= 0x80;
            levelDelay &= 0x0F;
        }
        SetChannelGainSlider(c, level, &m_sliderGain[c]);
        SetChannelGainText(c, kGainEditIds[c]);
        SyncChannelMute(c);
    }

    if (g_OutputBlock[kSystemVolumeOffset] > kMutedVolume)
        g_OutputBlock[kSystemVolumeOffset] = kMutedVolume;
    g_SystemVolume = g_OutputBlock[kSystemVolumeOffset];
    ShowSystemVolume();
    SyncSystemMute(GetDlgItem(IDC_SYSTEM_MUTE));

    // Every channel's model is loaded; only the channel being edited has its fields on screen.
    for (int c = 0; c < kChannelCount; ++c) {
        for (int b = 0; b < kBandCount; ++b)
            LoadBand(c, b);
        LoadFilters(c);
    }
    RefreshBandTexts();

    // The routing block is requested here (RequestRoutingBlock); its load starts the synchronisation.
    // The channel names are requested here once per read (RequestChannelNames), guarded by the flag
    // that the timer loop clears whenever it starts or repeats a read.
    RequestRoutingBlock();
    if (g_NamesRequested == 0) {
        RequestChannelNames();
        g_NamesRequested = 1;
    }
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, outputBlock)
    ON_MESSAGE(WM_OUTPUT_BLOCK_READ, &CZephal_ConsoleDlg::OnOutputBlockRead)
END_MESSAGE_MAP_PART()
// clang-format on
