// The thumb of the bitmap slider: a small child window of the trackbar showing one frame of its strip
// (0 normal until the first press, 2 pressed, 1 released) and handing its mouse input on to the trackbar
// at the same screen point, so that a press on it starts the trackbar's own drag.
#pragma once

#include <memory>

#include "controls/newslideritem.h"
#include "layer.h"

class CNewSliderWnd : public CWnd {
public:
    CNewSliderWnd() = default;
    ~CNewSliderWnd() override;

    BOOL CreateThumbWindow(DWORD style, CWnd* parent, UINT id);
    // Replaces the strip (the window must exist), moves the window to (0, 0) of its parent and sizes it
    // to one frame.
    void SetImage(UINT bitmapId, int frameWidth, int frameHeight);
    void SetImage(std::unique_ptr<CNewSliderItem> image);
    void SetForwardMouse(BOOL forward) { m_bForwardMouse = forward; }
    // The trackbar took the mouse from the press on this window and has let it go again: show the
    // released frame, as a release on the window itself would.
    void ShowReleased();
    int GetFrame() const { return m_nFrame; }
    const CNewSliderItem* GetImage() const { return m_pImage.get(); }

    DECLARE_MESSAGE_MAP()

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

    int m_nFrame = 0;  // 0 normal, 1 released, 2 pressed
    std::unique_ptr<CNewSliderItem> m_pImage;
    BOOL m_bForwardMouse = FALSE;

private:
    bool m_pressed = false;  // a press on the window has not been released yet
    // Sends a mouse message to the parent with the point moved from this window's client area into the
    // parent's.
    void ForwardToParent(UINT message, UINT flags, CPoint point);
};
