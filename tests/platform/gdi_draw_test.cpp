// Drawing into memory DCs and window surfaces, checked pixel by pixel (never glyph pixels).
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <vector>

#include "gdi/afx_gdi.h"
#include "gdi/gdi.h"
#include "gdi/gdi_test_support.h"
#include "res/resources.h"
#include "support/memory_canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

struct Canvas : zephal::test::MemoryCanvas {
    using MemoryCanvas::MemoryCanvas;
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    int Count(COLORREF c, int l, int t, int r, int b) const
    {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                n += At(x, y) == c;
        return n;
    }
};

TEST(GdiDrawTest, FreshMemoryDcHasWindowsDefaults)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetTextColor(dc), kBlack);
    EXPECT_EQ(GetBkColor(dc), kWhite);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    // No bitmap of its own yet: there is nothing to draw on, and drawing is harmless.
    EXPECT_FALSE(zephal::gdi::testing::HasTarget(dc));
    EXPECT_TRUE(Rectangle(dc, 0, 0, 10, 10));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiDrawTest, SelectObjectReturnsThePreviousObjectOfEachKind)
{
    Canvas c(8, 8);
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    HPEN blue = CreatePen(PS_SOLID, 1, kBlue);
    EXPECT_EQ(SelectObject(c.dc, red), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(c.dc, blue), reinterpret_cast<HGDIOBJ>(red));
    HBRUSH brush = CreateSolidBrush(kGreen);
    EXPECT_EQ(SelectObject(c.dc, brush), GetStockObject(WHITE_BRUSH));
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, u"Arial");
    EXPECT_EQ(SelectObject(c.dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(c.dc, GetStockObject(SYSTEM_FONT)), reinterpret_cast<HGDIOBJ>(font));

    // A bitmap goes into one memory DC at a time; the first DC's bitmap comes back on the swap.
    HBITMAP other = CreateCompatibleBitmap(c.dc, 4, 4);
    HDC second = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(second, c.bitmap), nullptr);
    EXPECT_EQ(SelectObject(c.dc, other), reinterpret_cast<HGDIOBJ>(c.bitmap));
    EXPECT_EQ(SelectObject(c.dc, c.bitmap), reinterpret_cast<HGDIOBJ>(other));
    DeleteDC(second);

    // Deleting objects still selected is deferred until they are deselected (no dangling pen).
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(Rectangle(c.dc, 1, 1, 7, 7));
    EXPECT_EQ(c.At(1, 1), kBlue);
    EXPECT_EQ(c.At(3, 3), kGreen);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetObjectType(blue), 0u);
    EXPECT_EQ(GetObjectType(brush), 0u);
    DeleteObject(red);
    DeleteObject(font);
    DeleteObject(other);
}

TEST(GdiDrawTest, FillRectExcludesRightAndBottomAndNullBrushFillsNothing)
{
    Canvas c(10, 10);
    c.Fill(2, 3, 6, 8, kRed);
    EXPECT_EQ(c.Count(kRed, 0, 0, 10, 10), 4 * 5);
    EXPECT_EQ(c.At(2, 3), kRed);
    EXPECT_EQ(c.At(5, 7), kRed);
    EXPECT_EQ(c.At(6, 7), kWhite);
    EXPECT_EQ(c.At(5, 8), kWhite);

    const RECT all{0, 0, 10, 10};
    EXPECT_TRUE(FillRect(c.dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
    EXPECT_EQ(c.Count(kRed, 0, 0, 10, 10), 20);
    EXPECT_EQ(c.Count(kWhite, 0, 0, 10, 10), 80);
}

TEST(GdiDrawTest, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    Canvas c(12, 12);
    HPEN pen = CreatePen(PS_SOLID, 0, kRed);
    HBRUSH brush = CreateSolidBrush(kBlue);
    HGDIOBJ oldPen = SelectObject(c.dc, pen);
    HGDIOBJ oldBrush = SelectObject(c.dc, brush);
    Rectangle(c.dc, 1, 1, 6, 6);
    // The outline runs along x 1 and 5 (right - 1); inside is the brush.
    EXPECT_EQ(c.At(1, 1), kRed);
    EXPECT_EQ(c.At(5, 5), kRed);
    EXPECT_EQ(c.At(6, 3), kWhite);
    EXPECT_EQ(c.Count(kBlue, 0, 0, 12, 12), 3 * 3);

    // With the null pen the filled area is one pixel smaller on the right and bottom.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    Rectangle(c.dc, 7, 7, 11, 11);
    EXPECT_EQ(c.Count(kBlue, 7, 7, 12, 12), 3 * 3);
    EXPECT_EQ(c.At(10, 10), kWhite);
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(GdiDrawTest, LineToLeavesOutTheEndPointAndDottedPensDrawDots)
{
    Canvas c(40, 10);
    SetBkMode(c.dc, TRANSPARENT);
    HPEN solid = CreatePen(PS_SOLID, 0, kBlack);
    HGDIOBJ old = SelectObject(c.dc, solid);
    MoveToEx(c.dc, 0, 1, nullptr);
    LineTo(c.dc, 30, 1);
    EXPECT_EQ(c.Count(kBlack, 0, 1, 40, 2), 30);
    EXPECT_EQ(c.At(30, 1), kWhite);
    POINT pos;
    GetCurrentPositionEx(c.dc, &pos);
    EXPECT_EQ(pos.x, 30);

    HPEN dotted = CreatePen(PS_DOT, 0, kBlack);
    SelectObject(c.dc, dotted);
    MoveToEx(c.dc, 0, 5, nullptr);
    LineTo(c.dc, 30, 5);
    const int on = c.Count(kBlack, 0, 5, 40, 6);
    EXPECT_GT(on, 8);
    EXPECT_LT(on, 22);
    // Dots and gaps alternate along the line rather than forming one dash.
    int changes = 0;
    for (int x = 1; x < 30; ++x)
        changes += (c.At(x, 5) == kBlack) != (c.At(x - 1, 5) == kBlack);
    EXPECT_GE(changes, 6);

    // In opaque mode the gaps take the background colour.
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, kYellow);
    MoveToEx(c.dc, 0, 8, nullptr);
    LineTo(c.dc, 30, 8);
    EXPECT_EQ(c.Count(kBlack, 0, 8, 30, 9) + c.Count(kYellow, 0, 8, 30, 9), 30);
    EXPECT_GT(c.Count(kYellow, 0, 8, 30, 9), 8);
    SelectObject(c.dc, old);
    DeleteObject(solid);
    DeleteObject(dotted);
}

TEST(GdiDrawTest, PolygonFillsAlternateByDefaultAndWindingOnRequest)
{
    Canvas c(40, 40);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(c.dc, brush);
    HGDIOBJ oldPen = SelectObject(c.dc, GetStockObject(NULL_PEN));
    // Two overlapping squares drawn as one path: the overlap is "outside" under the alternate rule.
    const POINT twice[] = {{2, 2}, {22, 2}, {22, 22}, {2, 22}, {2, 2}, {12, 12}, {32, 12}, {32, 32}, {12, 32}, {12, 12}};
    Polygon(c.dc, twice, 10);
    EXPECT_EQ(c.At(5, 5), kRed);
    EXPECT_EQ(c.At(28, 28), kRed);
    EXPECT_EQ(c.At(17, 17), kWhite);
    SetPolyFillMode(c.dc, WINDING);
    Polygon(c.dc, twice, 10);
    EXPECT_EQ(c.At(17, 17), kRed);
    SelectObject(c.dc, oldBrush);
    SelectObject(c.dc, oldPen);
    DeleteObject(brush);
}

// A 4x4 source with four coloured quadrants of 2x2.
struct Quadrants : Canvas {
    Quadrants() : Canvas(4, 4)
    {
        Fill(0, 0, 2, 2, kRed);
        Fill(2, 0, 4, 2, kGreen);
        Fill(0, 2, 2, 4, kBlue);
        Fill(2, 2, 4, 4, kYellow);
    }
};

TEST(GdiDrawTest, BitBltCopiesTheSourceRectangleToTheTargetPoint)
{
    Quadrants src;
    Canvas dst(10, 10);
    EXPECT_TRUE(BitBlt(dst.dc, 5, 6, 3, 3, src.dc, 1, 1, SRCCOPY));
    EXPECT_EQ(dst.At(5, 6), kRed);     // source (1, 1)
    EXPECT_EQ(dst.At(6, 6), kGreen);   // source (2, 1)
    EXPECT_EQ(dst.At(5, 7), kBlue);    // source (1, 2)
    EXPECT_EQ(dst.At(7, 8), kYellow);  // source (3, 3)
    EXPECT_EQ(dst.At(8, 6), kWhite);
    EXPECT_EQ(dst.At(4, 6), kWhite);
    EXPECT_EQ(dst.Count(kWhite, 0, 0, 10, 10), 100 - 9);

    // A source rectangle reaching past the bitmap copies only what exists.
    Canvas dst2(10, 10);
    BitBlt(dst2.dc, 0, 0, 10, 10, src.dc, 2, 2, SRCCOPY);
    EXPECT_EQ(dst2.At(0, 0), kYellow);
    EXPECT_EQ(dst2.At(1, 1), kYellow);
    EXPECT_EQ(dst2.At(2, 2), kWhite);

    // SRCAND keeps what both have.
    dst2.Fill(0, 0, 10, 10, RGB(255, 0, 255));
    BitBlt(dst2.dc, 0, 0, 4, 4, src.dc, 0, 0, SRCAND);
    EXPECT_EQ(dst2.At(0, 0), kRed);
    EXPECT_EQ(dst2.At(3, 0), kBlack);
    EXPECT_EQ(dst2.At(3, 3), kRed);
}

TEST(GdiDrawTest, StretchBltScalesTheWholeSourceOntoTheTarget)
{
    Quadrants src;
    for (int mode : {COLORONCOLOR, HALFTONE}) {
        SCOPED_TRACE(mode);
        Canvas dst(24, 24);
        SetStretchBltMode(dst.dc, mode);
        EXPECT_TRUE(StretchBlt(dst.dc, 2, 2, 20, 20, src.dc, 0, 0, 4, 4, SRCCOPY));
        // Quadrant centres keep their colour in both modes.
        EXPECT_EQ(dst.At(6, 6), kRed);
        EXPECT_EQ(dst.At(17, 6), kGreen);
        EXPECT_EQ(dst.At(6, 17), kBlue);
        EXPECT_EQ(dst.At(17, 17), kYellow);
        EXPECT_EQ(dst.At(1, 1), kWhite);
        EXPECT_EQ(dst.At(22, 22), kWhite);
        if (mode == COLORONCOLOR) {
            // Nearest pixel: the quadrant edges stay sharp.
            EXPECT_EQ(dst.At(11, 11), kRed);
            EXPECT_EQ(dst.At(12, 11), kGreen);
            EXPECT_EQ(dst.At(21, 21), kYellow);
        }
    }
}

using zephal::gdi::testing::CreateSurfaceForTest;
using zephal::gdi::testing::DeleteSurfaceForTest;
using zephal::gdi::testing::SurfacePixel;

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A window's DC: logical (0, 0) at the child's offset in the top-level's backing image, clipped to
// the part of the child being painted.
TEST(GdiDrawTest, SurfaceDcDrawsAtItsOriginInsideItsClip)
{
    const RECT clip{35, 25, 55, 35};
    HDC dc = CreateSurfaceForTest(100, 80, POINT{30, 20}, clip);
    ASSERT_NE(dc, nullptr);

    HBRUSH red = CreateSolidBrush(kRed);
    const RECT all{-100, -100, 200, 200};
    FillRect(dc, &all, red);
    EXPECT_EQ(SurfacePixel(dc, 35, 25), kRed);
    EXPECT_EQ(SurfacePixel(dc, 54, 34), kRed);
    EXPECT_EQ(SurfacePixel(dc, 55, 25), kWhite);
    EXPECT_EQ(SurfacePixel(dc, 34, 25), kWhite);
    EXPECT_EQ(SurfacePixel(dc, 35, 35), kWhite);

    // Logical coordinates read back through the DC; outside the clip there is nothing.
    EXPECT_EQ(GetPixel(dc, 5, 5), kRed);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_TRUE(SameRect(box, RECT{5, 5, 25, 15}));

    // A blit from a memory DC lands at the window's offset.
    Quadrants src;
    BitBlt(dc, 6, 6, 4, 4, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(SurfacePixel(dc, 36, 26), kRed);
    EXPECT_EQ(SurfacePixel(dc, 38, 26), kGreen);
    EXPECT_EQ(SurfacePixel(dc, 39, 29), kYellow);

    // And a blit out of the window DC reads the window's pixels at the same offset.
    Canvas back(4, 4);
    BitBlt(back.dc, 0, 0, 4, 4, dc, 6, 6, SRCCOPY);
    EXPECT_EQ(back.At(0, 0), kRed);
    EXPECT_EQ(back.At(3, 3), kYellow);

    EXPECT_TRUE(SameRect(DeleteSurfaceForTest(dc), clip));
    DeleteObject(red);
}

TEST(GdiDrawTest, SurfaceDcsReportWhatTheyDrewAndShareTheirImage)
{
    HDC idle = CreateSurfaceForTest(20, 20, POINT{0, 0}, RECT{0, 0, 20, 20});
    SetTextColor(idle, kRed);
    EXPECT_TRUE(SameRect(DeleteSurfaceForTest(idle), RECT{0, 0, 0, 0}));

    // Two DCs on one image (a paint DC and a window DC) take turns without losing drawing.
    HDC a = CreateSurfaceForTest(20, 20, POINT{0, 0}, RECT{0, 0, 10, 20});
    HDC b = CreateSurfaceForTest(a, POINT{10, 0}, RECT{10, 0, 20, 20});
    HBRUSH red = CreateSolidBrush(kRed);
    HBRUSH blue = CreateSolidBrush(kBlue);
    const RECT rc{0, 0, 5, 5};
    FillRect(a, &rc, red);
    FillRect(b, &rc, blue);
    FillRect(a, &rc, red);
    EXPECT_EQ(SurfacePixel(a, 0, 0), kRed);
    EXPECT_EQ(SurfacePixel(a, 10, 0), kBlue);
    EXPECT_TRUE(SameRect(DeleteSurfaceForTest(b), RECT{10, 0, 15, 5}));
    EXPECT_TRUE(SameRect(DeleteSurfaceForTest(a), RECT{0, 0, 5, 5}));
    DeleteObject(red);
    DeleteObject(blue);
}

TEST(GdiDrawTest, ClippingAndSavedStates)
{
    Canvas c(20, 20);
    HPEN pen = CreatePen(PS_SOLID, 0, kBlue);
    const int saved = SaveDC(c.dc);
    SelectObject(c.dc, pen);
    IntersectClipRect(c.dc, 5, 5, 10, 10);
    c.Fill(0, 0, 20, 20, kRed);
    EXPECT_EQ(c.Count(kRed, 0, 0, 20, 20), 25);
    RestoreDC(c.dc, saved);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    c.Fill(0, 0, 20, 20, kGreen);
    EXPECT_EQ(c.Count(kGreen, 0, 0, 20, 20), 400);

    // A region clip is in device coordinates and a null region removes it.
    HRGN rgn = CreateRectRgn(0, 0, 3, 2);
    EXPECT_EQ(SelectClipRgn(c.dc, rgn), SIMPLEREGION);
    c.Fill(0, 0, 20, 20, kRed);
    EXPECT_EQ(c.Count(kRed, 0, 0, 20, 20), 6);
    SelectClipRgn(c.dc, nullptr);
    c.Fill(0, 0, 20, 20, kRed);
    EXPECT_EQ(c.Count(kRed, 0, 0, 20, 20), 400);
    DeleteObject(rgn);
    DeleteObject(pen);
}

// The drawing classes take a null CDC pointer as the screen, for the context and for the bitmap alike:
// the off-screen buffers of the console's controls are made that way.
TEST(GdiDrawTest, TheClassesMakeScreenCompatibleContextsAndBitmapsFromANullDC)
{
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    ASSERT_NE(mem.GetSafeHdc(), nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 9, 5));
    BITMAP bm{};
    ASSERT_EQ(bitmap.GetObject(sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 9);
    EXPECT_EQ(bm.bmHeight, 5);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    CBitmap* old = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, 9, 5, kBlue);
    EXPECT_EQ(GetPixel(mem.GetSafeHdc(), 8, 4), kBlue);
    mem.SelectObject(old);
}

TEST(GdiDrawTest, BitmapsDescribeThemselvesAndLoadFromResources)
{
    HBITMAP made = CreateCompatibleBitmap(nullptr, 37, 11);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(made, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 37);
    EXPECT_EQ(bm.bmHeight, 11);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmWidthBytes, 37 * 4);
    EXPECT_EQ(GetObjectW(made, 0, nullptr), int(sizeof(BITMAP)));
    DeleteObject(made);

    EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCE(64999)), nullptr);

    // A registered 3x2 bitmap: red, green, blue / white, black, half-transparent yellow.
    const UINT id = 64001;
    ASSERT_TRUE(zephal::res::RegisterBitmapPixels(
        id, 0, 3, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u, 0x80FFFF00u}));
    HBITMAP loaded = LoadBitmapW(nullptr, MAKEINTRESOURCE(id));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(GetObjectW(loaded, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, loaded);
    EXPECT_EQ(GetPixel(mem, 0, 0), kRed);
    EXPECT_EQ(GetPixel(mem, 2, 0), kBlue);
    EXPECT_EQ(GetPixel(mem, 2, 1), kYellow);  // bitmaps have no transparency

    // Drawing on one loaded copy leaves the next load untouched.
    HBRUSH black = CreateSolidBrush(kBlack);
    const RECT all{0, 0, 3, 2};
    FillRect(mem, &all, black);
    HBITMAP again = LoadBitmapW(nullptr, MAKEINTRESOURCE(id));
    HDC mem2 = CreateCompatibleDC(nullptr);
    HGDIOBJ old2 = SelectObject(mem2, again);
    EXPECT_EQ(GetPixel(mem2, 0, 0), kRed);
    EXPECT_EQ(GetPixel(mem, 0, 0), kBlack);
    SelectObject(mem2, old2);
    SelectObject(mem, old);
    DeleteDC(mem2);
    DeleteDC(mem);
    DeleteObject(again);
    DeleteObject(loaded);
    DeleteObject(black);
}

TEST(GdiDrawTest, IconsDrawBlendedAndAMissingIconDrawsNothing)
{
    Canvas c(40, 40);
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCE(0)), nullptr);
    EXPECT_FALSE(DrawIconEx(c.dc, 0, 0, nullptr, 16, 16, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(c.Count(kWhite, 0, 0, 40, 40), 1600);

    // A 2x2 icon: opaque red on the left, fully transparent on the right.
    std::vector<uint32_t> px{0xFFFF0000u, 0x00000000u, 0xFFFF0000u, 0x00000000u};
    ASSERT_TRUE(zephal::res::RegisterBitmapPixels(64002, 0, 2, 2, px, RT_GROUP_ICON));
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCE(64002));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCE(64002)), icon);
    EXPECT_TRUE(DrawIconEx(c.dc, 4, 4, icon, 16, 16, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(c.At(6, 10), kRed);
    EXPECT_EQ(c.At(17, 10), kWhite);
    EXPECT_EQ(c.At(21, 10), kWhite);
}

TEST(GdiDrawTest, FrameControlDrawsAnArrowThatMovesWhenPushed)
{
    auto arrowRows = [](UINT state) {
        Canvas c(22, 20);
        RECT rc{0, 0, 22, 20};
        EXPECT_TRUE(DrawFrameControl(c.dc, &rc, DFC_SCROLL, state));
        int top = -1, bottom = -1, widest = 0;
        for (int y = 1; y < 19; ++y) {
            const int n = c.Count(kBlack, 1, y, 21, y + 1);
            if (n > 0) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
            widest = std::max(widest, n);
        }
        // The mono frame is black all round.
        EXPECT_EQ(c.At(0, 0), kBlack);
        EXPECT_EQ(c.At(21, 19), kBlack);
        return std::make_tuple(top, bottom, widest, c.Count(kBlack, 1, top, 21, top + 1));
    };
    const auto [top, bottom, widest, topRow] = arrowRows(DFCS_SCROLLDOWN | DFCS_FLAT | DFCS_MONO);
    ASSERT_GE(top, 0);
    EXPECT_GT(bottom, top);
    EXPECT_EQ(topRow, widest);  // pointing down: widest at the top
    const auto pushed = arrowRows(DFCS_SCROLLDOWN | DFCS_FLAT | DFCS_MONO | DFCS_PUSHED);
    EXPECT_EQ(std::get<0>(pushed), top + 1);
}

TEST(GdiDrawTest, DeviceCapsFollowTheDpiSetting)
{
    HDC dc = CreateCompatibleDC(nullptr);
    setenv("ZEPHAL_DPI", "144", 1);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 144);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
    // Stock fonts scale with it.
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -17);
    unsetenv("ZEPHAL_DPI");
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
    DeleteDC(dc);
}

}  // namespace
