// Value codes shown in controls: the helpers that move a slider to a stored code and write its text, and
// the mute captions that follow a level. The codes, their texts and their parsers are model/value_codes.h.
#pragma once

#include "layer.h"
#include "model/value_codes.h"

class CNewSliderCtrl;

// The slider (if it has a window) moves to the stored value and is repainted; `text` gets its canonical text.
void ShowChannelGain(CNewSliderCtrl* slider, CString& text, int channel);
void ShowInputVolume(CNewSliderCtrl* slider, CString& text, int channel, int sourceBit);
void ShowSystemVolume(CNewSliderCtrl* slider, CString& text);
// The system mute bit and the mute button's caption (the button may be missing) from g_SystemVolume: set
// and muted at 60; otherwise cleared, with the unmuted caption written only when the bit was set, so a
// caption written elsewhere stays while the volume stays unmuted. `always` writes the caption regardless.
void SyncSystemMute(CWnd* muteButton, bool always = false);
// Stores a level of 0..600 and moves the slider to it; anything else changes nothing.
void SetChannelGainSlider(int channel, int level, CNewSliderCtrl* slider, int ignored = 0);
// The level fields' form of the parser: the slider is not moved here, the field's caller shows the model.
int ParseLevelText(CNewSliderCtrl* slider, const CString& text, int channel, int sourceBit);
