// Helpers every windowed test shares: a dialog run modally around a test body, pumping until paints
// come to rest, screenshots under the build folder, and solid-colour bitmaps registered under ids of a
// test's own (so a test knows every pixel a control copies from them).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layer.h"

namespace zephal::test {

// Pumps until nothing is pending, so paints and posted notifications have happened.
void Settle();

// What DoModal returns when the body left the dialog open and RunModal closed it.
inline constexpr INT_PTR kClosedByFixture = 0x7E57;

// Runs `dlg` modally and calls `body` once, inside its loop, with the dialog shown (pending work
// settled). Only the first modal loop is the dialog's: nested ones (message boxes, dialogs it opens)
// are left to the test's own scripts. A body may end the dialog itself (keys, clicks); if it did not,
// the dialog is ended with `endWith`. The modal responder is cleared afterwards. Returns DoModal's
// result. A dialog that ends before its loop starts returns without the body running: `bodyRan`
// (optional) tells.
INT_PTR RunModal(CDialog& dlg, const std::function<void(HWND)>& body, bool* bodyRan = nullptr,
                 INT_PTR endWith = kClosedByFixture);

// Clicks the middle row of `control` at one of two points, a `divisor`th of its width in from the left
// and from the right edge, taking turns from call to call: two clicks in a row on one control are two
// clicks, not a double click.
void ClickAlternating(HWND control, int divisor);

// Clicks item `index` of the list that drop-down `combo` shows open below its field, then settles.
void ClickDroppedItem(HWND combo, int index);
// The text of item `index` of drop-down `combo`, as UTF-8; "<none>" when it has no such item.
std::string ComboItemText(HWND combo, int index);

// <build>/screenshots/<folder>/<fileName> (no sub-folder when `folder` is empty), the folder created.
std::string ScreenshotPath(const std::string& folder, const std::string& fileName);
// Writes the top-level window of `hwnd` there (pending work settled first); false when it could not.
bool SaveScreenshot(HWND hwnd, const std::string& folder, const std::string& fileName);

// The pixel at client point (x, y) of `hwnd` as it is on the screen now (pending work settled first).
COLORREF PixelAt(HWND hwnd, int x, int y);
// The pixels of a rectangle (client coordinates), row by row.
std::vector<COLORREF> Pixels(HWND hwnd, const RECT& area);
// Whether some pixel of the rectangle satisfies `test`.
bool AnyPixel(HWND hwnd, const RECT& area, const std::function<bool(COLORREF)>& test);

// A COLORREF as an opaque 0xAARRGGBB pixel.
uint32_t Argb(COLORREF colour);

// A bitmap of `colours.size()` solid frames of frameW x frameH, stacked top to bottom when `vertical`,
// else side by side, frame k in colours[k]. Registered under `type` (RT_BITMAP, "PNG" or
// RT_GROUP_ICON) for every language. Returns the bitmap's size.
SIZE RegisterStrip(UINT id, int frameW, int frameH, bool vertical, const std::vector<COLORREF>& colours,
                   LPCWSTR type = RT_BITMAP);
// One solid frame of w x h.
SIZE RegisterSolid(UINT id, int w, int h, COLORREF colour, LPCWSTR type = RT_BITMAP);

}  // namespace zephal::test
