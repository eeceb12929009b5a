// Text placement, backgrounds and font sizes. Glyph shapes differ from the original platform's, so the
// checks look at the opaque background boxes, the metrics and where ink lands, never at glyph pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gdi/gdi.h"
#include "support/memory_canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A bounding box of pixels.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom inclusive
    bool isEmpty() const { return right < left; }
    void add(int x, int y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    double centerX() const { return (left + right) / 2.0; }
    double centerY() const { return (top + bottom) / 2.0; }
};

struct Canvas : zephal::test::MemoryCanvas {
    using MemoryCanvas::MemoryCanvas;
    // Bounding box of the pixels of colour c (empty when none).
    ::Box BoxOf(COLORREF c) const
    {
        ::Box box;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (GetPixel(dc, x, y) == c)
                    box.add(x, y);
        return box;
    }
    // Bounding box of everything not white.
    ::Box Ink() const
    {
        ::Box box;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (GetPixel(dc, x, y) != kWhite)
                    box.add(x, y);
        return box;
    }
};

HFONT Font(int height, const char16_t* face = u"黑体", int weight = FW_NORMAL)
{
    return CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, face);
}

TEST(GdiTextTest, OpaqueModeFillsBehindTextAndTransparentModeDoesNot)
{
    Canvas c(120, 40);
    HFONT font = Font(16);
    SelectObject(c.dc, font);
    SetBkColor(c.dc, kBlue);
    SetTextColor(c.dc, RGB(0, 0, 0));

    SetBkMode(c.dc, TRANSPARENT);
    TextOutW(c.dc, 10, 5, u"Gain 10", -1);
    EXPECT_TRUE(c.BoxOf(kBlue).isEmpty());
    EXPECT_FALSE(c.Ink().isEmpty());

    SetBkMode(c.dc, OPAQUE);
    TextOutW(c.dc, 10, 5, u"Gain 10", -1);
    SIZE size;
    GetTextExtentPoint32W(c.dc, u"Gain 10", 7, &size);
    // The background box is the text's extent at the text's top-left point.
    const Box box = c.BoxOf(kBlue);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 5);
    EXPECT_NEAR(box.width(), size.cx, 1);
    EXPECT_NEAR(box.height(), size.cy, 1);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(GdiTextTest, DrawTextAlignsOnOneLine)
{
    struct Case {
        UINT format;
        const char* what;
    };
    const Case cases[] = {
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, "centred"},
        {DT_LEFT | DT_VCENTER | DT_SINGLELINE, "left, vertically centred"},
        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, "bottom right"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Canvas c(200, 60);
        HFONT font = Font(-12, u"宋体");
        SelectObject(c.dc, font);
        SetBkColor(c.dc, kBlue);
        RECT rc{20, 10, 180, 50};
        SIZE size;
        GetTextExtentPoint32W(c.dc, u"20K", 3, &size);
        DrawTextW(c.dc, u"20K", -1, &rc, k.format);
        const Box box = c.BoxOf(kBlue);
        ASSERT_FALSE(box.isEmpty());
        if (k.format & DT_CENTER)
            EXPECT_NEAR(box.centerX(), 100, 1);
        else if (k.format & DT_RIGHT)
            EXPECT_EQ(box.right, 179);
        else
            EXPECT_EQ(box.left, 20);
        if (k.format & DT_VCENTER)
            EXPECT_NEAR(box.centerY(), 30, 1);
        else
            EXPECT_EQ(box.bottom, 49);
        SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

TEST(GdiTextTest, DrawTextMeasuresElidesAndWraps)
{
    Canvas c(300, 200);
    HFONT font = Font(-12, u"MS Shell Dlg");
    SelectObject(c.dc, font);
    const std::u16string text = u"Crossover slope 24 dB per octave";
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, text.c_str(), int(text.size()), &size));

    RECT calc{10, 10, 10, 10};
    const int h = DrawTextW(c.dc, text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.right - calc.left, size.cx);
    EXPECT_EQ(calc.bottom - calc.top, size.cy);
    EXPECT_EQ(h, size.cy);
    EXPECT_TRUE(c.Ink().isEmpty());  // measuring draws nothing

    // Too narrow: the ellipsed text stays inside the rectangle, and fits far better than clipping would
    // suggest (it is shorter than the rectangle, not cut at its edge).
    SetBkColor(c.dc, kBlue);
    RECT narrow{10, 10, 10 + size.cx / 2, 40};
    DrawTextW(c.dc, text.c_str(), -1, &narrow, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
    const Box box = c.BoxOf(kBlue);
    EXPECT_EQ(box.left, 10);
    EXPECT_LE(box.right, narrow.right - 1);
    EXPECT_GT(box.width(), size.cx / 4);

    // Word breaking makes several lines no wider than the rectangle.
    RECT wrap{0, 0, size.cx / 2, 0};
    const int wrapped = DrawTextW(c.dc, text.c_str(), -1, &wrap, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GE(wrapped, 2 * size.cy);
    EXPECT_LE(wrap.right, size.cx / 2);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(GdiTextTest, PositiveHeightIsTheCellAndNegativeTheEm)
{
    HDC dc = CreateCompatibleDC(nullptr);
    for (const char16_t* face : {u"宋体", u"黑体", u"MS Shell Dlg", u"Arial"}) {
        SCOPED_TRACE(testing::Message() << "face " << int(face[0]));
        HFONT cell = Font(10, face);
        HFONT em = Font(-10, face);
        TEXTMETRICW tmCell{}, tmEm{};
        SelectObject(dc, cell);
        GetTextMetricsW(dc, &tmCell);
        SelectObject(dc, em);
        GetTextMetricsW(dc, &tmEm);
        EXPECT_NEAR(tmCell.tmHeight, 10, 1);
        EXPECT_GT(tmEm.tmHeight, tmCell.tmHeight);
        EXPECT_EQ(tmEm.tmHeight - tmEm.tmInternalLeading, 10);
        EXPECT_EQ(tmCell.tmAscent + tmCell.tmDescent, tmCell.tmHeight);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(cell);
        DeleteObject(em);
    }
    DeleteDC(dc);
}

TEST(GdiTextTest, FontsRoundTripTheirDescription)
{
    HFONT font = CreateFontW(-15, 0, 0, 0, FW_MEDIUM, 1, 0, 0, GB2312_CHARSET, 0, 0, 0, FF_SWISS, u"黑体");
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -15);
    EXPECT_EQ(lf.lfWeight, FW_MEDIUM);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"黑体");
    HFONT copy = CreateFontIndirectW(&lf);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, copy);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 15);
    EXPECT_EQ(tm.tmItalic, 1);
    EXPECT_EQ(tm.tmWeight, FW_MEDIUM);
    DeleteDC(dc);
    DeleteObject(copy);
    DeleteObject(font);
}

TEST(GdiTextTest, AFreshMemoryDcWritesInTheSystemFont)
{
    Canvas c(200, 40);
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    EXPECT_NEAR(tm.tmHeight, 16, 1);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(153, 153, 153));
    TextOutW(c.dc, 4, 4, u"F:1000 Q:0.70 G:3.0", -1);
    const Box ink = c.Ink();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top, 4);
    EXPECT_LE(ink.bottom, 4 + tm.tmHeight);
    EXPECT_GE(ink.left, 4);
}

}  // namespace
