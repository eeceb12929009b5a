// "msctls_progress32": a plain bar; the load dialog drives it from code only.
#include <QPainter>

#include "ctl/ctl_internal.h"
#include "gdi/dc_surface.h"

namespace zephal::ctl {
namespace {
using namespace detail;

struct ProgressState {
    int min = 0;
    int max = 100;
    int pos = 0;
    int step = 10;
};

StateTable<ProgressState> g_bars;

int Clamp(const ProgressState& st, int v)
{
    return v < st.min ? st.min : (v > st.max ? st.max : v);
}

LRESULT SetPos(HWND hwnd, ProgressState& st, int pos)
{
    const int old = st.pos;
    st.pos = Clamp(st, pos);
    if (st.pos != old) {
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    return old;
}

LRESULT SetRange(HWND hwnd, ProgressState& st, int min, int max)
{
    const LRESULT old = MAKELONG(static_cast<WORD>(st.min), static_cast<WORD>(st.max));
    st.min = min;
    st.max = max < min ? min : max;
    st.pos = Clamp(st, st.pos);
    InvalidateRect(hwnd, nullptr, FALSE);
    return old;
}

void Paint(HWND hwnd, const ProgressState& st)
{
    PaintScope paint(hwnd);
    HDC hdc = paint.hdc();
    if (!hdc) {
        return;
    }
    const RECT rc = paint.Client();
    QPainter* p = zephal::gdi::PainterOf(hdc);
    if (p) {
        p->save();
        const QRect r = ToQRect(rc);
        p->fillRect(r, ToQColor(0x00E6E6E6));
        const long long span = static_cast<long long>(st.max) - st.min;
        const int inner = r.width() - 2;
        const int filled =
            span > 0 ? static_cast<int>((st.pos - st.min) * static_cast<long long>(inner) / span) : 0;
        p->fillRect(QRect(r.left() + 1, r.top() + 1, filled, r.height() - 2), ToQColor(0x0025B006));
        p->setPen(ToQColor(0x00BCBCBC));
        p->drawRect(r.adjusted(0, 0, -1, -1));
        p->restore();
    }
}

}  // namespace

LRESULT CALLBACK ProgressWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<ProgressState> st = g_bars.ForMessage(hwnd, msg);
    if (!st) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
        case WM_ERASEBKGND:
            return TRUE;
        case WM_PAINT:
            Paint(hwnd, *st);
            return 0;
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case PBM_SETRANGE:
            return SetRange(hwnd, *st, static_cast<SHORT>(LOWORD(lParam)),
                            static_cast<SHORT>(HIWORD(lParam)));
        case PBM_SETRANGE32:
            return SetRange(hwnd, *st, static_cast<int>(wParam), static_cast<int>(lParam));
        case PBM_GETRANGE:
            return wParam ? st->min : st->max;
        case PBM_SETPOS:
            return SetPos(hwnd, *st, static_cast<int>(wParam));
        case PBM_DELTAPOS:
            return SetPos(hwnd, *st, st->pos + static_cast<int>(wParam));
        case PBM_GETPOS:
            return st->pos;
        case PBM_SETSTEP: {
            const int old = st->step;
            st->step = static_cast<int>(wParam);
            return old;
        }
        case PBM_STEPIT: {
            // Stepping past the end wraps to the start, as the bar of the desktop does.
            int next = st->pos + st->step;
            if (next > st->max)
                next = st->min + (next - st->max);
            return SetPos(hwnd, *st, next);
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace zephal::ctl
