#include "controls/newsliderctrl.h"

#include <algorithm>
#include <utility>

// clang-format off
BEGIN_MESSAGE_MAP(CNewSliderCtrl, CSliderCtrl)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()
// clang-format on

CNewSliderCtrl::~CNewSliderCtrl()
{
    FreeChannelParts();
}

void CNewSliderCtrl::SetThumbBitmap(UINT bitmap, int frameWidth, int frameHeight)
{
    if (m_thumb.GetSafeHwnd() != nullptr || bitmap == 0 || GetSafeHwnd() == nullptr)
        return;
    // A missing bitmap or a frame that does not fit it leaves the slider as it was, so that a later call
    // with a usable strip can still skin it.
    auto image = std::make_unique<CNewSliderItem>(bitmap, frameWidth, frameHeight);
    if (image->GetFrameCount() < 1)
        return;
    if (!m_thumb.CreateThumbWindow(WS_CHILD | WS_VISIBLE, this, 0))
        return;
    m_thumb.SetImage(std::move(image));
    m_thumb.SetForwardMouse(TRUE);
}

void CNewSliderCtrl::SetChannelBitmaps(UINT afterThumb, UINT beforeThumb)
{
    FreeChannelParts();
    auto after = std::make_unique<CNewSliderItem>(afterThumb, 0, 0);
    auto before = std::make_unique<CNewSliderItem>(beforeThumb, 0, 0);
    // Half a track cannot be drawn: the slider stays unskinned and keeps its size.
    if (!after->HasBitmap() || !before->HasBitmap())
        return;
    m_pPartAfter = std::move(after);
    m_pPartBefore = std::move(before);
    if (GetSafeHwnd() != nullptr)
        SetWindowPos(&CWnd::wndTop, 0, 0, m_pPartBefore->GetBitmapWidth(), m_pPartBefore->GetBitmapHeight(),
                     SWP_NOMOVE);
}

void CNewSliderCtrl::FreeChannelParts()
{
    m_pPartBefore.reset();
    m_pPartAfter.reset();
}

void CNewSliderCtrl::GetThumbWindowRect(CRect* out)
{
    if (out == nullptr)
        return;
    out->SetRectEmpty();
    if (GetSafeHwnd() == nullptr)
        return;
    *out = ThumbWindowRectAt(GetPos());
}

CRect CNewSliderCtrl::ThumbWindowRectAt(int pos)
{
    if (GetSafeHwnd() == nullptr)
        return CRect();
    CRect frame;
    if (m_thumb.GetSafeHwnd() != nullptr)
        m_thumb.GetClientRect(&frame);
    const int w = frame.Width();
    const int h = frame.Height();
    const bool vertical = IsVertical();
    // The native thumb at `pos`: the one at the current position, moved along the channel as the trackbar
    // moves it, its travel being the channel less the thumb, rounded to the nearest pixel.
    CRect native;
    GetThumbRect(&native);
    CRect channel;
    GetChannelRect(&channel);
    const int min = GetRangeMin();
    const int max = GetRangeMax();
    if (max > min) {
        const long long span = static_cast<long long>(max) - min;
        const int thumbLength = vertical ? native.Height() : native.Width();
        const int travel = std::max(0, (vertical ? channel.Height() : channel.Width()) - thumbLength);
        const long long along = static_cast<long long>(std::clamp(pos, min, max) - min) * travel;
        const int start =
            (vertical ? channel.top : channel.left) + static_cast<int>((2 * along + span) / (2 * span));
        if (vertical)
            native.MoveToY(start);
        else
            native.MoveToX(start);
    }
    // Halves cut toward zero, as integer division does, so a thumb wider than the native one sits
    // half a pixel further left or up.
    int left = 0;
    int top = 0;
    if (vertical) {
        left = m_nThumbOffset + native.left + (native.Width() - w) / 2;
        top = native.top + (native.Height() - h) / 2;
    } else {
        left = native.left + (native.Width() - w) / 2;
        top = m_nThumbOffset + native.top + (native.Height() - h) / 2;
    }
    // A thumb picture longer than the native thumb would stick out of the trackbar at the ends of its
    // travel and lose its edge there: it stops at the trackbar's ends instead.
    CRect client;
    GetClientRect(&client);
    if (vertical)
        top = std::max(0, std::min(top, client.Height() - h));
    else
        left = std::max(0, std::min(left, client.Width() - w));
    return CRect(left, top, left + w, top + h);
}

void CNewSliderCtrl::DrawChannel(CDC* dc, BOOL paint)
{
    if (dc == nullptr || m_thumb.GetSafeHwnd() == nullptr || m_pPartBefore == nullptr ||
        m_pPartAfter == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();
    CRect t;
    GetThumbWindowRect(&t);
    // Each part is copied from the same place of its bitmap as it takes on the screen, so the border
    // between the two looks moves with the thumb. An extent of 0 draws the whole bitmap: with the thumb
    // at the very start the before part is drawn whole and then covered by the after part.
    if (IsVertical()) {
        const int split = paint ? t.bottom : t.top;
        m_pPartBefore->DrawPart(dc, 0, 0, width, split, 0, 0);
        m_pPartAfter->DrawPart(dc, 0, t.bottom, width, height - t.bottom, 0, t.bottom);
    } else {
        const int split = paint ? t.right : t.left;
        m_pPartBefore->DrawPart(dc, 0, 0, split, height, 0, 0);
        m_pPartAfter->DrawPart(dc, t.right, 0, width - t.right, height, t.right, 0);
    }
    if (paint)
        m_thumb.MoveWindow(&t, TRUE);
}

void CNewSliderCtrl::OnPaint()
{
    CPaintDC dc(this);
    DrawChannel(&dc, TRUE);
}

BOOL CNewSliderCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CNewSliderCtrl::OnMouseMove(UINT, CPoint)
{
    {
        CClientDC dc(this);
        DrawChannel(&dc, FALSE);
    }
    // The trackbar drags its thumb here; a new position repaints it, and the paint moves the thumb window.
    Default();
}

void CNewSliderCtrl::OnLButtonUp(UINT, CPoint)
{
    Default();
    // The trackbar held the mouse since the press on the thumb window, so the release never reached the
    // thumb: let it show its released frame all the same.
    if (m_thumb.GetSafeHwnd() != nullptr)
        m_thumb.ShowReleased();
}
