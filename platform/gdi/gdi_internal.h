// The drawing layer's own objects behind the GDI handles (platform/gdi only).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <cmath>
#include <memory>
#include <vector>

#include "gdi/dc_surface.h"
#include "gdi/gdi.h"

namespace zephal::gdi {

enum class Kind : uint8_t { Pen, Brush, Font, Bitmap, Region, Icon, DC };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;          // never freed
    int refs = 0;                // selections by DC states (current and saved)
    bool deletePending = false;  // DeleteObject came while still selected
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    bool null = false;
    COLORREF color = 0;
};

struct Font : Object {
    Font() : Object(Kind::Font) {}
    LOGFONTW lf{};
    // Stock fonts follow the layer's DPI: their height is baseHeight at 96 DPI.
    bool scalesWithDpi = false;
    int baseHeight = 0;
    // Built on first use and kept, so that text calls never rebuild fonts.
    bool built = false;
    int builtDpi = 0;
    QFont qfont;
    std::unique_ptr<QFontMetrics> metrics;  // measuring text is the hot path of owner-draw captions
    int ascent = 0;
    int descent = 0;
    int leading = 0;
    int emPixels = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    QImage image;
    int bitsPixel = 32;
    void* dibBits = nullptr;          // CreateDIBSection's pixel buffer (the image draws into it)
    std::vector<uint32_t> dibBuffer;
    struct DC* selectedInto = nullptr;  // the DC whose current target it is
};

struct Region : Object {
    Region() : Object(Kind::Region) {}
    QRect rect;
};

struct Icon : Object {
    Icon() : Object(Kind::Icon) {}
    QImage image;
};

struct DCState {
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    Bitmap* bitmap = nullptr;  // memory DCs only
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    QPoint current;
    bool hasUserClip = false;
    QRect userClip;  // logical coordinates
};

struct DC : Object {
    DC() : Object(Kind::DC) {}
    bool memory = true;
    QImage* surface = nullptr;  // window DCs: the top-level's backing image (not owned)
    HWND owner = nullptr;
    QPoint origin;              // surface pixel of logical (0, 0)
    QRect baseClip;             // surface pixels; memory DCs: the whole bitmap
    DCState st;
    std::vector<DCState> saved;
    std::unique_ptr<QPainter> painter;
    QImage* painterTarget = nullptr;
    HFONT painterFont = nullptr;  // the font last set on the painter
    QRect drawn;                  // surface pixels touched (window DCs)
};

// Handle checks: the object behind a live handle of the given kind, else null.
Object* Lookup(const void* handle);
template <class T>
T* As(const void* handle, Kind kind)
{
    Object* o = Lookup(handle);
    return (o != nullptr && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}
inline DC* AsDC(HDC h) { return As<DC>(h, Kind::DC); }
// The handle of an object, as the handle type a call returns.
template <class T>
T Handle(Object* o)
{
    return reinterpret_cast<T>(o);
}
void Register(Object* o);
void Unregister(Object* o);  // also drops the class library's temporary wrappers of the handle
void ForgetTemporaries(const void* handle);
void Ref(Object* o);
void Unref(Object* o);  // frees a pending-delete object at its last reference

Pen* StockPen(int index);
Brush* StockBrush(int index);
Font* StockFont(int index);
Bitmap* StockBitmap();  // the 1x1 bitmap of a fresh memory DC

// The DC's drawing target, its painter (opened lazily, one per DC; a painter open on the same image
// through another DC is ended first) and the effective clip in surface pixels.
QImage* TargetOf(DC* dc);
QPainter* Painter(DC* dc);
void EndPainter(DC* dc);
QRect ClipOf(DC* dc);
void ApplyClip(DC* dc);
// Records that `logical` was drawn on (for the window DCs' refresh rectangle).
void Touch(DC* dc, const QRect& logical);

// The font's QFont and metrics, built once.
Font* Built(Font* f);
Font* CurrentFont(DC* dc);
QColor ToQColor(COLORREF c);
bool SystemColor(int index, COLORREF* color);  // COLOR_* index
inline int MulDivRound(int a, int b, int c)
{
    return c == 0 ? 0 : static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}
COLORREF FromQRgb(QRgb rgb);

}  // namespace zephal::gdi
