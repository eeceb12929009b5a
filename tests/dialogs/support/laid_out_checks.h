// Checks on a laid-out window as a user sees it: its controls' places against the client area, a frame
// and each other, and whether a text comes out whole in the font and rectangle it is drawn with.
// Generic: nothing here knows a dialog; the callers name what belongs where.
#pragma once

#include <string>
#include <vector>

#include "layer.h"

namespace laidout {

// A descendant control of a top-level window, its rectangle in the window's client coordinates.
struct Control {
    HWND hwnd = nullptr;
    HWND parent = nullptr;
    int id = 0;
    std::string cls;
    RECT rect{};
    bool visible = false;  // its own WS_VISIBLE and every parent's
    DWORD style = 0;
    std::u16string text;
};

// Every descendant of `top`, depth first in z-order.
std::vector<Control> ControlsOf(HWND top);

std::string Utf8(const std::u16string& text);
std::string RectText(const RECT& r);
// "Static 1532 "High Level Mix Volume:" at (x,y)-(x,y)".
std::string Describe(const Control& c);

bool Inside(const RECT& inner, const RECT& outer);
bool Intersects(const RECT& a, const RECT& b);

// The size `text` takes in `font` (null: the device context's default font): on one line when
// wrapWidth is 0, else broken at word boundaries within wrapWidth (a word wider than that widens it).
SIZE TextSize(HFONT font, const std::u16string& text, int wrapWidth = 0);

// Why `text` in `font` is not whole in a box of `room` (empty when it is): too wide on one line, or
// with `wrap` too wide for a word or too many lines.
std::string TextCut(HFONT font, const std::u16string& text, SIZE room, bool wrap);

// The font a control draws with (WM_GETFONT).
HFONT FontOf(HWND control);

}  // namespace laidout
