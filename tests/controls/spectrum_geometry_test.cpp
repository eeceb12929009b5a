// Curve geometry of the response display, checked against values worked out by hand from the layout,
// mapping, control-point and column-sum rules (the arithmetic is written next to each expectation).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "controls/bezier.h"
#include "controls/spectrum_geometry.h"
#include "gdi/gdi_test_support.h"

namespace sg = spectrum_geometry;
using Gdiplus::PointF;

namespace {

// A 1100 x 250 area at 318 pixels per decade (below 110 dpi):
// h = 250 - 32 = 218, m = (218 % 6) / 2 = 1, bottom = 250 - 22 - 1 = 227, top = 1 + 10 = 11, step = 36,
// span 954, w = 1100 > 994 so left = (1100 - 954 - 40) / 2 + 30 = 83, right = 1037, zeroY = 227 - 108 = 119.
sg::SpectrumLayout Layout1100()
{
    return sg::CalcLayout(RECT{0, 0, 1100, 250}, 318);
}

// A 1900 x 300 area at 590 pixels per decade (188 dpi and above):
// h = 268, m = (268 % 6) / 2 = 2, bottom = 276, top = 12, step = 44, span 1770,
// left = (1900 - 1770 - 40) / 2 + 30 = 75, right = 1845, zeroY = 276 - 132 = 144.
sg::SpectrumLayout Layout1900()
{
    return sg::CalcLayout(RECT{0, 0, 1900, 300}, 590);
}

void ExpectPoints(const CPoint* got, std::initializer_list<std::pair<int, int>> want, const char* what)
{
    int i = 0;
    for (const auto& [x, y] : want) {
        EXPECT_EQ(got[i].x, x) << what << " P" << i << ".x";
        EXPECT_EQ(got[i].y, y) << what << " P" << i << ".y";
        ++i;
    }
}

// A CBezier whose bands all sit at the origin (left of any plot used here) and whose slopes are
// skipped unless a test turns them on; bands are then placed by hand.
struct CurveFixture : ::testing::Test {
    CBezier curve;
    CBezier::Trace trace;

    // One band whose both halves are straight lines (equally spaced control points): the first half
    // runs from (100, 200) to (157, 143), the second back down to (214, 200). Sample k of a half then
    // lies 1.5 * k pixels along, so the column values follow from the interpolation rule by hand.
    void PlaceRamp(int band)
    {
        const CPoint pts[7] = {{100, 200}, {119, 181}, {138, 162}, {157, 143}, {176, 162}, {195, 181}, {214, 200}};
        curve.SetBandPoints(pts, band);
    }
    float Sum(int x, int left) const { return trace.sums.at(x - left); }
};

}  // namespace

TEST(SpectrumLayout, PixelsPerDecadeByDpiTier)
{
    const struct {
        int dpi, ppd;
    } cases[] = {{72, 318}, {96, 318}, {109, 318}, {110, 360}, {131, 360}, {132, 450},
                 {157, 450}, {158, 546}, {187, 546}, {188, 590}, {288, 590}};
    for (const auto& c : cases)
        EXPECT_EQ(sg::GetPixelsPerDecade(c.dpi), c.ppd) << c.dpi << " dpi";
}

TEST(SpectrumLayout, PlotRectangleFromTheArea)
{
    const struct {
        RECT area;
        int ppd;
        int left, top, right, bottom, step, zeroY;
        bool usable;
    } cases[] = {
        {{0, 0, 1100, 250}, 318, 83, 11, 1037, 227, 36, 119, true},   // centred (worked out above)
        // w = 900 is not above 954 + 40: left = 30; h = 168, m = 0, bottom 178, step 28, zeroY 94.
        {{0, 0, 900, 200}, 318, 30, 10, 984, 178, 28, 94, true},
        {{0, 0, 1900, 300}, 590, 75, 12, 1845, 276, 44, 144, true},   // widest tier
        // 360 ppd: span 1080; w 1200 > 1120: left = (1200 - 1120) / 2 + 30 = 70; h = 188, m = 1,
        // bottom = 220 - 22 - 1 = 197, top 11, step 31, zeroY = 197 - 93 = 104.
        {{0, 0, 1200, 220}, 360, 70, 11, 1150, 197, 31, 104, true},
        // The smallest plot: h = 6, step 1, m 0; bottom = 38 - 22 = 16, zeroY 13.
        {{0, 0, 600, 38}, 318, 30, 10, 984, 16, 1, 13, true},
        // One pixel less: h = 5, step 0, m = 2 -> nothing can be laid out.
        {{0, 0, 600, 37}, 318, 30, 12, 984, 13, 0, 13, false},
        // Before the first SetPlotRect: h = -32, m = (-32 % 6) / 2 = -1, step -5, bottom -21, top 9.
        {{0, 0, 0, 0}, 318, 30, 9, 984, -21, -5, -6, false},
    };
    for (const auto& c : cases) {
        const sg::SpectrumLayout lay = sg::CalcLayout(c.area, c.ppd);
        SCOPED_TRACE(::testing::Message() << c.area.right << " x " << c.area.bottom << " @" << c.ppd);
        EXPECT_EQ(lay.plotLeft, c.left);
        EXPECT_EQ(lay.plotTop, c.top);
        EXPECT_EQ(lay.plotRight, c.right);
        EXPECT_EQ(lay.plotBottom, c.bottom);
        EXPECT_EQ(lay.step, c.step);
        EXPECT_EQ(lay.zeroY, c.zeroY);
        EXPECT_EQ(lay.usable, c.usable);
    }
}

TEST(SpectrumMapping, FrequencyToX)
{
    const sg::SpectrumLayout lay = Layout1100();
    const sg::SpectrumLayout wide = Layout1900();
    const struct {
        const sg::SpectrumLayout& lay;
        UINT f;
        int x;
    } cases[] = {
        {lay, 20, 83},        // the left edge
        {lay, 20000, 1037},   // 3 decades * 318
        {lay, 50, 209},       // log10(2.5) = 0.39794 * 318 = 126.5 -> 83 + 126
        {lay, 100, 305},      // 0.69897 * 318 = 222.27 -> 222
        {lay, 1000, 623},     // 1.69897 * 318 = 540.27 -> 540
        {lay, 5000, 845},     // 2.39794 * 318 = 762.55 -> 762
        {wide, 1000, 1077},   // 1.69897 * 590 = 1002.39 -> 75 + 1002
        {wide, 50, 309},      // 0.39794 * 590 = 234.78 -> 75 + 234
        // Outside 20..20000 the geometry draws at the nearest end; no log of 0.
        {lay, 0, 83},
        {lay, 19, 83},
        {lay, 20001, 1037},
        {lay, 4000000000u, 1037},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sg::FreqToX(c.lay, c.f), c.x) << c.f << " Hz";
}

TEST(SpectrumMapping, XToFrequencyCoversTheAxisMonotonically)
{
    const sg::SpectrumLayout lay = Layout1100();
    EXPECT_EQ(sg::XToFreq(lay, 83), 20u);
    EXPECT_EQ(sg::XToFreq(lay, 1037), 20000u);
    // 10 ^ (540 / 318 + 1.30103) = 10 ^ 2.99914 = 998.03
    EXPECT_EQ(sg::XToFreq(lay, 623), 998u);
    // 10 ^ (222 / 318 + 1.30103) = 10 ^ 1.99915 = 99.80
    EXPECT_EQ(sg::XToFreq(lay, 305), 99u);
    UINT previous = 0;
    for (int x = lay.plotLeft; x <= lay.plotRight; ++x) {
        const UINT f = sg::XToFreq(lay, x);
        ASSERT_GE(f, previous) << "x " << x;
        ASSERT_GE(f, 20u);
        ASSERT_LE(f, 20000u);
        // The whole-hertz frequency of a drag never lies right of the cursor; from 200 Hz on, where a
        // hertz is narrower than a column, it is drawn back at the cursor or one column left of it.
        const int back = sg::FreqToX(lay, f);
        ASSERT_LE(back, x) << "x " << x << " f " << f;
        if (f >= 200)
            ASSERT_GE(back, x - 1) << "x " << x << " f " << f;
        previous = f;
    }
}

TEST(SpectrumMapping, GainToYAndBack)
{
    const sg::SpectrumLayout lay = Layout1100();  // zeroY 119, step 36
    const struct {
        double g;
        int y;
    } toY[] = {
        {15.0, 11},     // 119 - 36 * 3 = the top
        {-15.0, 227},   // the bottom
        {0.0, 119},
        {3.3, 95},      // 119 - 23.76 = 95.24
        {-2.5, 137},    // 119 + 18
        {-0.1, 119},    // 119.72 truncates toward zero
        {std::numeric_limits<double>::quiet_NaN(), 119},
        {std::numeric_limits<double>::infinity(), 119},
    };
    for (const auto& c : toY)
        EXPECT_EQ(sg::GainToY(lay, c.g), c.y) << c.g << " dB";
    EXPECT_DOUBLE_EQ(sg::YToGain(lay, 11), 15.0);
    EXPECT_DOUBLE_EQ(sg::YToGain(lay, 227), -15.0);
    EXPECT_DOUBLE_EQ(sg::YToGain(lay, 95), 24 * (5.0 / 36));  // 3.333 dB
    sg::SpectrumLayout flat = lay;
    flat.step = 0;
    EXPECT_EQ(sg::YToGain(flat, 50), 0.0);  // no division by a zero step
}

TEST(SpectrumMapping, FilterMarkerX)
{
    const sg::SpectrumLayout lay = Layout1100();
    EXPECT_EQ(sg::FilterMarkerX(lay, 1000), 618);  // 540.27 + 83 - 5 = 618.27
    EXPECT_EQ(sg::FilterMarkerX(lay, 20), 78);
    EXPECT_EQ(sg::FilterMarkerX(lay, 0), 78);      // off-range frequency: at the axis end
    EXPECT_EQ(sg::FilterMarkerX(lay, 20000), 1032);
}

TEST(SpectrumBandPoints, BothWidthRulesAndTheGain)
{
    const sg::SpectrumLayout lay = Layout1100();  // X(1000) = 623, X(20) = 83, zeroY 119, step 36
    CPoint p[7];

    // Q 2, +6 dB: 398 / 2 = 199, 39.8 / 2 = 19.9; y(6) = 119 - 43.2 = 75.8 -> 75.
    sg::CalcBandPointsOf(lay, 1000, 6.0, 2.0, p);
    ExpectPoints(p, {{424, 119}, {623, 119}, {603, 75}, {623, 75}, {642, 75}, {623, 119}, {822, 119}}, "Q 2");

    // Q 0.7 takes the wide rule: 398 / 0.7 = 568.57, 39.8 / 0.7 = 56.86; y(-9) = 119 + 64.8 -> 183.
    sg::CalcBandPointsOf(lay, 1000, -9.0, 0.7, p);
    ExpectPoints(p, {{54, 119}, {623, 119}, {566, 183}, {623, 183}, {679, 183}, {623, 119}, {1191, 119}},
                 "Q 0.7");

    // Q 0.69 the narrow one: feet at 542.86, 35 / 0.69 = 50.72, 30 / 0.69 = 43.48 -> a narrower band.
    sg::CalcBandPointsOf(lay, 1000, -9.0, 0.69, p);
    ExpectPoints(p, {{80, 119}, {572, 119}, {579, 183}, {623, 183}, {666, 183}, {673, 119}, {1165, 119}},
                 "Q 0.69");

    // A band at 20 Hz has its centre on the left edge; its left foot 83 - 132.67 = -49.67 truncates
    // toward zero to -49. Q 3: 13.27 -> 69.73 and 96.27; y(-6) = 119 + 43.2 -> 162.
    sg::CalcBandPointsOf(lay, 20, -6.0, 3.0, p);
    ExpectPoints(p, {{-49, 119}, {83, 119}, {69, 162}, {83, 162}, {96, 162}, {83, 119}, {215, 119}}, "20 Hz");

    // 0.0 dB leaves all seven on the zero line.
    sg::CalcBandPointsOf(lay, 1000, 0.0, 2.0, p);
    for (const CPoint& pt : p)
        EXPECT_EQ(pt.y, 119);
}

TEST(SpectrumBandPoints, OffRangeQAndFrequencyAreDrawnAtTheLimits)
{
    const sg::SpectrumLayout lay = Layout1100();
    auto pointsOf = [&](UINT f, double q) {
        std::vector<CPoint> v(7);
        sg::CalcBandPointsOf(lay, f, 4.0, q, v.data());
        return v;
    };
    auto same = [](const std::vector<CPoint>& a, const std::vector<CPoint>& b) {
        for (int i = 0; i < 7; ++i)
            if (a[i].x != b[i].x || a[i].y != b[i].y)
                return false;
        return true;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(same(pointsOf(1000, 0.0), pointsOf(1000, 0.1)));
    EXPECT_TRUE(same(pointsOf(1000, -3.0), pointsOf(1000, 0.1)));
    EXPECT_TRUE(same(pointsOf(1000, 1e9), pointsOf(1000, 10.0)));
    EXPECT_TRUE(same(pointsOf(1000, inf), pointsOf(1000, 10.0)));
    EXPECT_TRUE(same(pointsOf(1000, nan), pointsOf(1000, 10.0)));
    EXPECT_TRUE(same(pointsOf(0, 2.0), pointsOf(20, 2.0)));
    EXPECT_TRUE(same(pointsOf(99999, 2.0), pointsOf(20000, 2.0)));
    // Q 10 at 1000 Hz: 39.8 and 3.98 from the centre.
    const auto q10 = pointsOf(1000, 10.0);
    EXPECT_EQ(q10[0].x, 583);
    EXPECT_EQ(q10[2].x, 619);
    EXPECT_EQ(q10[4].x, 626);
    EXPECT_EQ(q10[6].x, 662);
}

TEST(SpectrumBandPoints, RecalcBandWidthKeepsTheCentreAndEveryY)
{
    const sg::SpectrumLayout lay = Layout1100();
    CPoint p[7];
    sg::CalcBandPointsOf(lay, 1000, 6.0, 2.0, p);
    for (int i = 0; i < 7; ++i)
        p[i].x += 77;  // a band dragged to x 700
    sg::RecalcBandWidth(p, 0.69);
    // 700 - 542.86, 700 - 50.72, 700 - 43.48, 700, 700 + 43.48, 700 + 50.72, 700 + 542.86
    ExpectPoints(p, {{157, 119}, {649, 119}, {656, 75}, {700, 75}, {743, 75}, {750, 119}, {1242, 119}}, "moved");
}

TEST(SpectrumFilterPoints, SlopesAndTheDepthTable)
{
    const sg::SpectrumLayout lay = Layout1100();  // X(1000) = 623, zeroY 119
    CPoint p[4];
    sg::CalcHighPassPoints(lay, 1000, 24, 0, p);
    ExpectPoints(p, {{-331, 1750}, {623, 119}, {528, 119}, {785, 119}}, "high-pass 24 type 0");
    sg::CalcHighPassPoints(lay, 1000, 24, 1, p);
    ExpectPoints(p, {{-331, 1400}, {623, 119}, {528, 119}, {944, 119}}, "high-pass 24 type 1");
    sg::CalcLowPassPoints(lay, 1000, 48, 1, p);
    ExpectPoints(p, {{302, 119}, {718, 119}, {623, 119}, {1577, 2500}}, "low-pass 48 type 1");
    sg::CalcLowPassPoints(lay, 1000, 6, 0, p);
    ExpectPoints(p, {{461, 119}, {718, 119}, {623, 119}, {1577, 500}}, "low-pass 6 type 0");
    // Off-range frequencies draw at the axis ends.
    sg::CalcHighPassPoints(lay, 0, 12, 0, p);
    ExpectPoints(p, {{-871, 900}, {83, 119}, {-12, 119}, {245, 119}}, "high-pass at 0 Hz");
    sg::CalcLowPassPoints(lay, 30000, 12, 2, p);
    ExpectPoints(p, {{716, 119}, {1132, 119}, {1037, 119}, {1991, 750}}, "low-pass at 30 kHz, type 2");

    const struct {
        int slope, type0, other;
    } depths[] = {{6, 500, 430},    {12, 900, 750},   {18, 1350, 1200}, {24, 1750, 1400},
                  {30, 2150, 1700}, {36, 2550, 2000}, {42, 2900, 2150}, {48, 3600, 2500},
                  {0, 119, 119},    {3, 119, 119},    {54, 119, 119},   {-6, 119, 119}};
    for (const auto& d : depths) {
        EXPECT_EQ(sg::FilterDepth(d.slope, 0, 119), d.type0) << d.slope;
        EXPECT_EQ(sg::FilterDepth(d.slope, 1, 119), d.other) << d.slope;
        EXPECT_EQ(sg::FilterDepth(d.slope, 7, 119), d.other) << d.slope;
    }
}

TEST(SpectrumWidthHandles, OffsetAndQ)
{
    EXPECT_EQ(sg::WidthOffsetForQ(10.0), -1);
    EXPECT_EQ(sg::WidthOffsetForQ(0.1), 98);
    EXPECT_EQ(sg::WidthOffsetForQ(0.0), 98);    // drawn as 0.1
    EXPECT_EQ(sg::WidthOffsetForQ(25.0), -1);   // drawn as 10
    EXPECT_DOUBLE_EQ(sg::QForWidthOffset(0), 10.0);
    EXPECT_DOUBLE_EQ(sg::QForWidthOffset(50), 5.0);
    // A drag offset of 3 gives 9.7, which repaints at offset 2.
    EXPECT_EQ(sg::WidthOffsetForQ(sg::QForWidthOffset(3)), 2);
    // The farthest drag stops at 0.1, not 10.0 - 9.9 = 0.0999...
    for (int r : {98, 99, 100, 1000})
        EXPECT_GE(sg::QForWidthOffset(r), 0.1) << r;
    EXPECT_DOUBLE_EQ(sg::QForWidthOffset(99), 0.1);
    EXPECT_DOUBLE_EQ(sg::QForWidthOffset(-4), 10.0);
}

TEST(SpectrumTrunc, NeverConvertsAnOutOfRangeDouble)
{
    EXPECT_EQ(sg::TruncToInt(-49.67), -49);
    EXPECT_EQ(sg::TruncToInt(49.67), 49);
    EXPECT_EQ(sg::TruncToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(sg::TruncToInt(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(sg::TruncToInt(-std::numeric_limits<double>::infinity()), std::numeric_limits<int>::min());
}

TEST(BezierPoint, CubicQuadraticAndLinear)
{
    const CPoint cubic[4] = {{0, 0}, {30, 60}, {90, 60}, {120, 0}};
    const struct {
        int degree;
        double t;
        float x, y;
    } cases[] = {
        {3, 0.0, 0.0f, 0.0f},
        {3, 1.0, 120.0f, 0.0f},
        // (P0 + 3 P1 + 3 P2 + P3) / 8 = (0 + 90 + 270 + 120) / 8, (0 + 180 + 180 + 0) / 8
        {3, 0.5, 60.0f, 45.0f},
        // weights 27/64, 27/64, 9/64, 1/64: x = 12.65625 + 12.65625 + 1.875, y = 25.3125 + 8.4375
        {3, 0.25, 27.1875f, 33.75f},
        // quadratic over the first three: (0 + 2 * 30 + 90) / 4, (0 + 120 + 60) / 4
        {2, 0.5, 37.5f, 45.0f},
        {1, 0.25, 7.5f, 15.0f},
    };
    for (const auto& c : cases) {
        const PointF p = CBezier::BezierPoint(c.degree, cubic, c.t);
        EXPECT_FLOAT_EQ(p.X, c.x) << "degree " << c.degree << " t " << c.t;
        EXPECT_FLOAT_EQ(p.Y, c.y) << "degree " << c.degree << " t " << c.t;
    }
}

TEST(BezierPoint, ThirtyNineSamplesFromStartToEnd)
{
    const CPoint cubic[4] = {{0, 0}, {30, 60}, {90, 60}, {120, 0}};
    PointF s[CBezier::kSamples];
    CBezier::SampleSegment(cubic, s);
    EXPECT_EQ(s[0].X, 0.0f);
    EXPECT_EQ(s[0].Y, 0.0f);
    EXPECT_FLOAT_EQ(s[19].X, 60.0f);  // t = 19 / 38 = 0.5
    EXPECT_FLOAT_EQ(s[19].Y, 45.0f);
    EXPECT_NEAR(s[38].X, 120.0f, 1e-4);
    EXPECT_NEAR(s[38].Y, 0.0f, 1e-4);
}

TEST(BezierHitTests, BandBoxesWidthHandlesAndLabels)
{
    const sg::SpectrumLayout lay = Layout1100();
    CBezier curve;
    for (int b = 0; b < kBandCount; ++b) {
        CPoint p[7];
        sg::CalcBandPointsOf(lay, 1000, 6.0, 2.0, p);  // centre (623, 75)
        curve.SetBandPoints(p, b);
    }
    const struct {
        int x, y, band, hit;
    } bandCases[] = {
        {623, 75, 4, 4},  {615, 67, 4, 4},   {630, 82, 4, 4},   // corners inside
        {631, 75, 4, -1}, {623, 83, 4, -1},  {614, 75, 4, -1},  // right and bottom are outside
        {623, 75, -1, -1}, {623, 75, 31, -1},                    // no such band
    };
    for (const auto& c : bandCases)
        EXPECT_EQ(curve.HitTestBand(c.x, c.y, c.band), c.hit) << c.x << "," << c.y << " band " << c.band;

    // Offset 10: left box x 575..592, right box 653..670, y 69..80.
    const struct {
        int x, y, hit;
    } widthCases[] = {{575, 75, -1}, {592, 80, -1}, {574, 75, 0}, {593, 75, 0}, {653, 69, 1},
                      {670, 80, 1},  {671, 75, 0},  {660, 81, 0}, {660, 68, 0}, {623, 75, 0}};
    for (const auto& c : widthCases)
        EXPECT_EQ(curve.HitTestBandWidth(c.x, c.y, 2, 10), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(curve.HitTestBandWidth(575, 75, 40, 10), 0);

    const CPoint one = curve.GetBandLabelPos(8);   // "9"
    const CPoint two = curve.GetBandLabelPos(9);   // "10"
    EXPECT_EQ(one.x, 620);
    EXPECT_EQ(one.y, 68);
    EXPECT_EQ(two.x, 615);
    EXPECT_EQ(two.y, 68);
}

TEST_F(CurveFixture, ColumnsOfAStraightBandFollowTheInterpolationRule)
{
    PlaceRamp(0);
    curve.ComputeResponse(trace, -1, 200, 50, 20, 300, 380, -1, 3);
    ASSERT_EQ(trace.sums.size(), 251u);
    // Samples lie at 100 + 1.5 k; a column between two samples uses their truncated x:
    // x 101: S1 (101.5, 198.5) after S0 (100, 200): 200 - 1 * 1.5 / 1;
    // x 102: S2 (103, 197) after S1 (101, 198.5): 198.5 - 1 * 1.5 / 2; x 103: exactly S2.
    const struct {
        int x;
        float y;
    } cases[] = {{50, 200.0f},  {99, 200.0f},   {100, 200.0f},  {101, 198.5f},  {102, 197.75f}, {103, 197.0f},
                 {130, 170.0f}, {131, 168.5f},  {132, 167.75f}, {157, 143.0f},
                 // the second half starts one column right of the centre, which the first owns:
                 // x 158: S1 (158.5, 144.5) after S0 (157, 143): 143 + 1.5; x 159: 144.5 + 1.5 / 2
                 {158, 144.5f}, {159, 145.25f}, {160, 146.0f},  {200, 186.5f},  {214, 200.0f}, {215, 200.0f},
                 {300, 200.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Sum(c.x, 50), c.y) << "x " << c.x;
}

TEST_F(CurveFixture, TwoBandsAddTheirDeviations)
{
    PlaceRamp(3);
    PlaceRamp(17);
    curve.ComputeResponse(trace, -1, 200, 50, 20, 300, 380, -1, 3);
    // Each adds its deviation from the zero line: 200 - 2 * (200 - y).
    EXPECT_FLOAT_EQ(Sum(102, 50), 195.5f);  // 2 * 197.75 - 200
    EXPECT_FLOAT_EQ(Sum(157, 50), 86.0f);   // 2 * 143 - 200
    EXPECT_FLOAT_EQ(Sum(159, 50), 90.5f);
    EXPECT_FLOAT_EQ(Sum(240, 50), 200.0f);
}

TEST_F(CurveFixture, APlotCuttingTheBandWritesOnlyItsOwnColumns)
{
    PlaceRamp(0);
    // Plot 110..150: the first half enters at sample 7 (110.5) and leaves after sample 33 (149.5).
    curve.ComputeResponse(trace, 0, 200, 110, 20, 150, 380, -1, 3);
    ASSERT_EQ(trace.sums.size(), 41u);
    EXPECT_FLOAT_EQ(Sum(110, 110), 189.5f);  // S6 (109, 191) to S7 (110.5, 189.5)
    EXPECT_FLOAT_EQ(Sum(150, 110), 149.75f); // S33 (149.5, 150.5) to S34 (151, 149): 150.5 - 1.5 / 2
    // The shading keeps every sample, its x limited to the plot.
    ASSERT_EQ(trace.polygonCount, 78);
    EXPECT_FLOAT_EQ(trace.polygon[0].X, 110.0f);
    EXPECT_FLOAT_EQ(trace.polygon[0].Y, 200.0f);
    EXPECT_FLOAT_EQ(trace.polygon[10].X, 115.0f);  // 100 + 15
    EXPECT_FLOAT_EQ(trace.polygon[10].Y, 185.0f);
    EXPECT_FLOAT_EQ(trace.polygon[39].X, 150.0f);  // the centre (157) limited to the right edge
    EXPECT_FLOAT_EQ(trace.polygon[39].Y, 143.0f);
    EXPECT_FLOAT_EQ(trace.polygon[77].X, 150.0f);
}

TEST_F(CurveFixture, PointsFarOutsideThePlotTouchNothingOutsideIt)
{
    const CPoint wild[7] = {{-100000, 9000}, {-50000, -9000}, {-10, 0}, {100000, -40000},
                            {400000, 7}, {-3, 99999}, {2000000, 0}};
    curve.SetBandPoints(wild, 30);
    curve.SetBandPoints(wild, 31);   // ignored
    curve.SetBandPoints(wild, -1);   // ignored
    curve.ComputeResponse(trace, 30, 200, 50, 20, 300, 380, -1, 3);
    ASSERT_EQ(trace.sums.size(), 251u);
    ASSERT_EQ(trace.points.size(), 251u);
    for (const PointF& p : trace.points)
        ASSERT_TRUE(std::isfinite(p.Y));
    for (int k = 0; k < 78; ++k) {
        ASSERT_GE(trace.polygon[k].X, 50.0f);
        ASSERT_LE(trace.polygon[k].X, 300.0f);
    }
    // A reversed plot gives nothing at all.
    curve.ComputeResponse(trace, -1, 200, 300, 20, 50, 380, -1, 3);
    EXPECT_TRUE(trace.sums.empty());
    EXPECT_TRUE(trace.runs.empty());
}

TEST_F(CurveFixture, RunsStopAtTheBordersAndRestartOnThem)
{
    PlaceRamp(0);
    // Top at 180: the first half crosses it between x 119 (180.5) and x 120 (179.75); the second half
    // comes back between x 193 (179) and x 194 (180.5).
    curve.ComputeResponse(trace, -1, 200, 50, 180, 300, 380, -1, 3);
    ASSERT_EQ(trace.runs.size(), 2u);
    EXPECT_EQ(trace.runs[0], std::make_pair(0, 70));     // x 50..120
    EXPECT_EQ(trace.runs[1], std::make_pair(144, 250));  // x 194..300
    EXPECT_FLOAT_EQ(trace.sums[70], 179.75f);
    EXPECT_FLOAT_EQ(trace.points[70].Y, 180.0f);    // the leaving column limited to the border
    EXPECT_FLOAT_EQ(trace.sums[144], 180.5f);
    EXPECT_FLOAT_EQ(trace.points[144].Y, 180.0f);   // the returning one moved onto it
    EXPECT_FLOAT_EQ(trace.points[145].Y, 181.25f);  // the rest as summed

    // A plot that ends where the curve comes back: a run of one column.
    curve.ComputeResponse(trace, -1, 200, 50, 180, 194, 380, -1, 3);
    ASSERT_EQ(trace.runs.size(), 2u);
    EXPECT_EQ(trace.runs[1], std::make_pair(144, 144));
}

TEST_F(CurveFixture, ABusyEqualiserSumsItsBands)
{
    const sg::SpectrumLayout lay = Layout1100();  // zeroY 119, step 36, plot 83..1037
    const struct {
        UINT f;
        double g, q;
    } bands[] = {
        {100, 6.0, 10.0},    // X 305, y(6) = 75; feet 265..345
        {1000, -9.0, 10.0},  // X 623, y(-9) = 183; feet 583..662
        {1000, 3.0, 10.0},   // same centre, y(3) = 119 - 21.6 = 97.4 -> 97
        {5000, 12.0, 10.0},  // X 845, y(12) = 119 - 86.4 = 32.6 -> 32; feet 805..884
        {400, 0.0, 0.3},     // flat: adds nothing however wide
        {40, 0.0, 10.0},
    };
    int b = 0;
    for (const auto& band : bands) {
        CPoint p[7];
        sg::CalcBandPointsOf(lay, band.f, band.g, band.q, p);
        curve.SetBandPoints(p, b++);
    }
    for (; b < kBandCount; ++b) {
        CPoint p[7];
        sg::CalcBandPointsOf(lay, 20000, 0.0, 1.0, p);
        curve.SetBandPoints(p, b);
    }
    curve.ComputeResponse(trace, -1, lay.zeroY, lay.plotLeft, lay.plotTop, lay.plotRight, lay.plotBottom, -1, 3);
    ASSERT_EQ(trace.sums.size(), 955u);
    const int left = lay.plotLeft;
    EXPECT_FLOAT_EQ(Sum(305, left), 75.0f);
    EXPECT_FLOAT_EQ(Sum(623, left), 161.0f);  // 119 + (183 - 119) + (97 - 119)
    EXPECT_FLOAT_EQ(Sum(845, left), 32.0f);
    for (int x : {83, 264, 450, 582, 700, 804, 885, 1037})
        EXPECT_FLOAT_EQ(Sum(x, left), 119.0f) << "x " << x;
    // Boosts lie above the zero line on both sides of their centre, the cut below.
    EXPECT_LT(Sum(300, left), 119.0f);
    EXPECT_LT(Sum(310, left), 119.0f);
    EXPECT_GT(Sum(620, left), 119.0f);
    // Everything stays inside: one run across the plot.
    ASSERT_EQ(trace.runs.size(), 1u);
    EXPECT_EQ(trace.runs[0], std::make_pair(0, 954));
}

TEST_F(CurveFixture, SlopesPushTheCutOffColumnsBelowThePlot)
{
    const sg::SpectrumLayout lay = Layout1900();  // zeroY 144, bottom 276, plot 75..1845
    const int left = lay.plotLeft;
    // High-pass at 1000 Hz (X 1077), 6 dB/Oct type 1: starts at (1077 - 954, 430) = (123, 430).
    sg::CalcHighPassPoints(lay, 1000, 6, 1, curve.m_highPass);
    // Low-pass at 50 Hz (X 309), 48 dB/Oct type 0: from (309 - 162, 144) to (309 + 954, 3600).
    sg::CalcLowPassPoints(lay, 50, 48, 0, curve.m_lowPass);

    curve.ComputeResponse(trace, -1, lay.zeroY, left, lay.plotTop, lay.plotRight, lay.plotBottom, -1, 2);
    // K = (276 - 144) + 0.01: columns 0..47 (x 75..122) end at 276.01.
    EXPECT_FLOAT_EQ(Sum(75, left), 276.01f);
    EXPECT_FLOAT_EQ(Sum(122, left), 276.01f);
    EXPECT_FLOAT_EQ(Sum(123, left), 430.0f);  // the slope's first sample, its depth
    EXPECT_FLOAT_EQ(Sum(1845, left), 144.0f); // low-pass off: no push on the right
    // The curve comes back into the plot from below onto the bottom border.
    ASSERT_FALSE(trace.runs.empty());
    EXPECT_GT(trace.runs[0].first, 48);
    EXPECT_FLOAT_EQ(trace.points[trace.runs[0].first].Y, 276.0f);
    EXPECT_GT(trace.sums[trace.runs[0].first - 1], 276.0f);

    curve.ComputeResponse(trace, -1, lay.zeroY, left, lay.plotTop, lay.plotRight, lay.plotBottom, -1, 1);
    EXPECT_FLOAT_EQ(Sum(75, left), 144.0f);     // high-pass off: nothing pushed, nothing bent
    EXPECT_FLOAT_EQ(Sum(123, left), 144.0f);
    EXPECT_FLOAT_EQ(Sum(146, left), 144.0f);    // left of the low-pass slope
    EXPECT_FLOAT_EQ(Sum(147, left), 144.0f);    // its first sample lies on the zero line
    EXPECT_FLOAT_EQ(Sum(1263, left), 3600.0f);  // its last sample, the depth
    EXPECT_FLOAT_EQ(Sum(1264, left), 276.01f);  // beyond it: pushed
    EXPECT_FLOAT_EQ(Sum(1845, left), 276.01f);

    // A high-pass at 20 kHz in the narrowest plot starts exactly on the left edge and pushes nothing.
    const sg::SpectrumLayout narrow = Layout1100();
    sg::CalcHighPassPoints(narrow, 20000, 24, 0, curve.m_highPass);
    curve.ComputeResponse(trace, -1, narrow.zeroY, narrow.plotLeft, narrow.plotTop, narrow.plotRight,
                          narrow.plotBottom, -1, 2);
    EXPECT_FLOAT_EQ(trace.sums[0], 1750.0f);
}

TEST_F(CurveFixture, ShadingOfASlope)
{
    const sg::SpectrumLayout lay = Layout1900();
    sg::CalcHighPassPoints(lay, 1000, 6, 1, curve.m_highPass);
    sg::CalcLowPassPoints(lay, 50, 48, 0, curve.m_lowPass);
    const struct {
        int selFilter, offBits;
        PointF first, p39, p40;
    } cases[] = {
        // samples limited to the plot: (123, 430) -> (123, 276); closed along the left edge
        {0, 2, {123, 276}, {75, 144}, {75, 276}},
        // low-pass: first sample (147, 144); closed along the right edge
        {1, 1, {147, 144}, {1845, 276}, {1845, 144}},
        // a selected slope that is off shades 41 points at the origin, which shows nothing
        {0, 1, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        curve.ComputeResponse(trace, -1, lay.zeroY, lay.plotLeft, lay.plotTop, lay.plotRight, lay.plotBottom,
                              c.selFilter, c.offBits);
        SCOPED_TRACE(::testing::Message() << "filter " << c.selFilter << " off " << c.offBits);
        ASSERT_EQ(trace.polygonCount, 41);
        EXPECT_FLOAT_EQ(trace.polygon[0].X, c.first.X);
        EXPECT_FLOAT_EQ(trace.polygon[0].Y, c.first.Y);
        EXPECT_FLOAT_EQ(trace.polygon[39].X, c.p39.X);
        EXPECT_FLOAT_EQ(trace.polygon[39].Y, c.p39.Y);
        EXPECT_FLOAT_EQ(trace.polygon[40].X, c.p40.X);
        EXPECT_FLOAT_EQ(trace.polygon[40].Y, c.p40.Y);
    }
    curve.ComputeResponse(trace, -1, lay.zeroY, lay.plotLeft, lay.plotTop, lay.plotRight, lay.plotBottom, -1, 0);
    EXPECT_EQ(trace.polygonCount, 0);
}

TEST(BezierDrawing, ChannelColoursAndTheRedPen)
{
    const struct {
        int index;
        BYTE r, g, b;
    } cases[] = {{0, 198, 41, 41},  {1, 156, 41, 156}, {2, 194, 36, 107}, {3, 17, 153, 153},
                 {4, 193, 68, 1},   {5, 94, 43, 170},  {6, 153, 153, 8},  {7, 25, 134, 25},
                 {8, 43, 46, 170},  {9, 68, 115, 200}, {10, 8, 153, 86},  {11, 193, 204, 15},
                 {12, 255, 0, 0},   {-1, 255, 0, 0},   {99, 255, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CBezier::PenColor(c.index), Gdiplus::Color(255, c.r, c.g, c.b).GetValue()) << c.index;
}

TEST(BezierDrawing, AFlatCurveIsALineOnTheZeroLineInTheChannelColour)
{
    namespace gt = zephal::gdi::testing;
    const sg::SpectrumLayout lay = Layout1100();
    const struct {
        int index;
        COLORREF pen;
    } cases[] = {{3, RGB(17, 153, 153)}, {12, RGB(255, 0, 0)}};
    for (const auto& c : cases) {
        CBezier curve;
        for (int b = 0; b < kBandCount; ++b) {
            CPoint p[7];
            sg::CalcBandPointsOf(lay, 1000, 0.0, 1.0, p);
            curve.SetBandPoints(p, b);
        }
        curve.SetColorIndex(c.index);
        HDC hdc = gt::CreateSurfaceForTest(1100, 250, POINT{0, 0}, RECT{0, 0, 1100, 250});
        CDC dc;
        dc.Attach(hdc);
        curve.DrawResponse(&dc, -1, lay.zeroY, lay.plotLeft, lay.plotTop, lay.plotRight, lay.plotBottom, -1, 3);
        dc.Detach();
        SCOPED_TRACE(c.index);
        for (int x : {100, 500, 1000})
            EXPECT_EQ(gt::SurfacePixel(hdc, x, lay.zeroY), c.pen) << "x " << x;
        EXPECT_EQ(gt::SurfacePixel(hdc, 500, lay.zeroY - 10), RGB(255, 255, 255));
        EXPECT_EQ(gt::SurfacePixel(hdc, 50, lay.zeroY), RGB(255, 255, 255));  // left of the plot
        gt::DeleteSurfaceForTest(hdc);
    }
}

TEST(BezierDrawing, TheSelectedBandIsShadedHalfTransparent)
{
    namespace gt = zephal::gdi::testing;
    const sg::SpectrumLayout lay = Layout1100();
    CBezier curve;
    for (int b = 0; b < kBandCount; ++b) {
        CPoint p[7];
        sg::CalcBandPointsOf(lay, b == 5 ? 1000 : 20000, b == 5 ? 12.0 : 0.0, 1.0, p);
        curve.SetBandPoints(p, b);
    }
    curve.SetColorIndex(0);
    HDC hdc = gt::CreateSurfaceForTest(1100, 250, POINT{0, 0}, RECT{0, 0, 1100, 250});
    CDC dc;
    dc.Attach(hdc);
    curve.DrawResponse(&dc, 5, lay.zeroY, lay.plotLeft, lay.plotTop, lay.plotRight, lay.plotBottom, -1, 3);
    dc.Detach();
    // Inside the bump (centre 623, y(12) = 32.6 -> 32): RGB(69, 41, 22) at alpha 128 over white.
    const COLORREF inside = gt::SurfacePixel(hdc, 623, 90);
    EXPECT_NEAR(GetRValue(inside), (69 + 255) / 2, 2);
    EXPECT_NEAR(GetGValue(inside), (41 + 255) / 2, 2);
    EXPECT_NEAR(GetBValue(inside), (22 + 255) / 2, 2);
    EXPECT_EQ(gt::SurfacePixel(hdc, 623, 20), RGB(255, 255, 255));  // above the bump
    EXPECT_EQ(gt::SurfacePixel(hdc, 300, 60), RGB(255, 255, 255));  // beside it: only the band is shaded
    gt::DeleteSurfaceForTest(hdc);
}
