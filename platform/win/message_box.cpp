// Message boxes and the system menu: small windows of the layer's own, drawn with Qt as the desktop draws
// its own (font, sizes and margins scaled from their 96-DPI values): the boxes for the DPI of the
// program's windows (WindowDpi), the menu for the screen's.
//
// On the UI thread a box is modal to its owner and runs the layer's modal loop (timers and
// cross-thread sends keep going). From a worker the box is modeless: it holds its owner disabled (as
// every modal window over it does, until the last has ended) and the worker waits for the click, so
// that the UI thread never sits in a nested loop on a worker's behalf (a progress dialog opened on top
// of it could otherwise starve the thread that feeds it).
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <memory>
#include <utility>

#include "gdi/dc_surface.h"
#include "res/resources.h"
#include "test/test_hooks.h"
#include "win/template_dpi.h"
#include "win/window_internal.h"

using namespace zephal::win::core;

namespace {

constexpr char16_t kBoxClass[] = u"ZephalMessageBox";
constexpr char16_t kMenuClass[] = u"ZephalSystemMenu";

struct BoxButton {
    int id;
    std::u16string label;
    RECT rect;
};

struct Box {
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
    std::vector<BoxButton> buttons;
    // The answer of Escape and of a close of the box itself; 0 where the box has no such answer.
    int cancelId = 0;
    // The button that has the focus: Enter and Space answer it.
    size_t focus = 0;
    bool spaceDown = false;
    int dpi = 96;  // the program's window DPI when the box was made: it is laid out and painted for it
};

// A 96-DPI length at `dpi`.
int At(int dpi, int v) { return (v * dpi + 48) / 96; }

std::u16string Label(int id, bool chinese)
{
    switch (id) {
    case IDOK: return chinese ? u"确定" : u"OK";
    case IDCANCEL: return chinese ? u"取消" : u"Cancel";
    case IDYES: return chinese ? u"是(&Y)" : u"&Yes";
    case IDNO: return chinese ? u"否(&N)" : u"&No";
    case IDRETRY: return chinese ? u"重试(&R)" : u"&Retry";
    case IDABORT: return chinese ? u"中止(&A)" : u"&Abort";
    case IDIGNORE: return chinese ? u"忽略(&I)" : u"&Ignore";
    }
    return u"";
}

std::vector<int> ButtonIds(UINT type, int* cancelId)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: *cancelId = IDCANCEL; return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: *cancelId = 0; return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: *cancelId = IDCANCEL; return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: *cancelId = IDNO; return {IDYES, IDNO};
    case MB_RETRYCANCEL: *cancelId = IDCANCEL; return {IDRETRY, IDCANCEL};
    default: *cancelId = IDOK; return {IDOK};
    }
}

QString Q(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

// The letter after '&' in a label, upper case; 0 for none.
char16_t Mnemonic(const std::u16string& label)
{
    const size_t at = label.find(u'&');
    if (at == std::u16string::npos || at + 1 >= label.size()) return 0;
    const char16_t c = label[at + 1];
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// The desktop's focus colour: the focused button's border.
const QColor kFocusRing(0, 120, 215);

// The desktop's message font: 9 points, 12 pixels at 96 DPI.
QFont BoxFont(int dpi)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(At(dpi, 12));
    return f;
}

Box* BoxOf(HWND h) { return reinterpret_cast<Box*>(GetWindowLongPtrW(h, GWLP_USERDATA)); }

void Finish(HWND h, int id)
{
    Window* w = W(h);
    if (!w || !w->dlg) return;
    if (w->dlg->onEnd) {
        auto cb = w->dlg->onEnd;
        w->dlg->onEnd = nullptr;
        cb(id);
        return;
    }
    EndDialog(h, id);
}

// Gives the focus to button `index` (modulo the number of buttons); the focused button is the default.
void MoveFocus(HWND h, Box* b, size_t index)
{
    index %= b->buttons.size();
    b->spaceDown = false;
    if (index == b->focus) return;
    b->focus = index;
    if (Window* w = W(h); w && w->dlg) w->dlg->defId = b->buttons[index].id;
    InvalidateRect(h, nullptr, FALSE);
}

LRESULT CALLBACK BoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Box* b = BoxOf(h);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (QPainter* p = zephal::gdi::PainterOf(dc); p && b) {
            RECT rc;
            GetClientRect(h, &rc);
            auto at = [b](int v) { return At(b->dpi, v); };
            p->fillRect(QRect(0, 0, rc.right, rc.bottom), QColor(255, 255, 255));
            p->fillRect(QRect(0, 0, rc.right, at(24)), QColor(225, 225, 225));
            p->fillRect(QRect(0, rc.bottom - at(44), rc.right, at(44)), QColor(240, 240, 240));
            p->setPen(QColor(0, 0, 0));
            p->setFont(BoxFont(b->dpi));
            p->drawText(QRect(at(8), 0, rc.right - at(16), at(24)), Qt::AlignVCenter | Qt::AlignLeft,
                        Q(b->caption));
            p->drawText(QRect(at(16), at(36), rc.right - at(32), rc.bottom - at(36) - at(52)),
                        Qt::TextWordWrap | Qt::AlignLeft, Q(b->text));
            for (size_t i = 0; i < b->buttons.size(); ++i) {
                const BoxButton& bt = b->buttons[i];
                QRect r(bt.rect.left, bt.rect.top, bt.rect.right - bt.rect.left, bt.rect.bottom - bt.rect.top);
                p->fillRect(r, QColor(253, 253, 253));
                if (i == b->focus) {
                    // The focused button, as the desktop marks it: a border of the focus colour twice a
                    // line wide, and the dotted focus rectangle inside it.
                    const int line = std::max(1, at(1));
                    for (int k = 0; k < 2 * line; ++k) {
                        p->setPen(kFocusRing);
                        p->drawRect(r.adjusted(k, k, -1 - k, -1 - k));
                    }
                    p->setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
                    const int in = 2 * line + std::max(1, at(1));
                    p->drawRect(r.adjusted(in, in, -1 - in, -1 - in));
                } else {
                    p->setPen(QColor(173, 173, 173));
                    p->drawRect(r.adjusted(0, 0, -1, -1));
                }
                p->setPen(QColor(0, 0, 0));
                // The mnemonic underlined, as the desktop shows it in a box opened from the keyboard.
                p->drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, Q(bt.label));
            }
            p->setPen(QColor(160, 160, 160));
            p->drawRect(QRect(0, 0, rc.right - 1, rc.bottom - 1));
        }
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
        // A press gives its button the focus, as on the desktop.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (b)
            for (size_t i = 0; i < b->buttons.size(); ++i)
                if (PtInRect(&b->buttons[i].rect, pt)) MoveFocus(h, b, i);
        return 0;
    }
    case WM_LBUTTONUP: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (b)
            for (const auto& bt : b->buttons)
                if (PtInRect(&bt.rect, pt)) {
                    Finish(h, bt.id);
                    return 0;
                }
        return 0;
    }
    case WM_NCHITTEST: {
        LRESULT r = DefWindowProcW(h, msg, wParam, lParam);
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(h, &pt);
        return (r == HTCLIENT && b && pt.y < At(b->dpi, 24)) ? HTCAPTION : r;
    }
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN: {
        if (!b || b->buttons.empty()) return 0;
        const size_t n = b->buttons.size();
        switch (wParam) {
        case VK_RETURN: Finish(h, b->buttons[b->focus].id); break;
        case VK_SPACE: b->spaceDown = true; break;  // the button answers when the key comes up
        case VK_ESCAPE:
            if (b->cancelId) Finish(h, b->cancelId);
            break;
        case VK_TAB: MoveFocus(h, b, (GetKeyState(VK_SHIFT) & 0x8000) ? b->focus + n - 1 : b->focus + 1); break;
        case VK_LEFT:
        case VK_UP: MoveFocus(h, b, b->focus + n - 1); break;
        case VK_RIGHT:
        case VK_DOWN: MoveFocus(h, b, b->focus + 1); break;
        }
        return 0;
    }
    case WM_KEYUP:
        if (b && wParam == VK_SPACE && b->spaceDown) {
            b->spaceDown = false;
            Finish(h, b->buttons[b->focus].id);
        }
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR: {
        // A button's mnemonic answers it, with Alt or without (the box has no field to type into).
        if (!b) return 0;
        char16_t c = static_cast<char16_t>(wParam);
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        for (const auto& bt : b->buttons)
            if (c != 0 && Mnemonic(bt.label) == c) {
                Finish(h, bt.id);
                return 0;
            }
        return 0;
    }
    case WM_COMMAND:
        if (b && LOWORD(wParam) == IDCANCEL && !b->cancelId) return 0;
        if (b)
            for (const auto& bt : b->buttons)
                if (bt.id == LOWORD(wParam) || (LOWORD(wParam) == IDCANCEL && bt.id == b->cancelId)) {
                    Finish(h, bt.id);
                    return 0;
                }
        return 0;
    case WM_CLOSE:
        if (b && b->cancelId) Finish(h, b->cancelId);
        return 0;
    case WM_NCDESTROY:
        // A worker's box destroyed unanswered (its owner went first) ends as cancelled: the worker
        // waiting on it goes on.
        if (Window* w = W(h); b && w && w->dlg && w->dlg->onEnd)
            Finish(h, b->cancelId ? b->cancelId : IDCANCEL);
        delete b;
        SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        return 0;
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

HWND FocusUnderMenus();

// Builds the box window (hidden); the caller shows it.
HWND CreateBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type, WORD lang)
{
    auto* b = new Box;
    b->text = text;
    b->caption = caption;
    b->type = type;
    // Language 0 is the interface's language, as the program set it for its thread.
    bool chinese = PRIMARYLANGID(lang != 0 ? lang : GetThreadUILanguage()) == LANG_CHINESE;
    std::vector<int> ids = ButtonIds(type, &b->cancelId);
    b->dpi = zephal::win::WindowDpi();
    auto at = [b](int v) { return At(b->dpi, v); };
    QFontMetrics fm(BoxFont(b->dpi));
    QRect tr = fm.boundingRect(QRect(0, 0, at(420), at(2000)), Qt::TextWordWrap, Q(text));
    int bw = at(80), bh = at(26), gap = at(8);
    int width = std::max<int>({tr.width() + at(32), fm.horizontalAdvance(Q(caption)) + at(32),
                               static_cast<int>(ids.size()) * (bw + gap) + at(24), at(240)});
    int height = at(36) + std::max(tr.height(), at(16)) + at(16) + at(44);
    int x = width - at(12) - static_cast<int>(ids.size()) * (bw + gap) + gap;
    for (int id : ids) {
        const int top = height - at(36);
        b->buttons.push_back(BoxButton{id, Label(id, chinese), RECT{x, top, x + bw, top + bh}});
        x += bw + gap;
    }
    // The default button (the first where the type names none it has) starts with the focus.
    b->focus = static_cast<size_t>((type & MB_DEFMASK) >> 8);
    if (b->focus >= b->buttons.size()) b->focus = 0;
    // Centred on an owner the user sees, else on the work area (an owner not yet shown may still stand
    // at the screen's corner at its template size); wholly on the work area of the owner's monitor
    // either way.
    Window* o = TopOf(W(owner));
    const POINT place = zephal::win::PlaceOnWorkArea(o ? o->handle : nullptr, nullptr, width, height);
    // A box whose owner does not show (a second start's, asked before its main window came up) stands
    // above every window and takes the focus, or it could open behind another program's window.
    const DWORD exStyle = o && IsWindowVisible(o->handle) ? 0 : WS_EX_TOPMOST;
    HWND h = CreateWindowExW(exStyle, kBoxClass, caption.c_str(), WS_POPUP, place.x, place.y, width, height,
                             o ? o->handle : nullptr, nullptr, nullptr, nullptr);
    if (!h) {
        delete b;
        return nullptr;
    }
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(b));
    Window* w = W(h);
    w->dlg = std::make_unique<DialogState>();
    w->dlg->prevFocus = FocusUnderMenus();
    w->dlg->defId = b->buttons[b->focus].id;
    return h;
}

// ---- the system menu --------------------------------------------------------------------------------
struct MenuItem {
    UINT flags;
    UINT_PTR id;
    std::u16string text;
};
struct Menu {
    std::vector<MenuItem> items;
    HWND owner = nullptr;
    HWND prevFocus = nullptr;  // while it is open: the window that had the focus before it
};

std::vector<std::pair<HWND, Menu*>>& SystemMenus()
{
    static std::vector<std::pair<HWND, Menu*>> menus;
    return menus;
}

// Heights at 96 DPI of an item and of a separator.
constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 9;

// The layer DPI the system menu is drawn for.
int MenuDpi() { return zephal::gdi::LayerDpi(); }

LRESULT CALLBACK MenuProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* m = reinterpret_cast<Menu*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (QPainter* p = zephal::gdi::PainterOf(dc); p && m) {
            RECT rc;
            GetClientRect(h, &rc);
            const int dpi = MenuDpi();
            auto at = [dpi](int v) { return At(dpi, v); };
            p->fillRect(QRect(0, 0, rc.right, rc.bottom), QColor(242, 242, 242));
            p->setFont(BoxFont(dpi));
            int y = 0;
            for (const auto& it : m->items) {
                if (it.flags & MF_SEPARATOR) {
                    p->setPen(QColor(200, 200, 200));
                    p->drawLine(at(4), y + at(4), rc.right - at(4), y + at(4));
                    y += at(kSeparatorHeight);
                    continue;
                }
                p->setPen(QColor(0, 0, 0));
                p->drawText(QRect(at(12), y, rc.right - at(16), at(kItemHeight)), Qt::AlignVCenter,
                            Q(it.text));
                y += at(kItemHeight);
            }
        }
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONUP: {
        int py = GET_Y_LPARAM(lParam), y = 0;
        HWND owner = m ? m->owner : nullptr;
        UINT_PTR chosen = 0;
        if (m)
            for (const auto& it : m->items) {
                int hgt = At(MenuDpi(), (it.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight);
                if (py >= y && py < y + hgt && !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) chosen = it.id;
                y += hgt;
            }
        DestroyWindow(h);
        if (chosen && W(owner)) PostMessageW(owner, WM_SYSCOMMAND, chosen, 0);
        return 0;
    }
    case WM_KILLFOCUS:
        PostMessageW(h, WM_CLOSE, 0, 0);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) DestroyWindow(h);
        return 0;
    case WM_NCDESTROY:
        // Closed without another window taking the focus: it goes back where it was.
        if (m) {
            const HWND prev = std::exchange(m->prevFocus, nullptr);
            Window* f = W(GetFocus());
            if ((!f || f->handle == h) && prev != h && IsWindowVisible(prev) && IsWindowEnabled(prev))
                SetFocus(prev);
        }
        return 0;
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

// The focus as a box or a dialog coming up finds it: an open system menu holds it only while it is open,
// and the window that had it before the menu is the one to give it back to.
HWND FocusUnderMenus()
{
    HWND f = GetFocus();
    for (const auto& [window, menu] : SystemMenus())
        if (Window* w = W(f); w && w->proc == MenuProc && menu->prevFocus &&
                              GetWindowLongPtrW(f, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(menu))
            return menu->prevFocus;
    return f;
}

}  // namespace

void RegisterMessageBoxClass()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = BoxProc;
    wc.lpszClassName = kBoxClass;
    RegisterClassW(&wc);
    wc.lpfnWndProc = MenuProc;
    wc.lpszClassName = kMenuClass;
    RegisterClassW(&wc);
}

int MessageBoxExW(HWND owner, LPCWSTR textIn, LPCWSTR captionIn, UINT type, WORD languageId)
{
    std::u16string text = textIn ? textIn : u"";
    std::u16string caption = captionIn ? captionIn : u"Error";
    bool worker = !OnUiThread() && C().uiThread != std::thread::id();
    int scripted = zephal::test::detail::ScriptedBoxAnswer(text, caption, type);
    if (scripted) {
        zephal::test::detail::LogBox(text, caption, type, scripted, worker);
        return scripted;
    }
    if (zephal::test::detail::StrictModal()) {
        std::fprintf(stderr, "zephal: message box \"%s\" (caption \"%s\") shown with no test script to answer it\n",
                     Q(text).toUtf8().constData(), Q(caption).toUtf8().constData());
        zephal::test::FailStrict("unscripted message box");
        return 0;
    }
    if (worker) {
        // The answer, handed over under the core's lock and signalled on its condition: the worker wakes
        // when the box ends, whichever way (a button, a key, its close, its owner's destruction).
        struct Answer {
            bool done = false;
            int result = 0;
        };
        auto answer = std::make_shared<Answer>();
        bool created = RunOnUi([&] {
            HWND h = CreateBox(owner, text, caption, type, languageId);
            if (!h) {
                std::lock_guard<std::mutex> lk(C().lock);
                answer->done = true;
                return;
            }
            Window* w = W(h);
            // Its owner stays disabled until this box and every other modal window over it have ended.
            if (w->owner) w->dlg->hold = HoldOwner(w->owner->handle);
            w->dlg->onEnd = [h, answer](int id) {
                // Ended as a modal window ends (its owner given back, the focus back on the control that
                // had it before the box came up), then gone; a box going with its owner is only given up.
                if (Window* box = W(h); box && !box->destroying)
                    EndDialog(h, id);
                else if (box && box->dlg && box->dlg->hold)
                    box->dlg->hold->Release();
                DestroyWindow(h);
                {
                    std::lock_guard<std::mutex> lk(C().lock);
                    answer->result = id;
                    answer->done = true;
                }
                C().done.notify_all();
            };
            ShowWindow(h, SW_SHOW);
            SetFocus(h);
        });
        if (!created) return 0;
        int result = 0;
        {
            std::unique_lock<std::mutex> lk(C().lock);
            C().done.wait(lk, [&] { return answer->done; });
            result = answer->result;
        }
        zephal::test::detail::LogBox(text, caption, type, result, true);
        return result;
    }
    EnsureInit();
    extern void EnsureStandardControlsForCore();
    EnsureStandardControlsForCore();
    HWND h = CreateBox(owner, text, caption, type, languageId);
    if (!h) return 0;
    INT_PTR r = zephal::win::RunModalLoop(h);
    if (IsWindow(h)) DestroyWindow(h);
    zephal::test::detail::LogBox(text, caption, type, static_cast<int>(r), false);
    return static_cast<int>(r);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return MessageBoxExW(owner, text, caption, type, 0);
}

BOOL MessageBeep(UINT) { return TRUE; }

// ---- menus -------------------------------------------------------------------------------------------
HMENU CreatePopupMenu() { return reinterpret_cast<HMENU>(new Menu); }

BOOL DestroyMenu(HMENU menu)
{
    auto& v = SystemMenus();
    for (auto& [h, m] : v)
        if (reinterpret_cast<HMENU>(m) == menu) return TRUE;  // system menus live with their window
    delete reinterpret_cast<Menu*>(menu);
    return TRUE;
}

// The window `hWnd` goes: its system menu goes with it.
void ForgetSystemMenu(HWND hWnd)
{
    auto& v = SystemMenus();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == hWnd) {
            delete it->second;
            v.erase(it);
            return;
        }
}

HMENU GetSystemMenu(HWND hWnd, BOOL revert)
{
    if (!IsWindow(hWnd))
        return nullptr;
    auto& v = SystemMenus();
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->first != hWnd) continue;
        if (revert) {
            it->second->items.clear();
            return nullptr;
        }
        return reinterpret_cast<HMENU>(it->second);
    }
    auto* m = new Menu;
    m->owner = hWnd;
    m->items.push_back(MenuItem{MF_STRING, SC_MINIMIZE, u"Minimize"});
    m->items.push_back(MenuItem{MF_STRING, SC_CLOSE, u"Close\tAlt+F4"});
    v.emplace_back(hWnd, m);
    return revert ? nullptr : reinterpret_cast<HMENU>(m);
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text)
{
    auto* m = reinterpret_cast<Menu*>(menu);
    if (!m) return FALSE;
    m->items.push_back(MenuItem{flags, id, (text && !(flags & MF_SEPARATOR)) ? text : u""});
    return TRUE;
}

int GetMenuItemCount(HMENU menu)
{
    auto* m = reinterpret_cast<Menu*>(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos)
{
    auto* m = reinterpret_cast<Menu*>(menu);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
    return static_cast<UINT>(m->items[pos].id);
}

void ShowSystemMenu(HWND top)
{
    auto* m = reinterpret_cast<Menu*>(GetSystemMenu(top, FALSE));
    if (!m) return;
    const int dpi = MenuDpi();
    int height = 0;
    for (const auto& it : m->items)
        height += At(dpi, (it.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight);
    RECT r;
    GetWindowRect(top, &r);
    HWND h = CreateWindowExW(WS_EX_TOOLWINDOW, kMenuClass, u"", WS_POPUP, r.left, r.top, At(dpi, 200), height,
                             top, nullptr, nullptr, nullptr);
    if (!h) return;
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m));
    m->prevFocus = GetFocus();
    ShowWindow(h, SW_SHOW);
    SetFocus(h);
}
