// "msctls_trackbar32". Geometry in ctl/trackbar_geometry.h. The skinned slider paints over all of it
// and forwards presses on its own thumb window here (its wheel turns reach this control as its parent),
// so the drag, the keys, the wheel, the capture and the notifications are this control's. Only user input
// notifies; TBM_SETPOS and the range messages never do.
#include <QPainter>

#include "ctl/ctl_internal.h"
#include "ctl/trackbar_geometry.h"
#include "gdi/dc_surface.h"

namespace zephal::ctl {
namespace {
using namespace detail;

struct TrackbarState {
    int min = kTrackbarDefaultMin;
    int max = kTrackbarDefaultMax;
    int pos = 0;
    int requested = 0;  // the last position set from code, kept for a range that arrives later
    int line = 1;
    int page = kTrackbarDefaultPage;
    bool dragging = false;  // thumb held (captured)
    int grab = 0;           // offset of the press into the thumb, along the axis
    bool paging = false;    // button held after a press on the channel
    bool paged = false;     // that press moved the position (TB_ENDTRACK owed at release)
    UINT keyPending = 0;    // a key that sent a notification and owes TB_ENDTRACK at its key up
    int wheelRest = 0;      // wheel delta short of a whole notch, kept for the next turn the same way
};

StateTable<TrackbarState> g_trackbars;

bool Vertical(HWND hwnd)
{
    return (StyleOf(hwnd) & TBS_VERT) != 0;
}

TrackbarGeometry GeometryOf(HWND hwnd, const TrackbarState& st)
{
    RECT rc{};
    GetClientRect(hwnd, &rc);
    TrackbarGeometry g;
    g.vertical = Vertical(hwnd);
    g.width = rc.right - rc.left;
    g.height = rc.bottom - rc.top;
    g.min = st.min;
    g.max = st.max;
    return g;
}

int Clamp(const TrackbarState& st, int v)
{
    return v < st.min ? st.min : (v > st.max ? st.max : v);
}

// Moves the thumb; repaints when the position changed. Returns whether it did.
bool MoveTo(HWND hwnd, TrackbarState& st, int pos)
{
    pos = Clamp(st, pos);
    st.requested = pos;
    if (pos == st.pos) {
        return false;
    }
    st.pos = pos;
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

void Notify(HWND hwnd, UINT code, int pos)
{
    HWND parent = GetParent(hwnd);
    if (!parent) {
        return;
    }
    const WORD hi = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(pos) : 0;
    SendMessageW(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, hi),
                 reinterpret_cast<LPARAM>(hwnd));
}

int AlongOf(HWND hwnd, LPARAM lParam)
{
    return Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
}

void OnButtonDown(HWND hwnd, std::shared_ptr<TrackbarState> st, LPARAM lParam)
{
    // The focus first: an edit that loses it commits before the trackbar reports anything.
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
        if (!g_trackbars.Find(hwnd)) {
            return;
        }
    }
    const TrackbarGeometry g = GeometryOf(hwnd, *st);
    const RECT thumb = g.ThumbRect(st->pos);
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int along = AlongOf(hwnd, lParam);
    SetCapture(hwnd);
    if (PtInRect(&thumb, pt)) {
        st->dragging = true;
        st->grab = along - g.ThumbStart(st->pos);
        return;
    }
    // A press on the channel pages toward the press; with a page size of 0 nothing moves.
    st->paging = true;
    st->paged = false;
    if (st->page == 0) {
        return;
    }
    const bool before = along < g.ThumbStart(st->pos);
    MoveTo(hwnd, *st, before ? st->pos - st->page : st->pos + st->page);
    st->paged = true;
    Notify(hwnd, before ? TB_PAGEUP : TB_PAGEDOWN, 0);
}

void EndDrag(HWND hwnd, const std::shared_ptr<TrackbarState>& st, bool release)
{
    const bool wasDragging = st->dragging;
    const bool owedEnd = st->paging && st->paged;
    st->dragging = false;
    st->paging = false;
    st->paged = false;
    if (wasDragging) {
        Notify(hwnd, TB_THUMBPOSITION, st->pos);
        Notify(hwnd, TB_ENDTRACK, 0);
    } else if (owedEnd) {
        Notify(hwnd, TB_ENDTRACK, 0);
    }
    if (release && GetCapture() == hwnd) {
        ReleaseCapture();
    }
}

void OnKeyDown(HWND hwnd, TrackbarState& st, UINT vk)
{
    UINT code = 0;
    int to = st.pos;
    switch (vk) {
        case VK_LEFT:
        case VK_UP:
            code = TB_LINEUP;
            to = st.pos - st.line;
            break;
        case VK_RIGHT:
        case VK_DOWN:
            code = TB_LINEDOWN;
            to = st.pos + st.line;
            break;
        case VK_PRIOR:
            code = TB_PAGEUP;
            to = st.pos - st.page;
            break;
        case VK_NEXT:
            code = TB_PAGEDOWN;
            to = st.pos + st.page;
            break;
        case VK_HOME:
            code = TB_TOP;
            to = st.min;
            break;
        case VK_END:
            code = TB_BOTTOM;
            to = st.max;
            break;
        default:
            return;
    }
    MoveTo(hwnd, st, to);
    st.keyPending = vk;
    Notify(hwnd, code, 0);
}

// The wheel steps as the line keys do: each whole notch away from the user is a TB_LINEUP (toward the
// minimum), each toward the user a TB_LINEDOWN, and the turn ends the track as a released key does. A
// high-resolution wheel's partial deltas add up to notches; a turn the other way starts the count afresh.
void OnWheel(HWND hwnd, TrackbarState& st, int delta)
{
    if (delta == 0) {
        return;
    }
    if (st.wheelRest != 0 && (st.wheelRest > 0) != (delta > 0)) {
        st.wheelRest = 0;
    }
    st.wheelRest += delta;
    const int notches = st.wheelRest / WHEEL_DELTA;
    if (notches == 0) {
        return;
    }
    st.wheelRest -= notches * WHEEL_DELTA;
    const bool up = notches > 0;
    for (int i = 0; i < (up ? notches : -notches); ++i) {
        MoveTo(hwnd, st, up ? st.pos - st.line : st.pos + st.line);
        Notify(hwnd, up ? TB_LINEUP : TB_LINEDOWN, 0);
    }
    Notify(hwnd, TB_ENDTRACK, 0);
}

void Paint(HWND hwnd, TrackbarState& st)
{
    PaintScope paint(hwnd);
    HDC hdc = paint.hdc();
    if (!hdc) {
        return;
    }
    const RECT rc = paint.Client();
    HBRUSH brush = QueryCtlColor(hwnd, GetParent(hwnd), WM_CTLCOLORSTATIC, hdc, kFaceColor);
    FillWithBrush(hdc, rc, brush);
    const TrackbarGeometry g = GeometryOf(hwnd, st);
    QPainter* p = zephal::gdi::PainterOf(hdc);
    if (p) {
        p->save();
        const QRect channel = ToQRect(g.ChannelRect());
        p->fillRect(channel, ToQColor(0x00E7EAEA));
        p->setPen(ToQColor(kShadowColor));
        p->drawRect(channel.adjusted(0, 0, -1, -1));
        const QRect thumb = ToQRect(g.ThumbRect(st.pos));
        p->fillRect(thumb,
                    ToQColor(st.dragging ? 0x00CC7A00 : (GetFocus() == hwnd ? 0x00D77800 : 0x00E0E0E0)));
        p->setPen(ToQColor(kFrameColor));
        p->drawRect(thumb.adjusted(0, 0, -1, -1));
        p->restore();
    }
}

}  // namespace

LRESULT CALLBACK TrackbarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<TrackbarState> st = g_trackbars.ForMessage(hwnd, msg);
    if (!st) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_ERASEBKGND:
            return TRUE;
        case WM_PAINT:
            Paint(hwnd, *st);
            return 0;
        case WM_SIZE:
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Losing the focus does not end a drag: the owner's scroll handler moves the focus to an edit
            // while the thumb is held, and the drag goes on.
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnButtonDown(hwnd, st, lParam);
            return 0;
        case WM_MOUSEMOVE:
            if (st->dragging) {
                const TrackbarGeometry g = GeometryOf(hwnd, *st);
                const int pos = g.PosFromThumbStart(AlongOf(hwnd, lParam) - st->grab);
                if (MoveTo(hwnd, *st, pos)) {
                    Notify(hwnd, TB_THUMBTRACK, st->pos);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (st->dragging || st->paging) {
                EndDrag(hwnd, st, true);
            }
            return 0;
        case WM_CAPTURECHANGED:
            if ((st->dragging || st->paging) && reinterpret_cast<HWND>(lParam) != hwnd) {
                EndDrag(hwnd, st, false);
            }
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(hwnd, *st, static_cast<UINT>(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            // Not while the thumb is held or a channel press pages: the button's own track runs.
            if (!st->dragging && !st->paging) {
                OnWheel(hwnd, *st, GET_WHEEL_DELTA_WPARAM(wParam));
            }
            return 0;
        case WM_KEYUP:
            if (st->keyPending && st->keyPending == wParam) {
                st->keyPending = 0;
                Notify(hwnd, TB_ENDTRACK, 0);
            }
            return 0;
        case TBM_GETPOS:
            return st->pos;
        case TBM_GETRANGEMIN:
            return st->min;
        case TBM_GETRANGEMAX:
            return st->max;
        case TBM_SETPOS:
            MoveTo(hwnd, *st, static_cast<int>(lParam));
            st->requested = static_cast<int>(lParam);
            return 0;
        case TBM_SETRANGE:
        case TBM_SETRANGEMIN:
        case TBM_SETRANGEMAX: {
            if (msg == TBM_SETRANGE) {
                st->min = static_cast<SHORT>(LOWORD(lParam));
                st->max = static_cast<SHORT>(HIWORD(lParam));
            } else if (msg == TBM_SETRANGEMIN) {
                st->min = static_cast<int>(lParam);
            } else {
                st->max = static_cast<int>(lParam);
            }
            if (st->max < st->min) {
                st->max = st->min;
            }
            // A position set before its range arrives is applied now (clamped to the new range).
            st->pos = Clamp(*st, st->requested);
            if (wParam) {
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        }
        case TBM_SETLINESIZE: {
            const int old = st->line;
            st->line = static_cast<int>(lParam);
            return old;
        }
        case TBM_GETLINESIZE:
            return st->line;
        case TBM_SETPAGESIZE: {
            const int old = st->page;
            st->page = static_cast<int>(lParam);
            return old;
        }
        case TBM_GETPAGESIZE:
            return st->page;
        case TBM_GETTHUMBRECT:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = GeometryOf(hwnd, *st).ThumbRect(st->pos);
            return 0;
        case TBM_GETCHANNELRECT:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = GeometryOf(hwnd, *st).ChannelRect();
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace zephal::ctl
