// The window core: classes, the window tree, messages, the UI thread's queue, cross-thread calls,
// timers, focus and capture. Painting is in window_paint.cpp, input routing in window_input.cpp, the
// Qt surfaces in window_qt.cpp, dialogs in dialog_manager.cpp.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "win/control_registry.h"
#include "win/window_internal.h"

namespace zephal::win::core {

Core& C()
{
    static Core* core = new Core;  // never destroyed: workers may still call in while the process ends
    return *core;
}

bool OnUiThread() { return std::this_thread::get_id() == C().uiThread; }

// ---- handles --------------------------------------------------------------------------------------
// A handle packs a slot index and a generation, so a handle kept after DestroyWindow never reaches the
// slot's next occupant. Values stay above 0xFFFF and below 2^31, clear of HWND_TOP/BOTTOM/TOPMOST.
static constexpr uint32_t kGenBits = 12;

static HWND MakeHandle(uint32_t index, uint16_t gen)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(((index + 16) << kGenBits) | (gen & 0xFFF)));
}

Window* W(HWND h)
{
    auto v = reinterpret_cast<uintptr_t>(h);
    if (v < (16u << kGenBits) || v > 0x7FFFFFFFu) return nullptr;
    Core& c = C();
    uint32_t index = static_cast<uint32_t>(v >> kGenBits) - 16;
    if (index >= c.handles.size()) return nullptr;
    Window* w = c.handles[index];
    if (!w || (c.generations[index] & 0xFFF) != (v & 0xFFF)) return nullptr;
    return w;
}

static HWND AllocHandle(Window* w)
{
    Core& c = C();
    uint32_t index;
    if (!c.freeSlots.empty()) {
        index = c.freeSlots.back();
        c.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(c.handles.size());
        c.handles.push_back(nullptr);
        c.generations.push_back(0);
    }
    c.generations[index] = static_cast<uint16_t>((c.generations[index] + 1) & 0xFFF);
    if (c.generations[index] == 0) c.generations[index] = 1;
    c.handles[index] = w;
    return MakeHandle(index, c.generations[index]);
}

static void FreeHandle(HWND h)
{
    Core& c = C();
    uint32_t index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h) >> kGenBits) - 16;
    c.handles[index] = nullptr;
    c.freeSlots.push_back(index);
}

// ---- tree helpers ---------------------------------------------------------------------------------
Window* TopOf(Window* w)
{
    while (w && w->parent) w = w->parent;
    return w;
}

bool IsVisibleDeep(const Window* w)
{
    for (; w; w = w->parent) {
        if (!(w->style & WS_VISIBLE)) return false;
    }
    return true;
}

bool IsEnabledDeep(const Window* w)
{
    for (; w; w = w->parent) {
        if (w->style & WS_DISABLED) return false;
    }
    return true;
}

POINT ClientOriginOnScreen(const Window* w)
{
    POINT p{0, 0};
    for (; w; w = w->parent) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

POINT OriginInTop(const Window* w)
{
    POINT p{0, 0};
    for (; w && w->parent; w = w->parent) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

RECT ClientRectOf(const Window* w) { return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}; }

static bool IsDescendant(const Window* w, const Window* ancestor)
{
    for (; w; w = w->parent) {
        if (w == ancestor) return true;
    }
    return false;
}

// ---- clock ----------------------------------------------------------------------------------------
// One clock for the layer, whichever runs it: the system's, or under test a virtual one that moves only
// when stepped. Each switch goes on from where the other stood, so a time taken before it and one taken
// after differ by the time that passed on the layer's clock (its timers' ticks), not by how far the
// virtual clock had run ahead of the system's or fallen behind it.
static std::atomic<bool> g_virtualClock{false};
static std::atomic<uint64_t> g_virtualNow{0};
static std::atomic<int64_t> g_systemOffset{0};  // where the virtual clock stood when last turned off, less
                                                // the system's clock then

static uint64_t SystemMs()
{
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count()) + 1000;
}

uint64_t NowMs()
{
    if (g_virtualClock.load(std::memory_order_acquire)) return g_virtualNow.load(std::memory_order_acquire);
    return static_cast<uint64_t>(static_cast<int64_t>(SystemMs()) + g_systemOffset.load(std::memory_order_acquire));
}

void SetVirtualClock(bool on, uint64_t startMs)
{
    const uint64_t now = NowMs();
    if (on) {
        g_virtualNow.store(startMs ? startMs : now, std::memory_order_release);
    } else {
        g_systemOffset.store(static_cast<int64_t>(now) - static_cast<int64_t>(SystemMs()), std::memory_order_release);
    }
    g_virtualClock.store(on, std::memory_order_release);
    // Every timer's period starts again at the switch: a test that turns the virtual clock on counts the
    // ticks from there, however long the system's clock took to get there.
    if (OnUiThread()) {
        uint64_t base = NowMs();
        for (Timer& t : C().timers) t.due = base + t.period;
    }
}

void AdvanceVirtualClock(uint64_t ms) { g_virtualNow.fetch_add(ms, std::memory_order_acq_rel); }
bool VirtualClockActive() { return g_virtualClock.load(std::memory_order_acquire); }

long long NextTimerDueIn()
{
    Core& c = C();
    if (c.timers.empty()) return -1;
    uint64_t now = NowMs();
    uint64_t best = UINT64_MAX;
    for (const Timer& t : c.timers) best = std::min(best, t.due);
    return best <= now ? 0 : static_cast<long long>(best - now);
}

// ---- cross-thread calls ---------------------------------------------------------------------------
bool RunOnUi(const std::function<void()>& fn)
{
    Core& c = C();
    if (c.uiThread == std::thread::id()) EnsureInit();
    if (OnUiThread()) {
        fn();
        return true;
    }
    auto req = std::make_shared<CrossThreadRequest>();
    req->run = fn;
    std::unique_lock<std::mutex> lk(c.lock);
    c.requests.push_back(req);
    lk.unlock();
    Wake();
    lk.lock();
    c.done.wait(lk, [&] { return req->done; });
    return true;
}

void ServeRequests()
{
    Core& c = C();
    for (;;) {
        std::shared_ptr<CrossThreadRequest> req;
        {
            std::lock_guard<std::mutex> lk(c.lock);
            if (c.requests.empty()) return;
            req = c.requests.front();
            c.requests.pop_front();
        }
        ++c.sendDepth;
        req->run();
        --c.sendDepth;
        {
            std::lock_guard<std::mutex> lk(c.lock);
            req->done = true;
        }
        c.done.notify_all();
    }
}

}  // namespace zephal::win::core

using namespace zephal::win::core;

// Runs the body on the UI thread when called from a worker; `fail` is what a dropped call returns.
#define ZEPHAL_ON_UI(fail, call)                          \
    if (!OnUiThread()) {                                  \
        auto _r = decltype(call)(fail);                   \
        if (!RunOnUi([&] { _r = call; })) return (fail);  \
        return _r;                                        \
    }

// ---- classes --------------------------------------------------------------------------------------
std::u16string zephal::win::FoldClassName(std::u16string_view name)
{
    std::u16string folded(name);
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    return folded;
}

static WndClass* FindClass(LPCWSTR name)
{
    if (!name) return nullptr;
    for (WndClass* k : C().classes)
        if (zephal::win::SameClassName(k->name, name))
            return k;
    return nullptr;
}

ATOM RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ZEPHAL_ON_UI(ATOM(0), RegisterClassW(wc));
    EnsureInit();
    if (FindClass(wc->lpszClassName)) {
        SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
        return 0;
    }
    auto* k = new WndClass;
    k->name = wc->lpszClassName;
    k->style = wc->style;
    k->proc = wc->lpfnWndProc;
    k->background = wc->hbrBackground;
    k->wndExtra = wc->cbWndExtra;
    C().classes.push_back(k);
    return static_cast<ATOM>(0xC000 + C().classes.size());
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* wc)
{
    ZEPHAL_ON_UI(BOOL(FALSE), GetClassInfoW(nullptr, className, wc));
    EnsureInit();
    WndClass* k = FindClass(className);
    if (!k) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    if (wc) {
        *wc = WNDCLASSW{};
        wc->style = k->style;
        wc->lpfnWndProc = k->proc;
        wc->cbWndExtra = k->wndExtra;
        wc->hbrBackground = k->background;
        wc->lpszClassName = k->name.c_str();
    }
    return TRUE;
}

int GetClassNameW(HWND hWnd, LPWSTR name, int maxCount)
{
    ZEPHAL_ON_UI(0, GetClassNameW(hWnd, name, maxCount));
    Window* w = W(hWnd);
    if (!w || !name || maxCount <= 0) return 0;
    int n = std::min<int>(static_cast<int>(w->cls->name.size()), maxCount - 1);
    std::copy_n(w->cls->name.data(), n, name);
    name[n] = 0;
    return n;
}

// ---- messages to a window -------------------------------------------------------------------------
static LRESULT CallProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = w->proc;
    return proc ? proc(w->handle, msg, wParam, lParam) : 0;
}

LRESULT SendMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!OnUiThread()) {
        LRESULT r = 0;
        // The window is looked up again on the UI thread: it may have died while the call waited.
        if (!RunOnUi([&] {
                if (Window* w = W(hWnd)) r = CallProc(w, msg, wParam, lParam);
            }))
            return 0;
        return r;
    }
    Window* w = W(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return CallProc(w, msg, wParam, lParam);
}

LRESULT SendMessageTimeoutW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                            DWORD_PTR* result)
{
    if (OnUiThread() || C().uiThread == std::thread::id()) {
        const LRESULT r = SendMessageW(hWnd, msg, wParam, lParam);
        if (result) *result = static_cast<DWORD_PTR>(r);
        return TRUE;
    }
    // The request owns what it runs with, so a call the caller gave up on may still run safely.
    auto answer = std::make_shared<LRESULT>(0);
    auto req = std::make_shared<CrossThreadRequest>();
    req->run = [hWnd, msg, wParam, lParam, answer] {
        if (Window* w = W(hWnd)) *answer = CallProc(w, msg, wParam, lParam);
    };
    Core& c = C();
    std::unique_lock<std::mutex> lk(c.lock);
    c.requests.push_back(req);
    lk.unlock();
    Wake();
    lk.lock();
    if (!c.done.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return req->done; })) {
        c.requests.erase(std::remove(c.requests.begin(), c.requests.end(), req), c.requests.end());
        SetLastError(ERROR_TIMEOUT);
        return 0;
    }
    if (result) *result = static_cast<DWORD_PTR>(*answer);
    return TRUE;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hWnd, msg, wParam, lParam) : 0;
}

BOOL PostMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Core& c = C();
    if (c.uiThread == std::thread::id()) EnsureInit();
    if (OnUiThread() && hWnd && !W(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MSG m{hWnd, msg, wParam, lParam, static_cast<DWORD>(NowMs()), c.cursor};
    {
        std::lock_guard<std::mutex> lk(c.lock);
        c.posted.push_back(m);
    }
    if (!OnUiThread()) Wake();
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    Core& c = C();
    c.quitPosted = true;
    c.quitCode = exitCode;
}

BOOL InSendMessage() { return OnUiThread() && C().sendDepth > 0; }
DWORD GetMessageTime() { return C().messageTime; }

// ---- the queue ------------------------------------------------------------------------------------
static bool InFilter(const MSG& m, HWND filter, UINT min, UINT max)
{
    if (filter && m.hwnd != filter) {
        Window* w = W(m.hwnd);
        Window* f = W(filter);
        if (!w || !f || !IsDescendant(w, f)) return false;
    }
    if (min == 0 && max == 0) return true;
    return m.message >= min && m.message <= max;
}

bool TakePaintForCore(MSG* msg, HWND filter);

static bool TakeTimer(MSG* msg, HWND filter, bool remove)
{
    Core& c = C();
    if (c.timers.empty()) return false;
    uint64_t now = NowMs();
    Timer* best = nullptr;
    for (Timer& t : c.timers) {
        if (t.due > now) continue;
        if (filter && t.hwnd != filter) continue;
        if (!best || t.due < best->due) best = &t;
    }
    if (!best) return false;
    *msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now),
               c.cursor};
    // The next tick counts from now: a handler that outlasts the period gets one tick, not a burst.
    if (remove) best->due = now + std::max<UINT>(best->period, 1);
    return true;
}

bool zephal::win::core::PeekCore(MSG* msg, HWND filter, UINT min, UINT max, bool remove)
{
    Core& c = C();
    ServeRequests();
    {
        std::lock_guard<std::mutex> lk(c.lock);
        for (auto it = c.posted.begin(); it != c.posted.end(); ++it) {
            if (!InFilter(*it, filter, min, max)) continue;
            *msg = *it;
            if (remove) c.posted.erase(it);
            return true;
        }
    }
    bool wantInput = (min == 0 && max == 0) || (min <= WM_MOUSELAST && max >= WM_KEYFIRST);
    if (wantInput && remove && !c.input.empty()) {
        while (!c.input.empty()) {
            if (TakeInput(msg)) return true;
        }
    }
    if (c.quitPosted && !filter) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(c.quitCode), 0, static_cast<DWORD>(NowMs()), c.cursor};
        if (remove) c.quitPosted = false;
        return true;
    }
    if ((min == 0 && max == 0) || (WM_PAINT >= min && WM_PAINT <= max)) {
        if (TakePaintForCore(msg, filter)) return true;
    }
    if ((min == 0 && max == 0) || (WM_TIMER >= min && WM_TIMER <= max)) {
        if (TakeTimer(msg, filter, remove)) return true;
    }
    return false;
}

BOOL PeekMessageW(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    EnsureInit();
    if (!OnUiThread()) return FALSE;
    MSG m{};
    WaitForWork(0);
    if (!PeekCore(&m, hWnd, filterMin, filterMax, (removeMsg & PM_REMOVE) != 0)) return FALSE;
    C().messageTime = m.time;
    if (msg) *msg = m;
    return TRUE;
}

BOOL GetMessageW(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax)
{
    EnsureInit();
    if (!OnUiThread()) return FALSE;
    MSG m{};
    for (;;) {
        // The wait below may return with the toolkit's events still queued behind the one that woke it
        // (a key on a window with no timer would then wait for the next event): look again each time.
        WaitForWork(0);
        if (PeekCore(&m, hWnd, filterMin, filterMax, true)) break;
        long long due = NextTimerDueIn();
        if (VirtualClockActive() && due > 0) {
            // Virtual time only moves when the loop would otherwise sleep: jump to the next tick.
            AdvanceVirtualClock(static_cast<uint64_t>(due));
            continue;
        }
        WaitForWork(VirtualClockActive() ? -1 : static_cast<int>(due < 0 ? -1 : std::min<long long>(due, 1000)));
    }
    C().messageTime = m.time;
    if (msg) *msg = m;
    return m.message != WM_QUIT;
}

BOOL TranslateMessage(const MSG* msg)
{
    Core& c = C();
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    if (c.pendingChars.empty() || c.pendingCharsTarget != msg->hwnd) return FALSE;
    // The characters of a key go to the front of the queue, so they are the next thing retrieved.
    std::lock_guard<std::mutex> lk(c.lock);
    UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    for (auto it = c.pendingChars.rbegin(); it != c.pendingChars.rend(); ++it)
        c.posted.push_front(MSG{msg->hwnd, charMsg, *it, msg->lParam, msg->time, msg->pt});
    c.pendingChars.clear();
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (!msg->hwnd || W(msg->hwnd)) proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    Window* w = W(msg->hwnd);
    if (!w) return 0;
    return CallProc(w, msg->message, msg->wParam, msg->lParam);
}

// ---- windows --------------------------------------------------------------------------------------
static bool OwnedBy(const Window* w, const Window* owner)
{
    for (const Window* o = w->owner; o; o = o->owner)
        if (o == owner) return true;
    return false;
}

// The top-level windows stand above every window that owns them, as the window manager keeps them
// (transient for their owner): an owner brought forward brings the windows it owns along, above it, in
// their own order. Otherwise the layer would route a click on a box to the disabled owner it believes
// in front of the box.
static void KeepOwnedAbove(std::vector<Window*>& v)
{
    for (size_t i = 0; i < v.size();) {
        auto owner = std::find_if(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i),
                                  [&](const Window* o) { return OwnedBy(v[i], o); });
        if (owner == v.begin() + static_cast<std::ptrdiff_t>(i)) {
            ++i;
            continue;
        }
        Window* t = v[i];
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        v.insert(owner, t);
        i = 0;
    }
}

static void LinkChild(Window* parent, Window* w, HWND insertAfter)
{
    auto& v = parent ? parent->children : C().topLevels;
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        v.insert(v.begin(), w);
    } else if (insertAfter == HWND_BOTTOM) {
        v.push_back(w);
    } else {
        Window* after = W(insertAfter);
        auto it = std::find(v.begin(), v.end(), after);
        v.insert(it == v.end() ? v.end() : it + 1, w);
    }
    if (!parent) KeepOwnedAbove(v);
}

// The window that takes the activation meant for top-level window `top`: `top` itself when it takes
// input, else the front-most window it owns that does (a modal window or box standing over it). The
// active window is then never a disabled owner while a window over it waits for an answer: the keys
// would go nowhere.
static Window* FrontOf(Window* top)
{
    if (!top || !(top->style & WS_DISABLED)) return top;
    for (Window* t : C().topLevels)
        if ((t->style & WS_VISIBLE) && !t->minimized && !(t->style & WS_DISABLED) && OwnedBy(t, top))
            return t;
    return top;
}

static void EnsureStandardControls()
{
    Core& c = C();
    if (c.standardControlsRegistered) return;
    c.standardControlsRegistered = true;
    RegisterInternalClasses();
    zephal::ctl::RegisterStandardControls();
}

void EnsureStandardControlsForCore() { EnsureStandardControls(); }

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE hInstance, LPVOID param)
{
    ZEPHAL_ON_UI(HWND(nullptr), CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent,
                                                menuOrId, hInstance, param));
    EnsureInit();
    EnsureStandardControls();
    Core& c = C();
    WndClass* k = FindClass(className);
    if (!k) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Window* p = W(parent);
    if (parent && !p) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if ((style & WS_CHILD) && !p) {
        SetLastError(1406);  // ERROR_TLW_WITH_WSCHILD
        return nullptr;
    }
    auto* w = new Window;
    w->handle = AllocHandle(w);
    w->cls = k;
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->text = windowName ? windowName : u"";
    w->proc = k->proc;
    if (style & WS_CHILD) {
        w->parent = p;
        w->id = static_cast<int>(reinterpret_cast<intptr_t>(menuOrId));
        // A new child goes below its siblings: creation order is z-order and tab order, as dialogs need.
        LinkChild(p, w, HWND_BOTTOM);
    } else {
        w->owner = p ? TopOf(p) : nullptr;
        LinkChild(nullptr, w, HWND_TOP);
    }
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    if (!w->parent) CreateSurface(w);

    CREATESTRUCTW cs{param, hInstance, menuOrId, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                     className, exStyle};
    HWND h = w->handle;
    if (!SendMessageW(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (W(h)) DestroyWindow(h);
        return nullptr;
    }
    if (!W(h)) return nullptr;
    if (SendMessageW(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (W(h)) DestroyWindow(h);
        return nullptr;
    }
    if (!W(h)) return nullptr;
    SendMessageW(h, WM_SIZE, 0, MAKELPARAM(w->rect.right - w->rect.left, w->rect.bottom - w->rect.top));
    SendMessageW(h, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
    if ((style & WS_VISIBLE) && W(h)) ShowWindow(h, SW_SHOW);
    (void)c;
    return h;
}

static void DestroyTree(Window* w, bool top);

BOOL DestroyWindow(HWND hWnd)
{
    ZEPHAL_ON_UI(BOOL(FALSE), DestroyWindow(hWnd));
    Window* w = W(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->destroying) return TRUE;
    Core& c = C();
    // Owned top-level windows go first, as on the desktop.
    if (!w->parent) {
        std::vector<HWND> owned;
        for (Window* t : c.topLevels)
            if (t->owner == w) owned.push_back(t->handle);
        for (HWND o : owned) DestroyWindow(o);
        if (!W(hWnd)) return TRUE;
    }
    if (w->style & WS_VISIBLE) {
        if (w->parent) ShowWindow(hWnd, SW_HIDE);
        else {
            WriteScreenshot(w, "closed");
            ShowWindow(hWnd, SW_HIDE);
        }
    }
    if (!W(hWnd)) return TRUE;
    Window* f = W(c.focus);
    if (f && IsDescendant(f, w)) {
        // The focus leaves with the window; the window still gets its WM_KILLFOCUS.
        HWND old = c.focus;
        c.focus = nullptr;
        SendMessageW(old, WM_KILLFOCUS, 0, 0);
    }
    Window* cap = W(c.capture);
    if (cap && IsDescendant(cap, w)) ReleaseCapture();
    DestroyTree(w, true);
    return TRUE;
}

static void SendDestroy(Window* w)
{
    w->destroying = true;
    HWND h = w->handle;
    SendMessageW(h, WM_DESTROY, 0, 0);
    std::vector<Window*> kids = w->children;
    for (Window* k : kids) SendDestroy(k);
}

static void SendNcDestroyAndFree(Window* w)
{
    Core& c = C();
    std::vector<Window*> kids = w->children;
    for (Window* k : kids) SendNcDestroyAndFree(k);
    HWND h = w->handle;
    SendMessageW(h, WM_NCDESTROY, 0, 0);
    CallWindowGone(h);
    // A modal window or box destroyed before it ended gives its owner back.
    if (w->dlg && w->dlg->hold) w->dlg->hold->Release();
    c.timers.erase(std::remove_if(c.timers.begin(), c.timers.end(), [&](const Timer& t) { return t.hwnd == h; }),
                   c.timers.end());
    if (w->dirty) {
        w->dirty = false;
        --c.dirtyCount;
    }
    if (c.trackLeave == h) c.trackLeave = nullptr;
    if (c.lastMouseTarget == h) c.lastMouseTarget = nullptr;
    if (c.active == h) c.active = nullptr;
    if (c.focus == h) c.focus = nullptr;
    if (c.capture == h) c.capture = nullptr;
    if (c.moveWindow == h) c.moveWindow = nullptr;
    if (w->parent) {
        auto& v = w->parent->children;
        v.erase(std::remove(v.begin(), v.end(), w), v.end());
    } else {
        auto& v = c.topLevels;
        v.erase(std::remove(v.begin(), v.end(), w), v.end());
        for (Window* t : c.topLevels)
            if (t->owner == w) t->owner = nullptr;
        extern void ForgetSystemMenu(HWND);
        ForgetSystemMenu(h);
        DestroySurface(w);
    }
    FreeHandle(h);
    delete w;
}

static void DestroyTree(Window* w, bool)
{
    HWND h = w->handle;
    SendDestroy(w);
    Window* again = W(h);
    if (again) SendNcDestroyAndFree(again);
    // Messages posted to the window die with it (handled at retrieval: the handle no longer resolves).
}

BOOL IsWindow(HWND hWnd)
{
    ZEPHAL_ON_UI(BOOL(FALSE), IsWindow(hWnd));
    return W(hWnd) != nullptr;
}

LONG_PTR GetWindowLongPtrW(HWND hWnd, int index)
{
    ZEPHAL_ON_UI(LONG_PTR(0), GetWindowLongPtrW(hWnd, index));
    Window* w = W(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<DWORD>(w->style | (w->minimized ? WS_MINIMIZE : 0)));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_ID: return w->id;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA: return w->userData;
    default:
        if (index >= 0 && index / 8 < static_cast<int>(w->extra.size())) {
            if (w->dlg && index == DWLP_DLGPROC) return reinterpret_cast<LONG_PTR>(w->dlg->proc);
            return w->extra[index / 8];
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hWnd, int index, LONG_PTR value)
{
    ZEPHAL_ON_UI(LONG_PTR(0), SetWindowLongPtrW(hWnd, index, value));
    Window* w = W(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = GetWindowLongPtrW(hWnd, index);
    switch (index) {
    case GWL_STYLE: {
        DWORD s = static_cast<DWORD>(value);
        bool vis = (s & WS_VISIBLE) != 0;
        bool wasVis = (w->style & WS_VISIBLE) != 0;
        bool en = !(s & WS_DISABLED);
        bool wasEn = !(w->style & WS_DISABLED);
        w->style = (s & ~(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE)) | (w->style & (WS_VISIBLE | WS_DISABLED));
        if (vis != wasVis) ShowWindow(hWnd, vis ? SW_SHOWNA : SW_HIDE);
        if (en != wasEn) EnableWindow(hWnd, en);
        break;
    }
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWLP_ID: w->id = static_cast<int>(value); break;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    default:
        if (index >= 0 && index / 8 < static_cast<int>(w->extra.size())) {
            if (w->dlg && index == DWLP_DLGPROC) w->dlg->proc = reinterpret_cast<DLGPROC>(value);
            else w->extra[index / 8] = value;
            break;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return old;
}

HWND GetParent(HWND hWnd)
{
    ZEPHAL_ON_UI(HWND(nullptr), GetParent(hWnd));
    Window* w = W(hWnd);
    if (!w) return nullptr;
    if (w->parent) return w->parent->handle;
    // Popups answer with their owner, as the class library's GetParent expects.
    return w->owner ? w->owner->handle : nullptr;
}

HWND GetWindow(HWND hWnd, UINT cmd)
{
    ZEPHAL_ON_UI(HWND(nullptr), GetWindow(hWnd, cmd));
    Window* w = W(hWnd);
    if (!w) return nullptr;
    const auto& sib = w->parent ? w->parent->children : C().topLevels;
    auto it = std::find(sib.begin(), sib.end(), w);
    switch (cmd) {
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_OWNER: return w->owner ? w->owner->handle : nullptr;
    case GW_HWNDFIRST: return sib.empty() ? nullptr : sib.front()->handle;
    case GW_HWNDLAST: return sib.empty() ? nullptr : sib.back()->handle;
    case GW_HWNDNEXT: return (it == sib.end() || it + 1 == sib.end()) ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV: return (it == sib.begin() || it == sib.end()) ? nullptr : (*(it - 1))->handle;
    default: return nullptr;
    }
}

HWND GetDlgItem(HWND hDlg, int id)
{
    ZEPHAL_ON_UI(HWND(nullptr), GetDlgItem(hDlg, id));
    Window* w = W(hDlg);
    if (!w) return nullptr;
    for (Window* k : w->children)
        if (k->id == id) return k->handle;
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    ZEPHAL_ON_UI(0, GetDlgCtrlID(hWnd));
    Window* w = W(hWnd);
    return w && w->parent ? w->id : 0;
}

HWND GetAncestorTopLevel(HWND hWnd)
{
    ZEPHAL_ON_UI(HWND(nullptr), GetAncestorTopLevel(hWnd));
    Window* w = TopOf(W(hWnd));
    return w ? w->handle : nullptr;
}

HWND GetDesktopWindow() { return nullptr; }

// ---- text -----------------------------------------------------------------------------------------
BOOL SetWindowTextW(HWND hWnd, LPCWSTR text)
{
    return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hWnd, LPWSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0) return 0;
    buffer[0] = 0;
    return static_cast<int>(SendMessageW(hWnd, WM_GETTEXT, maxCount, reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hWnd) { return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetDlgItemTextW(HWND hDlg, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(hDlg, id), text); }

UINT GetDlgItemTextW(HWND hDlg, int id, LPWSTR buffer, int maxCount)
{
    return static_cast<UINT>(GetWindowTextW(GetDlgItem(hDlg, id), buffer, maxCount));
}

// ---- geometry -------------------------------------------------------------------------------------
BOOL GetClientRect(HWND hWnd, LPRECT rect)
{
    ZEPHAL_ON_UI(BOOL(FALSE), GetClientRect(hWnd, rect));
    Window* w = W(hWnd);
    if (!w || !rect) return FALSE;
    *rect = ClientRectOf(w);
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT rect)
{
    ZEPHAL_ON_UI(BOOL(FALSE), GetWindowRect(hWnd, rect));
    Window* w = W(hWnd);
    if (!w || !rect) return FALSE;
    POINT o = ClientOriginOnScreen(w);
    *rect = RECT{o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT pt)
{
    ZEPHAL_ON_UI(BOOL(FALSE), ScreenToClient(hWnd, pt));
    Window* w = W(hWnd);
    if (!w || !pt) return FALSE;
    POINT o = ClientOriginOnScreen(w);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT pt)
{
    ZEPHAL_ON_UI(BOOL(FALSE), ClientToScreen(hWnd, pt));
    Window* w = W(hWnd);
    if (!w || !pt) return FALSE;
    POINT o = ClientOriginOnScreen(w);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count)
{
    ZEPHAL_ON_UI(0, MapWindowPoints(from, to, pts, count));
    Window* a = W(from);
    Window* b = W(to);
    POINT oa = a ? ClientOriginOnScreen(a) : POINT{0, 0};
    POINT ob = b ? ClientOriginOnScreen(b) : POINT{0, 0};
    int dx = oa.x - ob.x, dy = oa.y - ob.y;
    for (UINT i = 0; i < count; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    return MAKELONG(dx, dy);
}

BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    ZEPHAL_ON_UI(BOOL(FALSE), SetWindowPos(hWnd, insertAfter, x, y, cx, cy, flags));
    Window* w = W(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    WINDOWPOS wp{hWnd, insertAfter, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->rect.right - w->rect.left;
        wp.cy = w->rect.bottom - w->rect.top;
    }
    SendMessageW(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = W(hWnd))) return FALSE;
    RECT old = w->rect;
    RECT now{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
    bool moved = now.left != old.left || now.top != old.top;
    bool sized = (now.right - now.left) != (old.right - old.left) || (now.bottom - now.top) != (old.bottom - old.top);
    bool zorder = !(wp.flags & SWP_NOZORDER);
    UINT outFlags = wp.flags;
    if (!moved) outFlags |= SWP_NOMOVE;
    if (!sized) outFlags |= SWP_NOSIZE;
    bool visible = IsVisibleDeep(w);
    bool redraw = !(wp.flags & SWP_NOREDRAW) && visible;
    if ((moved || sized) && redraw && w->parent) ExposeParent(w);
    w->rect = now;
    if (zorder) LinkChild(w->parent, w, wp.hwndInsertAfter);
    if (!w->parent && (moved || sized)) SyncSurfaceGeometry(w);
    if (redraw && (moved || sized || zorder)) {
        InvalidateRect(hWnd, nullptr, TRUE);
    }
    if (wp.flags & SWP_SHOWWINDOW) ShowWindow(hWnd, SW_SHOWNA);
    if (wp.flags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
    if (moved || sized) {
        WINDOWPOS done{hWnd, wp.hwndInsertAfter, now.left, now.top, now.right - now.left, now.bottom - now.top,
                       outFlags};
        SendMessageW(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    }
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hWnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

static void FocusAway(Window* w)
{
    // Hiding or disabling the window that holds the focus (or an ancestor of it) takes the focus away,
    // so that its kill-focus handler (the value fields' commit) runs.
    Core& c = C();
    Window* f = W(c.focus);
    if (!f || !IsDescendant(f, w)) return;
    SetFocus(nullptr);
}

BOOL ShowWindow(HWND hWnd, int cmd)
{
    ZEPHAL_ON_UI(BOOL(FALSE), ShowWindow(hWnd, cmd));
    Window* w = W(hWnd);
    if (!w) return FALSE;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
        if (!w->minimized && !w->parent) {
            w->minimized = true;
            SendMessageW(hWnd, WM_SIZE, 1 /*SIZE_MINIMIZED*/, 0);
            if (!(w = W(hWnd))) return wasVisible;
            // A window on the screen goes to the window system's icon as well: left showing, it would
            // stay in sight while taking no input.
            if (wasVisible) SyncSurfaceVisibility(w);
        }
        if (!wasVisible) {
            w->style |= WS_VISIBLE;
            SyncSurfaceVisibility(w);
        }
        return wasVisible;
    }
    if ((cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) && w->minimized) {
        w->minimized = false;
        SyncSurfaceVisibility(w);
        SendMessageW(hWnd, WM_SIZE, 0, MAKELPARAM(w->rect.right - w->rect.left, w->rect.bottom - w->rect.top));
        InvalidateRect(hWnd, nullptr, TRUE);
    }
    bool show = cmd != SW_HIDE;
    if (show == wasVisible) return wasVisible;
    SendMessageW(hWnd, WM_SHOWWINDOW, show, 0);
    if (!(w = W(hWnd))) return wasVisible;
    if (show) {
        w->style |= WS_VISIBLE;
        if (!w->parent) {
            LinkChild(nullptr, w, HWND_TOP);
            if (cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE) C().active = hWnd;
        }
        ShowOwedPaint(w);
        if (!w->parent) SyncSurfaceVisibility(w);
    } else {
        FocusAway(w);
        if (!(w = W(hWnd))) return wasVisible;
        if (w->parent && IsVisibleDeep(w->parent)) ExposeParent(w);
        w->style &= ~WS_VISIBLE;
        DropOwedPaint(w);
        if (C().capture && IsDescendant(W(C().capture), w)) ReleaseCapture();
        if (!w->parent) {
            SyncSurfaceVisibility(w);
            if (C().active == hWnd) C().active = w->owner ? FrontOf(w->owner)->handle : nullptr;
        }
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hWnd)
{
    ZEPHAL_ON_UI(BOOL(FALSE), IsWindowVisible(hWnd));
    Window* w = W(hWnd);
    return w && IsVisibleDeep(w);
}

static BOOL SetEnabled(HWND hWnd, bool enable)
{
    Window* w = W(hWnd);
    if (!w) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled;
    if (!enable) {
        w->style |= WS_DISABLED;
        FocusAway(w);
        if (!(w = W(hWnd))) return wasDisabled;
        if (C().capture == hWnd) ReleaseCapture();
    } else {
        w->style &= ~WS_DISABLED;
    }
    SendMessageW(hWnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL EnableWindow(HWND hWnd, BOOL enable)
{
    ZEPHAL_ON_UI(BOOL(FALSE), EnableWindow(hWnd, enable));
    Window* w = W(hWnd);
    if (!w) return FALSE;
    if (w->modalHolds > 0) {
        // Under a modal window the owner stays disabled; it takes the state asked for once the last ends.
        w->enableWhenFree = enable != FALSE;
        return TRUE;
    }
    return SetEnabled(hWnd, enable != FALSE);
}

namespace zephal::win::core {

OwnerHold::OwnerHold(HWND owner) : m_owner(owner), m_held(false)
{
    Window* w = W(owner);
    if (!w) return;
    m_held = true;
    if (w->modalHolds++ == 0) w->enableWhenFree = !(w->style & WS_DISABLED);
    SetEnabled(owner, false);
}

void OwnerHold::Release()
{
    if (!m_held) return;
    m_held = false;
    Window* w = W(m_owner);
    if (!w || w->modalHolds <= 0) return;
    // An owner on its way out (it destroys the windows it owns first) is left as it is.
    if (--w->modalHolds == 0 && w->enableWhenFree && !w->destroying) SetEnabled(m_owner, true);
}

std::shared_ptr<OwnerHold> HoldOwner(HWND owner)
{
    if (!OnUiThread()) {
        std::shared_ptr<OwnerHold> hold;
        RunOnUi([&] { hold = HoldOwner(owner); });
        return hold;
    }
    Window* top = TopOf(W(owner));
    if (!top) return nullptr;
    return std::make_shared<OwnerHold>(top->handle);
}

}  // namespace zephal::win::core

namespace zephal::win {
POINT PlaceOnWorkArea(HWND owner, HWND self, int cx, int cy, const POINT* keep)
{
    ZEPHAL_ON_UI(POINT{}, PlaceOnWorkArea(owner, self, cx, cy, keep));
    Window* o = TopOf(W(owner));
    RECT work{};
    WorkAreaOf(o ? o->handle : self, &work);
    POINT at{};
    if (keep) {
        at = *keep;
    } else {
        RECT area = work;
        if (o && (o->style & WS_VISIBLE) && !o->minimized) area = o->rect;
        at = POINT{area.left + (area.right - area.left - cx) / 2,
                   area.top + (area.bottom - area.top - cy) / 2};
    }
    if (work.right <= work.left || work.bottom <= work.top) return at;
    at.x = std::max<LONG>(work.left, std::min<LONG>(at.x, work.right - cx));
    at.y = std::max<LONG>(work.top, std::min<LONG>(at.y, work.bottom - cy));
    return at;
}

}  // namespace zephal::win

BOOL IsWindowEnabled(HWND hWnd)
{
    ZEPHAL_ON_UI(BOOL(FALSE), IsWindowEnabled(hWnd));
    Window* w = W(hWnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hWnd)
{
    ZEPHAL_ON_UI(BOOL(FALSE), IsIconic(hWnd));
    Window* w = W(hWnd);
    return w && w->minimized;
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* wp)
{
    ZEPHAL_ON_UI(BOOL(FALSE), GetWindowPlacement(hWnd, wp));
    Window* w = W(hWnd);
    if (!w || !wp) return FALSE;
    wp->length = sizeof(WINDOWPLACEMENT);
    wp->flags = 0;
    wp->showCmd = w->minimized ? SW_SHOWMINIMIZED : ((w->style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE);
    wp->ptMinPosition = POINT{-1, -1};
    wp->ptMaxPosition = POINT{-1, -1};
    wp->rcNormalPosition = w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* wp)
{
    ZEPHAL_ON_UI(BOOL(FALSE), SetWindowPlacement(hWnd, wp));
    Window* w = W(hWnd);
    if (!w || !wp) return FALSE;
    const RECT& r = wp->rcNormalPosition;
    if (r.right > r.left && r.bottom > r.top && !EqualRect(&r, &w->rect))
        SetWindowPos(hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hWnd, static_cast<int>(wp->showCmd));
    return TRUE;
}

static Window* ChildAt(Window* w, POINT screenPt, bool skipDisabled)
{
    for (Window* k : w->children) {
        if (!(k->style & WS_VISIBLE)) continue;
        POINT o = ClientOriginOnScreen(k);
        RECT r{o.x, o.y, o.x + k->rect.right - k->rect.left, o.y + k->rect.bottom - k->rect.top};
        if (!PtInRect(&r, screenPt)) continue;
        if (skipDisabled && (k->style & WS_DISABLED)) continue;
        return k;
    }
    return nullptr;
}

HWND WindowFromPoint(POINT pt)
{
    ZEPHAL_ON_UI(HWND(nullptr), WindowFromPoint(pt));
    for (Window* t : C().topLevels) {
        if (!(t->style & WS_VISIBLE) || t->minimized || !PtInRect(&t->rect, pt)) continue;
        Window* w = t;
        while (Window* k = ChildAt(w, pt, true)) w = k;
        return w->handle;
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt)
{
    ZEPHAL_ON_UI(HWND(nullptr), ChildWindowFromPoint(parent, pt));
    Window* w = W(parent);
    if (!w) return nullptr;
    RECT cr = ClientRectOf(w);
    if (!PtInRect(&cr, pt)) return nullptr;
    POINT o = ClientOriginOnScreen(w);
    Window* k = ChildAt(w, POINT{pt.x + o.x, pt.y + o.y}, false);
    return k ? k->handle : parent;
}

// ---- focus and capture ----------------------------------------------------------------------------
HWND SetFocus(HWND hWnd)
{
    ZEPHAL_ON_UI(HWND(nullptr), SetFocus(hWnd));
    Core& c = C();
    Window* w = W(hWnd);
    if (hWnd && !w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (w && (!IsEnabledDeep(w) || w->minimized)) return nullptr;
    HWND old = c.focus;
    if (old == hWnd) return old;
    if (w) {
        Window* top = TopOf(w);
        if (top->handle != c.active && (top->style & WS_VISIBLE)) c.active = top->handle;
    }
    // GetFocus answers the new window while the old one handles its kill-focus; if that handler moves
    // the focus elsewhere, the set-focus planned here no longer applies.
    c.focus = hWnd;
    if (old && W(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    if (hWnd && c.focus == hWnd && W(hWnd)) SendMessageW(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return W(old) ? old : nullptr;
}

HWND GetFocus()
{
    ZEPHAL_ON_UI(HWND(nullptr), GetFocus());
    return W(C().focus) ? C().focus : nullptr;
}

HWND GetActiveWindow()
{
    ZEPHAL_ON_UI(HWND(nullptr), GetActiveWindow());
    return W(C().active) ? C().active : nullptr;
}

HWND SetActiveWindow(HWND hWnd)
{
    ZEPHAL_ON_UI(HWND(nullptr), SetActiveWindow(hWnd));
    HWND old = GetActiveWindow();
    Window* w = FrontOf(TopOf(W(hWnd)));
    if (w) {
        C().active = w->handle;
        LinkChild(nullptr, w, HWND_TOP);
    }
    return old;
}

HWND SetCapture(HWND hWnd)
{
    ZEPHAL_ON_UI(HWND(nullptr), SetCapture(hWnd));
    Core& c = C();
    HWND old = c.capture;
    if (!W(hWnd)) return W(old) ? old : nullptr;
    c.capture = hWnd;
    if (old && old != hWnd && W(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return W(old) ? old : nullptr;
}

BOOL ReleaseCapture()
{
    ZEPHAL_ON_UI(BOOL(FALSE), ReleaseCapture());
    Core& c = C();
    HWND old = c.capture;
    c.capture = nullptr;
    if (old && W(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    ZEPHAL_ON_UI(HWND(nullptr), GetCapture());
    return W(C().capture) ? C().capture : nullptr;
}

SHORT GetKeyState(int vk)
{
    ZEPHAL_ON_UI(SHORT(0), GetKeyState(vk));
    uint8_t s = C().keyState[vk & 0xFF];
    return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 1));
}

SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }

BOOL GetCursorPos(LPPOINT pt)
{
    ZEPHAL_ON_UI(BOOL(FALSE), GetCursorPos(pt));
    if (!pt) return FALSE;
    *pt = C().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    ZEPHAL_ON_UI(BOOL(FALSE), SetCursorPos(x, y));
    C().cursor = POINT{x, y};
    return TRUE;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme)
{
    ZEPHAL_ON_UI(BOOL(FALSE), TrackMouseEvent(tme));
    if (!tme) return FALSE;
    Core& c = C();
    if (tme->dwFlags & TME_QUERY) {
        tme->dwFlags = c.trackLeave ? TME_LEAVE : 0;
        tme->hwndTrack = c.trackLeave;
        return TRUE;
    }
    if (tme->dwFlags & TME_CANCEL) {
        if (c.trackLeave == tme->hwndTrack) c.trackLeave = nullptr;
        return TRUE;
    }
    if (!(tme->dwFlags & TME_LEAVE)) return TRUE;
    Window* w = W(tme->hwndTrack);
    if (!w) return FALSE;
    // Asked while the cursor is already outside: the leave comes at once, as on the desktop.
    if (c.lastMouseTarget != tme->hwndTrack) {
        PostMessageW(tme->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    c.trackLeave = tme->hwndTrack;
    return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD)
{
    if (idHook != WH_MOUSE_LL || !proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ZEPHAL_ON_UI(HHOOK(nullptr), SetWindowsHookExW(idHook, proc, nullptr, 0));
    static uintptr_t next = 0x5000;
    HHOOK h = reinterpret_cast<HHOOK>(next++);
    C().mouseHooks.insert(C().mouseHooks.begin(), {h, proc});
    return h;
}

LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM)
{
    // Every installed hook is called in turn by the layer itself, so there is nothing to chain here.
    return 0;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    ZEPHAL_ON_UI(BOOL(FALSE), UnhookWindowsHookEx(hook));
    auto& v = C().mouseHooks;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.first == hook; });
    if (it == v.end()) return FALSE;
    v.erase(it);
    return TRUE;
}

// ---- caret: the edit control draws its own; these only keep the bookkeeping ---------------------
static HWND g_caretOwner = nullptr;
BOOL CreateCaret(HWND hWnd, HBITMAP, int, int)
{
    g_caretOwner = hWnd;
    return TRUE;
}
BOOL DestroyCaret()
{
    g_caretOwner = nullptr;
    return TRUE;
}
BOOL SetCaretPos(int, int) { return g_caretOwner != nullptr; }
BOOL ShowCaret(HWND) { return TRUE; }
BOOL HideCaret(HWND) { return TRUE; }

// ---- timers ---------------------------------------------------------------------------------------
UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    ZEPHAL_ON_UI(UINT_PTR(0), SetTimer(hWnd, id, elapseMs, proc));
    Core& c = C();
    if (hWnd && !W(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!hWnd) {
        static UINT_PTR nextId = 0x7000;
        if (!id) id = nextId++;
    }
    uint64_t due = NowMs() + std::max<UINT>(elapseMs, 1);
    for (Timer& t : c.timers) {
        if (t.hwnd == hWnd && t.id == id) {
            // Setting a running timer again restarts its period.
            t.period = elapseMs;
            t.proc = proc;
            t.due = due;
            Wake();
            return hWnd ? 1 : id;
        }
    }
    c.timers.push_back(Timer{hWnd, id, elapseMs, proc, due});
    Wake();
    return hWnd ? 1 : id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id)
{
    ZEPHAL_ON_UI(BOOL(FALSE), KillTimer(hWnd, id));
    auto& v = C().timers;
    auto it = std::find_if(v.begin(), v.end(), [&](const Timer& t) { return t.hwnd == hWnd && t.id == id; });
    if (it == v.end()) return FALSE;
    v.erase(it);
    return TRUE;
}

// ---- default window procedure ---------------------------------------------------------------------
LRESULT DefWindowProcW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ZEPHAL_ON_UI(LRESULT(0), DefWindowProcW(hWnd, msg, wParam, lParam));
    Window* w = W(hWnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
        if (!w->parent && (w->style & WS_VISIBLE)) SyncSurfaceTitle(w);
        return TRUE;
    case WM_GETTEXT: {
        auto* buf = reinterpret_cast<LPWSTR>(lParam);
        int max = static_cast<int>(wParam);
        if (!buf || max <= 0) return 0;
        int n = std::min<int>(static_cast<int>(w->text.size()), max - 1);
        std::copy_n(w->text.data(), n, buf);
        buf[n] = 0;
        return n;
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_NCHITTEST: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT r;
        GetWindowRect(hWnd, &r);
        return PtInRect(&r, p) ? HTCLIENT : HTNOWHERE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        // Erase with the class brush; without one nothing is erased (and the answer says so).
        if (!w->cls->background) return 0;
        RECT r = ClientRectOf(w);
        extern void FillWithBrush(HDC, const RECT&, HBRUSH);
        FillWithBrush(reinterpret_cast<HDC>(wParam), r, w->cls->background);
        return 1;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!(wp->flags & SWP_NOMOVE)) SendMessageW(hWnd, WM_MOVE, 0, MAKELPARAM(wp->x, wp->y));
        if (!(wp->flags & SWP_NOSIZE)) SendMessageW(hWnd, WM_SIZE, 0, MAKELPARAM(wp->cx, wp->cy));
        return 0;
    }
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_MOUSEWHEEL:
        // Unhandled wheel turns travel up to the parent.
        if (w->parent) return SendMessageW(w->parent->handle, msg, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_SETCURSOR: return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & (1 << 29))) {
            // Refused at once under a modal window, as the close command is: posted, it could come after
            // the modal window has ended and close the owner then.
            Window* top = TopOf(w);
            if (!(top->style & WS_DISABLED)) PostMessageW(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSCHAR:
        if (wParam == u' ') {
            Window* top = TopOf(w);
            SendMessageW(top->handle, WM_SYSCOMMAND, SC_KEYMENU, u' ');
        }
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // The user's close (the window manager's, the system menu's, Alt+F4): a window disabled
            // under a modal one refuses it, as on the desktop. The program's own WM_CLOSE still acts.
            if (!(w->style & WS_DISABLED)) SendMessageW(hWnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE: ShowWindow(hWnd, SW_MINIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hWnd, SW_RESTORE); return 0;
        case SC_KEYMENU: {
            extern void ShowSystemMenu(HWND);
            ShowSystemMenu(TopOf(w)->handle);
            return 0;
        }
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION && !w->parent) {
            // The layer moves the window itself: the offscreen platform has no system move.
            Core& c = C();
            c.moveWindow = hWnd;
            c.moveStart = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            c.moveRect = w->rect;
        }
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        extern HBRUSH DefaultCtlColor(UINT msg, HDC dc);
        return reinterpret_cast<LRESULT>(DefaultCtlColor(msg, reinterpret_cast<HDC>(wParam)));
    }
    case WM_GETDLGCODE: return 0;
    case WM_QUERYDRAGICON: return 0;
    }
    return 0;
}

// ---- rectangles -----------------------------------------------------------------------------------
BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom)
{
    if (!rc) return FALSE;
    *rc = RECT{left, top, right, bottom};
    return TRUE;
}
BOOL SetRectEmpty(LPRECT rc) { return SetRect(rc, 0, 0, 0, 0); }
BOOL IsRectEmpty(const RECT* rc) { return !rc || rc->right <= rc->left || rc->bottom <= rc->top; }
BOOL PtInRect(const RECT* rc, POINT pt)
{
    return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}
BOOL OffsetRect(LPRECT rc, int dx, int dy)
{
    if (!rc) return FALSE;
    rc->left += dx;
    rc->right += dx;
    rc->top += dy;
    rc->bottom += dy;
    return TRUE;
}
BOOL InflateRect(LPRECT rc, int dx, int dy)
{
    if (!rc) return FALSE;
    rc->left -= dx;
    rc->right += dx;
    rc->top -= dy;
    rc->bottom += dy;
    return TRUE;
}
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dst = RECT{};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b) return FALSE;
    if (IsRectEmpty(a)) *dst = *b;
    else if (IsRectEmpty(b)) *dst = *a;
    else
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    return !IsRectEmpty(dst);
}
BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
BOOL CopyRect(LPRECT dst, const RECT* src)
{
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}

// ---- pumping ---------------------------------------------------------------------------------------
namespace zephal::win::core {

static PreTranslateHook g_preTranslate = nullptr;
static WindowGoneHook g_windowGone = nullptr;
static IdleHook g_idle = nullptr;

void CallWindowGone(HWND h)
{
    if (g_windowGone) g_windowGone(h);
}

// The UI thread has no message waiting: what the class library keeps for windows that are gone goes now.
static void CallIdle()
{
    if (g_idle && OnUiThread()) g_idle();
}

bool CallPreTranslate(MSG* msg) { return g_preTranslate && g_preTranslate(msg); }

bool PumpOne(bool wait, HWND dialog)
{
    MSG m;
    if (wait) {
        if (!PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) CallIdle();
        if (!GetMessageW(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return false;
        }
    } else if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        CallIdle();
        return false;
    } else if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));
        return false;
    }
    if (CallPreTranslate(&m)) return true;
    // The class library's chain runs the dialog keys in the dialog's own pre-translation; whatever it
    // leaves (and every message when no library is present) still gets the running dialog's keys.
    if (!dialog && !C().modalStack.empty()) dialog = C().modalStack.back();
    if (dialog && IsDialogMessageW(dialog, &m)) return true;
    TranslateMessage(&m);
    DispatchMessageW(&m);
    return true;
}

}  // namespace zephal::win::core

namespace zephal::win {
void SetPreTranslateHook(PreTranslateHook hook) { core::g_preTranslate = hook; }
void SetWindowGoneHooks(WindowGoneHook gone, IdleHook idle)
{
    core::g_windowGone = gone;
    core::g_idle = idle;
}
bool IsUiThread() { return core::OnUiThread(); }

void PumpPending()
{
    if (!core::OnUiThread()) return;
    for (int guard = 0; guard < 100000; ++guard) {
        if (!core::PumpOne(false, nullptr)) break;
    }
}
}  // namespace zephal::win

// ---- system metrics ---------------------------------------------------------------------------------
// The screen's size from the display (a fixed virtual screen on the offscreen platform, which has none worth
// asking); the other sizes scale with the layer DPI.
#include "gdi/dc_surface.h"

int GetSystemMetrics(int index)
{
    const int dpi = zephal::gdi::LayerDpi();
    auto s = [&](int v) { return (v * dpi + 48) / 96; };
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        int cx = 0;
        int cy = 0;
        zephal::win::core::ScreenSize(&cx, &cy);
        return index == SM_CXSCREEN ? cx : cy;
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return s(17);
    case SM_CYCAPTION: return s(23);
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return s(32);
    case SM_CXSMICON:
    case SM_CYSMICON: return s(16);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

BOOL SystemParametersInfoW(UINT action, UINT, PVOID param, UINT)
{
    if (action != SPI_GETWORKAREA || param == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    zephal::win::core::WorkArea(static_cast<RECT*>(param));
    return TRUE;
}

// A monitor's handle is its place in the list of monitors, the primary first, counted from 1.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags)
{
    using zephal::win::core::Monitor;
    ZEPHAL_ON_UI(HMONITOR(nullptr), MonitorFromRect(rect, flags));
    if (rect == nullptr)
        return nullptr;
    const std::vector<Monitor> monitors = zephal::win::core::Monitors();
    int at = zephal::win::core::MonitorOf(*rect, monitors);
    if (at < 0 && flags == MONITOR_DEFAULTTONEAREST) {
        // The monitor whose area lies closest to the rectangle.
        long long nearest = -1;
        for (size_t i = 0; i < monitors.size(); ++i) {
            const RECT& m = monitors[i].area;
            const long long dx = std::max<long long>({0, m.left - rect->right, rect->left - m.right});
            const long long dy = std::max<long long>({0, m.top - rect->bottom, rect->top - m.bottom});
            if (nearest < 0 || dx * dx + dy * dy < nearest) {
                nearest = dx * dx + dy * dy;
                at = static_cast<int>(i);
            }
        }
    }
    if (at < 0 && flags == MONITOR_DEFAULTTOPRIMARY)
        at = 0;
    return at < 0 ? nullptr : reinterpret_cast<HMONITOR>(static_cast<intptr_t>(at) + 1);
}

HMONITOR MonitorFromWindow(HWND hWnd, DWORD flags)
{
    ZEPHAL_ON_UI(HMONITOR(nullptr), MonitorFromWindow(hWnd, flags));
    RECT r{};
    if (!GetWindowRect(hWnd, &r))
        return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorFromRect(&r, MONITOR_DEFAULTTOPRIMARY);
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info)
{
    ZEPHAL_ON_UI(BOOL(FALSE), GetMonitorInfoW(monitor, info));
    const std::vector<zephal::win::core::Monitor> monitors = zephal::win::core::Monitors();
    const intptr_t at = reinterpret_cast<intptr_t>(monitor) - 1;
    if (info == nullptr || info->cbSize < sizeof(MONITORINFO) || at < 0 ||
        at >= static_cast<intptr_t>(monitors.size()))
        return FALSE;
    const zephal::win::core::Monitor& m = monitors[static_cast<size_t>(at)];
    info->rcMonitor = m.area;
    info->rcWork = m.work;
    info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}
