// "Static": labels, captions, pictures. A static never takes the focus. Without SS_NOTIFY it is
// transparent to the mouse, so a press on a label reaches the dialog below (which drags the window by
// its client area); with SS_NOTIFY it reports clicks like a button.
#include <QPainter>

#include "ctl/ctl_internal.h"
#include "gdi/dc_surface.h"
#include "win/template_dpi.h"

namespace zephal::ctl {
namespace {
using namespace detail;

struct StaticState {
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
    bool transparent = false;
};

StateTable<StaticState> g_statics;

UINT TypeOf(HWND hwnd)
{
    return StyleOf(hwnd) & SS_TYPEMASK;
}

void PaintText(HWND hwnd, HDC hdc, const RECT& rc)
{
    const DWORD style = StyleOf(hwnd);
    const UINT type = style & SS_TYPEMASK;
    const std::u16string text = WindowText(hwnd);
    if (text.empty()) {
        return;
    }
    QPainter* p = zephal::gdi::PainterOf(hdc);
    if (!p) {
        return;
    }
    int flags = 0;
    if (type == SS_CENTER) {
        flags |= Qt::AlignHCenter;
    } else if (type == SS_RIGHT) {
        flags |= Qt::AlignRight;
    } else {
        flags |= Qt::AlignLeft;
    }
    if (style & SS_CENTERIMAGE) {
        flags |= Qt::AlignVCenter | Qt::TextSingleLine;
    } else {
        flags |= Qt::AlignTop;
        if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
            flags |= Qt::TextWordWrap;
        } else {
            flags |= Qt::TextSingleLine;
        }
    }
    if (!(style & SS_NOPREFIX)) {
        flags |= Qt::TextShowMnemonic;
    }
    // Dialog text marks its mnemonic with '&' as Qt does, and "&&" is a literal '&' in both.
    const QString qs = ToQString(text);
    p->save();
    p->setFont(zephal::gdi::QFontOf(hdc));
    const QRect r = ToQRect(rc);
    if (zephal::gdi::BkModeOf(hdc) == OPAQUE) {
        const QRect used = p->boundingRect(r, flags, qs).intersected(r);
        p->fillRect(used, ToQColor(zephal::gdi::BkColorOf(hdc)));
    }
    p->setPen(ToQColor(zephal::gdi::TextColorOf(hdc)));
    p->drawText(r, flags, qs);
    p->restore();
}

void Paint(HWND hwnd, StaticState& st)
{
    PaintScope paint(hwnd);
    HDC hdc = paint.hdc();
    if (!hdc) {
        return;
    }
    const RECT rc = paint.Client();
    const DWORD style = StyleOf(hwnd);
    const UINT type = style & SS_TYPEMASK;
    HWND parent = GetParent(hwnd);
    if (type == SS_OWNERDRAW) {
        SelectObject(hdc, reinterpret_cast<HGDIOBJ>(EffectiveFont(st.font)));
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_STATIC;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
        dis.hwndItem = hwnd;
        dis.hDC = hdc;
        dis.rcItem = rc;
        if (parent) {
            SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        }
    } else if (type == SS_BITMAP) {
        // A picture static without a picture paints nothing of its own: the parent's skin shows.
        st.transparent = true;
        if (st.bitmap) {
            BITMAP bm{};
            GetObjectW(reinterpret_cast<HGDIOBJ>(st.bitmap), sizeof bm, &bm);
            HDC mem = CreateCompatibleDC(hdc);
            HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(st.bitmap));
            int x = 0;
            int y = 0;
            if (style & SS_CENTERIMAGE) {
                x = (rc.right - bm.bmWidth) / 2;
                y = (rc.bottom - bm.bmHeight) / 2;
            }
            BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    } else if (type == SS_ICON) {
        HBRUSH brush = QueryCtlColor(hwnd, parent, WM_CTLCOLORSTATIC, hdc, kFaceColor);
        st.transparent = !FillWithBrush(hdc, rc, brush);
        if (st.icon) {
            // The system's icon size at the DPI the program's dialogs are built at (a dialog of a lower
            // tier than the screen's holds an icon of that tier).
            const int size = (32 * zephal::win::WindowDpi() + 48) / 96;
            DrawIconEx(hdc, 0, 0, st.icon, size, size, 0, nullptr, DI_NORMAL);
        }
    } else if (type == SS_BLACKRECT || type == SS_WHITERECT || type == SS_ETCHEDFRAME) {
        HBRUSH b = reinterpret_cast<HBRUSH>(GetStockObject(type == SS_WHITERECT ? WHITE_BRUSH : BLACK_BRUSH));
        if (type == SS_ETCHEDFRAME) {
            HBRUSH frame = CreateSolidBrush(kShadowColor);
            FrameRect(hdc, &rc, frame);
            DeleteObject(reinterpret_cast<HGDIOBJ>(frame));
        } else {
            FillRect(hdc, &rc, b);
        }
    } else {
        SelectObject(hdc, reinterpret_cast<HGDIOBJ>(EffectiveFont(st.font)));
        const bool disabled = !IsWindowEnabled(hwnd);
        HBRUSH brush = QueryCtlColor(hwnd, parent, WM_CTLCOLORSTATIC, hdc, kFaceColor, kTextColor);
        st.transparent = !FillWithBrush(hdc, rc, brush);
        if (disabled) {
            SetTextColor(hdc, kGrayTextColor);
        }
        PaintText(hwnd, hdc, rc);
    }
}

}  // namespace

LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<StaticState> st = g_statics.ForMessage(hwnd, msg);
    if (!st) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
        case WM_CREATE: {
            // An icon static names its icon in the template text.
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
            if (TypeOf(hwnd) == SS_ICON && cs && cs->lpszName) {
                LPCWSTR name = cs->lpszName;
                const bool ordinal = reinterpret_cast<ULONG_PTR>(name) <= 0xFFFF;
                if (!ordinal && name[0] == 0xFFFF) {
                    name = MAKEINTRESOURCE(name[1]);
                }
                if (ordinal || reinterpret_cast<ULONG_PTR>(name) <= 0xFFFF || name[0] != 0) {
                    st->icon = LoadIconW(cs->hInstance, name);
                }
            }
            return 0;
        }
        case WM_NCHITTEST:
            return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_LBUTTONDOWN:
            if (StyleOf(hwnd) & SS_NOTIFY)
                NotifyParent(hwnd, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (StyleOf(hwnd) & SS_NOTIFY)
                NotifyParent(hwnd, STN_DBLCLK);
            return 0;
        case WM_SETTEXT: {
            const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
            InvalidateControl(hwnd, st->transparent);
            return r;
        }
        case WM_SETFONT:
            st->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam))
                InvalidateControl(hwnd, st->transparent);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(st->font);
        case WM_ENABLE:
            InvalidateControl(hwnd, st->transparent);
            if (StyleOf(hwnd) & SS_NOTIFY)
                NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
            return 0;
        case WM_ERASEBKGND:
            return TRUE;  // the paint fills with the parent's brush, or leaves the parent's pixels
        case WM_PAINT:
            Paint(hwnd, *st);
            return 0;
        case STM_SETIMAGE: {
            LRESULT old = 0;
            if (wParam == IMAGE_BITMAP) {
                old = reinterpret_cast<LRESULT>(st->bitmap);
                st->bitmap = reinterpret_cast<HBITMAP>(lParam);
            } else if (wParam == IMAGE_ICON) {
                old = reinterpret_cast<LRESULT>(st->icon);
                st->icon = reinterpret_cast<HICON>(lParam);
            }
            InvalidateControl(hwnd, true);
            return old;
        }
        case STM_GETIMAGE:
            if (wParam == IMAGE_BITMAP)
                return reinterpret_cast<LRESULT>(st->bitmap);
            if (wParam == IMAGE_ICON)
                return reinterpret_cast<LRESULT>(st->icon);
            return 0;
        case STM_SETICON: {
            const LRESULT old = reinterpret_cast<LRESULT>(st->icon);
            st->icon = reinterpret_cast<HICON>(wParam);
            InvalidateControl(hwnd, true);
            return old;
        }
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(st->icon);
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace zephal::ctl
