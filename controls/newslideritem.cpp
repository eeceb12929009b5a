#include "controls/newslideritem.h"

CNewSliderItem::CNewSliderItem(UINT bitmapId, int frameWidth, int frameHeight)
{
    if (bitmapId == 0 || !m_bitmap.LoadBitmap(bitmapId))
        return;
    if (m_bitmap.GetBitmap(&m_bmInfo) == 0 || m_bmInfo.bmWidth <= 0 || m_bmInfo.bmHeight <= 0) {
        m_bmInfo = BITMAP{};
        m_bitmap.DeleteObject();
        return;
    }
    if (!m_dc.CreateCompatibleDC(nullptr)) {
        m_bitmap.DeleteObject();
        m_bmInfo = BITMAP{};
        return;
    }
    m_hOldBitmap = m_dc.SelectObject(m_bitmap.m_hObject);

    const int width = m_bmInfo.bmWidth;
    const int height = m_bmInfo.bmHeight;
    m_nFrameWidth = frameWidth == 0 ? width : frameWidth;
    m_nFrameHeight = frameHeight == 0 ? height : frameHeight;
    m_bVertical = width <= height;
    // A frame that does not fit the bitmap gives no frame at all; the strip then stays unused.
    if (m_nFrameWidth <= 0 || m_nFrameHeight <= 0 || m_nFrameWidth > width || m_nFrameHeight > height) {
        m_nFrames = 0;
        return;
    }
    m_nFrames = m_bVertical ? height / m_nFrameHeight : width / m_nFrameWidth;
}

CNewSliderItem::~CNewSliderItem()
{
    if (m_dc.GetSafeHdc() != nullptr) {
        if (m_hOldBitmap != nullptr)
            m_dc.SelectObject(m_hOldBitmap);
        m_dc.DeleteDC();
    }
    m_bitmap.DeleteObject();
}

BOOL CNewSliderItem::GetFrameRect(RECT* out, int index, BOOL atZero, POINT* at) const
{
    if (out == nullptr || index < 0 || index >= m_nFrames)
        return FALSE;
    CRect r(0, 0, m_nFrameWidth, m_nFrameHeight);
    if (m_bVertical)
        r.OffsetRect(0, index * m_nFrameHeight);
    else
        r.OffsetRect(index * m_nFrameWidth, 0);
    if (!atZero)
        r.OffsetRect(at != nullptr ? *at : m_ptOrigin);
    *out = r;
    return TRUE;
}

BOOL CNewSliderItem::DrawFrame(CDC* dc, int index, BOOL useFramePosition, POINT* at)
{
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || index < 0 || index >= m_nFrames)
        return FALSE;
    RECT src{};
    GetFrameRect(&src, index, TRUE, nullptr);
    CPoint to = at != nullptr ? CPoint(*at) : CPoint(m_ptOrigin);
    if (useFramePosition)
        to.Offset(src.left, src.top);
    return dc->BitBlt(to.x, to.y, m_nFrameWidth, m_nFrameHeight, &m_dc, src.left, src.top, SRCCOPY);
}

BOOL CNewSliderItem::DrawPart(CDC* dc, int x, int y, int width, int height, int srcX, int srcY)
{
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || !HasBitmap() || width < 0 || height < 0)
        return FALSE;
    if (width == 0)
        width = m_bmInfo.bmWidth;
    if (height == 0)
        height = m_bmInfo.bmHeight;
    return dc->BitBlt(x, y, width, height, &m_dc, srcX, srcY, SRCCOPY);
}
