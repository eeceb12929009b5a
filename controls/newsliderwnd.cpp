#include "controls/newsliderwnd.h"

#include <utility>

// clang-format off
BEGIN_MESSAGE_MAP(CNewSliderWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()
// clang-format on

CNewSliderWnd::~CNewSliderWnd() = default;

BOOL CNewSliderWnd::CreateThumbWindow(DWORD style, CWnd* parent, UINT id)
{
    if (parent == nullptr || parent->GetSafeHwnd() == nullptr)
        return FALSE;
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
    return CreateEx(0, cls, u"", style, CRect(0, 0, 0, 0), parent, id);
}

void CNewSliderWnd::SetImage(UINT bitmapId, int frameWidth, int frameHeight)
{
    if (GetSafeHwnd() == nullptr)
        return;
    SetImage(std::make_unique<CNewSliderItem>(bitmapId, frameWidth, frameHeight));
}

void CNewSliderWnd::SetImage(std::unique_ptr<CNewSliderItem> image)
{
    if (GetSafeHwnd() == nullptr || image == nullptr)
        return;
    m_pImage = std::move(image);
    m_nFrame = 0;
    m_pressed = false;
    // A strip without frames leaves an empty window: there is nothing it could show.
    const bool usable = m_pImage->GetFrameCount() > 0;
    MoveWindow(0, 0, usable ? m_pImage->GetFrameWidth() : 0, usable ? m_pImage->GetFrameHeight() : 0, TRUE);
}

void CNewSliderWnd::ShowReleased()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    m_nFrame = m_pImage != nullptr && m_pImage->GetFrameCount() > 1 ? 1 : 0;
    Invalidate(TRUE);
}

BOOL CNewSliderWnd::OnEraseBkgnd(CDC* pDC)
{
    // The window has no paint of its own: its frame is drawn whenever the background is erased, and
    // every invalidation here asks for erasing.
    if (m_pImage != nullptr)
        m_pImage->DrawFrame(pDC, m_nFrame, FALSE, nullptr);
    return TRUE;
}

void CNewSliderWnd::ForwardToParent(UINT message, UINT flags, CPoint point)
{
    CWnd* parent = GetParent();
    if (parent == nullptr || parent->GetSafeHwnd() == nullptr)
        return;
    ClientToScreen(&point);
    parent->ScreenToClient(&point);
    parent->SendMessage(message, flags, MAKELPARAM(point.x, point.y));
}

void CNewSliderWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bForwardMouse)
        ForwardToParent(WM_MOUSEMOVE, nFlags, point);
}

void CNewSliderWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_pressed = true;
    m_nFrame = m_pImage != nullptr && m_pImage->GetFrameCount() > 2 ? 2 : 0;
    Invalidate(TRUE);
    if (m_bForwardMouse)
        ForwardToParent(WM_LBUTTONDOWN, nFlags, point);
    Default();
}

void CNewSliderWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_pressed = false;
    m_nFrame = m_pImage != nullptr && m_pImage->GetFrameCount() > 1 ? 1 : 0;
    Invalidate(TRUE);
    if (m_bForwardMouse)
        ForwardToParent(WM_LBUTTONUP, nFlags, point);
    Default();
}
