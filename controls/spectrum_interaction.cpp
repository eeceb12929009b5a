// The response display's mouse: hovering a band shows its values, a hovered band's centre point is
// dragged for its gain (and frequency in parametric mode), the selected band's width handles for its Q,
// and the "H"/"L" markers for the crossover frequencies. The display does not capture the mouse; while
// a drag lasts, a low-level mouse hook forwards the moves and the release that happen outside the plot.
#include "controls/spectrum.h"

namespace geo = spectrum_geometry;

namespace {

bool LeftButtonHeld()
{
    // The message's flags cannot tell: the hook's forwarded moves carry flags of their own.
    return (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
}

// The 10 x 14 box of a marker's letter at its text position.
CRect MarkerBox(CPoint pos)
{
    return CRect(pos.x, pos.y, pos.x + 10, pos.y + 14);
}

}  // namespace

void CSpectrum::OnLButtonDown(UINT, CPoint point)
{
    if (HasLayout()) {
        const int x = point.x;
        const int y = point.y;
        auto installHook = [this] {
            if (m_hookInstalled == 0) {
                m_hookInstalled = InstallDragMouseHook(m_hWnd, m_layout.plotLeft, m_layout.plotTop,
                                                       m_layout.plotRight, m_layout.plotBottom)
                                      ? 1
                                      : 0;
            }
        };
        // Only the band that hovering has already found can be grabbed.
        m_dragBand = m_bezier.HitTestBand(x, y, m_hoveredBand);
        if (m_dragBand < 0 && m_selectedBand >= 0) {
            m_widthDrag = m_bezier.HitTestBandWidth(x, y, m_selectedBand,
                                                    geo::WidthOffsetForQ(m_bandQ[m_selectedBand]));
            if (m_widthDrag != 0) {
                Invalidate(TRUE);
                installHook();
            }
        }
        if (m_dragBand >= 0) {
            m_selectedBand = m_dragBand;
            m_selectedFilter = -1;
            installHook();
        }
        m_dragFilter = HitTestFilterMarker(x, y);
        if (m_dragFilter >= 0)
            installHook();
    }
    Default();
}

void CSpectrum::OnMouseMove(UINT, CPoint point)
{
    if (!HasLayout()) {
        Default();
        return;
    }
    // A release the display never saw (another button's, or one the hook could not forward) still
    // ends the drag at the next move.
    if (IsDragging() && !LeftButtonHeld())
        EndDrag();

    const int x = point.x;
    const int y = point.y;
    const int L = m_layout.plotLeft;
    const int T = m_layout.plotTop;
    const int R = m_layout.plotRight;
    const int B = m_layout.plotBottom;

    if (m_dragBand >= 0 && m_dragBand < kBandCount) {
        const int b = m_dragBand;
        // Outside the plot the values of the last position inside stay.
        if (y >= T && y <= B)
            m_bandGain[b] = geo::YToGain(m_layout, y);
        if (m_peqMode == 1 && x >= L && x <= R)
            m_bandFreq[b] = FreqAtX(x);
        // The point goes where the kept values put it, as the paint will place it, so that hovering
        // finds the band there before that paint.
        CalcBandPoints(0, b);
        Invalidate(TRUE);
    }

    HoverBand(x, y);

    if (m_widthDrag != 0 && m_peqMode == 1 && m_selectedBand >= 0 && m_selectedBand < kBandCount) {
        const int cx = GetBandCentre(m_selectedBand).x;
        int r = 0;
        if (m_widthDrag == 1) {
            const int base = cx + 20;
            r = x >= base + 100 ? 99 : (x < base ? 0 : x - base);
        } else {
            const int base = cx - 38;
            r = x <= base - 100 ? 99 : (x > base ? 0 : base - x);
        }
        m_bandQ[m_selectedBand] = geo::QForWidthOffset(r);
        Invalidate(TRUE);
    }

    DragFilterMarker(x, y);
    Default();
}

void CSpectrum::OnLButtonUp(UINT, CPoint)
{
    EndDrag();
    Default();
}

void CSpectrum::OnRButtonUp(UINT, CPoint)
{
    if (IsDragging())
        EndDrag();
    Default();
}

void CSpectrum::OnDestroy()
{
    if (IsDragging() || m_hookInstalled != 0)
        EndDrag();
    CStatic::OnDestroy();
}

LRESULT CSpectrum::OnMButtonUp(WPARAM, LPARAM)
{
    if (IsDragging())
        EndDrag();
    return Default();
}

void CSpectrum::EndDrag()
{
    m_dragBand = -1;
    if (m_widthDrag != 0) {
        m_widthDrag = 0;
        Invalidate(TRUE);
    }
    m_dragFilter = -1;
    RemoveDragMouseHook(m_hWnd);
    m_hookInstalled = 0;
}

void CSpectrum::HoverBand(int x, int y)
{
    if (m_dragFilter >= 0)
        return;
    for (int b = 0; b < kBandCount; ++b) {
        if (m_bezier.HitTestBand(x, y, b) == b) {
            m_hoveredBand = b;
            m_hoveredFilter = -1;
            Invalidate(TRUE);
            return;
        }
    }
}

int CSpectrum::HitTestFilterMarker(int x, int y) const
{
    const POINT pt{x, y};
    if (MarkerBox(GetMarkerPos(0)).PtInRect(pt))
        return 0;
    if (MarkerBox(GetMarkerPos(1)).PtInRect(pt))
        return 1;
    return -1;
}

void CSpectrum::DragFilterMarker(int x, int y)
{
    if (m_dragBand >= 0)
        return;
    const POINT pt{x, y};
    if (m_dragFilter != 1 && MarkerBox(GetMarkerPos(0)).PtInRect(pt)) {
        m_hoveredFilter = 0;
        m_hoveredBand = -1;
        Invalidate(TRUE);
    }
    if (m_dragFilter != 0 && MarkerBox(GetMarkerPos(1)).PtInRect(pt)) {
        m_hoveredFilter = 1;
        m_hoveredBand = -1;
        Invalidate(TRUE);
    }

    const int L = m_layout.plotLeft;
    const int R = m_layout.plotRight;
    if (m_dragFilter == 0) {
        if (x > L)
            m_hpFreq = x <= R ? FreqAtX(x) : kMaxFreq;
        else
            m_hpFreq = kMinFreq;
        SelectFilter(0);
        Invalidate(TRUE);
    } else if (m_dragFilter == 1) {
        if (x < R)
            m_lpFreq = x >= L ? FreqAtX(x) : kMinFreq;
        else
            m_lpFreq = kMaxFreq;
        SelectFilter(1);
        Invalidate(TRUE);
    }
}

// ---- the drag hook ------------------------------------------------------------------------------

BOOL InstallDragMouseHook(HWND hwnd, int left, int top, int right, int bottom)
{
    // One hook per process: a new drag takes it over, whichever window held it.
    if (g_hDragHook != nullptr) {
        ::UnhookWindowsHookEx(g_hDragHook);
        g_hDragHook = nullptr;
        g_hDragHookWnd = nullptr;
    }
    HHOOK hook = ::SetWindowsHookExW(WH_MOUSE_LL, DragMouseHookProc, AfxGetInstanceHandle(), 0);
    if (hook == nullptr)
        return FALSE;
    g_hDragHook = hook;
    g_hDragHookWnd = hwnd;
    g_DragHookRect.SetRect(left, top, right, bottom);
    return TRUE;
}

LRESULT CALLBACK DragMouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    const bool forwarded =
        wParam == WM_MOUSEMOVE || wParam == WM_LBUTTONUP || wParam == WM_RBUTTONUP || wParam == WM_MBUTTONUP;
    if (code == HC_ACTION && forwarded && g_hDragHookWnd != nullptr && lParam != 0) {
        POINT pt = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam)->pt;
        // Inside the plot the display gets its own messages; only what happens outside is forwarded.
        if (::ScreenToClient(g_hDragHookWnd, &pt) && !g_DragHookRect.PtInRect(pt)) {
            ::PostMessageW(g_hDragHookWnd, static_cast<UINT>(wParam), 8,
                           MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL RemoveDragMouseHook(HWND hwnd)
{
    if (hwnd == nullptr || hwnd != g_hDragHookWnd || g_hDragHook == nullptr)
        return FALSE;
    const BOOL result = ::UnhookWindowsHookEx(g_hDragHook);
    g_hDragHook = nullptr;
    g_hDragHookWnd = nullptr;
    return result;
}
