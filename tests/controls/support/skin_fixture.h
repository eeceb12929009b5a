// Helpers of the combo box and slider tests: solid-colour images registered under ids of their own (so
// a test knows every pixel a control copies), pixel reads from a window's surface, screenshots under the
// build folder, and a test dialog run modally around a test body.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "layer.h"

namespace skintest {

// 0x00BBGGRR as the DC reports it.
inline COLORREF Rgb(int r, int g, int b)
{
    return RGB(r, g, b);
}

// A bitmap of `frames` solid frames of frameW x frameH, stacked top to bottom when `vertical`, else side
// by side, frame k in colours[k]. Registered under `type` (RT_BITMAP, "PNG" or RT_GROUP_ICON) for every
// language. Returns the bitmap's size.
SIZE RegisterStrip(UINT id, int frameW, int frameH, bool vertical, const std::vector<COLORREF>& colours,
                   LPCWSTR type = RT_BITMAP);
inline SIZE RegisterSolid(UINT id, int w, int h, COLORREF colour, LPCWSTR type = RT_BITMAP)
{
    return RegisterStrip(id, w, h, true, {colour}, type);
}

// The pixel at client point (x, y) of `hwnd` as it is on the screen now (pending paints done first).
COLORREF PixelAt(HWND hwnd, int x, int y);
// Whether some pixel of the rectangle (client coordinates) satisfies `test`.
bool AnyPixel(HWND hwnd, const RECT& area, const std::function<bool(COLORREF)>& test);
// The pixels of a rectangle, row by row.
std::vector<COLORREF> Pixels(HWND hwnd, const RECT& area);

// Writes the top-level window of `hwnd` as <build>/screenshots/<name>; false when it could not.
bool SaveScreenshot(HWND hwnd, const std::string& name);

// Runs `dlg` modally and `body` inside its loop once it is shown; the dialog then ends. Returns whether
// the body ran.
bool RunInDialog(CDialogEx& dlg, const std::function<void(HWND)>& body);

// Pumps until nothing is pending, so paints and posted notifications have happened.
void Settle();

}  // namespace skintest
