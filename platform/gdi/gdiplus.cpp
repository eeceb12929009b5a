// The antialiased drawing calls, on the DC's painter. Coordinates follow the original's default pixel
// model (pixel centres on integer coordinates), so a 1-pixel shape at (x, y) covers that pixel.
#include <QFile>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi/gdiplus.h"
#include "gdi/gdi_internal.h"

using namespace zephal::gdi;

namespace Gdiplus {

struct GpGraphics {
    HDC hdc = nullptr;
    SmoothingMode mode = SmoothingModeDefault;
};
struct GpPen {
    ARGB color = 0xFF000000u;
    REAL width = 1.0f;
};
struct GpImage {
    QImage image;
};

namespace {

QColor FromArgb(ARGB c) { return QColor::fromRgba(c); }

bool Smooth(SmoothingMode m)
{
    return m == SmoothingModeHighQuality || m == SmoothingModeAntiAlias || m == SmoothingModeAntiAlias8x8;
}

// Runs draw on the graphics' DC with the graphics' smoothing, shifted half a pixel so that integer
// coordinates are pixel centres; `bounds` (logical, before the shift) is recorded as drawn.
template <class Draw>
GpStatus WithPainter(GpGraphics* g, const QRectF& bounds, bool centreOffset, Draw draw)
{
    if (g == nullptr)
        return InvalidParameter;
    DC* dc = AsDC(g->hdc);
    if (dc == nullptr)
        return InvalidParameter;
    QPainter* p = Painter(dc);
    if (p == nullptr)
        return Ok;  // a memory DC without a bitmap: nothing to draw on
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::Antialiasing, Smooth(g->mode));
    if (centreOffset)
        p->translate(0.5, 0.5);
    draw(p);
    if (centreOffset)
        p->translate(-0.5, -0.5);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    Touch(dc, bounds.toAlignedRect().adjusted(-2, -2, 2, 2));
    return Ok;
}

QPen QPenOf(const GpPen* pen)
{
    QPen q(FromArgb(pen->color));
    q.setWidthF(pen->width);
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    return q;
}

QRectF Bounds(const QPolygonF& pts, REAL width)
{
    const qreal w = width;
    return pts.boundingRect().adjusted(-w, -w, w, w);
}

// A cardinal spline flattened into a polyline. Its cubic pieces run between neighbouring points with
// the inner control points at Pi ± (tension / 3)(Pi+1 − Pi−1) (the ends use their one neighbour). A piece
// whose control points lie within a fifth of a pixel of its chord becomes that chord, else a few evenly
// spaced points along it: the response curves pass one point per pixel column, where nearly every piece
// is its chord, and stroking a polyline costs a fraction of stroking the cubics themselves.
QPolygonF FlattenedCardinal(const QPolygonF& pts, REAL tension)
{
    const int n = int(pts.size());
    const qreal a = tension / 3.0;
    QPolygonF out;
    out.reserve(n + n / 4);
    out << pts[0];
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF& p0 = pts[std::max(i - 1, 0)];
        const QPointF& b0 = pts[i];
        const QPointF& b3 = pts[i + 1];
        const QPointF& p3 = pts[std::min(i + 2, n - 1)];
        const QPointF b1 = b0 + a * (b3 - p0);
        const QPointF b2 = b3 - a * (p3 - b0);
        // Distance of b1 and b2 from the chord b0-b3 (from b0 itself when the chord is a point), kept
        // squared until a piece proves curved: most pieces of a response curve are their chords.
        const QPointF chord = b3 - b0;
        const qreal len2 = chord.x() * chord.x() + chord.y() * chord.y();
        auto offChord2 = [&](const QPointF& q) {
            const QPointF d = q - b0;
            if (len2 > 1e-18) {
                const qreal cross = d.x() * chord.y() - d.y() * chord.x();
                return cross * cross / len2;
            }
            return d.x() * d.x() + d.y() * d.y();
        };
        const qreal dev2 = std::max(offChord2(b1), offChord2(b2));
        if (!(dev2 > 0.2 * 0.2)) {
            out << b3;
            continue;
        }
        const qreal dev = std::sqrt(dev2);
        // A cubic's distance from its chord shrinks with the square of the number of pieces.
        const int pieces = std::clamp(int(std::ceil(std::sqrt(dev / 0.2))), 2, 64);
        for (int k = 1; k < pieces; ++k) {
            const qreal t = qreal(k) / pieces, u = 1 - t;
            out << u * u * u * b0 + 3 * u * u * t * b1 + 3 * u * t * t * b2 + t * t * t * b3;
        }
        out << b3;
    }
    return out;
}

// The corners of a polyline that its stroke needs. Runs of points that stay within a quarter of a pixel
// of the line from the run's first to its last point, and move along it without turning back or passing
// its end, keep only their ends (the flat stretches of a response curve are hundreds of points).
QPolygonF StrokeCorners(const QPolygonF& line)
{
    const int n = int(line.size());
    QPolygonF kept;
    kept.reserve(n);
    int anchor = 0;
    kept << line[0];
    for (int i = 1; i < n; ++i) {
        if (i + 1 < n && i - anchor < 64) {
            // Would the run from the anchor to i + 1 still hold every point in between? Squared, the
            // quarter pixel needs no root: |cross| / len <= 0.25 is cross² <= len² / 16.
            const QPointF a = line[anchor];
            const QPointF d = line[i + 1] - a;
            const qreal len2 = d.x() * d.x() + d.y() * d.y();
            const qreal limit = len2 * 0.0625;
            bool straight = len2 > 1e-18;
            qreal along = 0;  // how far the previous point got along the line
            for (int k = anchor + 1; straight && k <= i; ++k) {
                const QPointF q = line[k] - a;
                const qreal at = q.x() * d.x() + q.y() * d.y();
                const qreal cross = q.x() * d.y() - q.y() * d.x();
                // A point beyond the far end, or one that goes back, would be cut off by the one line.
                straight = cross * cross <= limit && at >= along && at <= len2;
                along = at;
            }
            if (straight)
                continue;
        }
        kept << line[i];
        anchor = i;
    }
    return kept;
}

// A polyline's corners as the separate lines a wide pen strokes quickly: the raster engine has a
// dedicated line rasteriser, while one polyline goes through the general stroker and a winding fill of
// its outline, which costs several times as much for a curve of some hundred corners. Each line reaches
// half a pixel into its neighbours, so that the flat ends of two lines leave no notch at a bend.
std::vector<QLineF> StrokePieces(const QPolygonF& kept, qreal penWidth)
{
    const qreal reach = std::min<qreal>(0.5, penWidth / 2);
    std::vector<QLineF> pieces;
    pieces.reserve(kept.size());
    const int last = int(kept.size()) - 2;
    for (int i = 0; i <= last; ++i) {
        QPointF a = kept[i], b = kept[i + 1];
        const QPointF d = b - a;
        const qreal len = std::sqrt(d.x() * d.x() + d.y() * d.y());
        if (len > 1e-9) {
            const QPointF u = d * (reach / len);
            if (i > 0)
                a -= u;
            if (i < last)
                b += u;
        }
        pieces.emplace_back(a, b);
    }
    return pieces;
}

template <class P>
QPolygonF ToPolygon(const P* points, INT count)
{
    QPolygonF poly;
    poly.reserve(count);
    for (INT i = 0; i < count; ++i)
        poly << QPointF(points[i].X, points[i].Y);
    return poly;
}

template <class P>
GpStatus Curve(GpGraphics* g, GpPen* pen, const P* points, INT count, REAL tension)
{
    if (g == nullptr || pen == nullptr || points == nullptr || count < 2)
        return InvalidParameter;
    const std::vector<QLineF> pieces =
        StrokePieces(StrokeCorners(FlattenedCardinal(ToPolygon(points, count), tension)), pen->width);
    QRectF bounds;
    for (const QLineF& l : pieces)
        bounds |= QRectF(l.p1(), l.p2()).normalized();
    return WithPainter(g, bounds.adjusted(-pen->width, -pen->width, pen->width, pen->width), true,
                       [&](QPainter* p) {
                           p->save();
                           p->setPen(QPenOf(pen));
                           p->setBrush(Qt::NoBrush);
                           p->drawLines(pieces.data(), int(pieces.size()));
                           p->restore();
                       });
}

// An open polyline or a closed polygon outline with the pen.
GpStatus Stroke(GpGraphics* g, GpPen* pen, const GpPointF* points, INT count, bool closed)
{
    if (pen == nullptr || points == nullptr || count < 2)
        return InvalidParameter;
    const QPolygonF poly = ToPolygon(points, count);
    return WithPainter(g, Bounds(poly, pen->width), true, [&](QPainter* p) {
        p->setPen(QPenOf(pen));
        p->setBrush(Qt::NoBrush);
        if (closed)
            p->drawPolygon(poly);
        else
            p->drawPolyline(poly);
    });
}

template <class P>
GpStatus Fill(GpGraphics* g, GpBrush* brush, const P* points, INT count, GpFillMode mode)
{
    if (g == nullptr || brush == nullptr || points == nullptr || count < 3)
        return InvalidParameter;
    const QPolygonF pts = ToPolygon(points, count);
    return WithPainter(g, Bounds(pts, 1), true, [&](QPainter* p) {
        p->setPen(Qt::NoPen);
        p->setBrush(FromArgb(brush->color));
        p->drawPolygon(pts, mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    });
}

// The flat API's plain getters and setters: a null object (or out pointer) is an invalid parameter.
template <class Obj, class Field, class T>
GpStatus GetField(const Obj* obj, Field field, T* out)
{
    if (obj == nullptr || out == nullptr)
        return InvalidParameter;
    *out = obj->*field;
    return Ok;
}

template <class Obj, class Field, class T>
GpStatus SetField(Obj* obj, Field field, T value)
{
    if (obj == nullptr)
        return InvalidParameter;
    obj->*field = value;
    return Ok;
}

GpStatus Decode(QByteArray bytes, GpImage** image)
{
    auto* img = new GpImage;
    img->image = QImage::fromData(bytes);
    if (!img->image.isNull())
        img->image = img->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    *image = img;
    return img->image.isNull() ? UnknownImageFormat : Ok;
}

}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    if (token != nullptr)
        *token = 1;
    if (output != nullptr)
        *output = GdiplusStartupOutput{};
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {}

namespace DllExports {

GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics)
{
    if (graphics == nullptr || AsDC(hdc) == nullptr)
        return InvalidParameter;
    *graphics = new GpGraphics{hdc, SmoothingModeDefault};
    return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics)
{
    delete graphics;
    return Ok;
}

GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode)
{
    if (graphics == nullptr || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8)
        return InvalidParameter;
    graphics->mode = mode;
    return Ok;
}

GpStatus GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode)
{
    return GetField(graphics, &GpGraphics::mode, mode);
}

GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen)
{
    if (pen == nullptr)
        return InvalidParameter;
    *pen = new GpPen{color, width};
    return Ok;
}

GpStatus GdipSetPenColor(GpPen* pen, ARGB color) { return SetField(pen, &GpPen::color, color); }

GpStatus GdipGetPenColor(GpPen* pen, ARGB* color) { return GetField(pen, &GpPen::color, color); }

GpStatus GdipSetPenWidth(GpPen* pen, REAL width) { return SetField(pen, &GpPen::width, width); }

GpStatus GdipGetPenWidth(GpPen* pen, REAL* width) { return GetField(pen, &GpPen::width, width); }

GpStatus GdipDeletePen(GpPen* pen)
{
    delete pen;
    return Ok;
}

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush)
{
    if (brush == nullptr)
        return InvalidParameter;
    *brush = new GpSolidFill;
    (*brush)->color = color;
    return Ok;
}

GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color)
{
    return SetField(brush, &GpSolidFill::color, color);
}

GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color)
{
    return GetField(brush, &GpSolidFill::color, color);
}

GpStatus GdipDeleteBrush(GpBrush* brush)
{
    delete brush;
    return Ok;
}

GpStatus GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count)
{
    return GdipDrawCurve2(graphics, pen, points, count, 0.5f);
}

GpStatus GdipDrawCurveI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count)
{
    return Curve(graphics, pen, points, count, 0.5f);
}

GpStatus GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count, REAL tension)
{
    return Curve(graphics, pen, points, count, tension);
}

GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    const GpPointF pts[] = {{x1, y1}, {x2, y2}};
    return GdipDrawLines(graphics, pen, pts, 2);
}

GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2)
{
    return GdipDrawLine(graphics, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count)
{
    return Stroke(graphics, pen, points, count, false);
}

GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count)
{
    return Stroke(graphics, pen, points, count, true);
}

GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count, GpFillMode mode)
{
    return Fill(graphics, brush, points, count, mode);
}

GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count, GpFillMode mode)
{
    return Fill(graphics, brush, points, count, mode);
}

GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height)
{
    if (brush == nullptr)
        return InvalidParameter;
    const QRectF r(x, y, width, height);
    // Rectangle fills cover whole pixels from (x, y): no half-pixel shift.
    return WithPainter(graphics, r, false, [&](QPainter* p) { p->fillRect(r, FromArgb(brush->color)); });
}

GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image)
{
    if (stream == nullptr || image == nullptr)
        return InvalidParameter;
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        ULONG got = 0;
        const HRESULT hr = stream->Read(buffer, sizeof buffer, &got);
        if (FAILED(hr))
            break;
        bytes.append(buffer, static_cast<qsizetype>(got));
        if (got < sizeof buffer)
            break;
    }
    return Decode(bytes, image);
}

GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image)
{
    if (filename == nullptr || image == nullptr)
        return InvalidParameter;
    QFile file(QString::fromUtf16(filename));
    if (!file.open(QIODevice::ReadOnly)) {
        *image = new GpImage;
        return FileNotFound;
    }
    return Decode(file.readAll(), image);
}

GpStatus GdipDisposeImage(GpImage* image)
{
    delete image;
    return Ok;
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* width)
{
    if (image == nullptr || width == nullptr)
        return InvalidParameter;
    *width = static_cast<UINT>(image->image.width());
    return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height)
{
    if (image == nullptr || height == nullptr)
        return InvalidParameter;
    *height = static_cast<UINT>(image->image.height());
    return Ok;
}

GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height)
{
    if (image == nullptr || image->image.isNull())
        return InvalidParameter;
    const QRectF r(x, y, width, height);
    return WithPainter(graphics, r, false, [&](QPainter* p) {
        p->setRenderHint(QPainter::SmoothPixmapTransform, true);
        p->drawImage(r, image->image);
    });
}

}  // namespace DllExports

// ---- classes --------------------------------------------------------------------------------------

namespace {

// A colour read through one of the flat getters; *color is left alone when the getter fails.
template <class Obj>
Status GetColorVia(GpStatus (*get)(Obj*, ARGB*), Obj* obj, Color* color)
{
    ARGB argb = 0;
    const Status s = get(obj, &argb);
    if (s == Ok && color != nullptr)
        color->SetValue(argb);
    return s;
}

}  // namespace

SolidBrush::SolidBrush(const Color& color)
{
    GpSolidFill* fill = nullptr;
    m_last = DllExports::GdipCreateSolidFill(color.GetValue(), &fill);
    m_brush = fill;
}

Status SolidBrush::SetColor(const Color& color)
{
    return m_last = DllExports::GdipSetSolidFillColor(static_cast<GpSolidFill*>(m_brush), color.GetValue());
}

Status SolidBrush::GetColor(Color* color) const
{
    return GetColorVia(DllExports::GdipGetSolidFillColor, static_cast<GpSolidFill*>(m_brush), color);
}

Pen::Pen(const Color& color, REAL width) { m_last = DllExports::GdipCreatePen1(color.GetValue(), width, UnitWorld, &m_pen); }

Status Pen::GetColor(Color* color) const { return GetColorVia(DllExports::GdipGetPenColor, m_pen, color); }

REAL Pen::GetWidth() const
{
    REAL w = 0;
    DllExports::GdipGetPenWidth(m_pen, &w);
    return w;
}

Image* Image::FromStream(IStream* stream, BOOL)
{
    if (stream == nullptr)
        return nullptr;
    GpImage* img = nullptr;
    const Status s = DllExports::GdipLoadImageFromStream(stream, &img);
    return new Image(img, s);
}

Image* Image::FromFile(const WCHAR* filename, BOOL)
{
    GpImage* img = nullptr;
    const Status s = DllExports::GdipLoadImageFromFile(filename, &img);
    return new Image(img, s);
}

UINT Image::GetWidth() const
{
    UINT w = 0;
    DllExports::GdipGetImageWidth(m_image, &w);
    return w;
}

UINT Image::GetHeight() const
{
    UINT h = 0;
    DllExports::GdipGetImageHeight(m_image, &h);
    return h;
}

Graphics::Graphics(HDC hdc) { m_last = DllExports::GdipCreateFromHDC(hdc, &m_graphics); }

SmoothingMode Graphics::GetSmoothingMode() const
{
    SmoothingMode mode = SmoothingModeInvalid;
    DllExports::GdipGetSmoothingMode(m_graphics, &mode);
    return mode;
}

}  // namespace Gdiplus
