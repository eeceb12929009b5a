// The thumb of the bitmap slider: a small child window of the trackbar showing a frame of its strip
// (normal, released, pressed) and handing its mouse input on to the trackbar. Creating the window, the
// frames and the forwarding are added to this file and its source; for now it only keeps its state.
#pragma once

#include "layer.h"

class CNewSliderItem;

class CNewSliderWnd : public CWnd {
public:
    CNewSliderWnd() = default;
    ~CNewSliderWnd() override;

    BOOL CreateThumbWindow(DWORD style, CWnd* parent, UINT id);
    // Replaces the strip (the window must exist) and sizes the window to one frame.
    void SetImage(UINT bitmapId, int frameWidth, int frameHeight);
    void SetForwardMouse(BOOL forward) { m_bForwardMouse = forward; }

    DECLARE_MESSAGE_MAP()

    int m_nFrame = 0;  // 0 normal, 1 released, 2 pressed
    CNewSliderItem* m_pImage = nullptr;
    BOOL m_bOwnImage = FALSE;
    BOOL m_bForwardMouse = FALSE;
};
