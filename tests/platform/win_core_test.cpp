// The window core's message semantics: cross-thread sends, posts, timers, focus order, painting order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "gdi/gdi.h"
#include "res/dialog_template.h"
#include "support/dialog_template.h"
#include "support/window_fixture.h"

using namespace wintest;
using zephal::test::PumpFor;
using zephal::test::PumpUntil;

namespace {

constexpr UINT WM_PROBE = WM_APP + 1;
constexpr UINT kEmptyDialog = 9100;

INT_PTR PlainDlgProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

const bool kTemplates = [] {
    zephal::res::RegisterDialogTemplate(zephal::test::EmptyTemplate(kEmptyDialog, WS_POPUP | DS_SETFONT, 100, 50, 8));
    return true;
}();

class WinCore : public ::testing::Test, public Fixture {};

TEST_F(WinCore, WorkerSendRunsOnUiThreadAndReturnsHandlerResult)
{
    HWND main = Keep(Top(0, 0, 200, 100));
    std::thread::id handledOn;
    Rec().handlers[WM_PROBE] = [&](HWND, WPARAM w, LPARAM, LRESULT* r) {
        handledOn = std::this_thread::get_id();
        *r = static_cast<LRESULT>(w * 2);
        return true;
    };
    std::atomic<LRESULT> got{-1};
    std::thread worker([&] { got = SendMessageW(main, WM_PROBE, 21, 0); });
    ASSERT_TRUE(PumpUntil([&] { return got.load() != -1; }));
    worker.join();
    EXPECT_EQ(got.load(), 42);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
}

// A watchdog's timed send: answered while the UI thread pumps; given up after the time-out while it does
// not, and then taken back, so the handler never runs late with a caller that is gone.
TEST_F(WinCore, WorkerTimedSendIsAnsweredOrTakenBackAfterItsTimeOut)
{
    HWND main = Keep(Top(0, 0, 200, 100));
    std::atomic<int> handled{0};
    Rec().handlers[WM_PROBE] = [&](HWND, WPARAM w, LPARAM, LRESULT* r) {
        ++handled;
        *r = static_cast<LRESULT>(w + 1);
        return true;
    };
    std::atomic<int> served{-1};
    DWORD_PTR answer = 0;
    std::thread worker([&] { served = SendMessageTimeoutW(main, WM_PROBE, 41, 0, SMTO_NORMAL, 5000, &answer) ? 1 : 0; });
    ASSERT_TRUE(PumpUntil([&] { return served.load() != -1; }));
    worker.join();
    EXPECT_EQ(served.load(), 1);
    EXPECT_EQ(answer, 42u);

    // The UI thread is busy (not pumping) for longer than the caller waits.
    served = -1;
    DWORD error = 0;
    const auto start = std::chrono::steady_clock::now();
    worker = std::thread([&] {
        served = SendMessageTimeoutW(main, WM_PROBE, 0, 0, SMTO_NORMAL, 100, nullptr) ? 1 : 0;
        error = GetLastError();
    });
    worker.join();
    EXPECT_EQ(served.load(), 0);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    PumpFor(50);
    EXPECT_EQ(handled.load(), 1);
}

TEST_F(WinCore, SendsToDestroyedWindowReturnZeroFromAnyThread)
{
    HWND w = Top(0, 0, 10, 10);
    Rec().handlers[WM_PROBE] = [](HWND, WPARAM, LPARAM, LRESULT* r) {
        *r = 7;
        return true;
    };
    DestroyWindow(w);
    EXPECT_EQ(SendMessageW(w, WM_PROBE, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(w, WM_PROBE, 0, 0));

    // A worker's send queued for a window that dies before the UI thread serves it.
    HWND v = Top(0, 0, 10, 10);
    std::atomic<LRESULT> got{-1};
    std::thread worker([&] { got = SendMessageW(v, WM_PROBE, 0, 0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    DestroyWindow(v);
    ASSERT_TRUE(PumpUntil([&] { return got.load() != -1; }));
    worker.join();
    EXPECT_EQ(got.load(), 0);
}

TEST_F(WinCore, PostedMessagesAreFifoAndAheadOfDueTimers)
{
    HWND w = Keep(Top(0, 0, 10, 10));
    Watch({WM_PROBE, WM_TIMER});
    SetTimer(w, 5, 10, nullptr);
    zephal::test::AdvanceClock(50);
    PostMessageW(w, WM_PROBE, 1, 0);
    PostMessageW(w, WM_PROBE, 2, 0);
    zephal::win::PumpPending();
    ASSERT_EQ(Rec().events.size(), 3u);
    EXPECT_EQ(Rec().events[0].msg, WM_PROBE);
    EXPECT_EQ(Rec().events[0].wParam, 1u);
    EXPECT_EQ(Rec().events[1].wParam, 2u);
    // Five periods overdue still make a single tick: one WM_TIMER pending per (window, id).
    EXPECT_EQ(Rec().events[2].msg, WM_TIMER);
    EXPECT_EQ(Rec().events[2].wParam, 5u);
}

TEST_F(WinCore, SetTimerAgainRestartsAndTimersDieWithTheirWindow)
{
    HWND w = Top(0, 0, 10, 10);
    Watch({WM_TIMER});
    SetTimer(w, 1, 100, nullptr);
    zephal::test::AdvanceClock(90);
    SetTimer(w, 1, 100, nullptr);  // restarts: next tick 100 ms from now, not 10
    zephal::test::AdvanceClock(20);
    zephal::win::PumpPending();
    EXPECT_TRUE(Rec().events.empty());
    zephal::test::AdvanceClock(80);
    zephal::win::PumpPending();
    EXPECT_EQ(Rec().Of(WM_TIMER).size(), 1u);
    DestroyWindow(w);
    Rec().Clear();
    zephal::test::AdvanceClock(1000);
    zephal::win::PumpPending();
    EXPECT_TRUE(Rec().events.empty());
    EXPECT_FALSE(KillTimer(w, 1));
}

// The layer's clock goes on from where it stood when the virtual clock is turned off or on, however far
// the virtual clock had been stepped past the system's: a time taken on one side and one on the other
// differ by what passed on the system's clock in between.
TEST_F(WinCore, ClockGoesOnFromWhereItStoodAcrossTheVirtualClock)
{
    zephal::test::AdvanceClock(60000);  // far ahead of the system's clock
    for (bool virtualAfter : {false, true}) {
        SCOPED_TRACE(virtualAfter ? "turned on" : "turned off");
        const auto before = std::chrono::steady_clock::now();
        const uint64_t stood = zephal::test::ClockMs();
        zephal::test::UseVirtualClock(virtualAfter);
        const uint64_t now = zephal::test::ClockMs();
        const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - before);
        EXPECT_GE(now, stood);
        EXPECT_LE(now - stood, static_cast<uint64_t>(passed.count()) + 1);
    }
}

// SetFocus: WM_KILLFOCUS to the old window (wParam new) while GetFocus already answers the new one,
// then WM_SETFOCUS (wParam old); a kill-focus handler that moves the focus cancels the planned set.
TEST_F(WinCore, FocusChangeOrderAndRedirectionFromKillFocus)
{
    HWND top = Keep(Top(0, 0, 300, 100));
    HWND a = Child(top, 1, 0, 0, 50, 20);
    HWND b = Child(top, 2, 60, 0, 50, 20);
    HWND c = Child(top, 3, 120, 0, 50, 20);
    Watch({WM_KILLFOCUS, WM_SETFOCUS});
    SetFocus(a);
    Rec().Clear();
    HWND focusDuringKill = nullptr;
    Rec().handlers[WM_KILLFOCUS] = [&](HWND, WPARAM, LPARAM, LRESULT*) {
        focusDuringKill = GetFocus();
        return false;
    };
    EXPECT_EQ(SetFocus(b), a);
    ASSERT_EQ(Rec().events.size(), 2u);
    EXPECT_EQ(Rec().events[0].hwnd, a);
    EXPECT_EQ(Rec().events[0].msg, UINT(WM_KILLFOCUS));
    EXPECT_EQ(reinterpret_cast<HWND>(Rec().events[0].wParam), b);
    EXPECT_EQ(focusDuringKill, b);
    EXPECT_EQ(Rec().events[1].hwnd, b);
    EXPECT_EQ(Rec().events[1].msg, UINT(WM_SETFOCUS));
    EXPECT_EQ(reinterpret_cast<HWND>(Rec().events[1].wParam), a);

    // b's kill-focus moves the focus to c: c gets its set-focus, a's planned one never comes.
    Rec().Clear();
    Rec().handlers[WM_KILLFOCUS] = [&](HWND h, WPARAM, LPARAM, LRESULT*) {
        if (h == b) SetFocus(c);
        return false;
    };
    SetFocus(a);
    EXPECT_EQ(GetFocus(), c);
    for (const auto& e : Rec().Of(WM_SETFOCUS)) EXPECT_NE(e.hwnd, a);
    ASSERT_FALSE(Rec().Of(WM_SETFOCUS).empty());
    EXPECT_EQ(Rec().Of(WM_SETFOCUS).back().hwnd, c);
}

TEST_F(WinCore, DisablingOrHidingTheFocusWindowTakesTheFocusAway)
{
    HWND top = Keep(Top(0, 0, 300, 100));
    HWND a = Child(top, 1, 0, 0, 50, 20);
    HWND b = Child(top, 2, 60, 0, 50, 20);
    Watch({WM_KILLFOCUS});
    for (int hide = 0; hide < 2; ++hide) {
        HWND w = hide ? b : a;
        SetFocus(w);
        Rec().Clear();
        if (hide) ShowWindow(w, SW_HIDE);
        else EnableWindow(w, FALSE);
        ASSERT_EQ(Rec().events.size(), 1u) << (hide ? "hide" : "disable");
        EXPECT_EQ(Rec().events[0].hwnd, w);
        EXPECT_EQ(GetFocus(), nullptr);
    }
    EXPECT_EQ(SetFocus(a), nullptr);  // a disabled window cannot take the focus
    EXPECT_EQ(GetFocus(), nullptr);
}

// The parent (no WS_CLIPCHILDREN) paints first, then the children over it; WM_ERASEBKGND comes only
// for invalidations that asked for erasing.
TEST_F(WinCore, PaintRunsParentThenChildrenAndErasesOnlyWhenAsked)
{
    HWND top = Keep(Top(0, 0, 200, 100));
    HWND a = Child(top, 1, 10, 10, 50, 20);
    HWND b = Child(top, 2, 100, 10, 50, 20);
    zephal::win::PumpPending();
    Watch({WM_PAINT, WM_ERASEBKGND});
    Rec().Clear();
    InvalidateRect(top, nullptr, FALSE);
    InvalidateRect(top, nullptr, FALSE);  // coalesced
    zephal::win::PumpPending();
    std::vector<std::pair<HWND, UINT>> seen;
    for (const auto& e : Rec().events) seen.emplace_back(e.hwnd, e.msg);
    std::vector<std::pair<HWND, UINT>> want{{top, WM_PAINT}, {b, WM_PAINT}, {a, WM_PAINT}};
    EXPECT_EQ(seen, want);  // lower sibling (b, created later) under the upper one

    Rec().Clear();
    RECT r{0, 0, 5, 5};
    InvalidateRect(a, &r, TRUE);
    zephal::win::PumpPending();
    ASSERT_EQ(Rec().events.size(), 2u);
    EXPECT_EQ(Rec().events[0].msg, UINT(WM_PAINT));
    EXPECT_EQ(Rec().events[1].msg, UINT(WM_ERASEBKGND));
    EXPECT_EQ(Rec().events[1].hwnd, a);
}

// An area invalidated by a paint handler while it paints (after BeginPaint) is owed a paint of its own,
// however the first paint was driven; a handler that never begins painting is not asked again.
TEST_F(WinCore, InvalidatingWhilePaintingGetsAnotherPaint)
{
    struct Case {
        const char* how;
        std::function<void(HWND)> paintNow;
    };
    const Case cases[] = {
        {"the loop", [](HWND) { zephal::win::PumpPending(); }},
        {"UpdateWindow", [](HWND h) { UpdateWindow(h); }},
        {"RedrawWindow with the children",
         [](HWND h) { RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }},
    };
    const RECT late{30, 10, 40, 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        HWND top = Keep(Top(0, 0, 100, 60));
        zephal::win::PumpPending();
        std::vector<RECT> painted;
        Rec().handlers[WM_PAINT] = [&](HWND h, WPARAM, LPARAM, LRESULT* result) {
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            painted.push_back(ps.rcPaint);
            if (painted.size() == 1) InvalidateRect(h, &late, FALSE);
            EndPaint(h, &ps);
            *result = 0;
            return true;
        };
        const RECT first{0, 0, 10, 10};
        InvalidateRect(top, &first, FALSE);
        c.paintNow(top);
        ASSERT_GE(painted.size(), 1u);
        zephal::win::PumpPending();
        ASSERT_EQ(painted.size(), 2u);
        EXPECT_TRUE(EqualRect(&painted[1], &late));
        RECT pending{};
        EXPECT_FALSE(GetUpdateRect(top, &pending, FALSE));

        // A handler that never begins painting leaves the area to be dropped, not asked for forever.
        int asked = 0;
        Rec().handlers[WM_PAINT] = [&](HWND, WPARAM, LPARAM, LRESULT* result) {
            ++asked;
            *result = 0;
            return true;
        };
        RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        zephal::win::PumpPending();
        EXPECT_EQ(asked, 1);
        Rec().handlers.erase(WM_PAINT);
        DestroyWindow(top);
    }
}

// A window that cannot show (hidden itself or under a hidden parent) keeps no update area, so the loop's
// paint search stays idle however many hidden controls were invalidated; it is painted once it shows,
// with its children that show with it, also when the parent's own paint passes nothing on to them. Windows
// that show keep painting as before, and hiding one drops what it was owed.
TEST_F(WinCore, HiddenWindowsOweNoPaintUntilTheyShow)
{
    HWND top = Keep(Top(0, 0, 200, 100));
    HWND shown = Child(top, 1, 10, 10, 40, 20);
    HWND hidden = Child(top, 2, 60, 10, 40, 20, WS_CHILD);
    HWND panel = Child(top, 3, 110, 10, 80, 80, WS_CHILD);
    HWND inPanel = Child(panel, 4, 5, 5, 30, 20);
    zephal::win::PumpPending();
    ASSERT_EQ(zephal::test::WindowsOwedPaint(), 0);
    // The panel validates without painting (no BeginPaint to pass its area on): its child cannot count
    // on it.
    Rec().handlers[WM_PAINT] = [&](HWND h, WPARAM, LPARAM, LRESULT* result) {
        if (h != panel)
            return false;
        ValidateRect(h, nullptr);
        *result = 0;
        return true;
    };
    Watch({WM_PAINT});
    auto painted = [&] {
        std::vector<HWND> out;
        for (const auto& e : Rec().Of(WM_PAINT))
            out.push_back(e.hwnd);
        Rec().Clear();
        return out;
    };

    for (HWND h : {hidden, panel, inPanel}) {
        InvalidateRect(h, nullptr, TRUE);
        EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
    }
    RedrawWindow(panel, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    EXPECT_EQ(zephal::test::WindowsOwedPaint(), 0);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    zephal::win::PumpPending();
    EXPECT_EQ(painted(), std::vector<HWND>{});

    InvalidateRect(shown, nullptr, FALSE);
    EXPECT_EQ(zephal::test::WindowsOwedPaint(), 1);
    zephal::win::PumpPending();
    EXPECT_EQ(painted(), std::vector<HWND>{shown});

    ShowWindow(hidden, SW_SHOW);
    zephal::win::PumpPending();
    EXPECT_EQ(painted(), std::vector<HWND>{hidden});

    ShowWindow(panel, SW_SHOWNA);
    zephal::win::PumpPending();
    EXPECT_EQ(painted(), (std::vector<HWND>{panel, inPanel}));
    EXPECT_EQ(zephal::test::WindowsOwedPaint(), 0);

    // Hidden with an area owed, the control is not painted (its parent is, under it) until it shows again.
    InvalidateRect(shown, nullptr, FALSE);
    ShowWindow(shown, SW_HIDE);
    EXPECT_FALSE(GetUpdateRect(shown, nullptr, FALSE));
    zephal::win::PumpPending();
    EXPECT_EQ(painted(), std::vector<HWND>{top});
    ShowWindow(shown, SW_SHOWNA);
    zephal::win::PumpPending();
    EXPECT_EQ(painted(), std::vector<HWND>{shown});
    EXPECT_EQ(zephal::test::WindowsOwedPaint(), 0);
}

TEST_F(WinCore, WindowDcDrawingStaysUntilPaintedOver)
{
    HWND top = Keep(Top(0, 0, 100, 100));
    HWND a = Child(top, 1, 10, 10, 40, 40);
    zephal::win::PumpPending();
    HDC dc = GetDC(a);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT rc{0, 0, 40, 40};
    FillRect(dc, &rc, red);
    ReleaseDC(a, dc);
    // Painting something else leaves the drawing in place.
    HWND other = Child(top, 2, 60, 60, 20, 20);
    InvalidateRect(other, nullptr, TRUE);
    zephal::win::PumpPending();
    dc = GetDC(top);
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(255, 0, 0));
    ReleaseDC(top, dc);
    DeleteObject(red);
}

// Tick 2 of the main window opens a modal loop from its own handler; the loop keeps delivering that
// timer's ticks and a worker's send.
TEST_F(WinCore, TimerHandlerRunningModalLoopKeepsItsTicksAndServesSends)
{
    HWND main = Keep(Top(0, 0, 200, 100));
    HWND dlg = nullptr;
    int depth = 0, nestedTicks = 0;
    std::atomic<bool> sendServed{false};
    std::thread worker;
    Rec().handlers[WM_PROBE] = [&](HWND, WPARAM, LPARAM, LRESULT* r) {
        sendServed = depth > 0;
        *r = 1;
        return true;
    };
    Rec().handlers[WM_TIMER] = [&](HWND h, WPARAM id, LPARAM, LRESULT*) {
        if (h != main || id != 2) return true;
        if (depth > 0) {
            ++nestedTicks;
            if (nestedTicks == 1) worker = std::thread([&] { SendMessageW(main, WM_PROBE, 0, 0); });
            if (nestedTicks >= 3 && sendServed) EndDialog(dlg, IDOK);
            return true;
        }
        ++depth;
        KillTimer(main, 99);
        dlg = CreateDialogParamW(nullptr, MAKEINTRESOURCE(kEmptyDialog), main, PlainDlgProc, 0);
        zephal::test::SetModalResponder([](HWND, UINT) { return true; });
        zephal::win::RunModalLoop(dlg);
        DestroyWindow(dlg);
        --depth;
        KillTimer(main, 2);
        return true;
    };
    SetTimer(main, 2, 10, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return nestedTicks >= 3 && depth == 0; }));
    worker.join();
    EXPECT_TRUE(sendServed);
    EXPECT_GE(nestedTicks, 3);
}

}  // namespace
