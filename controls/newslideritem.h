// A bitmap resource seen as a strip of equal frames, held selected in a memory DC from construction on,
// so that drawing a frame or a part of the bitmap is one block copy.
//
// A strip that cannot be used (the resource is missing or empty, or the frame size does not fit the
// bitmap once) has no frames and no bitmap to copy from: every drawing call then answers FALSE and draws
// nothing, so a caller never divides by a frame size of 0 or copies from an empty DC.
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
    BOOL IsVertical() const { return m_bVertical; }
    // The bitmap loaded and not empty: DrawPart can copy from it.
    BOOL HasBitmap() const { return m_dc.GetSafeHdc() != nullptr; }

    // The source rectangle of frame `index`, moved to (0, 0) when atZero, else to `at` or the origin.
    BOOL GetFrameRect(RECT* out, int index, BOOL atZero, POINT* at) const;
    // Frame `index` at `at` (or the origin); with useFramePosition the frame's own place in the strip is
    // added, as when the whole strip is laid out on the target.
    BOOL DrawFrame(CDC* dc, int index, BOOL useFramePosition, POINT* at);
    // A width or height of 0 means the bitmap's full width or height; a negative extent draws nothing.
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
    HGDIOBJ m_hOldBitmap = nullptr;  // what the memory DC held before the strip was selected
};
