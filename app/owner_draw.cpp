// The main window's skin as tables: which bitmap and caption each owner-drawn button gets from the model.
// Buttons hold no state of their own, so everything a button shows is decided here from a copy of the
// model taken at paint time; nothing here touches a window.
#include "app/owner_draw.h"

#include <cstring>

#include "app/control_ids.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "model/parameter_model.h"

namespace {

// Captions from the string table.
constexpr int kStrGeq = 112;
constexpr int kStrPeq = 113;
constexpr int kStrBypassEq = 120;
constexpr int kStrResetEq = 121;
constexpr int kStrResetAll = 122;
constexpr int kStrMs = 125;
constexpr int kStrCm = 126;
constexpr int kStrFilter = 173;
constexpr int kStrInputVolume = 174;
constexpr int kStrModeFile = 175;
constexpr int kStrDelayCalc = 176;
// "CH1" .. "CH12": the string ids are not consecutive.
constexpr int kChannelLabelStrings[12] = {114, 115, 116, 117, 118, 119, 167, 168, 212, 213, 214, 215};

// ---- status pictures ----
constexpr TierBitmaps kNetDisconnected = {191, 723, 724, 725, 726};
constexpr TierBitmaps kNetConnected = {187, 719, 720, 721, 722};
constexpr TierBitmaps kNetNoNetwork = {190, 727, 728, 729, 730};
constexpr TierBitmaps kUsbDisconnected = {193, 432, 433, 680, 434};
constexpr TierBitmaps kUsbConnected = {192, 429, 430, 685, 431};
constexpr TierBitmaps kHeader = {731, 732, 733, 734, 735};

// ---- link groups: one colour per group, then the no-group image ----
constexpr TierBitmaps kLinkGroup[12] = {
    {240, 461, 476, 639, 519}, {241, 462, 477, 640, 520}, {242, 463, 478, 641, 521},
    {243, 464, 479, 642, 522}, {244, 465, 480, 643, 523}, {245, 466, 481, 644, 524},
    {246, 467, 482, 645, 525}, {247, 468, 483, 646, 526}, {436, 469, 484, 647, 527},
    {437, 470, 485, 648, 528}, {438, 471, 486, 649, 529}, {439, 472, 487, 650, 530},
};
constexpr TierBitmaps kNoLinkGroup = {268, 460, 475, 638, 518};

// ---- buttons ----
// Matrix cells: the left member of a source pair (even bit) and the right one (odd bit).
constexpr TierBitmaps kMixEvenLit = {238, 366, 367, 653, 368};
constexpr TierBitmaps kMixEvenUnlit = {239, 372, 373, 655, 374};
constexpr TierBitmaps kMixOddLit = {280, 369, 370, 654, 371};
constexpr TierBitmaps kMixOddUnlit = {281, 375, 376, 656, 377};

constexpr TierBitmaps kChannelLit = {559, 567, 570, 659, 573};
constexpr TierBitmaps kChannelUnlitNarrow = {746, 749, 751, 753, 755};
constexpr TierBitmaps kChannelUnlit = {561, 569, 572, 661, 575};

constexpr TierBitmaps kPhasePressed = {269, 509, 510, 682, 533};
constexpr TierBitmaps kPhase = {229, 511, 512, 683, 534};

constexpr TierBitmaps kMuted = {165, 364, 501, 663, 531};
constexpr TierBitmaps kUnmutedNarrow = {745, 750, 752, 754, 756};
constexpr TierBitmaps kUnmuted = {167, 365, 502, 679, 532};

constexpr TierBitmaps kSystemMuted = {271, 358, 359, 700, 360};
constexpr TierBitmaps kSystemUnmuted = {272, 361, 362, 699, 363};

constexpr TierBitmaps kBandPressed = {160, 703, 704, 665, 706};
constexpr TierBitmaps kBandFlat = {161, 320, 321, 666, 322};
constexpr TierBitmaps kBandActive = {177, 317, 318, 664, 319};

constexpr TierBitmaps kDelayUnit = {270, 411, 412, 634, 413};

constexpr TierBitmaps kBridgeOn = {266, 458, 473, 616, 516};
constexpr TierBitmaps kBridgeOff = {267, 459, 474, 695, 517};

constexpr TierBitmaps kCurveShown[12] = {
    {248, 323, 324, 621, 325}, {250, 326, 327, 622, 328}, {251, 329, 330, 623, 331},
    {252, 332, 333, 624, 334}, {253, 335, 336, 625, 337}, {254, 338, 339, 626, 340},
    {255, 341, 342, 627, 343}, {256, 344, 345, 628, 346}, {440, 441, 442, 629, 443},
    {444, 445, 446, 630, 447}, {448, 449, 450, 631, 451}, {452, 453, 454, 632, 455},
};
// The plain colour of each curve toggle is one bitmap for every tier.
constexpr int kCurvePlainFirst = 576;

constexpr TierBitmaps kMixSourceOff = {314, 417, 418, 635, 419};
constexpr TierBitmaps kMixSwitchOn = {283, 420, 421, 636, 422};
constexpr TierBitmaps kMixSwitchOff = {284, 423, 424, 637, 425};

constexpr TierBitmaps kMinimisePressed = {276, 399, 400, 651, 401};
constexpr TierBitmaps kMinimise = {277, 402, 403, 652, 404};
constexpr TierBitmaps kClosePressed = {274, 387, 388, 619, 389};
constexpr TierBitmaps kClose = {275, 390, 391, 620, 392};
constexpr TierBitmaps kSettingsPressed = {285, 405, 406, 657, 407};
constexpr TierBitmaps kSettings = {286, 408, 409, 658, 410};

// One bitmap for every tier.
constexpr int kPanelButtonPressed = 199;
constexpr int kPanelButton = 200;
constexpr int kLauncherPressed = 278;
constexpr int kLauncher = 279;

// The panel and file buttons with their fixed captions (the mode button's depends on the EQ mode).
struct FixedCaption {
    int id;
    int string;
};
constexpr FixedCaption kPanelButtons[] = {
    {IDC_BYPASS_EQ, kStrBypassEq},  {IDC_EQ_MODE, 0},
    {IDC_RESET_ALL, kStrResetAll},  {IDC_RESET_EQ, kStrResetEq},
    {IDC_SAVE_MODE_TO_DEVICE, 161}, {IDC_SAVE_SETTINGS_TO_PC, 162},
    {IDC_LOAD_DEVICE_MODE, 163},    {IDC_LOAD_SETTINGS_FROM_PC, 164},
    {IDC_SOURCE_DIALOG, 165},       {IDC_IMPORT_FIRMWARE, 166},
    {IDC_FILTER_SETUP, kStrFilter},
};
constexpr FixedCaption kLauncherButtons[] = {
    {IDC_INPUT_VOLUME, kStrInputVolume},
    {IDC_MODE_FILE, kStrModeFile},
    {IDC_DELAY_CALC, kStrDelayCalc},
};

// Index of `id` in `ids`, or -1.
template <size_t N>
int IndexOf(const int (&ids)[N], int id)
{
    for (size_t i = 0; i < N; ++i)
        if (ids[i] == id)
            return static_cast<int>(i);
    return -1;
}

template <size_t N>
const FixedCaption* FindFixed(const FixedCaption (&table)[N], int id)
{
    for (const FixedCaption& entry : table)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

bool NarrowLayout(int modelCode)
{
    return modelCode == 2 || modelCode == 8 || modelCode == 9;
}

bool BitSet(int word, int bit)
{
    return ((static_cast<unsigned>(word) >> bit) & 1U) != 0;
}

SkinItem Plain(int bitmap)
{
    SkinItem item;
    item.bitmap = bitmap;
    return item;
}

SkinItem Captioned(int bitmap, int captionString)
{
    SkinItem item;
    item.bitmap = bitmap;
    item.captionString = captionString;
    return item;
}

SkinItem ChannelButton(int c, const SkinModel& model, int tier, int modelCode)
{
    const TierBitmaps& list = ChannelButtonLit(c, model) ? kChannelLit
                              : NarrowLayout(modelCode)  ? kChannelUnlitNarrow
                                                         : kChannelUnlit;
    SkinItem item = Captioned(BitmapOfTier(list, tier), kChannelLabelStrings[c]);
    item.text = ChannelNameText(model.channelNames[c]);
    item.fontHeight = 16;
    item.fontFace = kChannelFontFace;
    item.leftWhenWide = true;
    return item;
}

SkinItem MixCell(int c, int bit, const SkinModel& model, int tier)
{
    const bool lit = BitSet(model.mixMask[c], bit);
    const bool even = bit % 2 == 0;
    const TierBitmaps& list = even ? (lit ? kMixEvenLit : kMixEvenUnlit) : (lit ? kMixOddLit : kMixOddUnlit);
    return Plain(BitmapOfTier(list, tier));
}

}  // namespace

int BitmapOfTier(const TierBitmaps& list, int tier)
{
    if (tier < 1)
        tier = 1;
    if (tier > 5)
        tier = 5;
    return list[tier - 1];
}

int StatusPictureBitmap(int control, int state, int tier)
{
    switch (control) {
        case IDC_NET_INDICATOR:
            return BitmapOfTier(state == 1   ? kNetConnected
                                : state == 2 ? kNetNoNetwork
                                             : kNetDisconnected,
                                tier);
        case IDC_USB_INDICATOR:
            return BitmapOfTier(state != 0 ? kUsbConnected : kUsbDisconnected, tier);
        case IDC_HEADER_PICTURE:
            return BitmapOfTier(kHeader, tier);
        default:
            return 0;
    }
}

int LinkGroupOf(const int (&linkMask)[12], unsigned channelBit)
{
    for (int k = 0; k < kChannelCount; ++k)
        if ((static_cast<unsigned>(linkMask[k]) & channelBit) != 0)
            return k;
    return -1;
}

int LinkGroupBitmap(const int (&linkMask)[12], unsigned channelBit, int tier)
{
    const int group = LinkGroupOf(linkMask, channelBit);
    return BitmapOfTier(group < 0 ? kNoLinkGroup : kLinkGroup[group], tier);
}

bool ChannelButtonLit(int channel, const SkinModel& model)
{
    const int cur = model.curChannel;
    if (!IsChannelIndex(channel) || !IsChannelIndex(cur))
        return false;
    if (channel == cur)
        return true;
    if ((channel ^ 1) == cur && model.bridgeFlags[channel / 2] != 0)
        return true;
    for (int mask : model.linkMask)
        if (BitSet(mask, channel) && BitSet(mask, cur))
            return true;
    return false;
}

CString ChannelNameText(const char (&name)[20])
{
    // A name of exactly 20 bytes has no terminator in the record: never look past it.
    const void* end = std::memchr(name, 0, sizeof name);
    const size_t length =
        end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - name) : sizeof name;
    if (length == 0)
        return CString();
    return CString::FromAnsi(std::string_view(name, length));
}

int SkinCaptionFontHeight(const SkinItem& item)
{
    return ScaleTextByDpi(item.fontHeight);
}

UINT CaptionFormat(bool leftWhenWide, int textWidth, int buttonWidth)
{
    if (leftWhenWide && textWidth >= buttonWidth)
        return DT_VCENTER | DT_SINGLELINE;
    return DT_CENTER | DT_VCENTER | DT_SINGLELINE;
}

SkinItem ChooseSkinItem(int control, bool pressed, const SkinModel& model, int tier, int modelCode)
{
    for (int c = 0; c < kChannelCount; ++c) {
        const int bit = IndexOf(kMixButtonIds[c], control);
        if (bit >= 0)
            return MixCell(c, bit, model, tier);
    }
    if (const int band = IndexOf(kBandButtonIds, control); band >= 0) {
        const TierBitmaps& list = pressed                                 ? kBandPressed
                                  : model.bandGain[band] == kFlatGainCode ? kBandFlat
                                                                          : kBandActive;
        return Plain(BitmapOfTier(list, tier));
    }
    if (const int c = IndexOf(kChannelButtonIds, control); c >= 0)
        return ChannelButton(c, model, tier, modelCode);
    if (const int c = IndexOf(kPhaseButtonIds, control); c >= 0)
        return Captioned(BitmapOfTier(pressed ? kPhasePressed : kPhase, tier),
                         BitSet(model.phaseBits, c) ? IDS_PHASE_180 : IDS_PHASE_0);
    if (const int c = IndexOf(kMuteButtonIds, control); c >= 0) {
        const TierBitmaps& list = (model.muteBits & MuteBitOfChannel(c)) != 0 ? kMuted
                                  : NarrowLayout(modelCode)                   ? kUnmutedNarrow
                                                                              : kUnmuted;
        return Plain(BitmapOfTier(list, tier));
    }
    if (control == IDC_SYSTEM_MUTE)
        return Plain(
            BitmapOfTier((model.muteBits & kSystemMuteBit) != 0 ? kSystemMuted : kSystemUnmuted, tier));
    if (IndexOf(kDelayUnitButtonIds, control) >= 0)
        return Captioned(BitmapOfTier(kDelayUnit, tier), model.delayInCm == 1 ? kStrCm : kStrMs);
    if (const int c = IndexOf(kLinkButtonIds, control); c >= 0)
        return Plain(LinkGroupBitmap(model.linkMask, static_cast<unsigned>(kChannelBit[c]), tier));
    if (const int pair = IndexOf(kBridgeButtonIds, control); pair >= 0)
        return Plain(BitmapOfTier(model.bridgeFlags[pair] == 1 ? kBridgeOn : kBridgeOff, tier));
    if (const int c = IndexOf(kCurveButtonIds, control); c >= 0)
        return Plain(BitSet(model.curveMask, c) ? BitmapOfTier(kCurveShown[c], tier) : kCurvePlainFirst + c);
    switch (control) {
        case IDC_HIGH_LEVEL_MIX: {
            const TierBitmaps& list = model.audioSource == 1      ? kMixSourceOff
                                      : model.highLevelMixOn == 1 ? kMixSwitchOn
                                                                  : kMixSwitchOff;
            return Plain(BitmapOfTier(list, tier));
        }
        case IDC_MINIMISE_BUTTON:
            return Plain(BitmapOfTier(pressed ? kMinimisePressed : kMinimise, tier));
        case IDC_CLOSE_BUTTON:
            return Plain(BitmapOfTier(pressed ? kClosePressed : kClose, tier));
        case IDC_SETTINGS_BUTTON:
            return Plain(BitmapOfTier(pressed ? kSettingsPressed : kSettings, tier));
        default:
            break;
    }
    if (const FixedCaption* entry = FindFixed(kPanelButtons, control)) {
        const int caption =
            control == IDC_EQ_MODE ? (model.parametricEq != 0 ? kStrPeq : kStrGeq) : entry->string;
        return Captioned(pressed ? kPanelButtonPressed : kPanelButton, caption);
    }
    if (const FixedCaption* entry = FindFixed(kLauncherButtons, control))
        return Captioned(pressed ? kLauncherPressed : kLauncher, entry->string);
    return SkinItem();
}
