// What the main window's skin shows for a given model state: which bitmap fills a button, which
// caption lies on it and in which font. Everything here is a pure function of its arguments, so the
// whole skin can be checked as tables; app/owner_draw_ui.cpp only draws what these return.
#pragma once

#include <cstdint>

#include "layer.h"

// A skin image is five bitmap resources, one per DPI tier 1..5.
using TierBitmaps = int[5];

// Entry of `tier` (1..5) in `list`; a tier outside 1..5 is taken as the nearest one.
int BitmapOfTier(const TierBitmaps& list, int tier);

// The bitmap of a status picture: the network link indicator (state = the TCP client's state: 0 not
// connected, 1 connected, 2 connected without network; anything else reads as 0), the USB indicator
// (state = g_HidConnected: 0 not connected, anything else connected) or the header picture (state
// ignored). 0 for any other control.
int StatusPictureBitmap(int control, int state, int tier);

// Index 0..11 of the first link group whose mask holds any bit of `channelBit`, or -1 when none does.
int LinkGroupOf(const int (&linkMask)[12], unsigned channelBit);

// The link-group bitmap of `channelBit` (the group of LinkGroupOf, else the no-group image).
int LinkGroupBitmap(const int (&linkMask)[12], unsigned channelBit, int tier);

// The parts of the model the skin reads, copied at the time of the paint.
struct SkinModel {
    int curChannel = 0;
    int bridgeFlags[6] = {};
    int linkMask[12] = {};
    int mixMask[12] = {};
    int phaseBits = 0;
    int muteBits = 0;
    // Gain codes of the channel being edited.
    int bandGain[31] = {};
    int delayInCm = 0;
    // The response display's channel mask.
    int curveMask = 0;
    int audioSource = 1;
    int highLevelMixOn = 0;
    int parametricEq = 1;
    // The channel names as stored: 20 bytes in the ANSI code page, a zero byte ending a shorter one.
    char channelNames[12][20] = {};
};

// Face names of the two caption fonts.
inline constexpr const char16_t* kButtonFontFace = u"宋体";
inline constexpr const char16_t* kChannelFontFace = u"黑体";

// What one owner-drawn button shows.
struct SkinItem {
    // Bitmap resource stretched over the button; 0 for a control the skin does not paint.
    int bitmap = 0;
    // Caption: `text` when not empty, else string `captionString` of the string table, else none.
    int captionString = 0;
    CString text;
    // Font height at 96 DPI (scaled by ScaleByDpi when drawn) and face.
    int fontHeight = 12;
    const char16_t* fontFace = kButtonFontFace;
    // The caption goes left-aligned when it is at least as wide as the button.
    bool leftWhenWide = false;

    bool HasCaption() const { return captionString != 0 || !text.IsEmpty(); }
};

// The skin of control `control` (a main-window id) while pressed or not, from `model`, for DPI tier
// `tier` and processor model `modelCode`.
SkinItem ChooseSkinItem(int control, bool pressed, const SkinModel& model, int tier, int modelCode);

// Whether channel c's button is lit: c is edited, or bridged to the edited channel, or shares a link
// group with it. The four-channel group mode never lights a button.
bool ChannelButtonLit(int channel, const SkinModel& model);

// The user's name of channel c: the stored bytes up to the first zero and at most 20, converted from the
// ANSI code page; empty for an unnamed channel.
CString ChannelNameText(const char (&name)[20]);

// Height of the font a button's caption is drawn in.
int SkinCaptionFontHeight(const SkinItem& item);

// The DrawText format of a caption `textWidth` pixels wide on a button `buttonWidth` wide.
UINT CaptionFormat(bool leftWhenWide, int textWidth, int buttonWidth);
