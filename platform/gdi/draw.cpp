// Drawing through a DC: shapes, lines with GDI's pen styles, blits and pixels, icons and frame
// controls. GDI draws aliased and leaves out the right and bottom edges of rectangles and the last
// point of a line; the calls here keep both rules so that owner-drawn layouts meet pixel for pixel.
#include <QPainterPath>
#include <QPolygon>

#include <cmath>
#include <cstdlib>

#include "gdi/gdi_internal.h"

using namespace zephal::gdi;

namespace zephal::gdi {

// The system colours a brush handle of COLOR_xxx + 1 stands for (the classic light scheme).
bool SystemColor(int index, COLORREF* color)
{
    static const COLORREF colors[] = {
        RGB(200, 200, 200),  // 0 scroll bar
        RGB(0, 0, 0),        // 1 background
        RGB(153, 180, 209),  // 2 active caption
        RGB(191, 205, 219),  // 3 inactive caption
        RGB(240, 240, 240),  // 4 menu
        RGB(255, 255, 255),  // 5 window
        RGB(100, 100, 100),  // 6 window frame
        RGB(0, 0, 0),        // 7 menu text
        RGB(0, 0, 0),        // 8 window text
        RGB(0, 0, 0),        // 9 caption text
        RGB(180, 180, 180),  // 10 active border
        RGB(244, 247, 252),  // 11 inactive border
        RGB(171, 171, 171),  // 12 app workspace
        RGB(0, 120, 215),    // 13 highlight
        RGB(255, 255, 255),  // 14 highlight text
        RGB(240, 240, 240),  // 15 button face
        RGB(160, 160, 160),  // 16 button shadow
        RGB(109, 109, 109),  // 17 grey text
        RGB(0, 0, 0),        // 18 button text
        RGB(0, 0, 0),        // 19 inactive caption text
        RGB(255, 255, 255),  // 20 button highlight
        RGB(105, 105, 105),  // 21 3D dark shadow
        RGB(227, 227, 227),  // 22 3D light
    };
    if (index < 0 || index >= int(sizeof colors / sizeof colors[0]))
        return false;
    *color = colors[index];
    return true;
}

namespace {

// A brush handle may be a real brush or a system colour index + 1 (as window classes use).
bool FillColorOf(HBRUSH brush, COLORREF* color)
{
    const auto value = reinterpret_cast<uintptr_t>(brush);
    if (value >= 1 && value <= 64)
        return SystemColor(static_cast<int>(value) - 1, color);
    return BrushColor(brush, color);
}

bool FillColorOf(Brush* b, COLORREF* color)
{
    if (b == nullptr || b->null)
        return false;
    *color = b->color;
    return true;
}

QPainter* Begin(DC* dc)
{
    QPainter* p = Painter(dc);
    if (p != nullptr) {
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    return p;
}

bool IsNullPen(const Pen* pen) { return pen == nullptr || pen->style == PS_NULL; }
bool IsCosmetic(const Pen* pen) { return pen->width <= 1; }

// Style patterns of cosmetic pens in pixels, on and off alternating.
const std::vector<int>* PatternOf(int style)
{
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH:
        return &dash;
    case PS_DOT:
        return &dot;
    case PS_DASHDOT:
        return &dashDot;
    case PS_DASHDOTDOT:
        return &dashDotDot;
    default:
        return nullptr;
    }
}

struct LineStyle {
    const std::vector<int>* pattern = nullptr;
    int index = 0;  // in pattern
    int left = 0;   // pixels left in the current run
    bool on() const { return (index % 2) == 0; }
    void step()
    {
        if (pattern == nullptr)
            return;
        if (--left <= 0) {
            index = (index + 1) % int(pattern->size());
            left = (*pattern)[size_t(index)];
        }
    }
};

LineStyle StartStyle(const Pen* pen)
{
    LineStyle s;
    s.pattern = PatternOf(pen->style);
    if (s.pattern != nullptr)
        s.left = s.pattern->front();
    return s;
}

// Collects the pixels of a 1-pixel line from a up to, not including, b (Bresenham), split into the
// pen's dashes and gaps.
void RasterLine(QPoint a, QPoint b, LineStyle* style, std::vector<QPoint>* on, std::vector<QPoint>* off)
{
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    while (x != b.x() || y != b.y()) {
        (style->on() ? on : off)->push_back(QPoint(x, y));
        style->step();
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

QPen QPenOf(const Pen* pen)
{
    if (IsNullPen(pen))
        return QPen(Qt::NoPen);
    QPen q(ToQColor(pen->color));
    q.setWidth(std::max(1, pen->width));
    if (const std::vector<int>* pattern = PatternOf(pen->style)) {
        QList<qreal> dashes;
        for (int v : *pattern)
            dashes << qreal(v) / std::max(1, pen->width);
        q.setDashPattern(dashes);
    }
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    return q;
}

// Draws the open path pts[0] .. pts[n-1] with the DC's pen (the last point excluded for cosmetic pens,
// as GDI does; the whole path for wide pens).
void StrokePath(DC* dc, QPainter* p, const QPoint* pts, int n)
{
    const Pen* pen = dc->st.pen;
    if (IsNullPen(pen) || n < 2)
        return;
    QRect bounds;
    for (int i = 0; i < n; ++i)
        bounds |= QRect(pts[i], QSize(1, 1));
    if (IsCosmetic(pen)) {
        LineStyle style = StartStyle(pen);
        std::vector<QPoint> on, off;
        for (int i = 1; i < n; ++i)
            RasterLine(pts[i - 1], pts[i], &style, &on, &off);
        p->setPen(QPen(ToQColor(pen->color), 1));
        if (!on.empty())
            p->drawPoints(on.data(), int(on.size()));
        if (!off.empty() && dc->st.bkMode == OPAQUE) {
            p->setPen(QPen(ToQColor(dc->st.bkColor), 1));
            p->drawPoints(off.data(), int(off.size()));
        }
    } else {
        p->setPen(QPenOf(pen));
        p->setBrush(Qt::NoBrush);
        p->drawPolyline(pts, n);
        bounds.adjust(-pen->width, -pen->width, pen->width, pen->width);
    }
    Touch(dc, bounds);
}

void FillQRect(DC* dc, QPainter* p, const QRect& r, COLORREF color)
{
    if (r.isEmpty())
        return;
    p->fillRect(r, ToQColor(color));
    Touch(dc, r);
}

QRect FromRECT(const RECT& rc)
{
    return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

// Corners given either way round become left <= right and top <= bottom.
void OrderCorners(int& left, int& top, int& right, int& bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

// FillRect and FrameRect: FALSE for a bad DC or rectangle; a live brush without a colour (the null
// brush) paints nothing and succeeds.
template <class Paint>
int WithBrushColor(HDC hdc, const RECT* rc, HBRUSH brush, Paint paint)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr || rc == nullptr)
        return FALSE;
    COLORREF color;
    if (!FillColorOf(brush, &color))
        return Lookup(brush) != nullptr ? TRUE : FALSE;
    if (QPainter* p = Begin(dc))
        paint(dc, p, FromRECT(*rc), color);
    return TRUE;
}

// Shapes GDI fills inside the pen: the brush, then the outline; with the null pen the filled area is
// one pixel smaller on the right and bottom.
template <class Draw>
BOOL Shape(HDC hdc, int left, int top, int right, int bottom, Draw draw)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return FALSE;
    QPainter* p = Begin(dc);
    if (p == nullptr)
        return TRUE;
    OrderCorners(left, top, right, bottom);
    const QRect box(left, top, right - left - 1, bottom - top - 1);  // Qt's outline covers x .. x + w
    COLORREF fill;
    const bool filled = FillColorOf(dc->st.brush, &fill);
    p->setBrush(filled ? QBrush(ToQColor(fill)) : QBrush(Qt::NoBrush));
    p->setPen(QPenOf(dc->st.pen));
    if (IsNullPen(dc->st.pen)) {
        if (!filled)
            return TRUE;
        p->setPen(Qt::NoPen);
        // Qt fills x .. x + w - 1 without a pen: with the box above that is GDI's one-pixel-smaller area.
    }
    draw(p, box);
    Touch(dc, QRect(left, top, right - left, bottom - top)
                  .adjusted(-dc->st.pen->width, -dc->st.pen->width, dc->st.pen->width, dc->st.pen->width));
    return TRUE;
}

}  // namespace

}  // namespace zephal::gdi

// ---- rectangles and shapes ------------------------------------------------------------------------

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush)
{
    return WithBrushColor(hdc, rc, brush, FillQRect);
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush)
{
    return WithBrushColor(hdc, rc, brush, [](DC* dc, QPainter* p, const QRect& r, COLORREF color) {
        if (r.isEmpty())
            return;
        FillQRect(dc, p, QRect(r.left(), r.top(), r.width(), 1), color);
        FillQRect(dc, p, QRect(r.left(), r.bottom(), r.width(), 1), color);
        FillQRect(dc, p, QRect(r.left(), r.top(), 1, r.height()), color);
        FillQRect(dc, p, QRect(r.right(), r.top(), 1, r.height()), color);
    });
}

BOOL InvertRect(HDC hdc, const RECT* rc)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr || rc == nullptr)
        return FALSE;
    if (QPainter* p = Begin(dc)) {
        p->setCompositionMode(QPainter::RasterOp_NotDestination);
        p->fillRect(FromRECT(*rc), Qt::black);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        Touch(dc, FromRECT(*rc));
    }
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return FALSE;
    const Pen* pen = dc->st.pen;
    if (IsNullPen(pen) || !IsCosmetic(pen))
        return Shape(hdc, left, top, right, bottom, [](QPainter* p, const QRect& box) { p->drawRect(box); });
    // A cosmetic outline goes through the line rasteriser, so that dotted frames match dotted lines.
    QPainter* p = Begin(dc);
    if (p == nullptr)
        return TRUE;
    OrderCorners(left, top, right, bottom);
    COLORREF fill;
    if (FillColorOf(dc->st.brush, &fill))
        FillQRect(dc, p, QRect(left + 1, top + 1, right - left - 2, bottom - top - 2), fill);
    if (right - left >= 1 && bottom - top >= 1) {
        const QPoint pts[] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
        if (right - left == 1 || bottom - top == 1) {
            FillQRect(dc, p, QRect(left, top, right - left, bottom - top), pen->color);
        } else {
            StrokePath(dc, p, pts, 5);
        }
    }
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    return Shape(hdc, left, top, right, bottom, [width, height](QPainter* p, const QRect& box) {
        p->drawRoundedRect(box, width / 2.0, height / 2.0);
    });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    return Shape(hdc, left, top, right, bottom, [](QPainter* p, const QRect& box) { p->drawEllipse(box); });
}

// ---- lines ----------------------------------------------------------------------------------------

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return FALSE;
    if (previous != nullptr)
        *previous = POINT{dc->st.current.x(), dc->st.current.y()};
    dc->st.current = QPoint(x, y);
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr || pt == nullptr)
        return FALSE;
    *pt = POINT{dc->st.current.x(), dc->st.current.y()};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return FALSE;
    const QPoint pts[] = {dc->st.current, QPoint(x, y)};
    dc->st.current = QPoint(x, y);
    if (QPainter* p = Begin(dc))
        StrokePath(dc, p, pts, 2);
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr || pts == nullptr || count < 2)
        return FALSE;
    std::vector<QPoint> q(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        q[size_t(i)] = QPoint(pts[i].x, pts[i].y);
    if (QPainter* p = Begin(dc))
        StrokePath(dc, p, q.data(), count);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int count)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr || pts == nullptr || count < 2)
        return FALSE;
    QPolygon poly(count);
    for (int i = 0; i < count; ++i)
        poly[i] = QPoint(pts[i].x, pts[i].y);
    QPainter* p = Begin(dc);
    if (p == nullptr)
        return TRUE;
    COLORREF fill;
    if (FillColorOf(dc->st.brush, &fill)) {
        p->setPen(Qt::NoPen);
        p->setBrush(ToQColor(fill));
        p->drawPolygon(poly, dc->st.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        Touch(dc, poly.boundingRect());
    }
    if (!IsNullPen(dc->st.pen)) {
        poly << poly.first();
        if (IsCosmetic(dc->st.pen)) {
            StrokePath(dc, p, poly.constData(), int(poly.size()));
        } else {
            p->setPen(QPenOf(dc->st.pen));
            p->setBrush(Qt::NoBrush);
            p->drawPolygon(poly);
            Touch(dc, poly.boundingRect().adjusted(-dc->st.pen->width, -dc->st.pen->width, dc->st.pen->width,
                                                   dc->st.pen->width));
        }
    }
    return TRUE;
}

// ---- pixels ---------------------------------------------------------------------------------------

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    const QPoint at = QPoint(x, y) + dc->origin;
    if (!ClipOf(dc).contains(at))
        return CLR_INVALID;
    QPainter* p = Begin(dc);
    if (p == nullptr)
        return CLR_INVALID;
    p->fillRect(QRect(x, y, 1, 1), ToQColor(color));
    Touch(dc, QRect(x, y, 1, 1));
    return color & 0x00FFFFFFu;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    const QImage* img = TargetOf(dc);
    const QPoint at = QPoint(x, y) + dc->origin;
    if (img == nullptr || !ClipOf(dc).contains(at))
        return CLR_INVALID;
    return FromQRgb(img->pixel(at));
}

// ---- blits ----------------------------------------------------------------------------------------

namespace {

bool CompositionFor(DWORD rop, QPainter::CompositionMode* mode)
{
    switch (rop) {
    case SRCCOPY:
        *mode = QPainter::CompositionMode_Source;
        return true;
    case SRCAND:
        *mode = QPainter::RasterOp_SourceAndDestination;
        return true;
    case SRCPAINT:
        *mode = QPainter::RasterOp_SourceOrDestination;
        return true;
    case SRCINVERT:
        *mode = QPainter::RasterOp_SourceXorDestination;
        return true;
    default:
        return false;
    }
}

bool NeedsNoSource(DWORD rop)
{
    return rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT;
}

BOOL Blit(HDC hdst, QRectF target, HDC hsrc, QRectF source, DWORD rop, bool stretch)
{
    DC* dst = AsDC(hdst);
    if (dst == nullptr)
        return FALSE;
    if (NeedsNoSource(rop)) {
        return PatBlt(hdst, int(target.x()), int(target.y()), int(target.width()), int(target.height()), rop);
    }
    DC* src = AsDC(hsrc);
    QPainter::CompositionMode mode;
    if (src == nullptr || !CompositionFor(rop, &mode))
        return FALSE;
    const QImage* srcImage = TargetOf(src);
    if (srcImage == nullptr)
        return FALSE;
    if (target.width() == 0 || target.height() == 0 || source.width() == 0 || source.height() == 0)
        return TRUE;
    // Negative sizes mirror: normalise both rectangles and flip the source pixels to match.
    const bool flipX = (target.width() < 0) != (source.width() < 0);
    const bool flipY = (target.height() < 0) != (source.height() < 0);
    target = target.normalized();
    source = source.normalized();
    // The source is read in its own surface pixels and is not clipped, but it cannot reach outside its
    // image: shrink both rectangles together.
    QRectF s = source.translated(src->origin);
    const QRectF bounds(srcImage->rect());
    const QRectF inside = s & bounds;
    if (inside.isEmpty())
        return TRUE;
    const double sx = target.width() / s.width(), sy = target.height() / s.height();
    QRectF t(target.x() + (flipX ? (s.right() - inside.right()) : (inside.left() - s.left())) * sx,
             target.y() + (flipY ? (s.bottom() - inside.bottom()) : (inside.top() - s.top())) * sy,
             inside.width() * sx, inside.height() * sy);
    s = inside;
    QPainter* p = Begin(dst);
    if (p == nullptr)
        return TRUE;
    QImage copy;
    const QImage* from = srcImage;
    if (srcImage == TargetOf(dst) || flipX || flipY) {
        // Overlapping copies read the pixels as they were before the blit.
        copy = srcImage->copy(s.toAlignedRect());
        s.moveTopLeft(QPointF(0, 0));
        if (flipX || flipY)
            copy = copy.mirrored(flipX, flipY);
        from = &copy;
    }
    p->setCompositionMode(mode);
    if (stretch && dst->st.stretchMode == HALFTONE)
        p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!stretch) {
        p->drawImage(t.topLeft(), *from, s);
    } else {
        p->drawImage(t, *from, s);
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    Touch(dst, t.toAlignedRect());
    return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    return Blit(dst, QRectF(x, y, width, height), src, QRectF(srcX, srcY, width, height), rop, false);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop)
{
    return Blit(dst, QRectF(x, y, width, height), src, QRectF(srcX, srcY, srcWidth, srcHeight), rop, true);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return FALSE;
    const QRect r = QRect(x, y, width, height).normalized();
    QPainter* p = Begin(dc);
    if (p == nullptr || r.isEmpty())
        return TRUE;
    COLORREF color;
    switch (rop) {
    case PATCOPY:
        if (!FillColorOf(dc->st.brush, &color))
            return TRUE;
        FillQRect(dc, p, r, color);
        return TRUE;
    case BLACKNESS:
        FillQRect(dc, p, r, RGB(0, 0, 0));
        return TRUE;
    case WHITENESS:
        FillQRect(dc, p, r, RGB(255, 255, 255));
        return TRUE;
    case DSTINVERT:
        p->setCompositionMode(QPainter::RasterOp_NotDestination);
        p->fillRect(r, Qt::black);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        Touch(dc, r);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- icons and frame controls ---------------------------------------------------------------------

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree,
                UINT flags)
{
    DC* dc = AsDC(hdc);
    const QImage img = IconImageOf(icon);
    if (dc == nullptr || img.isNull())
        return FALSE;
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? MulDivRound(32, LayerDpi(), 96) : img.width();
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? MulDivRound(32, LayerDpi(), 96) : img.height();
    QPainter* p = Begin(dc);
    if (p == nullptr)
        return TRUE;
    p->setRenderHint(QPainter::SmoothPixmapTransform, img.width() != width || img.height() != height);
    p->drawImage(QRect(x, y, width, height), img);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    Touch(dc, QRect(x, y, width, height));
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon)
{
    const int size = MulDivRound(32, LayerDpi(), 96);
    return DrawIconEx(hdc, x, y, icon, size, size, 0, nullptr, DI_NORMAL);
}

BOOL DrawFrameControl(HDC hdc, LPRECT rc, UINT type, UINT state)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr || rc == nullptr || (type != DFC_SCROLL && type != DFC_BUTTON))
        return FALSE;
    QRect r = FromRECT(*rc);
    QPainter* p = Begin(dc);
    if (p == nullptr || r.isEmpty())
        return TRUE;
    COLORREF face, shadow, light, dark, text;
    SystemColor(15, &face);
    SystemColor(16, &shadow);
    SystemColor(20, &light);
    SystemColor(21, &dark);
    SystemColor(18, &text);
    const bool pushed = (state & DFCS_PUSHED) != 0;
    FillQRect(dc, p, r, face);
    if (state & DFCS_MONO) {
        // Flat and monochrome: a one-pixel black frame, as combo arrows on owner-drawn boxes look.
        p->setPen(Qt::NoPen);
        const COLORREF frame = RGB(0, 0, 0);
        FillQRect(dc, p, QRect(r.left(), r.top(), r.width(), 1), frame);
        FillQRect(dc, p, QRect(r.left(), r.bottom(), r.width(), 1), frame);
        FillQRect(dc, p, QRect(r.left(), r.top(), 1, r.height()), frame);
        FillQRect(dc, p, QRect(r.right(), r.top(), 1, r.height()), frame);
    } else if (state & DFCS_FLAT) {
        const COLORREF frame = shadow;
        FillQRect(dc, p, QRect(r.left(), r.top(), r.width(), 1), frame);
        FillQRect(dc, p, QRect(r.left(), r.bottom(), r.width(), 1), frame);
        FillQRect(dc, p, QRect(r.left(), r.top(), 1, r.height()), frame);
        FillQRect(dc, p, QRect(r.right(), r.top(), 1, r.height()), frame);
    } else {
        const COLORREF tl = pushed ? dark : light, br = pushed ? light : dark;
        FillQRect(dc, p, QRect(r.left(), r.top(), r.width(), 1), tl);
        FillQRect(dc, p, QRect(r.left(), r.top(), 1, r.height()), tl);
        FillQRect(dc, p, QRect(r.left(), r.bottom(), r.width(), 1), br);
        FillQRect(dc, p, QRect(r.right(), r.top(), 1, r.height()), br);
    }
    if (type == DFC_BUTTON)
        return TRUE;
    // The arrow: a solid triangle about a third of the box, moved down-right by one pixel when pushed.
    const UINT kind = state & 0xFF;
    const int size = std::max(2, std::min(r.width(), r.height()) / 3);
    QPoint c = r.center();
    if (pushed)
        c += QPoint(1, 1);
    QPolygon tri;
    const int h = size / 2 + 1;
    switch (kind) {
    case DFCS_SCROLLUP:
        tri << QPoint(c.x() - size + 1, c.y() + h / 2) << QPoint(c.x() + size - 1, c.y() + h / 2)
            << QPoint(c.x(), c.y() - h / 2 - (size - h));
        break;
    case DFCS_SCROLLLEFT:
        tri << QPoint(c.x() + h / 2, c.y() - size + 1) << QPoint(c.x() + h / 2, c.y() + size - 1)
            << QPoint(c.x() - h / 2 - (size - h), c.y());
        break;
    case DFCS_SCROLLRIGHT:
        tri << QPoint(c.x() - h / 2, c.y() - size + 1) << QPoint(c.x() - h / 2, c.y() + size - 1)
            << QPoint(c.x() + h / 2 + (size - h), c.y());
        break;
    default:  // down, and the combo box arrow
        tri << QPoint(c.x() - size + 1, c.y() - h / 2) << QPoint(c.x() + size - 1, c.y() - h / 2)
            << QPoint(c.x(), c.y() + h / 2 + (size - h));
        break;
    }
    const COLORREF arrow = (state & DFCS_INACTIVE) ? shadow : text;
    p->setPen(QPen(ToQColor(arrow), 1));
    p->setBrush(ToQColor(arrow));
    p->drawPolygon(tri);
    Touch(dc, r);
    return TRUE;
}
