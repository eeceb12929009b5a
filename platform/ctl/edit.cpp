// "Edit": the single-line edit control. The value fields subclass it and pass their keys on with
// Default(), so everything here is reached through messages only; a value set from code (WM_SETTEXT,
// EM_SETSEL, EM_REPLACESEL) never notifies anything but EN_CHANGE.
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "ctl/ctl_internal.h"
#include "gdi/dc_surface.h"

namespace zephal::ctl {
namespace {
using namespace detail;

struct EditState {
    std::u16string text;
    int anchor = 0;  // the fixed end of the selection
    int caret = 0;   // the moving end, where the caret is drawn
    int limit = kEditDefaultLimit;
    int scrollX = 0;  // pixels the text is scrolled to the left (ES_AUTOHSCROLL)
    HFONT font = nullptr;
    bool focused = false;
    bool selecting = false;  // left button held after a press in the field
    bool modified = false;
    bool transparent = false;  // the last paint let the parent show through
    char16_t pendingHigh = 0;  // first half of a surrogate pair typed as two WM_CHARs
};

StateTable<EditState> g_edits;

bool IsHigh(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

int SelMin(const EditState& st)
{
    return std::min(st.anchor, st.caret);
}
int SelMax(const EditState& st)
{
    return std::max(st.anchor, st.caret);
}
int Len(const EditState& st)
{
    return static_cast<int>(st.text.size());
}

// Keeps an index off the middle of a surrogate pair.
int Snap(const EditState& st, int i, bool forward)
{
    i = std::clamp(i, 0, Len(st));
    if (i > 0 && i < Len(st) && IsLow(st.text[i]) && IsHigh(st.text[i - 1])) {
        i += forward ? 1 : -1;
    }
    return i;
}
int PrevIndex(const EditState& st, int i)
{
    return Snap(st, i - 1, false);
}
int NextIndex(const EditState& st, int i)
{
    return Snap(st, i + 1, true);
}

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x3000;
}

int WordLeft(const EditState& st, int i)
{
    while (i > 0 && IsSpace(st.text[i - 1]))
        --i;
    while (i > 0 && !IsSpace(st.text[i - 1]))
        --i;
    return i;
}
int WordRight(const EditState& st, int i)
{
    const int n = Len(st);
    while (i < n && !IsSpace(st.text[i]))
        ++i;
    while (i < n && IsSpace(st.text[i]))
        ++i;
    return i;
}

// Where the text goes: its area in the client, the x of every caret position and the scroll.
struct Layout {
    RECT area{};
    QFont font;
    std::vector<qreal> x;  // x[i]: offset of caret position i from the text's start
    qreal width = 0;
    qreal origin = 0;  // client x of the text's start
    qreal ascent = 0;
    int lineHeight = 0;
};

Layout MakeLayout(HWND hwnd, EditState& st)
{
    Layout lo;
    GetClientRect(hwnd, &lo.area);
    const DWORD style = StyleOf(hwnd);
    if (style & WS_BORDER) {
        InflateRect(&lo.area, -1, -1);
    }
    lo.area.left += kEditMarginX;
    lo.area.right -= kEditMarginX;
    lo.area.top += kEditMarginTop;
    if (lo.area.right < lo.area.left)
        lo.area.right = lo.area.left;
    lo.font = QFontFor(st.font);
    QFontMetricsF fm(lo.font);
    lo.ascent = fm.ascent();
    lo.lineHeight = static_cast<int>(fm.height() + 0.999);
    const QString qs = ToQString(st.text);
    lo.x.resize(st.text.size() + 1);
    lo.x[0] = 0;
    for (size_t i = 1; i <= st.text.size(); ++i) {
        lo.x[i] = fm.horizontalAdvance(qs.left(static_cast<int>(i)));
    }
    lo.width = lo.x.back();
    const qreal areaW = lo.area.right - lo.area.left;
    if (lo.width <= areaW) {
        st.scrollX = 0;
        if (style & ES_CENTER) {
            lo.origin = lo.area.left + (areaW - lo.width) / 2;
        } else if (style & ES_RIGHT) {
            lo.origin = lo.area.right - lo.width;
        } else {
            lo.origin = lo.area.left;
        }
    } else {
        const int maxScroll = static_cast<int>(lo.width - areaW + 1.999);
        st.scrollX = std::clamp(st.scrollX, 0, maxScroll);
        lo.origin = lo.area.left - st.scrollX;
    }
    return lo;
}

// Scrolls so that the caret is inside the text area; true when the scroll changed.
bool ScrollCaretIntoView(HWND hwnd, EditState& st)
{
    const int before = st.scrollX;
    Layout lo = MakeLayout(hwnd, st);
    const qreal areaW = lo.area.right - lo.area.left;
    if (lo.width > areaW) {
        const qreal cx = lo.x[static_cast<size_t>(st.caret)];
        if (cx - st.scrollX < 0) {
            st.scrollX = static_cast<int>(std::max<qreal>(0, cx - areaW / 4));
        } else if (cx - st.scrollX > areaW - 1) {
            st.scrollX = static_cast<int>(cx - areaW + 2);
        }
        MakeLayout(hwnd, st);  // clamps
    }
    return st.scrollX != before;
}

int IndexFromX(HWND hwnd, EditState& st, int x)
{
    Layout lo = MakeLayout(hwnd, st);
    const qreal rel = x - lo.origin;
    int best = 0;
    for (size_t i = 1; i < lo.x.size(); ++i) {
        if (rel >= (lo.x[i - 1] + lo.x[i]) / 2) {
            best = static_cast<int>(i);
        }
    }
    return Snap(st, best, false);
}

void Redraw(HWND hwnd, const EditState& st)
{
    InvalidateControl(hwnd, st.transparent);
}

// The core keeps its own copy of every window's text (tree dumps, GetWindowText without a message);
// the edit keeps it in step with what the user typed.
void SyncCoreText(HWND hwnd, const EditState& st)
{
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(st.text.c_str()));
}

// Replaces the selection with `ins`, cut to the limit. Returns whether the text changed; notifies
// EN_MAXTEXT when something was refused and EN_CHANGE when the text changed.
bool ReplaceSelection(HWND hwnd, std::shared_ptr<EditState> st, std::u16string ins)
{
    const int s = SelMin(*st);
    const int e = SelMax(*st);
    const long long room = static_cast<long long>(st->limit) - (Len(*st) - (e - s));
    bool refused = false;
    if (static_cast<long long>(ins.size()) > room) {
        refused = true;
        size_t keep = room > 0 ? static_cast<size_t>(room) : 0;
        if (keep > 0 && IsHigh(ins[keep - 1])) {
            --keep;
        }
        ins.resize(keep);
    }
    const bool changed = !(ins.empty() && s == e);
    if (changed) {
        st->text.replace(static_cast<size_t>(s), static_cast<size_t>(e - s), ins);
        st->anchor = st->caret = s + static_cast<int>(ins.size());
        st->modified = true;
        ScrollCaretIntoView(hwnd, *st);
        Redraw(hwnd, *st);
        SyncCoreText(hwnd, *st);
    }
    if (refused) {
        MessageBeep(0);
        NotifyParent(hwnd, EN_MAXTEXT);
    }
    if (changed) {
        NotifyParent(hwnd, EN_UPDATE);
        NotifyParent(hwnd, EN_CHANGE);
    }
    return changed;
}

bool ReadOnly(HWND hwnd)
{
    return (StyleOf(hwnd) & ES_READONLY) != 0;
}

void CopySelection(const EditState& st)
{
    const int s = SelMin(st);
    const int e = SelMax(st);
    if (e > s) {
        zephal::SetClipboardText(st.text.data() + s, e - s);
    }
}

void Paste(HWND hwnd, const std::shared_ptr<EditState>& st)
{
    std::u16string clip;
    if (!zephal::GetClipboardText(&clip)) {
        return;
    }
    // One line only: a single-line edit takes the clipboard up to its first line break.
    const size_t br = clip.find_first_of(u"\r\n");
    if (br != std::u16string::npos) {
        clip.resize(br);
    }
    ReplaceSelection(hwnd, st, clip);
}

// Moves the caret; with `extend` the anchor stays (Shift), else the selection collapses.
void MoveCaret(HWND hwnd, EditState& st, int to, bool extend)
{
    const int oldA = st.anchor;
    const int oldC = st.caret;
    st.caret = to;
    if (!extend) {
        st.anchor = to;
    }
    const bool scrolled = ScrollCaretIntoView(hwnd, st);
    if (scrolled || oldA != st.anchor || oldC != st.caret) {
        Redraw(hwnd, st);
    }
}

void OnKeyDown(HWND hwnd, const std::shared_ptr<EditState>& st, UINT vk)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool hasSel = st->anchor != st->caret;
    switch (vk) {
        case VK_LEFT:
        case VK_UP:  // a single-line edit has no lines: Up moves like Left
            if (hasSel && !shift) {
                MoveCaret(hwnd, *st, SelMin(*st), false);
            } else {
                MoveCaret(hwnd, *st, ctrl ? WordLeft(*st, st->caret) : PrevIndex(*st, st->caret), shift);
            }
            break;
        case VK_RIGHT:
        case VK_DOWN:
            if (hasSel && !shift) {
                MoveCaret(hwnd, *st, SelMax(*st), false);
            } else {
                MoveCaret(hwnd, *st, ctrl ? WordRight(*st, st->caret) : NextIndex(*st, st->caret), shift);
            }
            break;
        case VK_HOME:
            MoveCaret(hwnd, *st, 0, shift);
            break;
        case VK_END:
            MoveCaret(hwnd, *st, Len(*st), shift);
            break;
        case VK_DELETE:
            if (ReadOnly(hwnd)) {
                break;
            }
            if (shift) {  // Shift+Delete cuts
                CopySelection(*st);
                ReplaceSelection(hwnd, st, {});
            } else {
                if (!hasSel) {
                    st->anchor = st->caret;
                    st->caret = NextIndex(*st, st->caret);
                }
                ReplaceSelection(hwnd, st, {});
            }
            break;
        case VK_INSERT:
            if (ctrl) {
                CopySelection(*st);
            } else if (shift && !ReadOnly(hwnd)) {
                Paste(hwnd, st);
            }
            break;
        default:
            if (ctrl && !shift) {
                if (vk == 'A') {
                    st->anchor = 0;
                    MoveCaret(hwnd, *st, Len(*st), true);
                } else if (vk == 'C') {
                    CopySelection(*st);
                } else if (vk == 'X' && !ReadOnly(hwnd)) {
                    CopySelection(*st);
                    ReplaceSelection(hwnd, st, {});
                } else if (vk == 'V' && !ReadOnly(hwnd)) {
                    Paste(hwnd, st);
                }
            }
            break;
    }
}

void OnChar(HWND hwnd, const std::shared_ptr<EditState>& st, char16_t ch)
{
    if (ch == 0x08) {  // Backspace
        st->pendingHigh = 0;
        if (ReadOnly(hwnd)) {
            return;
        }
        if (st->anchor == st->caret) {
            if (st->caret == 0) {
                return;
            }
            st->anchor = PrevIndex(*st, st->caret);
        }
        ReplaceSelection(hwnd, st, {});
        return;
    }
    // Other control characters (Enter, Escape, Tab, the Ctrl+letter codes) insert nothing: the
    // clipboard keys act on their key down.
    if (ch < 0x20 || ch == 0x7F) {
        return;
    }
    if (ReadOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    if (IsHigh(ch)) {
        st->pendingHigh = ch;
        return;
    }
    std::u16string ins;
    if (IsLow(ch) && st->pendingHigh) {
        ins.push_back(st->pendingHigh);
    }
    st->pendingHigh = 0;
    ins.push_back(ch);
    ReplaceSelection(hwnd, st, ins);
}

void Paint(HWND hwnd, EditState& st)
{
    PaintScope paint(hwnd);
    HDC hdc = paint.hdc();
    if (!hdc) {
        return;
    }
    const DWORD style = StyleOf(hwnd);
    const bool disabled = !IsWindowEnabled(hwnd);
    const bool asStatic = disabled || (style & ES_READONLY);
    SelectObject(hdc, reinterpret_cast<HGDIOBJ>(EffectiveFont(st.font)));
    HBRUSH brush =
        QueryCtlColor(hwnd, GetParent(hwnd), asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, hdc,
                      asStatic ? kFaceColor : kWindowColor, disabled ? kGrayTextColor : kTextColor);
    const RECT client = paint.Client();
    st.transparent = !FillWithBrush(hdc, client, brush);
    if (style & WS_BORDER) {
        HBRUSH frame = CreateSolidBrush(kFrameColor);
        FrameRect(hdc, &client, frame);
        DeleteObject(reinterpret_cast<HGDIOBJ>(frame));
    }
    const COLORREF textColor = zephal::gdi::TextColorOf(hdc);
    const COLORREF bkColor = zephal::gdi::BkColorOf(hdc);
    const bool opaque = zephal::gdi::BkModeOf(hdc) == OPAQUE;

    Layout lo = MakeLayout(hwnd, st);
    QPainter* p = zephal::gdi::PainterOf(hdc);
    if (p) {
        p->save();
        p->setClipRect(ToQRect(lo.area), Qt::IntersectClip);
        p->setFont(lo.font);
        const qreal top = lo.area.top;
        const qreal baseline = top + lo.ascent;
        const QString qs = ToQString(st.text);
        if (opaque && !st.text.empty()) {
            p->fillRect(QRectF(lo.origin, top, lo.width, lo.lineHeight), ToQColor(bkColor));
        }
        p->setPen(ToQColor(textColor));
        p->drawText(QPointF(lo.origin, baseline), qs);
        const int s = SelMin(st);
        const int e = SelMax(st);
        if (e > s && (st.focused || (style & ES_NOHIDESEL))) {
            const qreal x0 = lo.origin + lo.x[static_cast<size_t>(s)];
            const qreal x1 = lo.origin + lo.x[static_cast<size_t>(e)];
            const QRectF sel(x0, top, x1 - x0, lo.lineHeight);
            p->fillRect(sel, ToQColor(kHighlightColor));
            p->save();
            p->setClipRect(sel, Qt::IntersectClip);
            p->setPen(ToQColor(kHighlightTextColor));
            p->drawText(QPointF(lo.origin, baseline), qs);
            p->restore();
        }
        if (st.focused) {
            qreal cx = lo.origin + lo.x[static_cast<size_t>(st.caret)];
            cx = std::clamp<qreal>(cx, lo.area.left, std::max(lo.area.left, lo.area.right - 1));
            p->fillRect(QRectF(std::floor(cx), top, 1, lo.lineHeight), ToQColor(textColor));
        }
        p->restore();
    }
}

}  // namespace

LRESULT CALLBACK EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<EditState> st = g_edits.ForMessage(hwnd, msg);
    if (!st) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
            if (cs && cs->lpszName) {
                st->text = cs->lpszName;
            }
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        }
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_SETTEXT:
            st->text = TextFromPtr(reinterpret_cast<LPCWSTR>(lParam));
            st->anchor = st->caret = 0;
            st->scrollX = 0;
            st->modified = false;
            st->pendingHigh = 0;
            SyncCoreText(hwnd, *st);
            Redraw(hwnd, *st);
            NotifyParent(hwnd, EN_UPDATE);
            NotifyParent(hwnd, EN_CHANGE);
            return TRUE;
        case WM_GETTEXT:
            return CopyText(st->text, reinterpret_cast<WCHAR*>(lParam), static_cast<int>(wParam));
        case WM_GETTEXTLENGTH:
            return Len(*st);
        case WM_SETFONT:
            st->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) {
                Redraw(hwnd, *st);
            }
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(st->font);
        case WM_SETFOCUS:
            st->focused = true;
            Redraw(hwnd, *st);
            NotifyParent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            st->focused = false;
            st->pendingHigh = 0;
            if (st->selecting) {
                st->selecting = false;
                if (GetCapture() == hwnd) {
                    ReleaseCapture();
                }
            }
            Redraw(hwnd, *st);
            NotifyParent(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            Redraw(hwnd, *st);
            return 0;
        case WM_ERASEBKGND:
            return TRUE;  // the paint fills the background with the parent's brush
        case WM_PAINT:
            Paint(hwnd, *st);
            return 0;
        case WM_SIZE:
            ScrollCaretIntoView(hwnd, *st);
            Redraw(hwnd, *st);
            return 0;
        case WM_LBUTTONDOWN: {
            if (GetFocus() != hwnd) {
                SetFocus(hwnd);
                if (!g_edits.Find(hwnd) || GetFocus() != hwnd) {
                    return 0;  // the focus change destroyed the edit or sent the focus elsewhere
                }
            }
            const int idx = IndexFromX(hwnd, *st, GET_X_LPARAM(lParam));
            MoveCaret(hwnd, *st, idx, (wParam & MK_SHIFT) != 0);
            st->selecting = true;
            SetCapture(hwnd);
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            const int idx = IndexFromX(hwnd, *st, GET_X_LPARAM(lParam));
            int s = idx;
            int e = idx;
            while (s > 0 && !IsSpace(st->text[static_cast<size_t>(s) - 1]))
                --s;
            while (e < Len(*st) && !IsSpace(st->text[static_cast<size_t>(e)]))
                ++e;
            st->anchor = s;
            MoveCaret(hwnd, *st, e, true);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (st->selecting && (wParam & MK_LBUTTON)) {
                MoveCaret(hwnd, *st, IndexFromX(hwnd, *st, GET_X_LPARAM(lParam)), true);
            }
            return 0;
        case WM_LBUTTONUP:
            if (st->selecting) {
                st->selecting = false;
                if (GetCapture() == hwnd) {
                    ReleaseCapture();
                }
            }
            return 0;
        case WM_CAPTURECHANGED:
            st->selecting = false;
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(hwnd, st, static_cast<UINT>(wParam));
            return 0;
        case WM_CHAR:
        case WM_IME_CHAR:
            OnChar(hwnd, st, static_cast<char16_t>(wParam));
            return 0;
        case WM_CUT:
            if (!ReadOnly(hwnd)) {
                CopySelection(*st);
                ReplaceSelection(hwnd, st, {});
            }
            return 0;
        case WM_COPY:
            CopySelection(*st);
            return 0;
        case WM_PASTE:
            if (!ReadOnly(hwnd)) {
                Paste(hwnd, st);
            }
            return 0;
        case WM_CLEAR:
            if (!ReadOnly(hwnd)) {
                ReplaceSelection(hwnd, st, {});
            }
            return 0;
        case EM_GETSEL: {
            const DWORD s = static_cast<DWORD>(SelMin(*st));
            const DWORD e = static_cast<DWORD>(SelMax(*st));
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = s;
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = e;
            return MAKELONG(std::min<DWORD>(s, 0xFFFF), std::min<DWORD>(e, 0xFFFF));
        }
        case EM_SETSEL: {
            // Selection only: EM_SCROLLCARET brings the caret into view (CEdit::SetSel without bNoScroll).
            const int s = static_cast<int>(static_cast<INT_PTR>(wParam));
            const int e = static_cast<int>(lParam);
            if (s == -1) {
                st->anchor = st->caret;
            } else {
                st->anchor = Snap(*st, s < 0 ? 0 : s, false);
                st->caret = Snap(*st, (e < 0 || e > Len(*st)) ? Len(*st) : e, true);
            }
            Redraw(hwnd, *st);
            return TRUE;
        }
        case EM_SCROLLCARET:
            if (ScrollCaretIntoView(hwnd, *st)) {
                Redraw(hwnd, *st);
            }
            return TRUE;
        case EM_REPLACESEL:
            ReplaceSelection(hwnd, st, TextFromPtr(reinterpret_cast<LPCWSTR>(lParam)));
            return 0;
        case EM_LIMITTEXT:  // == EM_SETLIMITTEXT
            st->limit =
                wParam == 0
                    ? kEditDefaultLimit
                    : static_cast<int>(std::min<WPARAM>(wParam, static_cast<WPARAM>(kEditDefaultLimit)));
            return 0;
        case EM_GETLIMITTEXT:
            return st->limit;
        case EM_SETREADONLY: {
            LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
            style = wParam ? (style | ES_READONLY) : (style & ~static_cast<LONG_PTR>(ES_READONLY));
            SetWindowLongPtrW(hwnd, GWL_STYLE, style);
            Redraw(hwnd, *st);
            return TRUE;
        }
        case EM_GETLINE: {
            auto* buf = reinterpret_cast<WCHAR*>(lParam);
            if (!buf) {
                return 0;
            }
            const int cap = *reinterpret_cast<WORD*>(buf);
            const int n = std::min(cap, Len(*st));
            std::copy(st->text.begin(), st->text.begin() + n, buf);
            return n;
        }
        case EM_LINELENGTH:
            return Len(*st);
        case EM_GETLINECOUNT:
            return 1;
        case EM_GETFIRSTVISIBLELINE:
            return 0;
        case EM_GETMODIFY:
            return st->modified ? TRUE : FALSE;
        case EM_SETMODIFY:
            st->modified = wParam != 0;
            return 0;
        case EM_CANUNDO:
        case EM_UNDO:
        case WM_UNDO:
            return FALSE;
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace zephal::ctl
