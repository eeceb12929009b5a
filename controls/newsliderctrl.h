// The skinned trackbar: the native trackbar keeps its value, range, dragging, keys and scroll
// notifications, while the track is drawn from two bitmaps (one before the thumb, one after it) and the
// thumb is a bitmap window centred on the native thumb. The native trackbar never paints itself.
//
// Owners skin a slider once, in this order: SetThumbOffset, SetThumbBitmap, SetChannelBitmaps, then
// place it. Until both track parts and the thumb window exist the slider paints nothing at all.
#pragma once

#include <memory>

#include "controls/newslideritem.h"
#include "controls/newsliderwnd.h"
#include "layer.h"

class CNewSliderCtrl : public CSliderCtrl {
public:
    CNewSliderCtrl() = default;
    ~CNewSliderCtrl() override;

    // Pixels by which the thumb window is moved across the track from the native thumb's centre
    // (down for a horizontal slider, right for a vertical one); takes effect at the next paint.
    void SetThumbOffset(int offset) { m_nThumbOffset = offset; }
    int GetThumbOffset() const { return m_nThumbOffset; }
    // Creates the thumb window once; later calls, bitmap 0 and a strip without a usable frame change
    // nothing.
    void SetThumbBitmap(UINT bitmap, int frameWidth, int frameHeight);
    // The track drawn after and before the thumb; the slider takes the size of `beforeThumb`.
    void SetChannelBitmaps(UINT afterThumb, UINT beforeThumb);
    void FreeChannelParts();
    // The thumb window's place in the slider's client coordinates.
    void GetThumbWindowRect(CRect* out);
    // Where the thumb window stands with the slider at `pos` (clamped to the range), in the slider's client
    // coordinates, its position left as it is: what a scale beside the slider lines its marks up with.
    CRect ThumbWindowRectAt(int pos);
    // paint FALSE: the quick redraw during a drag, split at the thumb's leading edge.
    void DrawChannel(CDC* dc, BOOL paint);
    // The thumb window (no window before the first usable SetThumbBitmap).
    const CNewSliderWnd& GetThumbWindow() const { return m_thumb; }
    CNewSliderWnd& GetThumbWindow() { return m_thumb; }
    const CNewSliderItem* GetPartBefore() const { return m_pPartBefore.get(); }
    const CNewSliderItem* GetPartAfter() const { return m_pPartAfter.get(); }

    DECLARE_MESSAGE_MAP()

    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

    CNewSliderWnd m_thumb;
    std::unique_ptr<CNewSliderItem> m_pPartBefore;  // start of the track (left or top) up to the thumb
    std::unique_ptr<CNewSliderItem> m_pPartAfter;   // from the thumb to the end of the track
    int m_nThumbOffset = 0;

private:
    BOOL IsVertical() const { return (GetStyle() & TBS_VERT) != 0; }
};
