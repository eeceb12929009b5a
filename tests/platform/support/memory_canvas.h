// A memory DC with its own bitmap, cleared to white, for the drawing tests to paint on and read back.
#pragma once

#include "gdi/gdi.h"

namespace zephal::test {

struct MemoryCanvas {
    MemoryCanvas(int w, int h) : width(w), height(h)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        old = SelectObject(dc, bitmap);
        Fill(0, 0, w, h, RGB(255, 255, 255));
    }
    ~MemoryCanvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    // Fills left, top, right, bottom (right and bottom excluded) with a solid colour.
    void Fill(int l, int t, int r, int b, COLORREF c) const
    {
        HBRUSH brush = CreateSolidBrush(c);
        const RECT rc{l, t, r, b};
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
    }

    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

}  // namespace zephal::test
