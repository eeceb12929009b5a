// Input routing: raw mouse and key events from the surfaces become window messages when a loop
// retrieves them (hit test, capture, double clicks, mouse leave, the HTCAPTION move, key state).
#include <cstdlib>

#include "win/window_internal.h"

using namespace zephal::win::core;

namespace {

// The deepest visible, enabled window under `pt` whose hit test is not HTTRANSPARENT; transparent and
// disabled windows let the point through to what lies beneath them (lower siblings, then the parent).
Window* HitTest(Window* w, POINT pt, int* code)
{
    for (size_t i = 0; i < w->children.size(); ++i) {
        Window* k = w->children[i];
        if (!(k->style & WS_VISIBLE) || (k->style & WS_DISABLED)) continue;
        POINT o = ClientOriginOnScreen(k);
        RECT r{o.x, o.y, o.x + k->rect.right - k->rect.left, o.y + k->rect.bottom - k->rect.top};
        if (!PtInRect(&r, pt)) continue;
        HWND kh = k->handle;
        Window* hit = HitTest(k, pt, code);
        if (hit) return hit;
        if (!W(kh)) return nullptr;
    }
    LRESULT c = SendMessageW(w->handle, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    if (c == HTTRANSPARENT || !W(w->handle)) return nullptr;
    *code = static_cast<int>(c);
    return w;
}

Window* TopAt(POINT pt)
{
    for (Window* t : C().topLevels) {
        if ((t->style & WS_VISIBLE) && !t->minimized && PtInRect(&t->rect, pt)) return t;
    }
    return nullptr;
}

void SetButtonState(WPARAM keys)
{
    auto& ks = C().keyState;
    auto set = [&](int vk, bool down) { ks[vk] = static_cast<uint8_t>((ks[vk] & 1) | (down ? 0x80 : 0)); };
    set(VK_LBUTTON, keys & MK_LBUTTON);
    set(VK_RBUTTON, keys & MK_RBUTTON);
    set(VK_MBUTTON, keys & MK_MBUTTON);
    set(VK_SHIFT, keys & MK_SHIFT);
    set(VK_CONTROL, keys & MK_CONTROL);
}

void EndLeaveTracking(HWND newTarget)
{
    Core& c = C();
    if (c.trackLeave && c.trackLeave != newTarget) {
        HWND t = c.trackLeave;
        c.trackLeave = nullptr;
        PostMessageW(t, WM_MOUSELEAVE, 0, 0);
    }
}

bool IsButtonDown(UINT msg) { return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN; }

// A press on a window of a top-level window that is not the active one activates it, as the desktop
// does (unless it answers WM_MOUSEACTIVATE with one of the no-activate codes: an open drop list), and
// the keys follow: the focus leaves a control of another window. Two windows that stand at once (a
// worker's box and a dialog, both over the same owner) each take the keys once clicked. Returns false
// when the press is eaten.
bool Activate(Window* top, Window* target, int code, UINT msg)
{
    Core& c = C();
    if (top->handle == c.active) return true;
    const HWND topHandle = top->handle;
    const HWND targetHandle = target->handle;
    const LRESULT how = SendMessageW(topHandle, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topHandle),
                                     MAKELPARAM(code, msg));
    if (!W(topHandle) || !W(targetHandle)) return false;
    if (how == MA_NOACTIVATE || how == MA_NOACTIVATEANDEAT) return how == MA_NOACTIVATE;
    SetActiveWindow(topHandle);
    Window* f = W(c.focus);
    if (f && TopOf(f) != W(topHandle)) SetFocus(nullptr);
    return how != MA_ACTIVATEANDEAT && W(targetHandle) != nullptr;
}

bool RouteMouse(const RawInput& in, MSG* msg)
{
    Core& c = C();
    c.cursor = in.pt;
    SetButtonState(in.keys);
    if (c.moveWindow) {
        Window* mw = W(c.moveWindow);
        if (!mw || in.msg == WM_LBUTTONUP || !(in.keys & MK_LBUTTON)) {
            c.moveWindow = nullptr;
            return false;
        }
        if (in.msg == WM_MOUSEMOVE) {
            int dx = in.pt.x - c.moveStart.x, dy = in.pt.y - c.moveStart.y;
            SetWindowPos(mw->handle, nullptr, c.moveRect.left + dx, c.moveRect.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return false;
    }
    Window* target = nullptr;
    int code = HTCLIENT;
    if (Window* cap = W(c.capture)) {
        target = cap;
    } else {
        Window* top = TopAt(in.pt);
        if (!top) {
            EndLeaveTracking(nullptr);
            c.lastMouseTarget = nullptr;
            return false;
        }
        // A disabled top-level window (the owner of a running modal loop) takes no input.
        if (top->style & WS_DISABLED) return false;
        target = HitTest(top, in.pt, &code);
        if (!target) return false;
        if (IsButtonDown(in.msg) && !Activate(top, target, code, in.msg)) return false;
    }
    HWND h = target->handle;
    EndLeaveTracking(code == HTCLIENT ? h : nullptr);
    c.lastMouseTarget = h;
    MSG m{h, in.msg, in.keys, 0, in.time, in.pt};
    if (code == HTCLIENT) {
        POINT o = ClientOriginOnScreen(target);
        m.lParam = MAKELPARAM(in.pt.x - o.x, in.pt.y - o.y);
        const bool down = IsButtonDown(in.msg);
        if (down) {
            bool dbl = c.lastDownMsg == in.msg && c.lastDownHwnd == h && in.time - c.lastDownTime <= GetDoubleClickTime() &&
                       std::abs(in.pt.x - c.lastDownPt.x) <= 2 && std::abs(in.pt.y - c.lastDownPt.y) <= 2 &&
                       (target->cls->style & CS_DBLCLKS);
            if (dbl) {
                m.message = in.msg + 2;  // WM_xBUTTONDBLCLK
                c.lastDownMsg = 0;
            } else {
                c.lastDownMsg = in.msg;
                c.lastDownHwnd = h;
                c.lastDownTime = in.time;
                c.lastDownPt = in.pt;
            }
        }
    } else {
        m.message = in.msg - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
        m.wParam = static_cast<WPARAM>(code);
        m.lParam = MAKELPARAM(in.pt.x, in.pt.y);
    }
    *msg = m;
    return true;
}

bool RouteWheel(const RawInput& in, MSG* msg)
{
    Core& c = C();
    c.cursor = in.pt;
    Window* target = nullptr;
    if (Window* top = TopAt(in.pt)) {
        if (top->style & WS_DISABLED) return false;
        int code = HTCLIENT;
        target = HitTest(top, in.pt, &code);
    }
    if (!target) target = W(c.focus);
    if (!target) return false;
    *msg = MSG{target->handle, WM_MOUSEWHEEL, MAKEWPARAM(in.keys, static_cast<SHORT>(in.delta)),
               MAKELPARAM(in.pt.x, in.pt.y), in.time, in.pt};
    return true;
}

bool RouteKey(const RawInput& in, MSG* msg)
{
    Core& c = C();
    Window* target = W(c.focus);
    if (!target) target = W(c.active);
    if (!target) target = W(in.topLevel);
    if (!target || !IsEnabledDeep(TopOf(target))) return false;
    auto& ks = c.keyState;
    bool down = in.msg == WM_KEYDOWN;
    if (in.kind == RawInput::Key) {
        bool wasDown = (ks[in.vk] & 0x80) != 0;
        if (down && !wasDown) ks[in.vk] ^= 1;
        ks[in.vk] = static_cast<uint8_t>((ks[in.vk] & 1) | (down ? 0x80 : 0));
        ks[VK_SHIFT] = static_cast<uint8_t>((ks[VK_SHIFT] & 1) | ((in.keys & MK_SHIFT) || (in.vk == VK_SHIFT && down) ? 0x80 : 0));
        ks[VK_CONTROL] =
            static_cast<uint8_t>((ks[VK_CONTROL] & 1) | ((in.keys & MK_CONTROL) || (in.vk == VK_CONTROL && down) ? 0x80 : 0));
        ks[VK_MENU] = static_cast<uint8_t>((ks[VK_MENU] & 1) | (in.alt || (in.vk == VK_MENU && down) ? 0x80 : 0));
    }
    LPARAM lp = 1 | (static_cast<LPARAM>(in.scan) << 16);
    if (in.alt) lp |= 1 << 29;
    if (down && in.repeat) lp |= 1 << 30;
    if (!down) lp |= (1LL << 30) | (1LL << 31);
    UINT m = in.msg;
    if (in.alt || in.vk == VK_F10) m = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    *msg = MSG{target->handle, m, in.vk, lp, in.time, c.cursor};
    c.pendingChars = down ? in.text : std::u16string();
    c.pendingCharsTarget = target->handle;
    return true;
}

}  // namespace

namespace zephal::win::core {

bool TakeInput(MSG* msg)
{
    Core& c = C();
    RawInput in = c.input.front();
    c.input.pop_front();
    switch (in.kind) {
    case RawInput::Mouse: return RouteMouse(in, msg);
    case RawInput::Wheel: return RouteWheel(in, msg);
    case RawInput::Key: return RouteKey(in, msg);
    case RawInput::Chars: {
        Window* target = W(c.focus);
        if (!target) target = W(c.active);
        if (!target || in.text.empty()) return false;
        for (size_t i = in.text.size(); i-- > 1;) {
            RawInput rest = in;
            rest.text = in.text.substr(i, 1);
            c.input.push_front(rest);
        }
        *msg = MSG{target->handle, WM_CHAR, in.text[0], 1, in.time, c.cursor};
        return true;
    }
    case RawInput::Leave:
        if (c.capture) return false;
        EndLeaveTracking(nullptr);
        c.lastMouseTarget = nullptr;
        return false;
    }
    return false;
}

void CallMouseHooks(UINT msg, POINT screenPt, DWORD mouseData)
{
    auto hooks = C().mouseHooks;
    if (hooks.empty()) return;
    MSLLHOOKSTRUCT s{screenPt, mouseData, 0, static_cast<DWORD>(NowMs()), 0};
    for (auto& [h, proc] : hooks) proc(HC_ACTION, msg, reinterpret_cast<LPARAM>(&s));
}

}  // namespace zephal::win::core
