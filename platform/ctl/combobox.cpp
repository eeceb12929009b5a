// "ComboBox" (drop-down list) and its drop list "ComboLBox".
//
// The open list is a popup top-level window of its own, so it may hang below the dialog. The combo
// keeps the focus and the mouse capture while it is open: every key and mouse event comes to the
// combo, which maps the mouse into the list. Only the user's choices notify CBN_SELCHANGE; CB_SETCURSEL
// and the other messages from code never do.
//
// Item height of owner-drawn combos: WM_MEASUREITEM goes to the parent while the combo is being
// created, as on the desktop, which is before the class library has bound the combo's object; the
// object's MeasureItem is therefore normally not reached and the default height (the font's) applies.
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "ctl/ctl_internal.h"
#include "gdi/dc_surface.h"

namespace zephal::ctl {
namespace {
using namespace detail;

struct ComboItem {
    std::u16string text;
    ULONG_PTR data = 0;
};

struct ComboState {
    std::vector<ComboItem> items;
    int cur = -1;
    int itemHeight = 16;   // list items
    int fieldHeight = 18;  // closed field; the window is kComboFrameHeight taller
    bool itemHeightSet = false;
    bool fieldHeightSet = false;
    int dropHeight = 0;  // the height the template (or a later move) asked for: field plus list
    HFONT font = nullptr;
    HWND list = nullptr;
    bool dropped = false;
    bool openingPress = false;  // the button is still down from the press that opened the list
    int hot = -1;               // item under the mouse, or moved to by the keys, in the open list
    int top = 0;                // first item the list shows
    bool resizing = false;      // our own height change, not a move from outside
};

struct ListState {
    HWND combo = nullptr;
};

StateTable<ComboState> g_combos;
StateTable<ListState> g_lists;

DWORD ComboStyle(HWND hwnd)
{
    return StyleOf(hwnd);
}
bool OwnerDraw(HWND hwnd)
{
    return (ComboStyle(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}
bool HasStrings(HWND hwnd)
{
    return !OwnerDraw(hwnd) || (ComboStyle(hwnd) & CBS_HASSTRINGS);
}
int Count(const ComboState& st)
{
    return static_cast<int>(st.items.size());
}
bool Valid(const ComboState& st, int i)
{
    return i >= 0 && i < Count(st);
}

int FontHeight(HFONT font)
{
    QFontMetricsF fm(QFontFor(font));
    return std::max(1, static_cast<int>(fm.height() + 0.999));
}

void ResizeToField(HWND hwnd, ComboState& st)
{
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    st.resizing = true;
    SetWindowPos(hwnd, nullptr, 0, 0, rc.right - rc.left, st.fieldHeight + kComboFrameHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    st.resizing = false;
}

int VisibleCount(const ComboState& st)
{
    return std::max(1, std::min(Count(st), kComboDefaultVisibleItems));
}

RECT ItemRect(HWND list, const ComboState& st, int i)
{
    RECT rc{};
    GetClientRect(list, &rc);
    const int y = (i - st.top) * st.itemHeight;
    return RECT{0, y, rc.right, y + st.itemHeight};
}

void InvalidateItem(const ComboState& st, int i)
{
    if (st.list && Valid(st, i)) {
        RECT r = ItemRect(st.list, st, i);
        InvalidateRect(st.list, &r, TRUE);
    }
}

void EnsureVisible(ComboState& st, int i)
{
    const int vis = VisibleCount(st);
    if (i < st.top) {
        st.top = i;
    } else if (i >= st.top + vis) {
        st.top = i - vis + 1;
    }
    st.top = std::clamp(st.top, 0, std::max(0, Count(st) - vis));
}

void SetHot(ComboState& st, int i)
{
    if (i == st.hot) {
        return;
    }
    InvalidateItem(st, st.hot);
    st.hot = i;
    InvalidateItem(st, st.hot);
}

// Index of the list item under a point in the combo's client coordinates, -1 for none; `inList` tells
// whether the point is over the open list at all.
int ItemAtComboPoint(HWND combo, const ComboState& st, POINT pt, bool* inList)
{
    *inList = false;
    if (!st.list || !st.dropped) {
        return -1;
    }
    ClientToScreen(combo, &pt);
    ScreenToClient(st.list, &pt);
    RECT rc{};
    GetClientRect(st.list, &rc);
    if (!PtInRect(&rc, pt)) {
        return -1;
    }
    *inList = true;
    const int i = st.top + pt.y / std::max(1, st.itemHeight);
    return Valid(st, i) ? i : -1;
}

// Makes the list item under the mouse (a mouse message's lParam, in the combo's client coordinates) the
// hot one; returns whether there is an item there.
bool HotItemAtMouse(HWND combo, ComboState& st, LPARAM lParam)
{
    bool inList = false;
    const int i = ItemAtComboPoint(combo, st, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &inList);
    if (i >= 0) {
        SetHot(st, i);
    }
    return i >= 0;
}

void DropDown(HWND hwnd, std::shared_ptr<ComboState> st)
{
    if (st->dropped) {
        return;
    }
    NotifyParent(hwnd, CBN_DROPDOWN);
    if (!g_combos.Find(hwnd) || st->dropped) {
        return;
    }
    if (!st->list || !IsWindow(st->list)) {
        st->list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kComboListClass, u"",
                                   WS_POPUP | WS_BORDER, 0, 0, 1, 1, hwnd, nullptr, nullptr, nullptr);
        if (!st->list) {
            return;
        }
        g_lists.Get(st->list)->combo = hwnd;
    }
    st->hot = st->cur;
    st->top = 0;
    if (Valid(*st, st->cur)) {
        EnsureVisible(*st, st->cur);
    }
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    const int h = VisibleCount(*st) * st->itemHeight + 2;  // items plus the border
    int y = rc.bottom;
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    if (screenH > 0 && y + h > screenH && rc.top - h >= 0) {
        y = rc.top - h;  // no room below: open upwards
    }
    st->dropped = true;
    SetWindowPos(st->list, HWND_TOPMOST, rc.left, y, rc.right - rc.left, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(st->list, nullptr, TRUE);
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Closes the open list; with `accept` the hot item becomes the selection (CBN_SELCHANGE when that
// changes it). The list is gone and the capture released before the owner hears of anything.
void CloseUp(HWND hwnd, std::shared_ptr<ComboState> st, bool accept)
{
    if (!st->dropped) {
        return;
    }
    st->dropped = false;
    st->openingPress = false;
    if (st->list) {
        ShowWindow(st->list, SW_HIDE);
    }
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    const bool changed = accept && Valid(*st, st->hot) && st->hot != st->cur;
    if (changed) {
        st->cur = st->hot;
    }
    NotifyParent(hwnd, CBN_CLOSEUP);
    if (changed) {
        NotifyParent(hwnd, CBN_SELCHANGE);
    }
    NotifyParent(hwnd, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
}

// A selection the user made with the keys or the wheel.
void UserSelect(HWND hwnd, ComboState& st, int i)
{
    if (Count(st) == 0) {
        return;
    }
    i = std::clamp(i, 0, Count(st) - 1);
    if (i == st.cur) {
        return;
    }
    st.cur = i;
    if (st.dropped) {
        SetHot(st, i);
        const int oldTop = st.top;
        EnsureVisible(st, i);
        if (oldTop != st.top)
            InvalidateRect(st.list, nullptr, TRUE);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyParent(hwnd, CBN_SELCHANGE);
}

void OnKeyDown(HWND hwnd, const std::shared_ptr<ComboState>& st, UINT vk)
{
    const int page = VisibleCount(*st);
    const int from = st->cur;
    switch (vk) {
        case VK_F4:
            if (st->dropped)
                CloseUp(hwnd, st, true);
            else
                DropDown(hwnd, st);
            break;
        case VK_RETURN:
            CloseUp(hwnd, st, true);
            break;
        case VK_ESCAPE:
            CloseUp(hwnd, st, false);
            break;
        case VK_UP:
        case VK_LEFT:
            UserSelect(hwnd, *st, from < 0 ? 0 : from - 1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            UserSelect(hwnd, *st, from + 1);
            break;
        case VK_PRIOR:
            UserSelect(hwnd, *st, from < 0 ? 0 : from - page + 1);
            break;
        case VK_NEXT:
            UserSelect(hwnd, *st, from + page - 1);
            break;
        case VK_HOME:
            UserSelect(hwnd, *st, 0);
            break;
        case VK_END:
            UserSelect(hwnd, *st, Count(*st) - 1);
            break;
        default:
            break;
    }
}

// Typing a character selects the next item that starts with it.
void OnChar(HWND hwnd, ComboState& st, char16_t ch)
{
    if (ch < 0x20 || Count(st) == 0) {
        return;
    }
    const QString key = ToQString(&ch, 1).toCaseFolded();
    for (int k = 1; k <= Count(st); ++k) {
        const int i = (std::max(st.cur, -1) + k) % Count(st);
        if (ToQString(st.items[static_cast<size_t>(i)].text).toCaseFolded().startsWith(key)) {
            UserSelect(hwnd, st, i);
            return;
        }
    }
}

void PaintArrow(HDC hdc, RECT arrow, bool pushed)
{
    DrawFrameControl(hdc, &arrow, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (pushed ? DFCS_PUSHED : 0));
}

void PaintClosed(HWND hwnd, ComboState& st)
{
    PaintScope paint(hwnd);
    HDC hdc = paint.hdc();
    if (!hdc) {
        return;
    }
    SelectObject(hdc, reinterpret_cast<HGDIOBJ>(EffectiveFont(st.font)));
    const bool disabled = !IsWindowEnabled(hwnd);
    const bool focused = GetFocus() == hwnd;
    HWND parent = GetParent(hwnd);
    HBRUSH brush =
        QueryCtlColor(hwnd, parent, disabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, hdc,
                      disabled ? kFaceColor : kWindowColor, disabled ? kGrayTextColor : kTextColor);
    const RECT rc = paint.Client();
    FillWithBrush(hdc, rc, brush);
    HBRUSH frame = CreateSolidBrush(kFrameColor);
    FrameRect(hdc, &rc, frame);
    DeleteObject(reinterpret_cast<HGDIOBJ>(frame));
    RECT arrow{std::max(rc.left, rc.right - 1 - GetSystemMetrics(SM_CXVSCROLL)), rc.top + 1, rc.right - 1,
               rc.bottom - 1};
    PaintArrow(hdc, arrow, st.dropped);
    RECT field{rc.left + 3, rc.top + 3, arrow.left - 1, rc.bottom - 3};
    const UINT selState = focused && !st.dropped ? (ODS_SELECTED | ODS_FOCUS) : 0;
    if (OwnerDraw(hwnd)) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        dis.itemID = static_cast<UINT>(st.cur);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | selState | (disabled ? ODS_DISABLED : 0);
        dis.hwndItem = hwnd;
        dis.hDC = hdc;
        dis.rcItem = field;
        dis.itemData = Valid(st, st.cur) ? st.items[static_cast<size_t>(st.cur)].data : 0;
        if (parent) {
            SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        }
    } else if (Valid(st, st.cur)) {
        QPainter* p = zephal::gdi::PainterOf(hdc);
        if (p) {
            p->save();
            const QRect r = ToQRect(field);
            COLORREF text = zephal::gdi::TextColorOf(hdc);
            if (selState) {
                p->fillRect(r, ToQColor(kHighlightColor));
                text = kHighlightTextColor;
            }
            p->setFont(QFontFor(st.font));
            p->setPen(ToQColor(text));
            p->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        ToQString(st.items[static_cast<size_t>(st.cur)].text));
            p->restore();
        }
    }
}

void PaintList(HWND list, HWND combo, ComboState& st)
{
    PaintScope paint(list);
    HDC hdc = paint.hdc();
    if (!hdc) {
        return;
    }
    SelectObject(hdc, reinterpret_cast<HGDIOBJ>(EffectiveFont(st.font)));
    // The combo hears of every paint of its list first (the skinned combo tracks its hot item there)
    // and passes the question on to its parent by default.
    HBRUSH brush = QueryCtlColor(list, combo, WM_CTLCOLORLISTBOX, hdc, kWindowColor);
    // The answer may have run code that destroyed the combo.
    std::shared_ptr<ComboState> alive = g_combos.Find(combo);
    if (!alive) {
        return;
    }
    const RECT rc = paint.Client();
    FillWithBrush(hdc, rc, brush);
    const COLORREF textColor = zephal::gdi::TextColorOf(hdc);
    HWND parent = GetParent(combo);
    const UINT id = static_cast<UINT>(GetDlgCtrlID(combo));
    const bool ownerDraw = OwnerDraw(combo);
    const int last = std::min(Count(st), st.top + VisibleCount(st));
    for (int i = st.top; i < last; ++i) {
        const RECT item = ItemRect(list, st, i);
        if (ownerDraw) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_COMBOBOX;
            dis.CtlID = id;
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = i == st.hot ? ODS_SELECTED : 0;
            dis.hwndItem = combo;
            dis.hDC = hdc;
            dis.rcItem = item;
            dis.itemData = st.items[static_cast<size_t>(i)].data;
            if (parent) {
                SendMessageW(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
            }
            if (!g_combos.Find(combo)) {
                break;
            }
        } else {
            QPainter* p = zephal::gdi::PainterOf(hdc);
            if (!p) {
                break;
            }
            p->save();
            const QRect r = ToQRect(item);
            COLORREF c = textColor;
            if (i == st.hot) {
                p->fillRect(r, ToQColor(kHighlightColor));
                c = kHighlightTextColor;
            }
            p->setFont(QFontFor(st.font));
            p->setPen(ToQColor(c));
            p->drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        ToQString(st.items[static_cast<size_t>(i)].text));
            p->restore();
        }
    }
}

void MeasureOwnerDrawn(HWND hwnd, ComboState& st)
{
    HWND parent = GetParent(hwnd);
    if (!parent) {
        return;
    }
    RECT rc{};
    GetClientRect(hwnd, &rc);
    for (int itemId : {-1, 0}) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_COMBOBOX;
        mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        mis.itemID = static_cast<UINT>(itemId);
        mis.itemWidth = static_cast<UINT>(rc.right - rc.left);
        mis.itemHeight = static_cast<UINT>(itemId < 0 ? st.fieldHeight : st.itemHeight);
        SendMessageW(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        if (mis.itemHeight > 0) {
            (itemId < 0 ? st.fieldHeight : st.itemHeight) = static_cast<int>(mis.itemHeight);
        }
    }
}

void DefaultHeights(ComboState& st)
{
    const int h = FontHeight(st.font);
    if (!st.itemHeightSet)
        st.itemHeight = h;
    if (!st.fieldHeightSet)
        st.fieldHeight = h + 2;
}

}  // namespace

LRESULT CALLBACK ComboBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCDESTROY) {
        if (auto st = g_combos.Find(hwnd)) {
            if (st->list && IsWindow(st->list)) {
                HWND list = st->list;
                st->list = nullptr;
                DestroyWindow(list);
            }
        }
        g_combos.Erase(hwnd);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    std::shared_ptr<ComboState> st = g_combos.Get(hwnd);
    switch (msg) {
        case WM_CREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
            HWND parent = GetParent(hwnd);
            // Until the dialog sends WM_SETFONT the combo measures with its parent's font.
            st->font = parent ? reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
            DefaultHeights(*st);
            if (OwnerDraw(hwnd)) {
                MeasureOwnerDrawn(hwnd, *st);
                st->itemHeightSet = st->fieldHeightSet = true;
            }
            st->font = nullptr;
            st->dropHeight = cs ? cs->cy : 0;
            ResizeToField(hwnd, *st);
            return 0;
        }
        case WM_WINDOWPOSCHANGING: {
            // A height from outside is the height of the open combo (field and list); the window itself
            // stays as high as its field.
            auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
            if (wp && !(wp->flags & SWP_NOSIZE) && !st->resizing) {
                st->dropHeight = wp->cy;
                wp->cy = st->fieldHeight + kComboFrameHeight;
            }
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        }
        case WM_GETDLGCODE:
            // While open, Enter and Escape close the list instead of reaching the dialog.
            return DLGC_WANTCHARS | DLGC_WANTARROWS | (st->dropped ? DLGC_WANTMESSAGE : 0);
        case WM_SETFONT:
            st->font = reinterpret_cast<HFONT>(wParam);
            if (!OwnerDraw(hwnd)) {
                DefaultHeights(*st);
                ResizeToField(hwnd, *st);
            }
            if (LOWORD(lParam))
                InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(st->font);
        case WM_GETTEXT:
            return CopyText(
                Valid(*st, st->cur) ? st->items[static_cast<size_t>(st->cur)].text : std::u16string(),
                reinterpret_cast<WCHAR*>(lParam), static_cast<int>(wParam));
        case WM_GETTEXTLENGTH:
            return Valid(*st, st->cur)
                       ? static_cast<LRESULT>(st->items[static_cast<size_t>(st->cur)].text.size())
                       : 0;
        case WM_ERASEBKGND:
            return TRUE;
        case WM_PAINT:
            PaintClosed(hwnd, *st);
            return 0;
        case WM_ENABLE:
            if (!wParam)
                CloseUp(hwnd, st, false);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_SETFOCUS:
            InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            CloseUp(hwnd, st, false);
            InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, CBN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (st->dropped) {
                bool inList = false;
                ItemAtComboPoint(hwnd, *st, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &inList);
                if (!inList) {
                    CloseUp(hwnd, st, false);  // a press on the field or anywhere else closes
                }
                return 0;
            }
            if (GetFocus() != hwnd) {
                SetFocus(hwnd);
                if (!g_combos.Find(hwnd) || GetFocus() != hwnd) {
                    return 0;
                }
            }
            st->openingPress = true;
            DropDown(hwnd, st);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (st->dropped) {
                HotItemAtMouse(hwnd, *st, lParam);
            }
            return 0;
        case WM_LBUTTONUP:
            if (st->dropped) {
                if (HotItemAtMouse(hwnd, *st, lParam)) {
                    CloseUp(hwnd, st, true);
                } else {
                    // The release of the press that opened the list leaves it open for a click.
                    st->openingPress = false;
                }
            }
            return 0;
        case WM_CAPTURECHANGED:
            if (st->dropped && reinterpret_cast<HWND>(lParam) != hwnd) {
                CloseUp(hwnd, st, false);
            }
            return 0;
        case WM_MOUSEWHEEL: {
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            if (notches == 0) {
                return 0;
            }
            if (st->dropped) {
                const int maxTop = std::max(0, Count(*st) - VisibleCount(*st));
                const int top = std::clamp(st->top - 3 * notches, 0, maxTop);
                if (top != st->top) {
                    st->top = top;
                    InvalidateRect(st->list, nullptr, TRUE);
                }
            } else if (GetFocus() == hwnd) {
                UserSelect(hwnd, *st, std::max(st->cur, 0) - notches);
            } else {
                return DefWindowProcW(hwnd, msg, wParam, lParam);
            }
            return 0;
        }
        case WM_KEYDOWN:
            OnKeyDown(hwnd, st, static_cast<UINT>(wParam));
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_DOWN || wParam == VK_UP) {
                if (st->dropped)
                    CloseUp(hwnd, st, true);
                else
                    DropDown(hwnd, st);
                return 0;
            }
            break;
        case WM_CHAR:
            OnChar(hwnd, *st, static_cast<char16_t>(wParam));
            return 0;
        case WM_CTLCOLORLISTBOX: {
            HWND parent = GetParent(hwnd);
            return parent ? SendMessageW(parent, msg, wParam, lParam) : 0;
        }
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            int at = msg == CB_ADDSTRING ? Count(*st) : static_cast<int>(static_cast<INT_PTR>(wParam));
            if (at < 0)
                at = Count(*st);
            if (at > Count(*st))
                return CB_ERR;
            ComboItem item;
            item.text = TextFromPtr(reinterpret_cast<LPCWSTR>(lParam));
            // Without CBS_HASSTRINGS an owner-drawn combo keeps the argument as the item's data, as on
            // the desktop; the text is kept as well, for tests and the window-tree dump.
            item.data = HasStrings(hwnd) ? 0 : static_cast<ULONG_PTR>(lParam);
            st->items.insert(st->items.begin() + at, std::move(item));
            if (st->cur >= at)
                ++st->cur;
            if (st->hot >= at)
                ++st->hot;
            if (st->dropped)
                InvalidateRect(st->list, nullptr, TRUE);
            return at;
        }
        case CB_DELETESTRING: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (!Valid(*st, i))
                return CB_ERR;
            st->items.erase(st->items.begin() + i);
            if (st->cur == i)
                st->cur = -1;
            else if (st->cur > i)
                --st->cur;
            if (st->hot == i)
                st->hot = -1;
            else if (st->hot > i)
                --st->hot;
            InvalidateRect(hwnd, nullptr, FALSE);
            if (st->dropped)
                InvalidateRect(st->list, nullptr, TRUE);
            return Count(*st);
        }
        case CB_RESETCONTENT:
            st->items.clear();
            st->cur = st->hot = -1;
            st->top = 0;
            InvalidateRect(hwnd, nullptr, FALSE);
            if (st->dropped)
                InvalidateRect(st->list, nullptr, TRUE);
            return 0;
        case CB_SETCURSEL: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            st->cur = Valid(*st, i) ? i : -1;
            if (st->dropped && st->cur >= 0) {
                SetHot(*st, st->cur);
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            return st->cur < 0 ? CB_ERR : st->cur;
        }
        case CB_GETCURSEL:
            return st->cur;
        case CB_GETCOUNT:
            return Count(*st);
        case CB_GETLBTEXT: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (!Valid(*st, i) || !lParam)
                return CB_ERR;
            const std::u16string& t = st->items[static_cast<size_t>(i)].text;
            auto* out = reinterpret_cast<WCHAR*>(lParam);
            std::copy(t.begin(), t.end(), out);
            out[t.size()] = 0;
            return static_cast<LRESULT>(t.size());
        }
        case CB_GETLBTEXTLEN: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            return Valid(*st, i) ? static_cast<LRESULT>(st->items[static_cast<size_t>(i)].text.size())
                                 : CB_ERR;
        }
        case CB_SETITEMDATA: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (!Valid(*st, i))
                return CB_ERR;
            st->items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(lParam);
            return 0;
        }
        case CB_GETITEMDATA: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            return Valid(*st, i) ? static_cast<LRESULT>(st->items[static_cast<size_t>(i)].data) : CB_ERR;
        }
        case CB_SETITEMHEIGHT: {
            const int which = static_cast<int>(static_cast<INT_PTR>(wParam));
            const int h = static_cast<int>(lParam);
            if (h <= 0 || h > 255)
                return CB_ERR;
            if (which == -1) {
                st->fieldHeight = h;
                st->fieldHeightSet = true;
                ResizeToField(hwnd, *st);
                InvalidateRect(hwnd, nullptr, TRUE);
            } else {
                st->itemHeight = h;
                st->itemHeightSet = true;
            }
            return 0;
        }
        case CB_GETITEMHEIGHT:
            return static_cast<int>(static_cast<INT_PTR>(wParam)) == -1 ? st->fieldHeight : st->itemHeight;
        case CB_SHOWDROPDOWN:
            if (wParam)
                DropDown(hwnd, st);
            else
                CloseUp(hwnd, st, false);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return st->dropped ? TRUE : FALSE;
        case CB_GETDROPPEDCONTROLRECT: {
            if (!lParam)
                return CB_ERR;
            RECT rc{};
            GetWindowRect(hwnd, &rc);
            rc.bottom = rc.top + std::max<int>(st->dropHeight, rc.bottom - rc.top);
            *reinterpret_cast<RECT*>(lParam) = rc;
            return TRUE;
        }
        case CB_FINDSTRINGEXACT: {
            const QString key = ToQString(TextFromPtr(reinterpret_cast<LPCWSTR>(lParam))).toCaseFolded();
            const int start = static_cast<int>(static_cast<INT_PTR>(wParam));
            for (int k = 1; k <= Count(*st); ++k) {
                const int i = (std::max(start, -1) + k) % Count(*st);
                if (ToQString(st->items[static_cast<size_t>(i)].text).toCaseFolded() == key)
                    return i;
            }
            return CB_ERR;
        }
        case CB_GETTOPINDEX:
            return st->top;
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ComboListWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCDESTROY) {
        if (auto ls = g_lists.Find(hwnd)) {
            if (auto cs = g_combos.Find(ls->combo); cs && cs->list == hwnd) {
                cs->list = nullptr;
                cs->dropped = false;
            }
        }
        g_lists.Erase(hwnd);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    std::shared_ptr<ListState> ls = g_lists.Get(hwnd);
    std::shared_ptr<ComboState> st = ls->combo ? g_combos.Find(ls->combo) : nullptr;
    switch (msg) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;  // the combo keeps the focus and the keys
        case WM_ERASEBKGND:
            return TRUE;
        case WM_PAINT:
            if (st) {
                PaintList(hwnd, ls->combo, *st);
            } else {
                PAINTSTRUCT ps{};
                BeginPaint(hwnd, &ps);
                EndPaint(hwnd, &ps);
            }
            return 0;
        case LB_GETCOUNT:
            return st ? Count(*st) : 0;
        case LB_GETITEMRECT: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (!st || !Valid(*st, i) || !lParam)
                return LB_ERR;
            *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, *st, i);
            return 1;
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
            // Normally the combo holds the capture and sees these first; if the capture was lost, the list
            // still hands the mouse to its combo, in the combo's coordinates.
            if (st && ls->combo) {
                if (msg == WM_MOUSEWHEEL) {
                    return SendMessageW(ls->combo, msg, wParam, lParam);
                }
                POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                MapWindowPoints(hwnd, ls->combo, &pt, 1);
                return SendMessageW(ls->combo, msg, wParam, MAKELPARAM(pt.x, pt.y));
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace zephal::ctl
