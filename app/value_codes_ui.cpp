// Value codes shown in controls: sliders moved to the stored codes, texts and mute captions.
#include "app/value_codes_ui.h"

#include "app/ui_state.h"
#include "controls/newsliderctrl.h"
#include "model/parameter_model.h"

namespace {

void MoveSlider(CNewSliderCtrl* slider, int position)
{
    if (slider != nullptr && slider->GetSafeHwnd() != nullptr) {
        slider->SetPos(position);
        slider->Invalidate(TRUE);
    }
}

}  // namespace

void ShowChannelGain(CNewSliderCtrl* slider, CString& text, int channel)
{
    if (!IsChannelIndex(channel))
        return;
    MoveSlider(slider, g_ChannelGain[channel]);
    FormatChannelGain(text, channel);
}

void ShowInputVolume(CNewSliderCtrl* slider, CString& text, int channel, int sourceBit)
{
    if (!IsChannelIndex(channel))
        return;
    MoveSlider(slider, GetInputVolume(channel, sourceBit));
    FormatInputVolume(text, channel, sourceBit);
}

void ShowSystemVolume(CNewSliderCtrl* slider, CString& text)
{
    MoveSlider(slider, g_SystemVolume);
    FormatSystemVolume(text);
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

void SetChannelGainSlider(int channel, int level, CNewSliderCtrl* slider, int)
{
    if (!IsChannelIndex(channel) || level < 0 || level > kMutedLevel)
        return;
    StoreEditedChannelGain(channel, level);
    MoveSlider(slider, level);
}

int ParseLevelText(CNewSliderCtrl*, const CString& text, int channel, int sourceBit)
{
    return ParseLevelText(text, channel, sourceBit);
}
