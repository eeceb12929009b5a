// A bitmap resource seen as a strip of equal frames, held selected in a memory DC so that drawing a
// frame or a part of it is one block copy. Loading the bitmap and the drawing are added to this file and
// its source; for now an item has no frames and draws nothing.
#pragma once

#include "layer.h"

class CNewSliderItem {
public:
    // A frame width or height of 0 means the bitmap's full width or height.
    CNewSliderItem(UINT bitmapId, int frameWidth, int frameHeight);
    ~CNewSliderItem();
    CNewSliderItem(const CNewSliderItem&) = delete;
    CNewSliderItem& operator=(const CNewSliderItem&) = delete;

    int GetFrameCount() const { return m_nFrames; }
    int GetFrameWidth() const { return m_nFrameWidth; }
    int GetFrameHeight() const { return m_nFrameHeight; }
    int GetBitmapWidth() const { return m_bmInfo.bmWidth; }
    int GetBitmapHeight() const { return m_bmInfo.bmHeight; }

    // The source rectangle of frame `index`, moved to (0, 0) when atZero, else to `at` or the origin.
    BOOL GetFrameRect(RECT* out, int index, BOOL atZero, POINT* at) const;
    BOOL DrawFrame(CDC* dc, int index, BOOL useFramePosition, POINT* at);
    // A width or height of 0 means the bitmap's full width or height.
    BOOL DrawPart(CDC* dc, int x, int y, int width, int height, int srcX, int srcY);

private:
    int m_nFrames = 0;
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;
    BOOL m_bVertical = FALSE;  // frames stacked top to bottom
    POINT m_ptOrigin{0, 0};    // where frames go when no position is given
    BITMAP m_bmInfo{};
    CBitmap m_bitmap;
    CDC m_dc;
};
