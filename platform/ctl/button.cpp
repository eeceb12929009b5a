// "Button": push buttons and the owner-drawn buttons the whole console is skinned with.
//
// The press takes the focus first, so that an edit that loses it commits (EN_KILLFOCUS) before the
// click acts. State changes only invalidate: the paint that shows a toggle's new state comes after the
// owner's BN_CLICKED handler has changed the model it draws from.
#include <QPainter>

#include "ctl/ctl_internal.h"
#include "gdi/dc_surface.h"

namespace zephal::ctl {
namespace {
using namespace detail;

struct ButtonState {
    HFONT font = nullptr;
    bool pushed = false;  // BST_PUSHED: drawn pressed (ODS_SELECTED)
    int check = BST_UNCHECKED;
    bool tracking = false;     // left button held after a press on the button (captured)
    bool doubleClick = false;  // the held press was the second click of a double click
    bool spaceDown = false;    // Space held on the focused button
    // What changed since the last paint, for the owner's itemAction.
    UINT pendingAction = 0;
};

StateTable<ButtonState> g_buttons;

UINT TypeOf(HWND hwnd)
{
    return StyleOf(hwnd) & BS_TYPEMASK;
}
bool IsOwnerDraw(HWND hwnd)
{
    return TypeOf(hwnd) == BS_OWNERDRAW;
}
bool ReportsDoubleClicks(HWND hwnd)
{
    const UINT type = TypeOf(hwnd);
    return type == BS_OWNERDRAW || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ||
           (StyleOf(hwnd) & BS_NOTIFY);
}

void Changed(HWND hwnd, ButtonState& st, UINT action)
{
    st.pendingAction |= action;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void SetPushed(HWND hwnd, ButtonState& st, bool pushed)
{
    if (st.pushed != pushed) {
        st.pushed = pushed;
        Changed(hwnd, st, ODA_SELECT);
    }
}

void PaintPlain(HWND hwnd, HDC hdc, const RECT& rc, const ButtonState& st, HBRUSH brush)
{
    const bool disabled = !IsWindowEnabled(hwnd);
    HBRUSH face = CreateSolidBrush(st.pushed ? 0x00D8D8D8 : 0x00E1E1E1);
    FillRect(hdc, &rc, face);
    DeleteObject(reinterpret_cast<HGDIOBJ>(face));
    const bool isDefault = TypeOf(hwnd) == BS_DEFPUSHBUTTON;
    HBRUSH frame = CreateSolidBrush(isDefault || GetFocus() == hwnd ? kHighlightColor : 0x00ADADAD);
    FrameRect(hdc, &rc, frame);
    DeleteObject(reinterpret_cast<HGDIOBJ>(frame));
    QPainter* p = zephal::gdi::PainterOf(hdc);
    if (!p) {
        return;
    }
    p->save();
    p->setFont(zephal::gdi::QFontOf(hdc));
    p->setPen(ToQColor(disabled ? kGrayTextColor : kTextColor));
    QRect r = ToQRect(rc);
    if (st.pushed) {
        r.translate(1, 1);
    }
    p->drawText(r, Qt::AlignCenter | Qt::TextSingleLine, ToQString(WindowText(hwnd)));
    p->restore();
    (void)brush;
}

void Paint(HWND hwnd, ButtonState& st)
{
    PaintScope paint(hwnd);
    HDC hdc = paint.hdc();
    if (!hdc) {
        return;
    }
    // The owner's captions rely on this order: the button's font is in the DC when the parent
    // answers WM_CTLCOLORBTN (and sets its bk mode there), and WM_DRAWITEM gets that same DC.
    SelectObject(hdc, reinterpret_cast<HGDIOBJ>(EffectiveFont(st.font)));
    HBRUSH brush = QueryCtlColor(hwnd, GetParent(hwnd), WM_CTLCOLORBTN, hdc, kFaceColor);
    const RECT rc = paint.Client();
    const UINT action =
        st.pendingAction == ODA_SELECT || st.pendingAction == ODA_FOCUS ? st.pendingAction : ODA_DRAWENTIRE;
    st.pendingAction = 0;
    if (IsOwnerDraw(hwnd)) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        dis.itemID = 0;
        dis.itemAction = action;
        dis.itemState = (st.pushed ? ODS_SELECTED : 0) | (GetFocus() == hwnd ? ODS_FOCUS : 0) |
                        (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED) |
                        (st.check == BST_CHECKED ? ODS_CHECKED : 0);
        dis.hwndItem = hwnd;
        dis.hDC = hdc;
        dis.rcItem = rc;
        HWND parent = GetParent(hwnd);
        if (parent) {
            SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        }
    } else {
        PaintPlain(hwnd, hdc, rc, st, brush);
    }
}

// Ends a mouse or Space press; `click` sends BN_CLICKED after the state is back to normal.
void EndPress(HWND hwnd, const std::shared_ptr<ButtonState>& st, bool click)
{
    const bool wasDouble = st->doubleClick;
    st->tracking = false;
    st->doubleClick = false;
    st->spaceDown = false;
    SetPushed(hwnd, *st, false);
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    if (click && !wasDouble) {
        NotifyParent(hwnd, BN_CLICKED);
    }
}

void BeginPress(HWND hwnd, const std::shared_ptr<ButtonState>& st, bool doubleClick)
{
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
        if (!g_buttons.Find(hwnd)) {
            return;
        }
    }
    st->tracking = true;
    st->doubleClick = doubleClick;
    SetCapture(hwnd);
    SetPushed(hwnd, *st, true);
    if (doubleClick) {
        NotifyParent(hwnd, BN_DOUBLECLICKED);
    }
}

}  // namespace

LRESULT CALLBACK ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<ButtonState> st = g_buttons.ForMessage(hwnd, msg);
    if (!st) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
        case WM_GETDLGCODE: {
            const UINT type = TypeOf(hwnd);
            if (type == BS_DEFPUSHBUTTON)
                return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (type == BS_PUSHBUTTON)
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
                return DLGC_BUTTON | DLGC_RADIOBUTTON;
            return DLGC_BUTTON;
        }
        case WM_SETTEXT: {
            const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
            Changed(hwnd, *st, ODA_DRAWENTIRE);
            return r;
        }
        case WM_SETFONT:
            st->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam))
                Changed(hwnd, *st, ODA_DRAWENTIRE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(st->font);
        case WM_ENABLE:
            Changed(hwnd, *st, ODA_DRAWENTIRE);
            return 0;
        case WM_ERASEBKGND:
            return TRUE;  // owner-drawn buttons draw every pixel themselves
        case WM_PAINT:
            Paint(hwnd, *st);
            return 0;
        case WM_SETFOCUS:
            Changed(hwnd, *st, ODA_FOCUS);
            if (StyleOf(hwnd) & BS_NOTIFY)
                NotifyParent(hwnd, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            Changed(hwnd, *st, ODA_FOCUS);
            if (st->spaceDown) {
                EndPress(hwnd, st, false);
            }
            if (StyleOf(hwnd) & BS_NOTIFY)
                NotifyParent(hwnd, BN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
            BeginPress(hwnd, st, false);
            return 0;
        case WM_LBUTTONDBLCLK:
            // Owner-drawn buttons report the second click of a double click as BN_DOUBLECLICKED only
            // (a channel button renames on it without a second toggle); plain push buttons click again.
            BeginPress(hwnd, st, ReportsDoubleClicks(hwnd));
            return 0;
        case WM_MOUSEMOVE:
            if (st->tracking) {
                RECT rc{};
                GetClientRect(hwnd, &rc);
                const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                SetPushed(hwnd, *st, PtInRect(&rc, pt) != 0);
            }
            return 0;
        case WM_LBUTTONUP:
            if (st->tracking) {
                RECT rc{};
                GetClientRect(hwnd, &rc);
                const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                EndPress(hwnd, st, PtInRect(&rc, pt) != 0);
            }
            return 0;
        case WM_CAPTURECHANGED:
            if (st->tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
                st->tracking = false;
                st->doubleClick = false;
                SetPushed(hwnd, *st, false);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && !st->tracking) {
                if (!st->spaceDown) {
                    st->spaceDown = true;
                    SetPushed(hwnd, *st, true);
                }
                return 0;
            }
            break;
        case WM_KEYUP:
            if (wParam == VK_SPACE && st->spaceDown) {
                EndPress(hwnd, st, true);
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == u' ')
                return 0;
            break;
        case BM_GETSTATE:
            return (st->pushed ? BST_PUSHED : 0) | st->check | (GetFocus() == hwnd ? BST_FOCUS : 0);
        case BM_SETSTATE:
            SetPushed(hwnd, *st, wParam != 0);
            return 0;
        case BM_GETCHECK:
            return st->check;
        case BM_SETCHECK:
            if (st->check != static_cast<int>(wParam)) {
                st->check = static_cast<int>(wParam);
                Changed(hwnd, *st, ODA_DRAWENTIRE);
            }
            return 0;
        case BM_CLICK:
            NotifyParent(hwnd, BN_CLICKED);
            return 0;
        case BM_SETSTYLE: {
            LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
            style =
                (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | (static_cast<LONG_PTR>(wParam) & BS_TYPEMASK);
            SetWindowLongPtrW(hwnd, GWL_STYLE, style);
            if (LOWORD(lParam))
                Changed(hwnd, *st, ODA_DRAWENTIRE);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace zephal::ctl
