// Internal seam between the window system and the drawing layer (platform code only; includes Qt).
// The window system owns one backing image per top-level window; a window DC draws into it at the
// window's offset, clipped to the window (or to the update rectangle inside BeginPaint).
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include "win/wintypes.h"

namespace zephal::gdi {

// A DC that draws into `surface` (not owned) with logical (0,0) at `origin` in surface pixels,
// clipped to `clip` (surface pixels). `owner` is the window the DC belongs to (may be null).
HDC CreateSurfaceDC(QImage* surface, QPoint origin, QRect clip, HWND owner);
// Ends drawing through a DC made by CreateSurfaceDC and frees it; returns the surface rectangle that
// was drawn on (empty when nothing was), so that the window system can refresh the screen.
QRect DeleteSurfaceDC(HDC hdc);

// A QPainter open on the DC's current target with its origin and clip applied, for the layer's own
// controls; null when the DC has no target (a memory DC with no bitmap selected). The painter belongs
// to the DC (do not end it); restore any transform or clip changes with save()/restore(). The whole
// clip counts as drawn for a window DC.
QPainter* PainterOf(HDC hdc);
// The DC's currently selected font, as a QFont at the layer's DPI.
QFont QFontOf(HDC hdc);
QFont QFontOf(HFONT font);
// The stock default GUI font ("MS Shell Dlg" substitute) at the given point size.
HFONT DialogFont(const char16_t* face, int pointSize);
// The same font as it is at `dpi` rather than at the layer's DPI.
HFONT DialogFont(const char16_t* face, int pointSize, int dpi);
COLORREF TextColorOf(HDC hdc);
COLORREF BkColorOf(HDC hdc);
int BkModeOf(HDC hdc);
// The brush's solid colour; false for NULL_BRUSH (nothing is filled).
bool BrushColor(HBRUSH brush, COLORREF* color);

// The DPI the console lays out for (setting ZEPHAL_DPI, else the screen's, 96 offscreen).
int LayerDpi();

// Ends any painter a DC holds open on `surface`. Call it before the image is resized or replaced
// (DCs on it may stay alive: they reopen their painter on the next call).
void ReleaseSurfacePainters(const QImage* surface);
// The image `surface` goes (its window was destroyed): the painters open on it end, and the DCs still
// drawing on it (a paint DC inside the window's own paint, a window DC held) draw nothing from here on.
void ForgetSurface(const QImage* surface);
// The DC's logical origin in surface pixels, and its selected brush.
QPoint OriginOf(HDC hdc);
HBRUSH CurrentBrushOf(HDC hdc);
// The pixels of a bitmap (null for a bad handle) and of an icon (null image for a bad handle), for
// static controls and window icons. The bitmap's image changes as it is drawn on.
const QImage* BitmapImageOf(HBITMAP bitmap);
QImage IconImageOf(HICON icon);
// Qt text needs an application object: creates a QApplication when none exists yet, so that drawing
// works before the window system starts (tests, tools). The window system creates its own first when it
// can; when it starts later it must reuse this one (QCoreApplication::instance()).
void EnsureGuiApplication();

}  // namespace zephal::gdi
