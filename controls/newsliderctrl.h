// The skinned trackbar: the native trackbar keeps its value, range, dragging, keys and scroll
// notifications, while the track is drawn from two bitmaps (one before the thumb, one after it) and the
// thumb is a bitmap window centred on the native thumb. Painting, the thumb window and the track
// bitmaps are added to this file and its source; for now the slider paints as the native trackbar.
#pragma once

#include "controls/newsliderwnd.h"
#include "layer.h"

class CNewSliderItem;

class CNewSliderCtrl : public CSliderCtrl {
public:
    CNewSliderCtrl() = default;
    ~CNewSliderCtrl() override;

    // Pixels by which the thumb window is moved across the track from the native thumb's centre
    // (down for a horizontal slider, right for a vertical one); takes effect at the next paint.
    void SetThumbOffset(int offset) { m_nThumbOffset = offset; }
    int GetThumbOffset() const { return m_nThumbOffset; }
    // Creates the thumb window once; later calls and bitmap 0 change nothing.
    void SetThumbBitmap(UINT bitmap, int frameWidth, int frameHeight);
    // The track drawn after and before the thumb; the slider takes the size of `beforeThumb`.
    void SetChannelBitmaps(UINT afterThumb, UINT beforeThumb);
    void FreeChannelParts();
    // The thumb window's place in the slider's client coordinates.
    void GetThumbWindowRect(CRect* out);
    // paint FALSE: the quick redraw during a drag, split at the thumb's leading edge.
    void DrawChannel(CDC* dc, BOOL paint);

    DECLARE_MESSAGE_MAP()

    CNewSliderWnd m_thumb;
    CNewSliderItem* m_pPartBefore = nullptr;  // start of the track (left or top) up to the thumb
    CNewSliderItem* m_pPartAfter = nullptr;   // from the thumb to the end of the track
    int m_nThumbOffset = 0;
    BOOL m_bOwnParts = FALSE;
};
