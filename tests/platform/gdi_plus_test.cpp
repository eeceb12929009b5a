// The antialiased drawing calls: cardinal curves, polygon fill rules, alpha and images from streams,
// drawn into memory DCs and checked by pixel colour.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi/gdi.h"
#include "gdi/gdiplus.h"
#include "res/resources.h"
#include "support/memory_canvas.h"

namespace {

using namespace Gdiplus;

struct Canvas : zephal::test::MemoryCanvas {
    using MemoryCanvas::MemoryCanvas;
    // How red a pixel is: 255 for pure red, 0 for white or any grey.
    int Redness(int x, int y) const
    {
        const COLORREF c = GetPixel(dc, x, y);
        return GetRValue(c) - (GetGValue(c) + GetBValue(c)) / 2;
    }
    int MaxRedness(int x, int y, int radius) const
    {
        int best = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                best = std::max(best, Redness(x + dx, y + dy));
        return best;
    }
    int Changed() const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += GetPixel(dc, x, y) != RGB(255, 255, 255);
        return n;
    }
};

TEST(GdiPlusTest, DrawCurvePassesThroughEveryPointAsACatmullRomSpline)
{
    Canvas c(120, 80);
    Graphics g(c.dc);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    Pen pen(Color(255, 255, 0, 0), 2.0f);
    const PointF pts[] = {{10, 60}, {40, 15}, {70, 55}, {100, 20}};
    ASSERT_EQ(g.DrawCurve(&pen, pts, 4), Ok);
    // The ends have flat caps, so their own pixels are only half covered.
    for (const PointF& p : pts)
        EXPECT_GT(c.MaxRedness(int(p.X), int(p.Y), 0), 100) << p.X << "," << p.Y;
    EXPECT_GT(c.MaxRedness(40, 15, 0), 200);
    EXPECT_GT(c.MaxRedness(70, 55, 0), 200);

    // Three points: the first segment's midpoint lies at (27.5, 27.5) with tangents of a third of the
    // half-tension neighbour span, clearly off the straight chord through (30, 30).
    Canvas d(100, 60);
    Graphics g2(d.dc);
    g2.SetSmoothingMode(SmoothingModeAntiAlias);
    const PointF three[] = {{10, 50}, {50, 10}, {90, 50}};
    ASSERT_EQ(g2.DrawCurve(&pen, three, 3), Ok);
    int nearMid = 0;
    for (int y = 27; y <= 28; ++y)
        for (int x = 27; x <= 28; ++x)
            nearMid = std::max(nearMid, d.Redness(x, y));
    EXPECT_GT(nearMid, 120);
    EXPECT_LT(d.Redness(30, 30), 40);
    EXPECT_LT(d.Redness(31, 31), 40);
}

TEST(GdiPlusTest, ACurveOfFewerThanTwoPointsIsRejectedAndDrawsNothing)
{
    Canvas c(40, 40);
    Graphics g(c.dc);
    Pen pen(Color(255, 255, 0, 0), 2.0f);
    const PointF one[] = {{20, 20}};
    EXPECT_EQ(g.DrawCurve(&pen, one, 1), InvalidParameter);
    EXPECT_EQ(g.DrawCurve(&pen, one, 0), InvalidParameter);
    EXPECT_EQ(c.Changed(), 0);
}

// Points on one line that run past a later point and come back: the stroke still reaches the farthest
// point, whichever of the points in between ends the straight stretch.
TEST(GdiPlusTest, ACurveDoublingBackAlongItsLineStillReachesItsFarthestPoint)
{
    struct Case {
        std::vector<PointF> points;
        std::vector<int> redColumns;  // on y = 10
    };
    const Case cases[] = {
        {{{10, 10}, {50, 10}, {30, 10}}, {12, 30, 40, 48}},
        {{{10, 10}, {30, 10}, {50, 10}, {20, 10}}, {12, 20, 35, 48}},
    };
    for (const Case& k : cases) {
        Canvas c(60, 20);
        Graphics g(c.dc);
        g.SetSmoothingMode(SmoothingModeHighQuality);
        Pen pen(Color(255, 255, 0, 0), 2.0f);
        ASSERT_EQ(g.DrawCurve(&pen, k.points.data(), INT(k.points.size())), Ok);
        for (int x : k.redColumns)
            EXPECT_GT(c.MaxRedness(x, 10, 1), 200) << "x " << x << ", " << k.points.size() << " points";
    }
}

TEST(GdiPlusTest, FillPolygonFollowsTheFillModeAndBlendsByAlpha)
{
    // A five-pointed star drawn in one stroke: its centre is enclosed twice.
    const PointF star[] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
    struct Case {
        FillMode mode;
        bool centreFilled;
    };
    for (const Case& k : {Case{FillModeAlternate, false}, Case{FillModeWinding, true}}) {
        SCOPED_TRACE(k.mode);
        Canvas c(100, 100);
        Graphics g(c.dc);
        SolidBrush brush(Color(255, 255, 0, 0));
        ASSERT_EQ(g.FillPolygon(&brush, star, 5, k.mode), Ok);
        EXPECT_EQ(c.Redness(50, 20), 255);  // a point of the star
        EXPECT_EQ(c.Redness(50, 55) == 255, k.centreFilled);
        EXPECT_EQ(c.Redness(5, 5), 0);
    }

    // Half-transparent red over white is pink; and the default mode is alternate.
    Canvas c(100, 100);
    Graphics g(c.dc);
    SolidBrush brush(Color(128, 255, 0, 0));
    g.FillPolygon(&brush, star, 5);
    const COLORREF pink = GetPixel(c.dc, 50, 20);
    EXPECT_EQ(GetRValue(pink), 255);
    EXPECT_NEAR(GetGValue(pink), 127, 2);
    EXPECT_EQ(GetPixel(c.dc, 50, 55), RGB(255, 255, 255));
}

TEST(GdiPlusTest, FlatCallsDrawLikeTheClasses)
{
    Canvas c(60, 40);
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(c.dc, &g), Ok);
    GdipSetSmoothingMode(g, SmoothingModeHighQuality);
    GpPen* pen = nullptr;
    ASSERT_EQ(GdipCreatePen1(Color(255, 0, 0, 255).GetValue(), 2.0f, UnitWorld, &pen), Ok);
    GdipSetPenColor(pen, Color(255, 255, 0, 0).GetValue());
    const GpPointF line[] = {{5, 20}, {30, 10}, {55, 20}};
    EXPECT_EQ(GdipDrawCurve(g, pen, line, 3), Ok);
    EXPECT_GT(c.MaxRedness(30, 10, 0), 150);
    GpSolidFill* fill = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(Color(255, 0, 0, 255).GetValue(), &fill), Ok);
    GdipSetSolidFillColor(fill, Color(255, 255, 0, 0).GetValue());
    const GpPointF tri[] = {{5, 35}, {20, 25}, {20, 38}};
    EXPECT_EQ(GdipFillPolygon(g, fill, tri, 3, FillModeAlternate), Ok);
    EXPECT_EQ(c.Redness(17, 33), 255);
    EXPECT_EQ(GdipDrawCurve(g, pen, line, 1), InvalidParameter);
    GdipDeleteBrush(fill);
    GdipDeletePen(pen);
    GdipDeleteGraphics(g);
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    GdiplusShutdown(token);
}

// A 2x2 32-bit bitmap file, rows bottom-up: blue, yellow / red, green.
std::vector<uint8_t> TinyBmp()
{
    std::vector<uint8_t> b(54 + 16, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    put16(26, 1);
    put16(28, 32);
    put32(34, 16);
    const uint32_t px[] = {0xFF0000FFu, 0xFFFFFF00u, 0xFFFF0000u, 0xFF00FF00u};  // BGRA in memory
    std::memcpy(&b[54], px, sizeof px);
    return b;
}

Image* ImageFromBytes(const std::vector<uint8_t>& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    Image* image = Image::FromStream(stream);
    stream->Release();
    return image;
}

TEST(GdiPlusTest, ImagesFromStreamsDrawStretched)
{
    Image* image = ImageFromBytes(TinyBmp());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetLastStatus(), Ok);
    EXPECT_EQ(image->GetWidth(), 2u);
    EXPECT_EQ(image->GetHeight(), 2u);
    Canvas c(30, 30);
    Graphics g(c.dc);
    ASSERT_EQ(g.DrawImage(image, 5, 5, 20, 20), Ok);
    EXPECT_EQ(GetPixel(c.dc, 8, 8), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 21, 8), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(c.dc, 8, 21), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(c.dc, 21, 21), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(c.dc, 2, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(c.dc, 27, 27), RGB(255, 255, 255));
    delete image;

    Image* junk = ImageFromBytes({1, 2, 3, 4, 5});
    ASSERT_NE(junk, nullptr);
    EXPECT_NE(junk->GetLastStatus(), Ok);
    EXPECT_EQ(junk->GetWidth(), 0u);
    EXPECT_NE(g.DrawImage(junk, 0, 0, 10, 10), Ok);
    delete junk;
}

}  // namespace
