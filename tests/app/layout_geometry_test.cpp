// The main window's geometry by DPI tier and channel layout, without a window: the tier thresholds, the
// strip rows and single controls at the numbers the console's layout fixes for tiers 1 and 5, the slider
// skins, the band grid, the system volume ticks, the mix matrix, and a sweep that every tier's geometry
// fits its window without strip controls running into each other.
#include "app/layout_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/control_ids.h"
#include "app/ui_state.h"

namespace {

struct Rect {
    int x, y, cx, cy;
};

::testing::AssertionResult SameRect(const PixelRect& got, const Rect& want)
{
    if (got.x == want.x && got.y == want.y && got.cx == want.cx && got.cy == want.cy)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.x << ", " << got.y << ") " << got.cx << "x" << got.cy << ", want (" << want.x
           << ", " << want.y << ") " << want.cx << "x" << want.cy;
}

bool Overlap(const PixelRect& a, const PixelRect& b)
{
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

constexpr ChannelLayout kAllLayouts[] = {ChannelLayout::Eight, ChannelLayout::Ten, ChannelLayout::Twelve};
constexpr int kChannelsOf[] = {8, 10, 12};
constexpr StripGroup kAllGroups[] = {
    StripGroup::ChannelButtons, StripGroup::LinkButtons,      StripGroup::PhaseButtons,
    StripGroup::GainEdits,      StripGroup::GainSliders,      StripGroup::ScaleLabels,
    StripGroup::MuteButtons,    StripGroup::DelayUnitButtons, StripGroup::DelayEdits,
};

TEST(LayoutTier, ThresholdsAndBadDpi)
{
    const struct {
        int dpi;
        int tier;
    } cases[] = {{109, 1}, {110, 2}, {131, 2}, {132, 3}, {157, 3}, {158, 4}, {187, 4},
                 {188, 5}, {0, 1},   {-5, 1},  {20, 1},  {96, 1},  {600, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(DpiTier(c.dpi), c.tier) << c.dpi;
}

TEST(LayoutModel, ChannelLayoutFollowsTheModelAndBadCodesAreModel4)
{
    const struct {
        int model;
        ChannelLayout layout;
        int channels;
    } cases[] = {
        {1, ChannelLayout::Eight, 8},   {5, ChannelLayout::Eight, 8},   {6, ChannelLayout::Eight, 8},
        {3, ChannelLayout::Ten, 10},    {4, ChannelLayout::Ten, 10},    {7, ChannelLayout::Ten, 10},
        {2, ChannelLayout::Twelve, 12}, {8, ChannelLayout::Twelve, 12}, {9, ChannelLayout::Twelve, 12},
        {0, ChannelLayout::Ten, 10},    {10, ChannelLayout::Ten, 10},   {-3, ChannelLayout::Ten, 10},
        {255, ChannelLayout::Ten, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(ChannelLayoutOf(c.model), c.layout) << c.model;
        EXPECT_EQ(ChannelCountOf(c.model), c.channels) << c.model;
    }
    EXPECT_EQ(LayoutModelCode(0), 4);
    EXPECT_EQ(LayoutModelCode(10), 4);
    EXPECT_EQ(LayoutModelCode(9), 9);
}

TEST(StripGeometry, PitchTable)
{
    const int pitch[3][5] = {{140, 160, 199, 238, 259}, {113, 130, 163, 195, 212}, {94, 107, 135, 161, 175}};
    for (int l = 0; l < 3; ++l)
        for (int t = 1; t <= 5; ++t)
            EXPECT_EQ(StripPitch(kAllLayouts[l], t), pitch[l][t - 1]) << l << " tier " << t;
}

TEST(StripGeometry, TierOneRowsOfEveryLayout)
{
    // x0, y, width x height of channel 0 at 96 DPI, per layout.
    const struct {
        StripGroup group;
        Rect rect[3];
    } rows[] = {
        {StripGroup::ChannelButtons, {{150, 449, 100, 22}, {132, 449, 100, 22}, {135, 449, 78, 22}}},
        {StripGroup::LinkButtons, {{150, 474, 33, 18}, {132, 474, 33, 18}, {135, 474, 32, 18}}},
        {StripGroup::PhaseButtons, {{188, 474, 62, 18}, {170, 474, 62, 18}, {170, 474, 43, 18}}},
        {StripGroup::GainEdits, {{188, 495, 62, 16}, {170, 495, 62, 16}, {170, 495, 43, 16}}},
        {StripGroup::GainSliders, {{223, 514, 20, 80}, {204, 514, 20, 80}, {192, 514, 20, 80}}},
        {StripGroup::ScaleLabels, {{189, 517, 30, 16}, {170, 517, 30, 16}, {165, 517, 27, 16}}},
        {StripGroup::MuteButtons, {{188, 596, 62, 18}, {170, 596, 62, 18}, {165, 596, 48, 18}}},
        {StripGroup::DelayUnitButtons, {{150, 616, 33, 18}, {132, 616, 33, 18}, {135, 616, 27, 18}}},
        {StripGroup::DelayEdits, {{188, 617, 62, 16}, {170, 617, 62, 16}, {165, 617, 48, 16}}},
    };
    const int pitch[3] = {140, 113, 94};
    for (const auto& row : rows) {
        for (int l = 0; l < 3; ++l) {
            const Rect& w = row.rect[l];
            EXPECT_TRUE(SameRect(StripRect(row.group, kAllLayouts[l], 96, 0), w))
                << static_cast<int>(row.group) << " layout " << l;
            EXPECT_TRUE(SameRect(StripRect(row.group, kAllLayouts[l], 96, 11),
                                 {w.x + 11 * pitch[l], w.y, w.cx, w.cy}))
                << static_cast<int>(row.group) << " layout " << l;
        }
    }
    // The three scale labels of a slider, top to bottom.
    EXPECT_EQ(StripRect(StripGroup::ScaleLabels, ChannelLayout::Eight, 96, 2, 1).y, 547);
    EXPECT_EQ(StripRect(StripGroup::ScaleLabels, ChannelLayout::Eight, 96, 2, 2).y, 577);
}

TEST(StripGeometry, ModelDecidesLayoutNotCode)
{
    EXPECT_EQ(StripRect(StripGroup::ChannelButtons, ChannelLayoutOf(1), 96, 0).x, 150);
    EXPECT_EQ(StripRect(StripGroup::ChannelButtons, ChannelLayoutOf(2), 96, 0).x, 135);
}

TEST(StripGeometry, TierFiveTellingRowsAndDpiScaledHeights)
{
    EXPECT_TRUE(
        SameRect(StripRect(StripGroup::ChannelButtons, ChannelLayout::Twelve, 192, 0), {251, 927, 144, 44}));
    EXPECT_TRUE(
        SameRect(StripRect(StripGroup::GainSliders, ChannelLayout::Twelve, 192, 0), {357, 1050, 40, 186}));
    EXPECT_TRUE(
        SameRect(StripRect(StripGroup::DelayEdits, ChannelLayout::Twelve, 192, 0), {307, 1280, 88, 32}));
    EXPECT_TRUE(SameRect(StripRect(StripGroup::DelayEdits, ChannelLayout::Twelve, 192, 3),
                         {307 + 3 * 175, 1280, 88, 32}));

    // A DPI inside a tier takes the tier's own sizes with its places: the heights that follow the DPI
    // are those of the tier's DPI (22 at 109, not 24; 44 at 240, not 55, which lay over the next row).
    EXPECT_TRUE(
        SameRect(StripRect(StripGroup::ChannelButtons, ChannelLayout::Eight, 109, 0), {150, 449, 100, 22}));
    EXPECT_TRUE(
        SameRect(StripRect(StripGroup::ChannelButtons, ChannelLayout::Twelve, 240, 0), {251, 927, 144, 44}));
    EXPECT_TRUE(
        SameRect(StripRect(StripGroup::DelayEdits, ChannelLayout::Twelve, 240, 0), {307, 1280, 88, 32}));
    EXPECT_TRUE(
        SameRect(StripRect(StripGroup::GainSliders, ChannelLayout::Twelve, 240, 0), {357, 1050, 40, 186}));
    PixelRect bridge{};
    ASSERT_TRUE(SingleControlRect(1396, ChannelLayout::Eight, 240, &bridge));
    EXPECT_EQ(bridge.cx, 28);
    EXPECT_EQ(bridge.cy, 28);
    EXPECT_EQ(bridge.x, 2092);
}

TEST(StripGeometry, OwnerDrawnWidthsAreTheSkinWidths)
{
    // Channel buttons 561.. (8 and 10 channels) and 746.. (12 channels); phase 229..; unit 270..;
    // not-muted 167.. and 745.. (12 channels).
    const int channel[5] = {100, 125, 150, 175, 200};
    const int channel12[5] = {78, 97, 117, 136, 144};
    const int phase[5] = {62, 77, 93, 108, 124};
    const int unit[5] = {33, 41, 49, 57, 66};
    const int mute12[5] = {48, 60, 72, 84, 96};
    const int dpi[5] = {96, 120, 144, 168, 192};
    for (int t = 0; t < 5; ++t) {
        for (ChannelLayout l : {ChannelLayout::Eight, ChannelLayout::Ten}) {
            EXPECT_EQ(StripRect(StripGroup::ChannelButtons, l, dpi[t], 0).cx, channel[t]);
            EXPECT_EQ(StripRect(StripGroup::PhaseButtons, l, dpi[t], 0).cx, phase[t]);
            EXPECT_EQ(StripRect(StripGroup::MuteButtons, l, dpi[t], 0).cx, phase[t]);
            EXPECT_EQ(StripRect(StripGroup::DelayUnitButtons, l, dpi[t], 0).cx, unit[t]);
        }
        EXPECT_EQ(StripRect(StripGroup::ChannelButtons, ChannelLayout::Twelve, dpi[t], 0).cx, channel12[t]);
        EXPECT_EQ(StripRect(StripGroup::MuteButtons, ChannelLayout::Twelve, dpi[t], 0).cx, mute12[t]);
    }
}

TEST(SingleControls, TierOneAndTierFive)
{
    const struct {
        int id;
        Rect tier1;
        Rect tier5;
    } cases[] = {
        {1737, {14, 454, 90, 14}, {19, 934, 180, 28}},     {1454, {10, 477, 51, 14}, {14, 981, 102, 28}},
        {1736, {58, 477, 51, 14}, {105, 981, 102, 28}},    {1455, {20, 620, 70, 14}, {39, 1284, 140, 28}},
        {1807, {1162, 66, 30, 16}, {2159, 132, 54, 32}},   {1810, {1162, 186, 30, 16}, {2159, 357, 54, 32}},
        {1811, {1234, 66, 30, 16}, {2295, 132, 54, 32}},   {1814, {1234, 186, 30, 16}, {2295, 357, 54, 32}},
        {1267, {1164, 2, 46, 30}, {2152, 4, 92, 60}},      {1268, {1210, 2, 46, 30}, {2244, 4, 92, 60}},
        {1466, {1118, 2, 46, 30}, {2060, 4, 92, 60}},      {1409, {17, 373, 84, 18}, {26, 774, 168, 36}},
        {1410, {1171, 373, 84, 18}, {2170, 774, 168, 36}}, {1411, {17, 406, 84, 18}, {26, 842, 168, 36}},
        {1465, {1120, 258, 12, 12}, {2080, 536, 24, 24}},  {1236, {1171, 233, 84, 18}, {2170, 462, 168, 36}},
        {1235, {1171, 263, 84, 18}, {2170, 528, 168, 36}}, {1244, {1171, 293, 84, 18}, {2170, 594, 168, 36}},
        {1234, {1171, 323, 84, 18}, {2170, 660, 168, 36}}, {1408, {1171, 373, 84, 18}, {2170, 848, 168, 36}},
        {1273, {1171, 406, 84, 18}, {2170, 842, 168, 36}}, {1200, {1203, 63, 20, 140}, {2234, 130, 40, 260}},
        {1059, {1195, 206, 60, 16}, {2218, 398, 120, 32}}, {1060, {1171, 206, 24, 16}, {2170, 398, 48, 32}},
        {1396, {1127, 82, 14, 14}, {2092, 169, 28, 28}},
    };
    for (const auto& c : cases) {
        PixelRect r{};
        ASSERT_TRUE(SingleControlRect(c.id, ChannelLayout::Eight, 96, &r)) << c.id;
        EXPECT_TRUE(SameRect(r, c.tier1)) << c.id;
        ASSERT_TRUE(SingleControlRect(c.id, ChannelLayout::Eight, 192, &r)) << c.id;
        EXPECT_EQ(r.x, c.tier5.x) << c.id;
        if (c.id != 1396)  // the bridge column's tier-5 y is ours; its x and size are fixed
            EXPECT_EQ(r.y, c.tier5.y) << c.id;
        EXPECT_EQ(r.cx, c.tier5.cx) << c.id;
        EXPECT_EQ(r.cy, c.tier5.cy) << c.id;
    }
    // The file buttons, and the 84x18 buttons at a DPI inside tier 1 (its own size, not 87 wide) and at
    // tier 2's own.
    PixelRect r{};
    ASSERT_TRUE(SingleControlRect(1274, ChannelLayout::Eight, 96, &r));
    EXPECT_TRUE(SameRect(r, {1140, 414, 84, 18}));
    ASSERT_TRUE(SingleControlRect(1271, ChannelLayout::Eight, 96, &r));
    EXPECT_TRUE(SameRect(r, {1040, 380, 84, 18}));
    ASSERT_TRUE(SingleControlRect(1236, ChannelLayout::Eight, 100, &r));
    EXPECT_EQ(r.cx, 84);
    EXPECT_EQ(r.cy, 18);
    ASSERT_TRUE(SingleControlRect(1236, ChannelLayout::Eight, 120, &r));
    EXPECT_EQ(r.cx, 105);
    EXPECT_EQ(r.cy, 22);
    EXPECT_FALSE(SingleControlRect(kChannelButtonIds[0], ChannelLayout::Eight, 96, &r));
}

TEST(SingleControls, BridgeColumnByLayout)
{
    const struct {
        ChannelLayout layout;
        int id;
        Rect rect;
    } cases[] = {
        {ChannelLayout::Eight, 1309, {1128, 52, 14, 14}},  {ChannelLayout::Eight, 1396, {1127, 82, 14, 14}},
        {ChannelLayout::Eight, 1535, {1127, 202, 14, 14}}, {ChannelLayout::Twelve, 1534, {1127, 172, 14, 14}},
        {ChannelLayout::Ten, 1309, {1128, 54, 14, 14}},    {ChannelLayout::Ten, 1534, {1127, 198, 14, 14}},
        {ChannelLayout::Ten, 1535, {1127, 202, 14, 14}},
    };
    for (const auto& c : cases) {
        PixelRect r{};
        ASSERT_TRUE(SingleControlRect(c.id, c.layout, 96, &r));
        EXPECT_TRUE(SameRect(r, c.rect)) << c.id;
    }
    // Constant sizes in tiers 2 to 4, tier 4 in tier 3's places.
    PixelRect t3{}, t4{}, t2{};
    SingleControlRect(1397, ChannelLayout::Eight, 120, &t2);
    SingleControlRect(1397, ChannelLayout::Eight, 144, &t3);
    SingleControlRect(1397, ChannelLayout::Eight, 187, &t4);
    EXPECT_EQ(t2.cx, 16);
    EXPECT_EQ(t3.cx, 20);
    EXPECT_TRUE(SameRect(t4, {t3.x, t3.y, 20, 20}));
}

TEST(SliderSkins, LevelSystemVolumeAndBandByTier)
{
    const struct {
        unsigned thumb;
        int frame;
        unsigned after, before;
    } level[5] = {{169, 16, 197, 196},
                  {204, 20, 216, 210},
                  {205, 24, 217, 211},
                  {671, 26, 673, 681},
                  {206, 32, 218, 212}},
      volume[5] = {{273, 16, 198, 171},
                   {355, 20, 219, 213},
                   {356, 24, 220, 214},
                   {678, 26, 675, 670},
                   {357, 32, 221, 215}};
    const unsigned band[5][2] = {{168, 282}, {207, 352}, {208, 353}, {667, 615}, {209, 354}};
    const int bandOffset[5] = {0, 0, 0, 3, 2};
    const int levelCy[5] = {80, 106, 133, 159, 186};
    for (int t = 1; t <= 5; ++t) {
        const SliderSkin& l = LevelSliderSkin(t);
        EXPECT_EQ(l.thumb, level[t - 1].thumb);
        EXPECT_EQ(l.thumbCx, level[t - 1].frame);
        EXPECT_EQ(l.thumbCy, level[t - 1].frame);
        EXPECT_EQ(l.after, level[t - 1].after);
        EXPECT_EQ(l.before, level[t - 1].before);
        EXPECT_EQ(l.cy, levelCy[t - 1]);
        EXPECT_EQ(l.thumbOffset, 1);
        const SliderSkin& v = SystemVolumeSliderSkin(t);
        EXPECT_EQ(v.thumb, volume[t - 1].thumb);
        EXPECT_EQ(v.thumbCx, volume[t - 1].frame);
        EXPECT_EQ(v.after, volume[t - 1].after);
        EXPECT_EQ(v.before, volume[t - 1].before);
        EXPECT_EQ(v.thumbOffset, t == 2 ? 0 : 1) << t;
        const SliderSkin& b = BandSliderSkin(t);
        EXPECT_EQ(b.after, band[t - 1][0]);
        EXPECT_EQ(b.before, band[t - 1][0]);
        EXPECT_EQ(b.thumb, band[t - 1][1]);
        EXPECT_EQ(b.thumbOffset, bandOffset[t - 1]);
    }
    // Out-of-range tiers read the nearest table row.
    EXPECT_EQ(LevelSliderSkin(0).thumb, 169u);
    EXPECT_EQ(LevelSliderSkin(9).thumb, 206u);
}

TEST(BandPanel, GridAtTierOneAndFontHeights)
{
    EXPECT_TRUE(SameRect(BandSliderRect(96, 30), {1119, 327, 26, 91}));
    EXPECT_TRUE(SameRect(BandSliderRect(96, 0), {159, 327, 26, 91}));
    EXPECT_TRUE(SameRect(BandFieldRect(96, 30, 1), {1117, 281, 30, 13}));
    EXPECT_TRUE(SameRect(BandFieldRect(96, 0, 0), {157, 266, 30, 13}));
    EXPECT_TRUE(SameRect(BandFieldRect(96, 0, 2), {157, 297, 30, 13}));
    EXPECT_TRUE(SameRect(BandFieldRect(96, 0, 3), {157, 313, 30, 13}));
    // Tier 5: X0 301, pitch 59, gain row 647, ScaleByDpi(13) high; slider 303 + 59 i.
    EXPECT_TRUE(SameRect(BandFieldRect(192, 2, 3), {301 + 2 * 59, 647, 57, 26}));
    EXPECT_TRUE(SameRect(BandSliderRect(192, 2), {303 + 2 * 59, 685, 52, 182}));
    EXPECT_TRUE(SameRect(BandButtonRect(96, 0), {164, 421, 16, 14}));
    EXPECT_TRUE(SameRect(BandButtonRect(96, 30), {164 + 30 * 32, 421, 16, 14}));
    EXPECT_TRUE(SameRect(BandButtonRect(192, 1), {317 + 59, 876, 24, 22}));
    EXPECT_EQ(BandFontHeight(96), -10);
    EXPECT_EQ(BandFontHeight(120), -11);
    EXPECT_EQ(BandFontHeight(144), -15);
    EXPECT_EQ(BandFontHeight(192), -20);
}

TEST(SystemVolumeTicks, TierOneAndTierFive)
{
    struct Tick {
        int y;
        int leftX1, leftX2, rightX1, rightX2;
    };
    const struct {
        int tier;
        int lines;
        std::vector<Tick> ticks;  // lines expected among the tier's lines
        std::vector<int> absentY;
    } cases[] = {
        {1,
         16 * 2 * 2,
         {{72, 1194, 1203, 1223, 1232},
          {73, 1194, 1203, 1223, 1232},
          {80, 1198, 1203, 1223, 1228},
          {112, 1194, 1203, 1223, 1232},
          {192, 1194, 1203, 1223, 1232},
          {193, 1194, 1203, 1223, 1232}},
         {74, 194}},
        {5,
         16 * 2 * 4,
         {{145, 2214, 2234, 2274, 2294},
          {148, 2214, 2234, 2274, 2294},
          {160, 2220, 2234, 2274, 2288},
          {220, 2214, 2234, 2274, 2294},
          {370, 2214, 2234, 2274, 2294},
          {373, 2214, 2234, 2274, 2294}},
         {149, 374}},
    };
    for (const auto& c : cases) {
        int count = 0;
        const auto lines = SystemVolumeTickLines(c.tier, &count);
        ASSERT_EQ(count, c.lines);
        for (const Tick& t : c.ticks) {
            int found = 0;
            for (int i = 0; i < count; ++i) {
                if (lines[i].y != t.y)
                    continue;
                ++found;
                const bool left = lines[i].x1 < t.rightX1;
                EXPECT_EQ(lines[i].x1, left ? t.leftX1 : t.rightX1) << t.y;
                EXPECT_EQ(lines[i].x2, left ? t.leftX2 : t.rightX2) << t.y;
            }
            EXPECT_EQ(found, 2) << "tier " << c.tier << " y " << t.y;
        }
        for (int y : c.absentY)
            for (int i = 0; i < count; ++i)
                EXPECT_NE(lines[i].y, y);
    }
}

TEST(CurveToggles, ColumnsOfTiersOneAndFive)
{
    const struct {
        ChannelLayout layout;
        int dpi;
        int x, y0, pitch, size;
    } cases[] = {
        {ChannelLayout::Eight, 96, 132, 50, 24, 12},  {ChannelLayout::Ten, 96, 132, 48, 19, 12},
        {ChannelLayout::Twelve, 96, 132, 48, 16, 12}, {ChannelLayout::Eight, 192, 241, 104, 53, 24},
        {ChannelLayout::Ten, 192, 241, 102, 42, 24},  {ChannelLayout::Twelve, 192, 241, 102, 34, 24},
    };
    for (const auto& c : cases)
        for (int ch : {0, 5, 11})
            EXPECT_TRUE(
                SameRect(CurveToggleRect(c.layout, c.dpi, ch), {c.x, c.y0 + c.pitch * ch, c.size, c.size}));
    EXPECT_EQ(CurveToggleRect(ChannelLayout::Eight, 144, 0).cx, 18);
    EXPECT_EQ(CurveToggleRect(ChannelLayout::Eight, 168, 0).cx, 21);
}

TEST(MixMatrix, RowGeometryCellsAndLabels)
{
    const struct {
        int model;
        MatrixRows rows[5];
    } rowCases[] = {
        {1, {{497, 17}, {639, 22}, {775, 29}, {885, 31}, {1020, 38}}},
        {7, {{497, 17}, {639, 22}, {775, 29}, {885, 31}, {1020, 38}}},
        {3, {{496, 15}, {636, 20}, {774, 25}, {880, 28}, {1018, 33}}},
        {5, {{502, 23}, {643, 31}, {786, 38}, {892, 43}, {1032, 51}}},
        {9, {{496, 12}, {636, 15}, {774, 20}, {880, 22}, {1018, 26}}},
        {0, {{497, 17}, {639, 22}, {775, 29}, {885, 31}, {1020, 38}}},  // bad code: model 4
    };
    for (const auto& c : rowCases)
        for (int t = 1; t <= 5; ++t) {
            EXPECT_EQ(MatrixRowGeometry(c.model, t).y0, c.rows[t - 1].y0) << c.model << " tier " << t;
            EXPECT_EQ(MatrixRowGeometry(c.model, t).pitch, c.rows[t - 1].pitch) << c.model << " tier " << t;
        }

    // Tier 1: cells on the row's y.
    EXPECT_TRUE(SameRect(MatrixCellRect(1, 96, 0, 0, false), {151, 497, 12, 12}));
    EXPECT_TRUE(SameRect(MatrixCellRect(1, 96, 2, 1, true), {170 + 140, 497 + 34, 12, 12}));
    EXPECT_TRUE(SameRect(MatrixCellRect(4, 96, 0, 0, true), {152, 497, 12, 12}));
    EXPECT_TRUE(SameRect(MatrixCellRect(2, 96, 1, 0, false), {135, 511, 12, 12}));
    EXPECT_TRUE(SameRect(MatrixCellRect(9, 96, 1, 11, true), {150 + 11 * 94, 508, 10, 10}));
    // Tier 5: x fixed, cells 1 to 3 pixels above the row.
    const struct {
        int model, left, right;
    } t5[] = {{1, 279, 316}, {3, 231, 268}, {2, 251, 278}, {9, 251, 278}};
    for (const auto& c : t5) {
        const PixelRect l = MatrixCellRect(c.model, 192, 0, 0, false);
        const PixelRect r = MatrixCellRect(c.model, 192, 0, 0, true);
        EXPECT_EQ(l.x, c.left);
        EXPECT_EQ(r.x, c.right);
        EXPECT_EQ(l.cx, 24);
        const int raise = MatrixRowGeometry(c.model, 5).y0 - l.y;
        EXPECT_GE(raise, 1);
        EXPECT_LE(raise, 3);
    }
    const int cell[5] = {12, 15, 18, 21, 24};
    const int cell9[5] = {10, 13, 18, 20, 24};
    const int dpi[5] = {96, 120, 144, 168, 192};
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(MatrixCellRect(6, dpi[t], 0, 0, false).cx, cell[t]);
        EXPECT_EQ(MatrixCellRect(9, dpi[t], 0, 0, false).cx, cell9[t]);
    }

    const int xl[5] = {14, 12, 18, 23, 23};
    const int xr[5] = {62, 72, 90, 107, 119};  // a label's width right of the left column, or more
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(SourceLabelRect(dpi[t], 3, false).x, xl[t]);
        EXPECT_EQ(SourceLabelRect(dpi[t], 3, true).x, xr[t]);
    }
    EXPECT_EQ(SourceLabelRect(96, 0, false).cx, 48);
    EXPECT_EQ(SourceLabelRect(192, 0, false).cy, 32);
}

// Every strip control of every channel, for one layout at one DPI.
std::vector<PixelRect> StripRects(ChannelLayout layout, int dpi, int channels = 12)
{
    std::vector<PixelRect> rects;
    for (StripGroup g : kAllGroups)
        for (int c = 0; c < channels; ++c)
            for (int row = 0; row < (g == StripGroup::ScaleLabels ? 3 : 1); ++row)
                rects.push_back(StripRect(g, layout, dpi, c, row));
    return rects;
}

// The matrix cells a model shows (rows of its own source pairs), for each channel it has.
std::vector<PixelRect> VisibleCells(int model, int dpi)
{
    const int rows = model == 9 ? 10 : model == 5 ? 5 : (model == 1 || model == 4 || model == 7) ? 7 : 8;
    std::vector<PixelRect> cells;
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < ChannelCountOf(model); ++c)
            for (bool right : {false, true})
                cells.push_back(MatrixCellRect(model, dpi, row, c, right));
    return cells;
}

TEST(LayoutSweep, EveryTierFitsItsWindowAndStripsStayApart)
{
    // The nominal DPI of each tier and the highest DPI of tiers 1 to 4.
    const int dpis[] = {96, 109, 120, 131, 144, 157, 168, 187, 192};
    const int singles[] = {1455, 1737, 1454, 1736, 1807, 1810, 1811, 1814, 1466, 1267, 1268, 1849, 1265,
                           1266, 1409, 1410, 1411, 1465, 1236, 1235, 1244, 1234, 1408, 1273, 1269, 1270,
                           1271, 1272, 1274, 1200, 1059, 1060, 1309, 1396, 1397, 1398, 1534, 1535};
    for (int dpi : dpis) {
        // Between the tiers' own DPIs the template is larger than the tier's window, which only grows.
        const Size2 window = WindowClientSizeAt(dpi);
        auto inside = [&](const PixelRect& r) {
            return r.x >= 0 && r.y >= 0 && r.x + r.cx <= window.cx && r.y + r.cy <= window.cy;
        };
        for (ChannelLayout layout : kAllLayouts) {
            // All twelve channels are placed; those beyond the layout's stay hidden and may lie outside.
            for (const PixelRect& r : StripRects(layout, dpi, kChannelsOf[static_cast<int>(layout)]))
                EXPECT_TRUE(inside(r)) << dpi << " strip control at " << r.x << ", " << r.y;
            const std::vector<PixelRect> strips = StripRects(layout, dpi);
            for (size_t i = 0; i < strips.size(); ++i) {
                for (size_t j = i + 1; j < strips.size(); ++j)
                    EXPECT_FALSE(Overlap(strips[i], strips[j]))
                        << dpi << " strip controls " << i << ", " << j;
            }
            for (int c = 0; c < kChannelsOf[static_cast<int>(layout)]; ++c)
                EXPECT_TRUE(inside(CurveToggleRect(layout, dpi, c)));
            for (int id : singles) {
                PixelRect r{};
                ASSERT_TRUE(SingleControlRect(id, layout, dpi, &r)) << id;
                EXPECT_TRUE(inside(r)) << dpi << " control " << id;
            }
        }
        for (int model = 1; model <= 9; ++model) {
            const std::vector<PixelRect> strips = StripRects(ChannelLayoutOf(model), dpi);
            for (const PixelRect& cell : VisibleCells(model, dpi)) {
                EXPECT_TRUE(inside(cell));
                for (const PixelRect& s : strips)
                    EXPECT_FALSE(Overlap(cell, s))
                        << "model " << model << " dpi " << dpi << " cell at " << cell.x << ", " << cell.y
                        << " strip at " << s.x << ", " << s.y;
            }
        }
        for (int i = 0; i < 31; ++i) {
            EXPECT_TRUE(inside(BandSliderRect(dpi, i)));
            EXPECT_TRUE(inside(BandFieldRect(dpi, i, 3)));
            EXPECT_TRUE(inside(BandButtonRect(dpi, i)));
            EXPECT_FALSE(Overlap(BandButtonRect(dpi, i), BandSliderRect(dpi, i)));
        }
    }
}

TEST(LayoutSweep, WindowSizes)
{
    EXPECT_EQ(WindowClientSize(1).cx, 1272);
    EXPECT_EQ(WindowClientSize(1).cy, 676);
    // The 727 x 386 template in the 9-point font's units at 120, 144, 168 and 192 DPI (8x18, 10x22, 12x25,
    // 13x28 pixels per 4 x 8 units).
    const Size2 expected[5] = {{1272, 676}, {1454, 869}, {1818, 1062}, {2181, 1206}, {2363, 1351}};
    for (int t = 2; t <= 5; ++t) {
        EXPECT_EQ(WindowClientSize(t).cx, expected[t - 1].cx) << t;
        EXPECT_EQ(WindowClientSize(t).cy, expected[t - 1].cy) << t;
    }
    // Every DPI of a tier, far above tier 5's own included, has the tier's window.
    for (int dpi : {96, 109, 110, 131, 157, 187, 192, 240, 600}) {
        EXPECT_EQ(WindowClientSizeAt(dpi).cx, WindowClientSize(DpiTier(dpi)).cx) << dpi;
        EXPECT_EQ(WindowClientSizeAt(dpi).cy, WindowClientSize(DpiTier(dpi)).cy) << dpi;
    }
}

// The tier whose borderless window fits a work area: the DPI's own where it fits, else the highest below
// it that does, else tier 1.
TEST(LayoutSweep, ScreenFitTier)
{
    const struct {
        int dpi;
        Size2 workArea;
        int tier;
    } cases[] = {
        {166, {1920, 1080}, 3}, {166, {2181, 1206}, 4}, {166, {2180, 1206}, 3}, {166, {1920, 1040}, 2},
        {240, {3840, 2160}, 5}, {240, {2362, 1351}, 4}, {96, {800, 600}, 1},    {144, {1453, 2000}, 1},
        {109, {1920, 1080}, 1}, {130, {1920, 1080}, 2}, {0, {1920, 1080}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenFitTier(c.dpi, c.workArea), c.tier)
            << c.dpi << " DPI on " << c.workArea.cx << "x" << c.workArea.cy;
}

// The main window's DPI: the own DPI of the screen DPI's tier, lowered to the tier that fits the screen.
TEST(ScaleByDpiTest, TheMainWindowTakesItsTiersOwnDpi)
{
    const int savedDpi = g_Dpi;
    const int savedFit = g_ScreenFitTier;
    const struct {
        int dpi;
        int fit;
        int layoutDpi;
    } cases[] = {{0, 5, 96},    {100, 5, 96},  {109, 5, 96},  {115, 5, 120}, {130, 5, 120}, {157, 5, 144},
                 {187, 5, 168}, {200, 5, 192}, {240, 5, 192}, {166, 3, 144}, {240, 1, 96},  {109, 3, 96}};
    for (const auto& c : cases) {
        g_Dpi = c.dpi;
        g_ScreenFitTier = c.fit;
        EXPECT_EQ(LayoutDpi(), c.layoutDpi) << c.dpi << " DPI, fit " << c.fit;
        EXPECT_EQ(TextDpi(), c.layoutDpi) << c.dpi << " DPI, fit " << c.fit;
        EXPECT_EQ(ScaleByTierDpi(22), 22 * c.layoutDpi / 96) << c.dpi << " DPI, fit " << c.fit;
    }
    g_Dpi = savedDpi;
    g_ScreenFitTier = savedFit;
}

// The dialogs' sizes follow the main window's tier: an uncaptured DPI counts as 96, a DPI between the
// tiers' as its tier's own, and a screen that holds only a lower tier gives that tier's.
TEST(ScaleByDpiTest, ScalesByTheMainWindowsTier)
{
    const int saved = g_Dpi;
    const int savedFit = g_ScreenFitTier;
    struct Case {
        int dpi;
        int fitTier;
        int scaled;
    };
    const Case cases[] = {{0, 5, 22}, {-5, 5, 22}, {109, 5, 22}, {157, 5, 33}, {240, 5, 44}, {192, 3, 33}};
    for (const Case& c : cases) {
        g_Dpi = c.dpi;
        g_ScreenFitTier = c.fitTier;
        EXPECT_EQ(ScaleByDpi(22), c.scaled) << c.dpi << " DPI, fitting tier " << c.fitTier;
    }
    g_Dpi = saved;
    g_ScreenFitTier = savedFit;
}

}  // namespace
