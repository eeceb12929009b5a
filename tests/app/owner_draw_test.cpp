// The skin's choice of bitmap and caption for every owner-drawn button, as tables: which channels light,
// which mute bit belongs to which strip, when a band reads flat, the narrow images of the 12-channel
// layout, the link-group colours, the high-level mix switch and the status pictures by state and tier.
// Expected bitmap ids are the skin's resource tables, written out here by hand.
#include "app/owner_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/control_ids.h"

namespace {

SkinModel FlatModel()
{
    SkinModel model;
    for (int& gain : model.bandGain)
        gain = 150;
    return model;
}

int Bitmap(int control, const SkinModel& model, int tier = 1, int modelCode = 4, bool pressed = false)
{
    return ChooseSkinItem(control, pressed, model, tier, modelCode).bitmap;
}

// ---- channel buttons ----

constexpr int kLit[5] = {559, 567, 570, 659, 573};
constexpr int kUnlit[5] = {561, 569, 572, 661, 575};
constexpr int kUnlitNarrow[5] = {746, 749, 751, 753, 755};

struct LightCase {
    const char* what;
    int cur;
    std::vector<std::pair<int, int>> bridges;  // (pair, flag)
    std::vector<std::pair<int, int>> links;    // (owner, mask)
    unsigned expectedLit;                      // bit c: channel c lit
};

TEST(OwnerDrawSkin, ChannelButtonsLightForTheEditedChannelItsBridgePartnerAndItsLinkGroup)
{
    const LightCase cases[] = {
        {"only the edited channel", 0, {}, {}, 0x001},
        {"edited CH12", 11, {}, {}, 0x800},
        {"bridge CH1+2 lights the partner of CH1", 0, {{0, 1}}, {}, 0x003},
        {"bridge CH1+2 lights the partner of CH2", 1, {{0, 1}}, {}, 0x003},
        {"bridge of another pair lights nothing more", 4, {{0, 1}, {1, 1}}, {}, 0x010},
        {"bridge CH11+12", 10, {{5, 1}}, {}, 0xC00},
        {"a group holding the edited channel", 9, {}, {{7, 0x208}}, 0x208},
        {"a group elsewhere holding CH4 only", 0, {}, {{3, 0x028}}, 0x001},
        {"many groups, one with the edited channel", 2, {}, {{0, 0x003}, {1, 0x014}, {6, 0x0C0}}, 0x014},
        {"group and bridge together", 5, {{2, 1}}, {{0, 0x120}}, 0x130},
        {"bits beyond CH12 in a group light nothing more", 0, {}, {{0, static_cast<int>(0xFFFFF001)}}, 0x001},
        {"an edited channel out of range lights nothing", 12, {{0, 1}}, {{0, 0xFFF}}, 0x000},
        {"a negative edited channel lights nothing", -1, {}, {{0, 0xFFF}}, 0x000},
    };
    for (const LightCase& lc : cases) {
        SkinModel model = FlatModel();
        model.curChannel = lc.cur;
        for (auto [pair, flag] : lc.bridges)
            model.bridgeFlags[pair] = flag;
        for (auto [owner, mask] : lc.links)
            model.linkMask[owner] = mask;
        for (int c = 0; c < 12; ++c) {
            const bool lit = ((lc.expectedLit >> c) & 1U) != 0;
            EXPECT_EQ(Bitmap(kChannelButtonIds[c], model, 3), lit ? 570 : 572) << lc.what << ", CH" << c + 1;
        }
    }
}

TEST(OwnerDrawSkin, ChannelButtonImagesByTierAndLayout)
{
    SkinModel model = FlatModel();
    model.curChannel = 0;
    for (int model_code = 1; model_code <= 9; ++model_code) {
        const bool narrow = model_code == 2 || model_code == 8 || model_code == 9;
        for (int tier = 1; tier <= 5; ++tier) {
            EXPECT_EQ(Bitmap(kChannelButtonIds[0], model, tier, model_code), kLit[tier - 1])
                << "model " << model_code << " tier " << tier;
            EXPECT_EQ(Bitmap(kChannelButtonIds[1], model, tier, model_code),
                      narrow ? kUnlitNarrow[tier - 1] : kUnlit[tier - 1])
                << "model " << model_code << " tier " << tier;
        }
    }
    // Pressing a channel button changes nothing.
    EXPECT_EQ(Bitmap(kChannelButtonIds[1], model, 1, 4, true), 561);
}

TEST(OwnerDrawSkin, ChannelCaptionIsTheNameElseTheChannelLabel)
{
    SkinModel model = FlatModel();
    const int labels[12] = {114, 115, 116, 117, 118, 119, 167, 168, 212, 213, 214, 215};
    for (int c = 0; c < 12; ++c) {
        const SkinItem item = ChooseSkinItem(kChannelButtonIds[c], false, model, 1, 4);
        EXPECT_EQ(item.captionString, labels[c]) << "CH" << c + 1;
        EXPECT_TRUE(item.text.IsEmpty());
        EXPECT_EQ(item.fontHeight, 16);
        EXPECT_EQ(std::u16string(item.fontFace), u"黑体");
        EXPECT_TRUE(item.leftWhenWide);
    }
    std::memcpy(model.channelNames[3], "Sub", 4);
    EXPECT_EQ(std::u16string(ChooseSkinItem(kChannelButtonIds[3], false, model, 1, 4).text.GetString()),
              u"Sub");
}

TEST(OwnerDrawSkin, ChannelNamesNeverReadPastTheirRecord)
{
    // A name of 20 non-zero bytes has no terminator; the record that follows must not be read.
    struct {
        char name[20];
        char after[8];
    } record;
    std::memset(record.name, 'N', sizeof record.name);
    std::memcpy(record.after, "XXXXXXX", 8);
    EXPECT_EQ(std::u16string(ChannelNameText(record.name).GetString()), std::u16string(20, u'N'));

    char empty[20] = {};
    EXPECT_TRUE(ChannelNameText(empty).IsEmpty());

    // A zero byte ends the name even when bytes follow it.
    char shortName[20] = {'F', 'L', 0, 'Z', 'Z'};
    EXPECT_EQ(std::u16string(ChannelNameText(shortName).GetString()), u"FL");

    // Invalid double-byte sequences, and a lead byte as the twentieth byte: converted without reading on.
    char invalid[20];
    std::memset(invalid, 0x81, sizeof invalid);
    invalid[1] = 0x20;
    invalid[5] = static_cast<char>(0xFF);
    const CString text = ChannelNameText(invalid);
    EXPECT_LE(text.GetLength(), 20);

    // Two-byte characters come through whole.
    char chinese[20] = {static_cast<char>(0xD6), static_cast<char>(0xD0)};  // "中" in GBK
    EXPECT_EQ(std::u16string(ChannelNameText(chinese).GetString()), u"中");
}

TEST(OwnerDrawSkin, WideCaptionsAreDrawnFromTheLeftEdge)
{
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    const UINT left = DT_VCENTER | DT_SINGLELINE;
    EXPECT_EQ(CaptionFormat(true, 49, 50), centred);
    EXPECT_EQ(CaptionFormat(true, 50, 50), left);
    EXPECT_EQ(CaptionFormat(true, 80, 50), left);
    EXPECT_EQ(CaptionFormat(false, 80, 50), centred);
}

// ---- mute ----

TEST(OwnerDrawSkin, MuteButtonsReadTheirOwnBitAndNeverTheSystemVolumes)
{
    struct Case {
        int muteBits;
        unsigned mutedChannels;
        bool systemMuted;
    };
    const Case cases[] = {
        {1 << 5, 1U << 5, false},                  // CH6: bit 5
        {1 << 6, 0, true},                         // bit 6 is the system volume's alone
        {1 << 7, 1U << 6, false},                  // CH7: bit 7
        {1 << 12, 1U << 11, false},                // CH12: bit 12
        {1 << 11, 1U << 10, false},                // CH11: bit 11
        {0x1FBF, 0xFFF, false},                    // every channel, system volume not
        {static_cast<int>(0xFFFFE000), 0, false},  // bits beyond CH12 mute nothing
    };
    constexpr int kMuted = 501, kUnmuted = 502, kSystemMuted = 359, kSystemUnmuted = 362;  // tier 3
    for (const Case& mc : cases) {
        SkinModel model = FlatModel();
        model.muteBits = mc.muteBits;
        for (int c = 0; c < 12; ++c) {
            const bool muted = ((mc.mutedChannels >> c) & 1U) != 0;
            EXPECT_EQ(Bitmap(kMuteButtonIds[c], model, 3), muted ? kMuted : kUnmuted)
                << "bits " << std::hex << mc.muteBits << ", CH" << std::dec << c + 1;
        }
        EXPECT_EQ(Bitmap(IDC_SYSTEM_MUTE, model, 3), mc.systemMuted ? kSystemMuted : kSystemUnmuted);
    }
}

TEST(OwnerDrawSkin, MuteImagesByTierAndLayout)
{
    const int muted[5] = {165, 364, 501, 663, 531};
    const int unmuted[5] = {167, 365, 502, 679, 532};
    const int unmutedNarrow[5] = {745, 750, 752, 754, 756};
    const int systemMuted[5] = {271, 358, 359, 700, 360};
    const int systemUnmuted[5] = {272, 361, 362, 699, 363};
    SkinModel model = FlatModel();
    model.muteBits = 1;  // CH1 muted, CH2 not
    for (int code : {2, 4, 8, 9, 1}) {
        const bool narrow = code == 2 || code == 8 || code == 9;
        for (int tier = 1; tier <= 5; ++tier) {
            EXPECT_EQ(Bitmap(kMuteButtonIds[0], model, tier, code), muted[tier - 1]);
            EXPECT_EQ(Bitmap(kMuteButtonIds[1], model, tier, code),
                      narrow ? unmutedNarrow[tier - 1] : unmuted[tier - 1]);
        }
    }
    for (int tier = 1; tier <= 5; ++tier) {
        EXPECT_EQ(Bitmap(IDC_SYSTEM_MUTE, model, tier), systemUnmuted[tier - 1]);
        model.muteBits = 0x40;
        EXPECT_EQ(Bitmap(IDC_SYSTEM_MUTE, model, tier), systemMuted[tier - 1]);
        model.muteBits = 1;
    }
}

// ---- phase, delay unit ----

TEST(OwnerDrawSkin, PhaseButtonsSwitchOnlyTheirCaption)
{
    SkinModel model = FlatModel();
    model.phaseBits = 1 << 7;
    for (int c = 0; c < 12; ++c) {
        const SkinItem item = ChooseSkinItem(kPhaseButtonIds[c], false, model, 2, 4);
        EXPECT_EQ(item.bitmap, 511) << "CH" << c + 1;
        EXPECT_EQ(item.captionString, c == 7 ? 124 : 123) << "CH" << c + 1;
        EXPECT_EQ(item.fontHeight, 12);
        EXPECT_EQ(std::u16string(item.fontFace), u"宋体");
    }
    const int pressed[5] = {269, 509, 510, 682, 533};
    const int normal[5] = {229, 511, 512, 683, 534};
    for (int tier = 1; tier <= 5; ++tier) {
        EXPECT_EQ(Bitmap(kPhaseButtonIds[7], model, tier, 4, true), pressed[tier - 1]);
        EXPECT_EQ(Bitmap(kPhaseButtonIds[7], model, tier), normal[tier - 1]);
    }
    // Phase bits beyond CH12 invert nothing.
    model.phaseBits = static_cast<int>(0xFFFFF000);
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(ChooseSkinItem(kPhaseButtonIds[c], false, model, 1, 4).captionString, 123);
}

TEST(OwnerDrawSkin, DelayUnitCaptionFollowsTheUnit)
{
    SkinModel model = FlatModel();
    const int bitmaps[5] = {270, 411, 412, 634, 413};
    for (int tier = 1; tier <= 5; ++tier)
        EXPECT_EQ(Bitmap(kDelayUnitButtonIds[4], model, tier), bitmaps[tier - 1]);
    EXPECT_EQ(ChooseSkinItem(kDelayUnitButtonIds[4], false, model, 1, 4).captionString, 125);
    model.delayInCm = 1;
    EXPECT_EQ(ChooseSkinItem(kDelayUnitButtonIds[4], false, model, 1, 4).captionString, 126);
    model.delayInCm = 2;  // only 1 means centimetres
    EXPECT_EQ(ChooseSkinItem(kDelayUnitButtonIds[4], false, model, 1, 4).captionString, 125);
}

// ---- bands ----

TEST(OwnerDrawSkin, BandButtonIsFlatExactlyAtCode150)
{
    const int pressed[5] = {160, 703, 704, 665, 706};
    const int flat[5] = {161, 320, 321, 666, 322};
    const int active[5] = {177, 317, 318, 664, 319};
    struct Case {
        int code;
        bool flat;
    };
    const Case cases[] = {{150, true}, {149, false}, {151, false}, {0, false}, {300, false}};
    for (const Case& bc : cases) {
        for (int band : {0, 17, 30}) {
            SkinModel model = FlatModel();
            model.bandGain[band] = bc.code;
            // The neighbour keeps its own image: the button reads its own band.
            model.bandGain[band == 0 ? 1 : band - 1] = bc.flat ? 149 : 150;
            for (int tier = 1; tier <= 5; ++tier) {
                EXPECT_EQ(Bitmap(kBandButtonIds[band], model, tier),
                          bc.flat ? flat[tier - 1] : active[tier - 1])
                    << "code " << bc.code << " band " << band + 1 << " tier " << tier;
                EXPECT_EQ(Bitmap(kBandButtonIds[band], model, tier, 4, true), pressed[tier - 1]);
            }
        }
    }
}

// ---- matrix cells ----

TEST(OwnerDrawSkin, MatrixCellsLightFromTheirChannelsMaskBit)
{
    const int evenLit[5] = {238, 366, 367, 653, 368};
    const int evenUnlit[5] = {239, 372, 373, 655, 374};
    const int oddLit[5] = {280, 369, 370, 654, 371};
    const int oddUnlit[5] = {281, 375, 376, 656, 377};
    SkinModel model = FlatModel();
    model.mixMask[11] = (1 << 19) | (1 << 6);
    model.mixMask[0] = 1 << 19;
    for (int tier = 1; tier <= 5; ++tier) {
        EXPECT_EQ(Bitmap(kMixButtonIds[11][19], model, tier), oddLit[tier - 1]);
        EXPECT_EQ(Bitmap(kMixButtonIds[11][6], model, tier), evenLit[tier - 1]);
        EXPECT_EQ(Bitmap(kMixButtonIds[11][7], model, tier), oddUnlit[tier - 1]);
        EXPECT_EQ(Bitmap(kMixButtonIds[11][18], model, tier), evenUnlit[tier - 1]);
        // Pressing a cell does not change its image.
        EXPECT_EQ(Bitmap(kMixButtonIds[11][18], model, tier, 4, true), evenUnlit[tier - 1]);
    }
    // Each cell reads its own channel's mask.
    EXPECT_EQ(Bitmap(kMixButtonIds[0][6], model, 1), 239);
    EXPECT_EQ(Bitmap(kMixButtonIds[5][19], model, 1), 281);
    EXPECT_FALSE(ChooseSkinItem(kMixButtonIds[0][0], false, model, 1, 4).HasCaption());
}

// ---- link groups, bridges, curve toggles ----

TEST(OwnerDrawSkin, LinkButtonsShowTheColourOfTheirFirstGroup)
{
    const int group[12][5] = {
        {240, 461, 476, 639, 519}, {241, 462, 477, 640, 520}, {242, 463, 478, 641, 521},
        {243, 464, 479, 642, 522}, {244, 465, 480, 643, 523}, {245, 466, 481, 644, 524},
        {246, 467, 482, 645, 525}, {247, 468, 483, 646, 526}, {436, 469, 484, 647, 527},
        {437, 470, 485, 648, 528}, {438, 471, 486, 649, 529}, {439, 472, 487, 650, 530},
    };
    const int none[5] = {268, 460, 475, 638, 518};
    for (int k = 0; k < 12; ++k) {
        SkinModel model = FlatModel();
        model.linkMask[k] = 1 << 4;  // CH5 in group k only
        for (int tier = 1; tier <= 5; ++tier) {
            EXPECT_EQ(Bitmap(kLinkButtonIds[4], model, tier), group[k][tier - 1]) << "group " << k;
            EXPECT_EQ(LinkGroupBitmap(model.linkMask, 1U << 4, tier), group[k][tier - 1]);
            EXPECT_EQ(Bitmap(kLinkButtonIds[3], model, tier), none[tier - 1]);
        }
    }
    // In two groups: the first counts.
    SkinModel model = FlatModel();
    model.linkMask[2] = 1 << 8;
    model.linkMask[5] = (1 << 8) | (1 << 1);
    EXPECT_EQ(LinkGroupOf(model.linkMask, 1U << 8), 2);
    EXPECT_EQ(LinkGroupOf(model.linkMask, 1U << 1), 5);
    EXPECT_EQ(LinkGroupOf(model.linkMask, 1U << 0), -1);
    for (int tier = 1; tier <= 5; ++tier) {
        EXPECT_EQ(Bitmap(kLinkButtonIds[8], model, tier), group[2][tier - 1]);
        EXPECT_EQ(Bitmap(kLinkButtonIds[1], model, tier), group[5][tier - 1]);
    }
}

TEST(OwnerDrawSkin, BridgeButtonsOnlyForFlagOne)
{
    const int on[5] = {266, 458, 473, 616, 516};
    const int off[5] = {267, 459, 474, 695, 517};
    SkinModel model = FlatModel();
    model.bridgeFlags[3] = 1;
    model.bridgeFlags[4] = 2;
    for (int pair = 0; pair < 6; ++pair)
        for (int tier = 1; tier <= 5; ++tier)
            EXPECT_EQ(Bitmap(kBridgeButtonIds[pair], model, tier), pair == 3 ? on[tier - 1] : off[tier - 1])
                << "pair " << pair << " tier " << tier;
}

TEST(OwnerDrawSkin, CurveTogglesShownOrPlain)
{
    const int shown[12][5] = {
        {248, 323, 324, 621, 325}, {250, 326, 327, 622, 328}, {251, 329, 330, 623, 331},
        {252, 332, 333, 624, 334}, {253, 335, 336, 625, 337}, {254, 338, 339, 626, 340},
        {255, 341, 342, 627, 343}, {256, 344, 345, 628, 346}, {440, 441, 442, 629, 443},
        {444, 445, 446, 630, 447}, {448, 449, 450, 631, 451}, {452, 453, 454, 632, 455},
    };
    SkinModel model = FlatModel();
    model.curveMask = 0xAAA;  // CH2, CH4, ... CH12 shown
    for (int c = 0; c < 12; ++c)
        for (int tier = 1; tier <= 5; ++tier)
            EXPECT_EQ(Bitmap(kCurveButtonIds[c], model, tier), c % 2 == 1 ? shown[c][tier - 1] : 576 + c)
                << "CH" << c + 1 << " tier " << tier;
}

// ---- high-level mix, chrome buttons, panel and file buttons ----

TEST(OwnerDrawSkin, HighLevelMixBySourceAndSwitch)
{
    struct Case {
        int source;
        int on;
        int expected[5];
    };
    const Case cases[] = {
        {1, 0, {314, 417, 418, 635, 419}}, {1, 1, {314, 417, 418, 635, 419}},
        {2, 1, {283, 420, 421, 636, 422}}, {9, 1, {283, 420, 421, 636, 422}},
        {2, 0, {284, 423, 424, 637, 425}}, {5, 2, {284, 423, 424, 637, 425}},
    };
    for (const Case& hc : cases) {
        SkinModel model = FlatModel();
        model.audioSource = hc.source;
        model.highLevelMixOn = hc.on;
        for (int tier = 1; tier <= 5; ++tier)
            EXPECT_EQ(Bitmap(IDC_HIGH_LEVEL_MIX, model, tier), hc.expected[tier - 1])
                << "source " << hc.source << " switch " << hc.on << " tier " << tier;
    }
}

TEST(OwnerDrawSkin, ChromeButtonsByPressedStateAndTier)
{
    struct Case {
        int id;
        int pressed[5];
        int normal[5];
    };
    const Case cases[] = {
        {IDC_MINIMISE_BUTTON, {276, 399, 400, 651, 401}, {277, 402, 403, 652, 404}},
        {IDC_CLOSE_BUTTON, {274, 387, 388, 619, 389}, {275, 390, 391, 620, 392}},
        {IDC_SETTINGS_BUTTON, {285, 405, 406, 657, 407}, {286, 408, 409, 658, 410}},
    };
    const SkinModel model = FlatModel();
    for (const Case& cc : cases)
        for (int tier = 1; tier <= 5; ++tier) {
            EXPECT_EQ(Bitmap(cc.id, model, tier, 4, true), cc.pressed[tier - 1]) << cc.id;
            EXPECT_EQ(Bitmap(cc.id, model, tier), cc.normal[tier - 1]) << cc.id;
            EXPECT_FALSE(ChooseSkinItem(cc.id, false, model, tier, 4).HasCaption());
        }
}

TEST(OwnerDrawSkin, PanelFileAndLauncherButtonsWithTheirCaptions)
{
    struct Case {
        int id;
        int caption;
        int pressed;
        int normal;
    };
    const Case cases[] = {
        {IDC_BYPASS_EQ, 120, 199, 200},
        {IDC_RESET_ALL, 122, 199, 200},
        {IDC_RESET_EQ, 121, 199, 200},
        {IDC_SAVE_MODE_TO_DEVICE, 161, 199, 200},
        {IDC_SAVE_SETTINGS_TO_PC, 162, 199, 200},
        {IDC_LOAD_DEVICE_MODE, 163, 199, 200},
        {IDC_LOAD_SETTINGS_FROM_PC, 164, 199, 200},
        {IDC_SOURCE_DIALOG, 165, 199, 200},
        {IDC_IMPORT_FIRMWARE, 166, 199, 200},
        {IDC_FILTER_SETUP, 173, 199, 200},
        {IDC_INPUT_VOLUME, 174, 278, 279},
        {IDC_MODE_FILE, 175, 278, 279},
        {IDC_DELAY_CALC, 176, 278, 279},
    };
    const SkinModel model = FlatModel();
    for (const Case& pc : cases)
        for (int tier = 1; tier <= 5; ++tier) {
            const SkinItem normal = ChooseSkinItem(pc.id, false, model, tier, 4);
            EXPECT_EQ(normal.bitmap, pc.normal) << pc.id;
            EXPECT_EQ(normal.captionString, pc.caption) << pc.id;
            EXPECT_EQ(normal.fontHeight, 12);
            EXPECT_FALSE(normal.leftWhenWide);
            EXPECT_EQ(ChooseSkinItem(pc.id, true, model, tier, 4).bitmap, pc.pressed) << pc.id;
        }

    SkinModel mode = FlatModel();
    mode.parametricEq = 1;
    EXPECT_EQ(ChooseSkinItem(IDC_EQ_MODE, false, mode, 1, 4).captionString, 113);
    mode.parametricEq = 0;
    EXPECT_EQ(ChooseSkinItem(IDC_EQ_MODE, false, mode, 1, 4).captionString, 112);
    EXPECT_EQ(ChooseSkinItem(IDC_EQ_MODE, true, mode, 5, 4).bitmap, 199);
}

TEST(OwnerDrawSkin, ControlsOutsideTheSkinDrawNothing)
{
    const SkinModel model = FlatModel();
    for (int id : {0, IDC_NET_INDICATOR, IDC_HEADER_PICTURE, kGainEditIds[0], kBandSliderIds[3], 99999})
        EXPECT_EQ(Bitmap(id, model), 0) << id;
}

// ---- status pictures ----

TEST(OwnerDrawSkin, StatusPicturesByLinkStateAndTier)
{
    struct Case {
        int control;
        int state;
        int expected[5];
    };
    const Case cases[] = {
        {IDC_NET_INDICATOR, 0, {191, 723, 724, 725, 726}},
        {IDC_NET_INDICATOR, 1, {187, 719, 720, 721, 722}},
        {IDC_NET_INDICATOR, 2, {190, 727, 728, 729, 730}},
        {IDC_NET_INDICATOR, 7, {191, 723, 724, 725, 726}},
        {IDC_USB_INDICATOR, 0, {193, 432, 433, 680, 434}},
        {IDC_USB_INDICATOR, 1, {192, 429, 430, 685, 431}},
        {IDC_HEADER_PICTURE, 0, {731, 732, 733, 734, 735}},
        {IDC_HEADER_PICTURE, 1, {731, 732, 733, 734, 735}},
    };
    for (const Case& sc : cases)
        for (int tier = 1; tier <= 5; ++tier)
            EXPECT_EQ(StatusPictureBitmap(sc.control, sc.state, tier), sc.expected[tier - 1])
                << sc.control << " state " << sc.state << " tier " << tier;
    EXPECT_EQ(StatusPictureBitmap(kChannelButtonIds[0], 1, 1), 0);
    // A tier outside 1..5 takes the nearest one.
    EXPECT_EQ(StatusPictureBitmap(IDC_USB_INDICATOR, 1, 0), 192);
    EXPECT_EQ(StatusPictureBitmap(IDC_USB_INDICATOR, 1, 9), 431);
}

}  // namespace
