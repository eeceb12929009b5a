// The main window's geometry by DPI tier and channel layout. Every number is a literal of a table below;
// the functions only pick the row of the tier and add a pitch. Tiers 2 to 4 follow tier 1 by the scale the
// given tiers show (x about 1.149, 1.437, 1.718, 1.855 and y about 1.285, 1.56, 1.785, 2.06 for tiers 2..5),
// nudged where a control would otherwise touch its neighbour at the highest DPI of its tier; widths of
// owner-drawn buttons are the widths of the skin bitmaps they are painted with.
#include "app/layout_geometry.h"

#include <algorithm>
#include <vector>

#include "app/control_ids.h"
#include "app/ui_state.h"

namespace {

constexpr int kTiers = 5;
constexpr int kLayouts = 3;
constexpr int kChannels = 12;
constexpr int kBands = 31;

int NormalDpi(int dpi)
{
    return dpi <= 0 ? 96 : dpi;
}

// A size that follows the DPI, at the own DPI of `dpi`'s tier: the places are the tier's constants, drawn
// for that DPI only, so every DPI of a tier takes the same sizes with them.
int ScaleAt(int value, int dpi)
{
    return static_cast<int>(static_cast<long long>(value) * TierDpi(DpiTier(NormalDpi(dpi))) / 96);
}

int TierIndex(int tier)
{
    return std::clamp(tier, 1, kTiers) - 1;
}

int LayoutIndex(ChannelLayout layout)
{
    return std::clamp(static_cast<int>(layout), 0, kLayouts - 1);
}

// A size entry of the single-control table: a positive number is pixels, a negative one -n stands for
// n scaled to the DPI of the tier being laid out.
int SizeAt(int entry, int dpi)
{
    return entry < 0 ? ScaleAt(-entry, dpi) : entry;
}

// ---- channel layouts ----

constexpr ChannelLayout kLayoutByModel[10] = {
    ChannelLayout::Ten,  // (0: not a model)
    ChannelLayout::Eight, ChannelLayout::Twelve, ChannelLayout::Ten,
    ChannelLayout::Ten,   ChannelLayout::Eight,  ChannelLayout::Eight,
    ChannelLayout::Ten,   ChannelLayout::Twelve, ChannelLayout::Twelve,
};
constexpr int kChannelCount[kLayouts] = {8, 10, 12};

constexpr int kStripPitch[kLayouts][kTiers] = {
    {140, 160, 199, 238, 259},
    {113, 130, 163, 195, 212},
    {94, 107, 135, 161, 175},
};

// ---- strip rows: [group][layout][tier] = x0, y, width, height base, scale-label step ----
// Widths and heights of 0 come from the level slider bitmaps.
constexpr int kStripGroups = 9;
constexpr StripPlace kStrip[kStripGroups][kLayouts][kTiers] = {
    // ChannelButtons: the unlit channel button bitmaps (12 channels: the narrow ones)
    {{{150, 449, 100, 22, 0},
      {172, 577, 125, 22, 0},
      {216, 700, 150, 22, 0},
      {258, 798, 175, 22, 0},
      {278, 927, 200, 22, 0}},
     {{132, 449, 100, 22, 0},
      {152, 577, 125, 22, 0},
      {190, 700, 150, 22, 0},
      {227, 798, 175, 22, 0},
      {230, 927, 200, 22, 0}},
     {{135, 449, 78, 22, 0},
      {155, 577, 97, 22, 0},
      {194, 700, 117, 22, 0},
      {232, 798, 136, 22, 0},
      {251, 927, 144, 22, 0}}},
    // LinkButtons
    {{{150, 474, 33, 18, 0},
      {172, 609, 41, 18, 0},
      {216, 739, 49, 18, 0},
      {258, 841, 57, 18, 0},
      {278, 976, 66, 18, 0}},
     {{132, 474, 33, 18, 0},
      {152, 609, 41, 18, 0},
      {190, 739, 49, 18, 0},
      {227, 841, 57, 18, 0},
      {230, 976, 66, 18, 0}},
     {{135, 474, 32, 18, 0},
      {155, 609, 37, 18, 0},
      {194, 739, 46, 18, 0},
      {232, 841, 55, 18, 0},
      {251, 976, 59, 18, 0}}},
    // PhaseButtons
    {{{188, 474, 62, 18, 0},
      {216, 609, 77, 18, 0},
      {271, 739, 93, 18, 0},
      {323, 841, 108, 18, 0},
      {348, 976, 124, 18, 0}},
     {{170, 474, 62, 18, 0},
      {196, 609, 77, 18, 0},
      {245, 739, 93, 18, 0},
      {292, 841, 108, 18, 0},
      {300, 976, 124, 18, 0}},
     {{170, 474, 43, 18, 0},
      {195, 609, 49, 18, 0},
      {244, 739, 62, 18, 0},
      {292, 841, 74, 18, 0},
      {316, 976, 79, 18, 0}}},
    // GainEdits
    {{{188, 495, 62, 16, 0},
      {216, 636, 77, 16, 0},
      {271, 772, 93, 16, 0},
      {323, 884, 108, 16, 0},
      {348, 1014, 124, 16, 0}},
     {{170, 495, 62, 16, 0},
      {196, 636, 77, 16, 0},
      {245, 772, 93, 16, 0},
      {292, 884, 108, 16, 0},
      {300, 1014, 124, 16, 0}},
     {{170, 495, 43, 16, 0},
      {195, 636, 49, 16, 0},
      {244, 772, 62, 16, 0},
      {292, 884, 74, 16, 0},
      {316, 1014, 79, 16, 0}}},
    // GainSliders
    {{{223, 514, 0, 0, 0},
      {256, 660, 0, 0, 0},
      {321, 802, 0, 0, 0},
      {383, 917, 0, 0, 0},
      {413, 1050, 0, 0, 0}},
     {{204, 514, 0, 0, 0},
      {235, 660, 0, 0, 0},
      {293, 802, 0, 0, 0},
      {351, 917, 0, 0, 0},
      {364, 1050, 0, 0, 0}},
     {{192, 514, 0, 0, 0},
      {220, 660, 0, 0, 0},
      {276, 802, 0, 0, 0},
      {330, 917, 0, 0, 0},
      {357, 1050, 0, 0, 0}}},
    // ScaleLabels
    {{{189, 517, 30, 16, 30},
      {217, 663, 34, 16, 41},
      {272, 805, 42, 16, 52},
      {325, 920, 51, 16, 62},
      {350, 1053, 54, 16, 75}},
     {{170, 517, 30, 16, 30},
      {196, 663, 34, 16, 41},
      {245, 805, 42, 16, 52},
      {292, 920, 51, 16, 62},
      {300, 1053, 54, 16, 75}},
     {{165, 517, 27, 16, 30},
      {189, 663, 31, 16, 41},
      {237, 805, 39, 16, 52},
      {284, 920, 46, 16, 62},
      {307, 1053, 50, 16, 75}}},
    // MuteButtons: the not-muted bitmaps (12 channels: the narrow ones)
    {{{188, 596, 62, 18, 0},
      {216, 766, 77, 18, 0},
      {271, 936, 93, 18, 0},
      {323, 1076, 108, 18, 0},
      {348, 1238, 124, 18, 0}},
     {{170, 596, 62, 18, 0},
      {196, 766, 77, 18, 0},
      {245, 936, 93, 18, 0},
      {292, 1076, 108, 18, 0},
      {300, 1238, 124, 18, 0}},
     {{165, 596, 48, 18, 0},
      {189, 766, 60, 18, 0},
      {237, 936, 72, 18, 0},
      {284, 1076, 84, 18, 0},
      {307, 1238, 96, 18, 0}}},
    // DelayUnitButtons: below the matrix cells of the strip's left part
    {{{150, 616, 33, 18, 0},
      {172, 792, 41, 18, 0},
      {216, 970, 49, 18, 0},
      {258, 1111, 57, 18, 0},
      {278, 1278, 66, 18, 0}},
     {{132, 616, 33, 18, 0},
      {152, 792, 41, 18, 0},
      {190, 970, 49, 18, 0},
      {227, 1111, 57, 18, 0},
      {230, 1278, 66, 18, 0}},
     {{135, 616, 27, 18, 0},
      {155, 792, 31, 18, 0},
      {194, 970, 39, 18, 0},
      {232, 1111, 46, 18, 0},
      {251, 1278, 50, 18, 0}}},
    // DelayEdits
    {{{188, 617, 62, 16, 0},
      {216, 793, 77, 16, 0},
      {271, 966, 93, 16, 0},
      {323, 1112, 108, 16, 0},
      {348, 1280, 124, 16, 0}},
     {{170, 617, 62, 16, 0},
      {196, 793, 77, 16, 0},
      {245, 966, 93, 16, 0},
      {292, 1112, 108, 16, 0},
      {300, 1280, 124, 16, 0}},
     {{165, 617, 48, 16, 0},
      {189, 793, 55, 16, 0},
      {237, 966, 69, 16, 0},
      {284, 1112, 82, 16, 0},
      {307, 1280, 88, 16, 0}}},
};

// ---- slider skins ----
constexpr SliderSkin kLevelSkin[kTiers] = {
    {169, 16, 16, 197, 196, 20, 80, 1},  {204, 20, 20, 216, 210, 25, 106, 1},
    {205, 24, 24, 217, 211, 30, 133, 1}, {671, 26, 26, 673, 681, 35, 159, 1},
    {206, 32, 32, 218, 212, 40, 186, 1},
};
// The thumb of tier 2 sits on the track without the one-pixel offset of the other tiers.
constexpr SliderSkin kSystemVolumeSkin[kTiers] = {
    {273, 16, 16, 198, 171, 20, 140, 1}, {355, 20, 20, 219, 213, 25, 170, 0},
    {356, 24, 24, 220, 214, 30, 200, 1}, {678, 26, 26, 675, 670, 35, 230, 1},
    {357, 32, 32, 221, 215, 40, 260, 1},
};
constexpr SliderSkin kBandSkin[kTiers] = {
    {282, 16, 16, 168, 168, 26, 91, 0},  {352, 20, 20, 207, 207, 33, 118, 0},
    {353, 24, 24, 208, 208, 39, 137, 0}, {615, 26, 26, 667, 667, 51, 166, 3},
    {354, 32, 32, 209, 209, 52, 182, 2},
};

// ---- curve toggles: [layout][tier] = x, y0, pitch; size of the CH1 "shown" bitmap ----
struct CurveColumn {
    int x;
    int y0;
    int pitch;
};
constexpr CurveColumn kCurveColumn[kLayouts][kTiers] = {
    {{132, 50, 24}, {152, 64, 31}, {190, 78, 37}, {227, 89, 43}, {241, 104, 53}},
    {{132, 48, 19}, {152, 62, 24}, {190, 75, 30}, {227, 86, 34}, {241, 102, 42}},
    {{132, 48, 16}, {152, 62, 21}, {190, 75, 25}, {227, 86, 29}, {241, 102, 34}},
};
constexpr int kCurveToggleSize[kTiers] = {12, 14, 18, 21, 24};

// ---- the band panel ----
struct BandGrid {
    int x0;
    int width;
    int pitch;
    int rowY[4];  // band label, frequency, Q, gain
};
constexpr BandGrid kBandGrid[kTiers] = {
    {157, 30, 32, {266, 281, 297, 313}}, {173, 35, 37, {342, 362, 382, 402}},
    {224, 44, 46, {417, 443, 467, 491}}, {268, 53, 55, {475, 503, 531, 559}},
    {301, 57, 59, {551, 583, 615, 647}},
};
struct BandSliderRow {
    int x0;
    int y;
    int gap;
};
constexpr BandSliderRow kBandSliderRow[kTiers] = {
    {159, 327, 6}, {174, 422, 4}, {227, 520, 7}, {269, 587, 4}, {303, 685, 7},
};
// Band bypass buttons, centred under their sliders, sized to the flat-band bitmaps 161/320/321/666/322.
struct BandButtonRow {
    int x0;
    int pitch;
    int y;
    int cx;
    int cy;
};
constexpr BandButtonRow kBandButtonRow[kTiers] = {
    {164, 32, 421, 16, 14}, {182, 37, 541, 18, 16}, {237, 46, 658, 20, 18},
    {284, 55, 754, 22, 20}, {317, 59, 876, 24, 22},
};

// ---- single controls: x and y per tier, width and height per tier (negative: a 96-DPI base) ----
struct SingleRow {
    int id;
    int x[kTiers];
    int y[kTiers];
    int cx[kTiers];
    int cy[kTiers];
};
#define SCALED(n)                    \
    {                                \
        -(n), -(n), -(n), -(n), -(n) \
    }
constexpr SingleRow kSingles[] = {
    // "Delay" title of the delay row (CH1's; the others stay hidden)
    {kDelayLabelIds[0], {20, 23, 29, 34, 39}, {620, 797, 979, 1115, 1284}, SCALED(70), SCALED(14)},
    // row titles: channel, link, phase
    {IDC_CHANNEL_ROW_TITLE, {14, 16, 17, 18, 19}, {454, 582, 705, 803, 934}, SCALED(90), SCALED(14)},
    {IDC_LINK_ROW_TITLE, {10, 11, 12, 13, 14}, {477, 612, 742, 844, 981}, SCALED(51), SCALED(14)},
    {IDC_PHASE_ROW_TITLE, {58, 67, 83, 100, 105}, {477, 612, 742, 844, 981}, SCALED(51), SCALED(14)},
    // system volume scale: the left column, then the right one, top to bottom
    {kSystemVolumeScaleLabelIds[0],
     {1162, 1327, 1659, 1991, 2159},
     {66, 82, 103, 116, 132},
     {30, 34, 42, 51, 54},
     SCALED(16)},
    {kSystemVolumeScaleLabelIds[1],
     {1162, 1327, 1659, 1991, 2159},
     {106, 132, 158, 181, 207},
     {30, 34, 42, 51, 54},
     SCALED(16)},
    {kSystemVolumeScaleLabelIds[2],
     {1162, 1327, 1659, 1991, 2159},
     {146, 182, 213, 246, 282},
     {30, 34, 42, 51, 54},
     SCALED(16)},
    {kSystemVolumeScaleLabelIds[3],
     {1162, 1327, 1659, 1991, 2159},
     {186, 232, 271, 311, 357},
     {30, 34, 42, 51, 54},
     SCALED(16)},
    {kSystemVolumeScaleLabelIds[4],
     {1234, 1412, 1765, 2118, 2295},
     {66, 82, 103, 116, 132},
     {30, 34, 42, 51, 54},
     SCALED(16)},
    {kSystemVolumeScaleLabelIds[5],
     {1234, 1412, 1765, 2118, 2295},
     {106, 132, 158, 181, 207},
     {30, 34, 42, 51, 54},
     SCALED(16)},
    {kSystemVolumeScaleLabelIds[6],
     {1234, 1412, 1765, 2118, 2295},
     {146, 182, 213, 246, 282},
     {30, 34, 42, 51, 54},
     SCALED(16)},
    {kSystemVolumeScaleLabelIds[7],
     {1234, 1412, 1765, 2118, 2295},
     {186, 232, 271, 311, 357},
     {30, 34, 42, 51, 54},
     SCALED(16)},
    // top bar: settings, minimise, close (bitmaps 285.., 276.., 274..: all the same size per tier)
    {IDC_SETTINGS_BUTTON,
     {1118, 1276, 1601, 1919, 2060},
     SCALED(2),
     {46, 57, 69, 80, 92},
     {30, 37, 45, 52, 60}},
    {IDC_MINIMISE_BUTTON,
     {1164, 1333, 1670, 1999, 2152},
     SCALED(2),
     {46, 57, 69, 80, 92},
     {30, 37, 45, 52, 60}},
    {IDC_CLOSE_BUTTON, {1210, 1390, 1739, 2079, 2244}, SCALED(2), {46, 57, 69, 80, 92}, {30, 37, 45, 52, 60}},
    // link pictures and the header (bitmaps 191.., 193.., 731..); tier 1 keeps the template's places
    {IDC_HEADER_PICTURE,
     {473, 543, 680, 813, 877},
     SCALED(2),
     {170, 212, 255, 297, 340},
     {33, 41, 49, 57, 66}},
    {IDC_NET_INDICATOR, {821, 947, 1184, 1416, 1529}, SCALED(2), {35, 43, 52, 61, 70}, {29, 36, 43, 50, 58}},
    {IDC_USB_INDICATOR,
     {857, 991, 1237, 1478, 1600},
     SCALED(2),
     {66, 82, 99, 115, 132},
     {29, 36, 43, 50, 58}},
    // dialog launchers: input volume, mode file, delay calculator
    {IDC_INPUT_VOLUME, {17, 20, 23, 25, 26}, {373, 479, 582, 666, 774}, SCALED(84), SCALED(18)},
    {IDC_MODE_FILE, {1171, 1345, 1683, 2012, 2170}, {373, 479, 582, 666, 774}, SCALED(84), SCALED(18)},
    {IDC_DELAY_CALC, {17, 20, 23, 25, 26}, {406, 522, 633, 725, 842}, SCALED(84), SCALED(18)},
    // high-level mix switch
    {IDC_HIGH_LEVEL_MIX, {1120, 1287, 1609, 1924, 2080}, {258, 332, 402, 461, 536}, SCALED(12), SCALED(12)},
    // right column: reset all, PEQ/GEQ, reset EQ, bypass EQ, filter setup, source
    {IDC_RESET_ALL, {1171, 1345, 1683, 2012, 2170}, {233, 299, 363, 416, 462}, SCALED(84), SCALED(18)},
    {IDC_EQ_MODE, {1171, 1345, 1683, 2012, 2170}, {263, 338, 410, 469, 528}, SCALED(84), SCALED(18)},
    {IDC_RESET_EQ, {1171, 1345, 1683, 2012, 2170}, {293, 376, 457, 523, 594}, SCALED(84), SCALED(18)},
    {IDC_BYPASS_EQ, {1171, 1345, 1683, 2012, 2170}, {323, 415, 504, 577, 660}, SCALED(84), SCALED(18)},
    {IDC_FILTER_SETUP, {1171, 1345, 1683, 2012, 2170}, {373, 479, 582, 666, 848}, SCALED(84), SCALED(18)},
    {IDC_SOURCE_DIALOG, {1171, 1345, 1683, 2012, 2170}, {406, 522, 633, 725, 842}, SCALED(84), SCALED(18)},
    // file and mode buttons (never shown)
    {IDC_SAVE_MODE_TO_DEVICE,
     {1040, 1195, 1495, 1787, 1929},
     {346, 445, 540, 618, 713},
     SCALED(84),
     SCALED(18)},
    {IDC_SAVE_SETTINGS_TO_PC,
     {1140, 1310, 1638, 1959, 2115},
     {346, 445, 540, 618, 713},
     SCALED(84),
     SCALED(18)},
    {IDC_LOAD_DEVICE_MODE, {1040, 1195, 1495, 1787, 1929}, {380, 488, 593, 678, 783}, SCALED(84), SCALED(18)},
    {IDC_LOAD_SETTINGS_FROM_PC,
     {1140, 1310, 1638, 1959, 2115},
     {380, 488, 593, 678, 783},
     SCALED(84),
     SCALED(18)},
    {IDC_IMPORT_FIRMWARE, {1140, 1310, 1638, 1959, 2115}, {414, 532, 646, 739, 853}, SCALED(84), SCALED(18)},
    // system volume: slider (its track bitmaps), field, mute button (muted bitmaps 271/358/359/700/360)
    {IDC_SYSTEM_VOLUME_SLIDER,
     {1203, 1374, 1718, 2063, 2234},
     {63, 81, 98, 112, 130},
     {20, 25, 30, 35, 40},
     {140, 170, 200, 230, 260}},
    {IDC_SYSTEM_VOLUME_EDIT,
     {1195, 1375, 1719, 2054, 2218},
     {206, 265, 321, 368, 398},
     SCALED(60),
     SCALED(16)},
    {IDC_SYSTEM_MUTE,
     {1171, 1345, 1683, 2012, 2170},
     {206, 265, 321, 368, 398},
     {24, 30, 36, 42, 48},
     {16, 20, 24, 28, 32}},
};
#undef SCALED

// Bridge buttons (kBridgeButtonIds): one column, tier 4 as tier 3; 14, 16, 20, 20 square in
// tiers 1 to 4 and 14 scaled to 192 DPI (28) in tier 5.
constexpr int kBridgeX[kTiers] = {1127, 1295, 1620, 1620, 2092};
constexpr int kBridgeSize[kTiers] = {14, 16, 20, 20, -14};
struct BridgeRows {
    int y0;
    int step;
    int lastY;  // y of 1535
};
// [0] the 8- and 12-channel layouts, [1] the 10-channel layout, whose CH11+CH12 button stands apart.
constexpr BridgeRows kBridgeRows[2][kTiers] = {
    {{52, 30, 202}, {67, 39, 262}, {81, 47, 316}, {81, 47, 316}, {107, 62, 417}},
    {{54, 36, 202}, {69, 46, 260}, {84, 56, 315}, {84, 56, 315}, {111, 74, 416}},
};

// ---- system volume ticks ----
struct TickTier {
    int y0;
    int pitch;
    int thickness;
    int leftLong;  // first x of a long tick of the left column
    int leftShort;
    int leftEnd;  // last x of every tick of the left column
    int rightStart;
    int rightLong;  // last x of a long tick of the right column
    int rightShort;
};
constexpr TickTier kTicks[kTiers] = {
    {72, 8, 2, 1194, 1198, 1203, 1223, 1232, 1228},   {91, 10, 2, 1363, 1367, 1374, 1399, 1410, 1406},
    {114, 11, 3, 1703, 1709, 1718, 1748, 1763, 1757}, {129, 13, 3, 2044, 2050, 2063, 2097, 2116, 2110},
    {145, 15, 4, 2214, 2220, 2234, 2274, 2294, 2288},
};

// ---- the mix matrix ----
// Row families: models 1/4/7, 2/3/6/8, 5, 9.
constexpr MatrixRows kMatrixRows[4][kTiers] = {
    {{497, 17}, {639, 22}, {775, 29}, {885, 31}, {1020, 38}},
    {{496, 15}, {636, 20}, {774, 25}, {880, 28}, {1018, 33}},
    {{502, 23}, {643, 31}, {786, 38}, {892, 43}, {1032, 51}},
    {{496, 12}, {636, 15}, {774, 20}, {880, 22}, {1018, 26}},
};
constexpr int kMatrixRowFamily[10] = {0, 0, 1, 1, 0, 2, 1, 0, 1, 3};
// Cells sit this far above their row's y (the labels beside them are taller than the cells).
constexpr int kCellRaise[kTiers] = {0, 1, 2, 2, 2};
struct CellColumns {
    int left;
    int right;
};
constexpr CellColumns kCellColumns[kLayouts][kTiers] = {
    {{151, 170}, {173, 195}, {217, 245}, {259, 292}, {279, 316}},
    {{133, 152}, {153, 175}, {191, 219}, {228, 261}, {231, 268}},
    {{135, 150}, {155, 172}, {194, 216}, {232, 258}, {251, 278}},
};
constexpr int kCellSize[kTiers] = {12, 15, 18, 21, 24};
constexpr int kCellSizeModel9[kTiers] = {10, 13, 18, 20, 24};
// The right column stands one label's width (ScaleByDpi(48) at the tier's DPI) or more right of the left
// one, so that the two labels of a row never lie over each other.
constexpr CellColumns kSourceLabelX[kTiers] = {{14, 62}, {12, 72}, {18, 90}, {23, 107}, {23, 119}};

// The client area that template 102 takes at the tier's own DPI (96, 120, 144, 168, 192): the 9-point
// dialog font's units there are 7x14, 8x18, 10x22, 12x25 and 13x28 pixels.
constexpr Size2 kWindowClient[kTiers] = {{1272, 676}, {1454, 869}, {1818, 1062}, {2181, 1206}, {2363, 1351}};

}  // namespace

int LayoutModelCode(int modelCode)
{
    return modelCode >= 1 && modelCode <= 9 ? modelCode : 4;
}

ChannelLayout ChannelLayoutOf(int modelCode)
{
    return kLayoutByModel[LayoutModelCode(modelCode)];
}

int ChannelCountOf(int modelCode)
{
    return kChannelCount[LayoutIndex(ChannelLayoutOf(modelCode))];
}

int StripPitch(ChannelLayout layout, int tier)
{
    return kStripPitch[LayoutIndex(layout)][TierIndex(tier)];
}

StripPlace StripPlacement(StripGroup group, ChannelLayout layout, int tier)
{
    const int g = std::clamp(static_cast<int>(group), 0, kStripGroups - 1);
    return kStrip[g][LayoutIndex(layout)][TierIndex(tier)];
}

PixelRect StripRect(StripGroup group, ChannelLayout layout, int dpi, int channel, int row)
{
    const int tier = DpiTier(dpi);
    const StripPlace p = StripPlacement(group, layout, tier);
    const int c = std::clamp(channel, 0, kChannels - 1);
    PixelRect r{p.x0 + StripPitch(layout, tier) * c, p.y, p.width, ScaleAt(p.height, dpi)};
    if (group == StripGroup::GainSliders) {
        const SliderSkin& skin = LevelSliderSkin(tier);
        r.cx = skin.cx;
        r.cy = skin.cy;
    }
    if (group == StripGroup::ScaleLabels)
        r.y += p.scaleLabelStep * std::clamp(row, 0, 2);
    return r;
}

const SliderSkin& LevelSliderSkin(int tier)
{
    return kLevelSkin[TierIndex(tier)];
}
const SliderSkin& SystemVolumeSliderSkin(int tier)
{
    return kSystemVolumeSkin[TierIndex(tier)];
}
const SliderSkin& BandSliderSkin(int tier)
{
    return kBandSkin[TierIndex(tier)];
}

PixelRect CurveToggleRect(ChannelLayout layout, int dpi, int channel)
{
    const int t = TierIndex(DpiTier(dpi));
    const CurveColumn& col = kCurveColumn[LayoutIndex(layout)][t];
    const int c = std::clamp(channel, 0, kChannels - 1);
    return {col.x, col.y0 + col.pitch * c, kCurveToggleSize[t], kCurveToggleSize[t]};
}

PixelRect BandFieldRect(int dpi, int band, int row)
{
    const BandGrid& g = kBandGrid[TierIndex(DpiTier(dpi))];
    const int i = std::clamp(band, 0, kBands - 1);
    return {g.x0 + g.pitch * i, g.rowY[std::clamp(row, 0, 3)], g.width, ScaleAt(13, dpi)};
}

PixelRect BandSliderRect(int dpi, int band)
{
    const int tier = DpiTier(dpi);
    const BandSliderRow& row = kBandSliderRow[TierIndex(tier)];
    const SliderSkin& skin = BandSliderSkin(tier);
    const int i = std::clamp(band, 0, kBands - 1);
    return {row.x0 + i * (skin.cx + row.gap), row.y, skin.cx, skin.cy};
}

PixelRect BandButtonRect(int dpi, int band)
{
    const BandButtonRow& row = kBandButtonRow[TierIndex(DpiTier(dpi))];
    const int i = std::clamp(band, 0, kBands - 1);
    return {row.x0 + row.pitch * i, row.y, row.cx, row.cy};
}

int BandFontHeight(int dpi)
{
    const int d = NormalDpi(dpi);
    if (d < 110)
        return -10;
    if (d < 132)
        return -11;
    return -ScaleAt(10, d);
}

bool SingleControlRect(int id, ChannelLayout layout, int dpi, PixelRect* rect)
{
    const int t = TierIndex(DpiTier(dpi));
    for (int k = 0; k < 6; ++k) {
        if (kBridgeButtonIds[k] != id)
            continue;
        const BridgeRows& rows = kBridgeRows[layout == ChannelLayout::Ten ? 1 : 0][t];
        const int size = SizeAt(kBridgeSize[t], dpi);
        // The CH1+CH2 button stands one pixel further right than the rest of the column.
        const int x = kBridgeX[t] + (k == 0 ? 1 : 0);
        *rect = {x, k == 5 ? rows.lastY : rows.y0 + rows.step * k, size, size};
        return true;
    }
    for (const SingleRow& row : kSingles) {
        if (row.id != id)
            continue;
        *rect = {row.x[t], SizeAt(row.y[t], dpi), SizeAt(row.cx[t], dpi), SizeAt(row.cy[t], dpi)};
        return true;
    }
    return false;
}

std::array<TickLine, 32 * 4> SystemVolumeTickLines(int tier, int* count)
{
    const TickTier& t = kTicks[TierIndex(tier)];
    std::array<TickLine, 32 * 4> lines{};
    int n = 0;
    for (int k = 0; k < 16; ++k) {
        const bool isLong = k % 5 == 0;
        for (int line = 0; line < t.thickness; ++line) {
            const int y = t.y0 + t.pitch * k + line;
            lines[n++] = {isLong ? t.leftLong : t.leftShort, t.leftEnd, y};
            lines[n++] = {t.rightStart, isLong ? t.rightLong : t.rightShort, y};
        }
    }
    if (count != nullptr)
        *count = n;
    return lines;
}

MatrixRows MatrixRowGeometry(int modelCode, int tier)
{
    return kMatrixRows[kMatrixRowFamily[LayoutModelCode(modelCode)]][TierIndex(tier)];
}

PixelRect SourceLabelRect(int dpi, int row, bool right)
{
    (void)row;
    const CellColumns& x = kSourceLabelX[TierIndex(DpiTier(dpi))];
    return {right ? x.right : x.left, 0, ScaleAt(48, dpi), ScaleAt(16, dpi)};
}

PixelRect MatrixCellRect(int modelCode, int dpi, int row, int channel, bool right)
{
    const int model = LayoutModelCode(modelCode);
    const int tier = DpiTier(dpi);
    const int t = tier - 1;
    const ChannelLayout layout = ChannelLayoutOf(model);
    const CellColumns& col = kCellColumns[LayoutIndex(layout)][t];
    const MatrixRows rows = MatrixRowGeometry(model, tier);
    const int size = model == 9 ? kCellSizeModel9[t] : kCellSize[t];
    const int c = std::clamp(channel, 0, kChannels - 1);
    const int x = (right ? col.right : col.left) + StripPitch(layout, tier) * c;
    return {x, rows.y0 + rows.pitch * std::max(row, 0) - kCellRaise[t], size, size};
}

Size2 WindowClientSize(int tier)
{
    return kWindowClient[TierIndex(tier)];
}

Size2 WindowClientSizeAt(int dpi)
{
    Size2 size = WindowClientSize(DpiTier(NormalDpi(dpi)));
    auto grow = [&size](const PixelRect& r) {
        size.cx = std::max(size.cx, r.x + r.cx);
        size.cy = std::max(size.cy, r.y + r.cy);
    };
    for (int l = 0; l < kLayouts; ++l) {
        const auto layout = static_cast<ChannelLayout>(l);
        // Channels beyond the layout's are placed on the same pitch but stay hidden: they may lie outside.
        for (int g = 0; g < kStripGroups; ++g)
            for (int c = 0; c < kChannelCount[l]; ++c)
                grow(StripRect(static_cast<StripGroup>(g), layout, dpi, c, 2));
        for (int c = 0; c < kChannelCount[l]; ++c)
            grow(CurveToggleRect(layout, dpi, c));
        for (int id : kBridgeButtonIds) {
            PixelRect r{};
            SingleControlRect(id, layout, dpi, &r);
            grow(r);
        }
    }
    for (const SingleRow& row : kSingles) {
        PixelRect r{};
        SingleControlRect(row.id, ChannelLayout::Eight, dpi, &r);
        grow(r);
    }
    for (int i = 0; i < kBands; ++i) {
        grow(BandFieldRect(dpi, i, 3));
        grow(BandSliderRect(dpi, i));
        grow(BandButtonRect(dpi, i));
    }
    // The mix matrix lies between the strip rows, in the strips' own columns: it adds nothing.
    return size;
}

int ScreenFitTier(int dpi, Size2 workArea)
{
    int tier = DpiTier(NormalDpi(dpi));
    while (tier > 1) {
        const Size2 window = WindowClientSizeAt(TierDpi(tier));
        if (window.cx <= workArea.cx && window.cy <= workArea.cy)
            break;
        --tier;
    }
    return tier;
}

std::span<const WindowTitle> WindowTitles()
{
    static const std::vector<WindowTitle> titles = [] {
        std::vector<WindowTitle> t = {
            {IDC_BAND_NUMBER_TITLE, TitleNames::BandNumbers, 0, 0},
            {IDC_FREQ_CAPTION, TitleNames::BandFrequencies, 0, 0},
            {IDC_Q_CAPTION, TitleNames::BandQs, 0, 0},
            {IDC_GAIN_CAPTION, TitleNames::BandGains, 0, 0},
            {IDC_BYPASS_CAPTION, TitleNames::BandButtons, 0, 0},
            {IDC_CHANNEL_ROW_TITLE, TitleNames::ChannelButtons, 0, 0},
            {IDC_LINK_ROW_TITLE, TitleNames::LinkButtons, 0, 0},
            {IDC_PHASE_ROW_TITLE, TitleNames::PhaseButtons, 0, 0},
            // One "Delay" title for the whole row: CH1's.
            {kDelayLabelIds[0], TitleNames::DelayFields, 0, 0},
        };
        // The band sliders run from +15 dB (0) at the top to -15 dB (300).
        constexpr int kBandScaleValues[3] = {0, 150, 300};
        for (int k = 0; k < 3; ++k)
            t.push_back({kBandScaleLabelIds[k], TitleNames::BandSliderValue, 0, kBandScaleValues[k]});
        // The level sliders: "0" (0), "-30" (300), "OFF" (600), top to bottom.
        constexpr int kLevelScaleValues[3] = {0, 300, 600};
        for (int c = 0; c < kChannels; ++c)
            for (int k = 0; k < 3; ++k)
                t.push_back({kScaleLabelIds[c][k], TitleNames::LevelSliderValue, c, kLevelScaleValues[k]});
        // The system volume: "0", "-20", "-40", "OFF" in each column, top to bottom.
        constexpr int kSystemVolumeScaleValues[4] = {0, 20, 40, 60};
        for (int k = 0; k < 8; ++k)
            t.push_back({kSystemVolumeScaleLabelIds[k], TitleNames::SystemVolumeValue, 0,
                         kSystemVolumeScaleValues[k % 4]});
        for (int bit = 0; bit < 20; ++bit)
            t.push_back({kSourceLabelIds[0][bit], TitleNames::MatrixRow, bit, 0});
        return t;
    }();
    return titles;
}
