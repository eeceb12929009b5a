// Internal state of the window core, shared by its sources (window tree, queue, painting, dialogs,
// message boxes, the Qt bridge and the test hooks). Not for console code.
//
// Everything here belongs to the UI thread except what sits behind `Core::lock` (the posted queue and
// the cross-thread requests), which workers touch.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "win/winuser.h"

class QWidget;
class QImage;

namespace zephal::win::core {

struct WndClass {
    std::u16string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HBRUSH background = nullptr;
    int wndExtra = 0;
};

struct TopLevel;
struct DialogState;
class OwnerHold;

struct DialogState {
    DLGPROC proc = nullptr;
    UINT templateId = 0;
    HFONT font = nullptr;
    int baseX = 6;  // dialog base units in pixels at the layer's DPI (per 4 and 8 units)
    int baseY = 13;
    int defId = IDOK;
    bool ended = false;
    bool inLoop = false;
    INT_PTR result = 0;
    std::shared_ptr<OwnerHold> hold;     // the modal loop's or box's hold on its owner (ended by EndDialog)
    HWND prevFocus = nullptr;            // the focus before the dialog was created, given back when it ends
    std::function<void(int)> onEnd;      // modeless message boxes: called instead of ending a loop
};

struct Window {
    Window();
    ~Window();  // defined where the Qt surface is complete
    HWND handle = nullptr;
    const WndClass* cls = nullptr;
    Window* parent = nullptr;            // WS_CHILD windows only
    Window* owner = nullptr;             // top-level windows only
    std::vector<Window*> children;       // z-order, topmost first (also the dialog tab order)
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    RECT rect{};                         // in the parent's client area; screen for top-level windows
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    std::array<LONG_PTR, 8> extra{};     // cbWndExtra / DWLP_* slots
    bool destroying = false;
    bool minimized = false;
    RECT restoreRect{};
    // Painting: the pending update area (client coordinates) and whether it wants WM_ERASEBKGND.
    RECT update{};
    bool dirty = false;
    bool erase = false;
    // BeginPaint calls so far: tells a paint handler that validated (and may have invalidated again
    // while painting) from one that never began painting.
    unsigned paintsBegun = 0;
    // Modal windows and boxes over this top-level window now, whatever thread opened them: it stays
    // disabled while there is any (and so refuses the user's close), and takes the enabled state the
    // program last asked for when the last has ended.
    int modalHolds = 0;
    bool enableWhenFree = false;
    std::unique_ptr<TopLevel> top;       // top-level windows: the Qt surface
    std::unique_ptr<DialogState> dlg;    // dialogs only
};


// A raw input event as the Qt bridge received it, turned into a message when a loop retrieves it.
struct RawInput {
    enum Kind { Mouse, Wheel, Key, Chars, Leave } kind = Mouse;
    UINT msg = 0;                        // WM_MOUSEMOVE / WM_LBUTTONDOWN ... / WM_KEYDOWN / WM_KEYUP
    POINT pt{};                          // screen
    int delta = 0;                       // wheel
    UINT vk = 0;
    bool repeat = false;
    bool alt = false;
    UINT scan = 0;
    std::u16string text;                 // characters a key down produces / committed text
    WPARAM keys = 0;                     // MK_* at the time of the event
    HWND topLevel = nullptr;             // the surface that received it
    DWORD time = 0;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT period;
    TIMERPROC proc;
    uint64_t due;
};

struct CrossThreadRequest {
    std::function<void()> run;
    bool done = false;
};

// A point read and written whole from any thread, held as one 64-bit word (a two-LONG atomic would be
// wider than the processor's lock-free operations on this platform).
class AtomicPoint {
public:
    AtomicPoint& operator=(POINT p)
    {
        m_packed.store(Pack(p), std::memory_order_relaxed);
        return *this;
    }
    operator POINT() const
    {
        const uint64_t v = m_packed.load(std::memory_order_relaxed);
        return POINT{static_cast<int32_t>(static_cast<uint32_t>(v)),
                     static_cast<int32_t>(static_cast<uint32_t>(v >> 32))};
    }

private:
    static uint64_t Pack(POINT p)
    {
        return static_cast<uint32_t>(static_cast<int32_t>(p.x)) |
               static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(p.y))) << 32;
    }
    std::atomic<uint64_t> m_packed{0};
};

struct Core {
    // ---- UI thread only ----
    std::thread::id uiThread;
    std::vector<WndClass*> classes;
    std::vector<Window*> handles;                // handle table (index in the handle)
    std::vector<uint16_t> generations;
    std::vector<uint32_t> freeSlots;
    std::vector<Window*> topLevels;             // topmost first
    std::deque<RawInput> input;
    std::vector<Timer> timers;
    int dirtyCount = 0;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    HWND trackLeave = nullptr;
    HWND lastMouseTarget = nullptr;
    AtomicPoint cursor;  // read by worker threads that post messages
    std::array<uint8_t, 256> keyState{};        // bit 0x80 down, 0x01 toggled
    std::vector<std::pair<HHOOK, HOOKPROC>> mouseHooks;
    bool quitPosted = false;
    int quitCode = 0;
    int sendDepth = 0;                          // >0 while serving a cross-thread send
    DWORD messageTime = 0;
    std::u16string pendingChars;                // characters of the last retrieved WM_KEYDOWN
    HWND pendingCharsTarget = nullptr;
    // double-click detection
    UINT lastDownMsg = 0;
    HWND lastDownHwnd = nullptr;
    DWORD lastDownTime = 0;
    POINT lastDownPt{};
    // window move by HTCAPTION
    HWND moveWindow = nullptr;
    POINT moveStart{};
    RECT moveRect{};
    std::vector<HWND> modalStack;               // running modal loops, innermost last
    bool standardControlsRegistered = false;

    // ---- shared with workers ----
    std::mutex lock;
    std::condition_variable done;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<CrossThreadRequest>> requests;
    std::atomic<bool> wakePending{false};
};

Core& C();
bool OnUiThread();
// Tells the class library that window `h` is gone (see SetWindowGoneHooks).
void CallWindowGone(HWND h);
// The first call makes the calling thread the UI thread and creates the Qt application if needed.
void EnsureInit();

Window* W(HWND h);                 // null for null, stale or foreign handles (UI thread)
Window* TopOf(Window* w);
bool IsVisibleDeep(const Window* w);
bool IsEnabledDeep(const Window* w);
POINT ClientOriginOnScreen(const Window* w);
POINT OriginInTop(const Window* w);
RECT ClientRectOf(const Window* w);

// A modal window's or box's hold on its owner, a top-level window: the first hold disables the owner,
// and the owner is enabled again (when it was enabled as the first began, or the program enabled it
// since) only once every hold on it has been released, in whatever order they end. Release ends the
// hold once (later calls do nothing), and so does the destruction of the dialog that keeps it. Made,
// released and dropped on the UI thread.
class OwnerHold {
public:
    explicit OwnerHold(HWND owner);
    ~OwnerHold() = default;
    OwnerHold(const OwnerHold&) = delete;
    OwnerHold& operator=(const OwnerHold&) = delete;
    void Release();

private:
    HWND m_owner;
    bool m_held;
};
// A hold on `owner`'s top-level window; null when there is none.
std::shared_ptr<OwnerHold> HoldOwner(HWND owner);

// Runs `fn` on the UI thread and waits (or runs it directly on the UI thread); true once it ran.
bool RunOnUi(const std::function<void()>& fn);
void ServeRequests();
void Wake();

// One retrieval step of every loop: returns true with a message, false when nothing is pending.
bool PeekCore(MSG* msg, HWND filter, UINT min, UINT max, bool remove);
// Blocks until something may be pending (Qt events, a timer due, a request, a post).
void WaitForWork(int maxMs);
// Retrieves, pre-translates and dispatches one message; waits if `wait`. Returns false on WM_QUIT
// (re-posted) or, when not waiting, when nothing was pending.
bool PumpOne(bool wait, HWND dialog);
bool CallPreTranslate(MSG* msg);

uint64_t NowMs();                  // the layer's clock (virtual under test)
void SetVirtualClock(bool on, uint64_t startMs);
void AdvanceVirtualClock(uint64_t ms);
bool VirtualClockActive();
// Milliseconds until the next timer is due (−1 when none).
long long NextTimerDueIn();

// Painting
void MarkDirty(Window* w, const RECT& r, bool erase);
void ExposeParent(Window* w);      // invalidates the parent area under `w` (hide, move)
void DropOwedPaint(Window* w);     // `w` and its descendants no longer show: their update areas go
void ShowOwedPaint(Window* w);     // `w` shows: it and its shown descendants are owed their whole area
QImage* BackingOf(Window* top);
void PaintNow(Window* w);          // UpdateWindow for one window and its dirty children
void FlushTopLevel(Window* top, const RECT& surfaceRect);

// Qt bridge (window_qt.cpp)
void CreateSurface(Window* top);
void DestroySurface(Window* top);
void SyncSurfaceGeometry(Window* top);
void SyncSurfaceVisibility(Window* top);
// The window manager's name for the window (its task bar, Alt+Tab): its caption, else the application's.
void SyncSurfaceTitle(Window* top);
QWidget* WidgetOf(Window* top);
void DeliverMouseFromSurface(Window* top, UINT msg, POINT local, WPARAM keys, int delta);
void WriteScreenshot(Window* top, const char* why);
// The screen's size in pixels: the primary screen's on a real display; on the offscreen and minimal
// platforms (whose screens stand for nothing) 1920 x 1080 at 96 DPI, growing with the layer DPI.
void ScreenSize(int* cx, int* cy);
// The desktop's monitors, the primary first (never none): each one's whole area and its work area (the
// monitor less the desktop's panels and docks), in screen pixels. The screens of a real display; one
// virtual screen on the offscreen and minimal platforms; ZEPHAL_WORK_AREA stands for them on every
// platform (one work area per monitor).
struct Monitor {
    RECT area;
    RECT work;
    bool primary;
};
std::vector<Monitor> Monitors();
// The index in `monitors` of the monitor that holds the most of `r`; -1 where it lies on none.
int MonitorOf(const RECT& r, const std::vector<Monitor>& monitors);
// The primary monitor's work area.
void WorkArea(RECT* area);
// The work area of the monitor that holds the most of `hwnd`'s top-level window, the primary's where it
// lies on none (or there is no such window): where the dialogs and boxes it owns belong, so that one
// opened from a window on the second monitor stands on the second monitor.
void WorkAreaOf(HWND hwnd, RECT* area);
void ApplyExitAfter();

// Input routing (window_input.cpp)
bool TakeInput(MSG* msg);
void CallMouseHooks(UINT msg, POINT screenPt, DWORD mouseData);

// Dialog manager hooks used by the core
LRESULT CALLBACK DefDlgProcImpl(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
void RegisterInternalClasses();

// Test hooks (platform/test): called when a modal loop starts; true when a responder took charge.
bool OfferModalToResponder(HWND dlg, UINT templateId);

}  // namespace zephal::win::core
