// The antialiased drawing API the console uses for its response curves, arrows and PNG images: a
// Graphics on a DC, pens, solid brushes, cardinal curves, polygons and images decoded from streams.
// It draws into the same image as the DC, through the DC's origin and clip. No Qt here.
#pragma once

#include "gdi/gdi.h"
#include "res/resources.h"

namespace Gdiplus {

using ARGB = DWORD;
using REAL = float;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
};
using GpStatus = Status;

enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x8 = 5,
};

enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
using GpFillMode = FillMode;

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4, UnitDocument = 5, UnitMillimeter = 6 };
using GpUnit = Unit;

class Color {
public:
    Color() : m_argb(0xFF000000u) {}
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
    Color(ARGB argb) : m_argb(argb) {}  // NOLINT
    BYTE GetA() const { return static_cast<BYTE>(m_argb >> 24); }
    BYTE GetR() const { return static_cast<BYTE>(m_argb >> 16); }
    BYTE GetG() const { return static_cast<BYTE>(m_argb >> 8); }
    BYTE GetB() const { return static_cast<BYTE>(m_argb); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }
    ARGB GetValue() const { return m_argb; }
    void SetValue(ARGB argb) { m_argb = argb; }
    void SetFromCOLORREF(COLORREF rgb) { m_argb = MakeARGB(255, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)); }
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
    }

private:
    ARGB m_argb;
};

struct PointF {
    PointF() : X(0), Y(0) {}
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    REAL X;
    REAL Y;
};
struct Point {
    Point() : X(0), Y(0) {}
    Point(INT x, INT y) : X(x), Y(y) {}
    INT X;
    INT Y;
};
struct RectF {
    RectF() : X(0), Y(0), Width(0), Height(0) {}
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    REAL X, Y, Width, Height;
};
struct Rect {
    Rect() : X(0), Y(0), Width(0), Height(0) {}
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    INT X, Y, Width, Height;
};
using GpPointF = PointF;
using GpPoint = Point;

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};
// Nothing to start: the layer's drawing needs no session. Both always succeed.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// Objects of the flat calls (opaque but for the brush hierarchy, so a solid fill passes as a brush).
struct GpGraphics;
struct GpPen;
struct GpImage;
struct GpBrush {
    virtual ~GpBrush() = default;
    ARGB color = 0xFF000000u;
};
struct GpSolidFill : GpBrush {};

namespace DllExports {
GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);
GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
GpStatus GdipSetPenColor(GpPen* pen, ARGB color);
GpStatus GdipGetPenColor(GpPen* pen, ARGB* color);
GpStatus GdipSetPenWidth(GpPen* pen, REAL width);
GpStatus GdipGetPenWidth(GpPen* pen, REAL* width);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
GpStatus GdipDeleteBrush(GpBrush* brush);
// Cardinal spline through every point (tension 0.5 unless given); fewer than 2 points: InvalidParameter.
GpStatus GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
GpStatus GdipDrawCurveI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count);
GpStatus GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count, REAL tension);
GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count, GpFillMode mode);
GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count, GpFillMode mode);
GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image);
GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image);
GpStatus GdipDisposeImage(GpImage* image);
GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height);
}  // namespace DllExports
using namespace DllExports;

class Brush {
public:
    virtual ~Brush() { DllExports::GdipDeleteBrush(m_brush); }
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    Status GetLastStatus() const
    {
        const Status s = m_last;
        m_last = Ok;
        return s;
    }
    GpBrush* Native() const { return m_brush; }

protected:
    Brush() = default;
    GpBrush* m_brush = nullptr;
    mutable Status m_last = Ok;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color);
    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
};

class Pen {
public:
    explicit Pen(const Color& color, REAL width = 1.0f);
    ~Pen() { DllExports::GdipDeletePen(m_pen); }
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;
    Status SetColor(const Color& color) { return m_last = DllExports::GdipSetPenColor(m_pen, color.GetValue()); }
    Status GetColor(Color* color) const;
    Status SetWidth(REAL width) { return m_last = DllExports::GdipSetPenWidth(m_pen, width); }
    REAL GetWidth() const;
    Status GetLastStatus() const
    {
        const Status s = m_last;
        m_last = Ok;
        return s;
    }
    GpPen* Native() const { return m_pen; }

private:
    GpPen* m_pen = nullptr;
    mutable Status m_last = Ok;
};

class Image {
public:
    // Decodes the stream's bytes from its current position to its end (PNG, BMP, ...). Always returns
    // an object (null only for a null stream); GetLastStatus tells whether the bytes decoded.
    static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    virtual ~Image() { DllExports::GdipDisposeImage(m_image); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    UINT GetWidth() const;
    UINT GetHeight() const;
    Status GetLastStatus() const
    {
        const Status s = m_last;
        m_last = Ok;
        return s;
    }
    GpImage* Native() const { return m_image; }

protected:
    Image(GpImage* image, Status status) : m_image(image), m_last(status) {}
    GpImage* m_image = nullptr;
    mutable Status m_last = Ok;
};

class Graphics {
public:
    explicit Graphics(HDC hdc);
    static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
    ~Graphics() { DllExports::GdipDeleteGraphics(m_graphics); }
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status SetSmoothingMode(SmoothingMode mode) { return Last(DllExports::GdipSetSmoothingMode(m_graphics, mode)); }
    SmoothingMode GetSmoothingMode() const;

    Status DrawCurve(const Pen* pen, const PointF* points, INT count)
    {
        return Last(DllExports::GdipDrawCurve(m_graphics, PenOf(pen), points, count));
    }
    Status DrawCurve(const Pen* pen, const Point* points, INT count)
    {
        return Last(DllExports::GdipDrawCurveI(m_graphics, PenOf(pen), points, count));
    }
    Status DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension)
    {
        return Last(DllExports::GdipDrawCurve2(m_graphics, PenOf(pen), points, count, tension));
    }
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
    {
        return Last(DllExports::GdipDrawLine(m_graphics, PenOf(pen), x1, y1, x2, y2));
    }
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2)
    {
        return Last(DllExports::GdipDrawLineI(m_graphics, PenOf(pen), x1, y1, x2, y2));
    }
    Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
    Status DrawLine(const Pen* pen, const Point& a, const Point& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
    Status DrawLines(const Pen* pen, const PointF* points, INT count)
    {
        return Last(DllExports::GdipDrawLines(m_graphics, PenOf(pen), points, count));
    }
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count)
    {
        return Last(DllExports::GdipDrawPolygon(m_graphics, PenOf(pen), points, count));
    }
    Status FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode = FillModeAlternate)
    {
        return Last(DllExports::GdipFillPolygon(m_graphics, BrushOf(brush), points, count, mode));
    }
    Status FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode = FillModeAlternate)
    {
        return Last(DllExports::GdipFillPolygonI(m_graphics, BrushOf(brush), points, count, mode));
    }
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h)
    {
        return Last(DllExports::GdipFillRectangle(m_graphics, BrushOf(brush), x, y, w, h));
    }
    Status FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h)
    {
        return FillRectangle(brush, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status FillRectangle(const Brush* brush, const RectF& r) { return FillRectangle(brush, r.X, r.Y, r.Width, r.Height); }
    Status FillRectangle(const Brush* brush, const Rect& r) { return FillRectangle(brush, r.X, r.Y, r.Width, r.Height); }
    // Stretched to the rectangle.
    Status DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h)
    {
        return Last(DllExports::GdipDrawImageRect(m_graphics, image ? image->Native() : nullptr, x, y, w, h));
    }
    Status DrawImage(Image* image, INT x, INT y, INT w, INT h) { return DrawImage(image, REAL(x), REAL(y), REAL(w), REAL(h)); }
    Status DrawImage(Image* image, const Rect& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
    Status DrawImage(Image* image, const RectF& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
    // At the image's own size.
    Status DrawImage(Image* image, INT x, INT y)
    {
        return image ? DrawImage(image, x, y, INT(image->GetWidth()), INT(image->GetHeight())) : Last(InvalidParameter);
    }
    Status GetLastStatus() const
    {
        const Status s = m_last;
        m_last = Ok;
        return s;
    }

private:
    static GpPen* PenOf(const Pen* pen) { return pen ? pen->Native() : nullptr; }
    static GpBrush* BrushOf(const Brush* brush) { return brush ? brush->Native() : nullptr; }
    Status Last(Status s) const
    {
        if (s != Ok)
            m_last = s;
        return s;
    }
    GpGraphics* m_graphics = nullptr;
    mutable Status m_last = Ok;
};

}  // namespace Gdiplus

using namespace Gdiplus::DllExports;
