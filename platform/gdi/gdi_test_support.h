// Window-surface DCs for tests, without Qt types: a DC over a backing image of its own, made the way
// the window system makes a child window's DC (logical origin at the child's offset, clipped to it).
#pragma once

#include "gdi/gdi.h"

namespace zephal::gdi::testing {

// A white width x height surface and a DC on it with logical (0, 0) at `origin` (surface pixels),
// clipped to `clip` (surface pixels).
HDC CreateSurfaceForTest(int width, int height, POINT origin, RECT clip);
// Another DC on the surface of `sameSurfaceAs` (a paint DC beside a GetDC DC).
HDC CreateSurfaceForTest(HDC sameSurfaceAs, POINT origin, RECT clip);
// The surface pixel at (x, y) in surface coordinates, whatever the DC's clip; CLR_INVALID outside.
COLORREF SurfacePixel(HDC hdc, int x, int y);
// Deletes the DC as the window system does; returns the surface rectangle drawn on (empty: nothing).
RECT DeleteSurfaceForTest(HDC hdc);
// True when the DC has something to draw on.
bool HasTarget(HDC hdc);

}  // namespace zephal::gdi::testing
