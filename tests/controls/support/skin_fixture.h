// Helpers of the combo box and slider tests: solid-colour images registered under ids of their own (so
// a test knows every pixel a control copies), pixel reads from a window's surface, screenshots under the
// build folder, and a test dialog run modally around a test body.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "layer.h"
#include "tests/harness/ui_helpers.h"

namespace skintest {

// 0x00BBGGRR as the DC reports it.
inline COLORREF Rgb(int r, int g, int b)
{
    return RGB(r, g, b);
}

// Solid-colour frames registered for every language (see ui_helpers.h).
using zephal::test::RegisterSolid;
using zephal::test::RegisterStrip;

// Pixel reads of a window's surface (see ui_helpers.h).
using zephal::test::AnyPixel;
using zephal::test::PixelAt;
using zephal::test::Pixels;

// A colour of the dialog itself, near its bottom-right corner where no control lies: what an empty or
// unskinned control shows through.
COLORREF DialogBackground(HWND dlg);

// Writes the top-level window of `hwnd` as <build>/screenshots/<name> (pending work settled first);
// false when it could not.
bool SaveScreenshot(HWND hwnd, const std::string& name);

// Runs `dlg` modally and `body` inside its loop once it is shown; a dialog the body left open ends with
// IDOK, and every script is forgotten afterwards. Returns whether the body ran.
bool RunInDialog(CDialogEx& dlg, const std::function<void(HWND)>& body);

using zephal::test::Settle;

}  // namespace skintest
