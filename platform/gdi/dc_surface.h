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
// controls; null when the DC has no target (a memory DC with no bitmap selected).
QPainter* PainterOf(HDC hdc);
// The DC's currently selected font, as a QFont at the layer's DPI.
QFont QFontOf(HDC hdc);
QFont QFontOf(HFONT font);
// The stock default GUI font ("MS Shell Dlg" substitute) at the given point size.
HFONT DialogFont(const char16_t* face, int pointSize);
COLORREF TextColorOf(HDC hdc);
COLORREF BkColorOf(HDC hdc);
int BkModeOf(HDC hdc);
// The brush's solid colour; false for NULL_BRUSH (nothing is filled).
bool BrushColor(HBRUSH brush, COLORREF* color);

// The DPI the console lays out for (setting ZEPHAL_DPI, else the screen's, 96 offscreen).
int LayerDpi();

}  // namespace zephal::gdi
