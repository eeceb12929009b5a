// What the window system is told of the top-level windows: a minimise reaches the surface, a minimise or
// restore done by the window manager reaches the window, and an owned window is marked as its owner's
// dialog so that the window manager keeps it in front. The same behaviour on a real X server with a
// window manager: tests/e2e/real_display_test.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "gdi/gdi.h"
#include "res/dialog_template.h"
#include "support/dialog_template.h"
#include "support/scoped_env.h"
#include "support/window_fixture.h"
#include "win/file_dialog.h"

using namespace wintest;
using zephal::test::PumpFor;
using zephal::test::PumpUntil;
using zephal::test::SurfaceStateOf;

namespace {

class WinSurface : public ::testing::Test, public Fixture {};

// The window's own minimise (its minimise button, SC_MINIMIZE, SW_MINIMIZE): the surface goes to the
// window system's icon too, rather than staying on the screen while the window takes no input.
TEST_F(WinSurface, MinimisingAShownWindowMinimisesItsSurface)
{
    struct Way {
        const char* name;
        void (*minimise)(HWND);
    };
    const Way ways[] = {
        {"SW_MINIMIZE", [](HWND h) { ShowWindow(h, SW_MINIMIZE); }},
        {"SW_SHOWMINIMIZED", [](HWND h) { ShowWindow(h, SW_SHOWMINIMIZED); }},
        {"SC_MINIMIZE", [](HWND h) { SendMessageW(h, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {"placement",
         [](HWND h) {
             WINDOWPLACEMENT p{};
             p.length = sizeof p;
             GetWindowPlacement(h, &p);
             p.showCmd = SW_SHOWMINIMIZED;
             SetWindowPlacement(h, &p);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        HWND h = Keep(Top(10, 10, 200, 100));
        PumpFor(20);
        ASSERT_TRUE(SurfaceStateOf(h).shown);
        ASSERT_FALSE(SurfaceStateOf(h).minimized);
        way.minimise(h);
        PumpFor(20);
        EXPECT_TRUE(IsIconic(h));
        EXPECT_TRUE(SurfaceStateOf(h).minimized);
        ShowWindow(h, SW_RESTORE);
        PumpFor(20);
        EXPECT_FALSE(IsIconic(h));
        EXPECT_FALSE(SurfaceStateOf(h).minimized);
        DestroyWindow(h);
    }
}

// The window manager restores the window (its task bar): the window is no longer minimised for the
// layer either, and takes input again. And when it minimises it, the window hears of it.
TEST_F(WinSurface, WindowManagerMinimiseAndRestoreReachTheWindow)
{
    HWND h = Keep(Top(10, 10, 200, 100));
    PumpFor(20);
    Watch({WM_SIZE, WM_LBUTTONDOWN});

    zephal::test::SimulateWindowManagerMinimize(h, true);
    PumpFor(20);
    EXPECT_TRUE(IsIconic(h));
    ASSERT_EQ(Rec().Of(WM_SIZE).size(), 1u);
    EXPECT_EQ(Rec().Of(WM_SIZE)[0].wParam, 1u);  // SIZE_MINIMIZED

    zephal::test::SimulateWindowManagerMinimize(h, false);
    PumpFor(20);
    EXPECT_FALSE(IsIconic(h));
    EXPECT_FALSE(SurfaceStateOf(h).minimized);
    zephal::test::SimulateClick(h, 20, 20);
    EXPECT_EQ(Rec().Of(WM_LBUTTONDOWN).size(), 1u) << "the restored window takes no input";
}

// An owned window is its owner's dialog for the window system; a window of its own is not.
TEST_F(WinSurface, OwnedWindowIsMarkedAsItsOwnersDialog)
{
    HWND owner = Keep(Top(0, 0, 300, 200));
    HWND owned = Keep(Top(20, 20, 100, 50, WS_POPUP | WS_VISIBLE, owner));
    PumpFor(20);
    EXPECT_FALSE(SurfaceStateOf(owner).dialog);
    EXPECT_EQ(SurfaceStateOf(owner).transientFor, nullptr);
    EXPECT_TRUE(SurfaceStateOf(owned).dialog);
    EXPECT_EQ(SurfaceStateOf(owned).transientFor, owner);
}

// ---- a window closed gives back what it held ----------------------------------------------------------

// A window that goes or changes size inside its own paint, between BeginPaint and EndPaint, with its
// DCs still open on the image it had: what is drawn through them afterwards lands nowhere or on the image
// the window has now, never on a freed one. Before, the image went with the window (or was replaced by
// the larger one) under the painter still open on it, and the next drawing and EndPaint wrote to freed
// memory.
TEST_F(WinSurface, WindowDestroyedOrResizedInsideItsPaintLeavesItsDCsHarmless)
{
    struct Case {
        const char* name;
        bool destroy;   // else made larger
        bool windowDC;  // a DC of GetDC held beside the paint DC
    };
    const Case cases[] = {{"destroyed", true, false},
                          {"destroyed with a window DC held", true, true},
                          {"made larger", false, false},
                          {"made larger with a window DC held", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = Keep(Top(10, 10, 200, 100));
        PumpFor(20);
        bool painted = false;
        Rec().handlers[WM_PAINT] = [&](HWND w, WPARAM, LPARAM, LRESULT* r) {
            if (w != h)
                return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            HDC other = c.windowDC ? GetDC(w) : nullptr;
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            const RECT all{0, 0, 600, 400};
            FillRect(dc, &all, red);
            if (other)
                FillRect(other, &all, red);
            if (c.destroy)
                DestroyWindow(w);
            else
                MoveWindow(w, 10, 10, 600, 400, FALSE);
            FillRect(dc, &all, red);
            if (other) {
                FillRect(other, &all, red);
                ReleaseDC(w, other);
            }
            EndPaint(w, &ps);
            DeleteObject(red);
            painted = true;
            *r = 0;
            return true;
        };
        InvalidateRect(h, nullptr, FALSE);
        UpdateWindow(h);
        Rec().handlers.erase(WM_PAINT);
        EXPECT_TRUE(painted);
        EXPECT_EQ(IsWindow(h) == FALSE, c.destroy);
        if (IsWindow(h))
            DestroyWindow(h);
    }
}

// A window destroyed from inside the notification of one of its controls, as a dialog closes on a
// button, a choice in a list, a key in a field or a slider's move: the control's handler runs on after
// its window and itself have gone, and must not touch either (the address sanitizer watches).
TEST_F(WinSurface, WindowDestroyedByItsControlsNotificationLeavesTheControlHarmless)
{
    struct Case {
        const char* name;
        const char16_t* cls;
        DWORD style;
        std::function<void(HWND control)> act;
    };
    using zephal::test::SimulateClick;
    using zephal::test::SimulateKey;
    const Case cases[] = {
        {"button clicked", u"Button", BS_PUSHBUTTON, [](HWND c) { SimulateClick(c, 5, 5); }},
        {"button by Space", u"Button", BS_PUSHBUTTON, [](HWND) { SimulateKey(VK_SPACE); }},
        {"check box clicked", u"Button", BS_AUTOCHECKBOX, [](HWND c) { SimulateClick(c, 5, 5); }},
        {"list choice by a key", u"ComboBox", CBS_DROPDOWNLIST, [](HWND) { SimulateKey(VK_DOWN); }},
        {"list choice by a click", u"ComboBox", CBS_DROPDOWNLIST,
         [](HWND c) {
             SimulateClick(c, 5, 5);
             PumpFor(20);
             RECT r;
             GetWindowRect(c, &r);
             // The second item of the dropped list, below the field.
             POINT pt{r.left + 10, r.bottom + 30};
             HWND list = WindowFromPoint(pt);
             if (list && list != c) {
                 ScreenToClient(list, &pt);
                 SimulateClick(list, pt.x, pt.y);
             }
         }},
        {"field typed in", u"Edit", ES_AUTOHSCROLL, [](HWND) { SimulateKey('A'); }},
        {"slider moved by a key", u"msctls_trackbar32", 0, [](HWND) { SimulateKey(VK_RIGHT); }},
        {"slider dragged", u"msctls_trackbar32", 0,
         [](HWND c) {
             zephal::test::SimulateMouseDown(c, 60, 10);
             zephal::test::SimulateMouseUp(c, 60, 10);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND top = Top(10, 10, 400, 300);
        HWND control =
            CreateWindowExW(0, c.cls, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style, 10, 10, 200, 150,
                            top, reinterpret_cast<HMENU>(static_cast<intptr_t>(1001)), nullptr, nullptr);
        ASSERT_TRUE(control);
        const std::u16string cls = c.cls;
        if (cls == u"ComboBox")
            for (const char16_t* item : {u"one", u"two", u"three"})
                SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        if (cls == u"msctls_trackbar32")
            SendMessageW(control, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
        SetFocus(control);
        PumpFor(20);
        bool gone = false;
        const auto destroy = [&](HWND h, WPARAM, LPARAM, LRESULT* r) {
            if (h != top || gone)
                return false;
            gone = true;
            DestroyWindow(top);
            *r = 0;
            return true;
        };
        Rec().handlers[WM_COMMAND] = destroy;
        Rec().handlers[WM_HSCROLL] = destroy;
        c.act(control);
        PumpFor(50);
        Rec().handlers.erase(WM_COMMAND);
        Rec().handlers.erase(WM_HSCROLL);
        EXPECT_TRUE(gone) << "the control sent nothing";
        EXPECT_FALSE(IsWindow(control));
        if (IsWindow(top))
            DestroyWindow(top);
    }
}

// A window's system menu, asked for or opened, goes with the window. Before, every window whose menu
// had been asked for (Alt+Space on a box or a dialog) left it behind for good, still handed out for the
// dead handle.
TEST_F(WinSurface, SystemMenuGoesWithItsWindow)
{
    HWND h = Top(10, 10, 200, 100);
    ASSERT_NE(GetSystemMenu(h, FALSE), nullptr);
    SendMessageW(h, WM_SYSCOMMAND, SC_KEYMENU, u' ');
    PumpFor(20);
    DestroyWindow(h);
    PumpFor(20);
    EXPECT_EQ(GetSystemMenu(h, FALSE), nullptr);
}

constexpr UINT kFreedDialog = 9411;
const bool kFreedTemplates = [] {
    zephal::res::RegisterDialogTemplate(
        zephal::test::EmptyTemplate(kFreedDialog, WS_POPUP | WS_CAPTION | DS_SETFONT, 320, 200, 8));
    return true;
}();

// A dialog whose list is dropped while it runs: the list is a top-level window of its own.
INT_PTR CALLBACK DialogWithDroppedList(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        HWND combo = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 200, 200,
                                     h, reinterpret_cast<HMENU>(static_cast<intptr_t>(1001)), nullptr, nullptr);
        for (const char16_t* item : {u"one", u"two", u"three"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    return zephal::test::EndsOnOkOrCancel(h, msg, wParam, lParam);
}

class WinSurfaceFreed : public WinSurface {
protected:
    // Shown for real (the boxes and the file dialog are answered by their own keys or loop, not by a script).
    zephal::test::ScopedEnv m_strict{"ZEPHAL_TEST_STRICT_MODAL", "0"};
};

// Each kind of top-level window the layer makes, opened over `owner`, shown and painted, then closed as
// the program or the user closes it.
struct FreedCase {
    const char* name;
    std::function<void(HWND owner)> openAndClose;
};

std::vector<FreedCase> FreedCases()
{
    using zephal::test::SetModalResponder;
    using zephal::test::SimulateKey;
    const auto modal = [](HWND owner, DLGPROC proc, const std::function<void(HWND)>& inside) {
        SetModalResponder([&](HWND dlg, UINT) {
            PumpFor(20);
            inside(dlg);
            if (IsWindow(dlg)) EndDialog(dlg, IDCANCEL);
            return true;
        });
        DialogBoxParamW(nullptr, MAKEINTRESOURCE(kFreedDialog), owner, proc, 0);
        SetModalResponder(nullptr);
    };
    return {
        {"window of its own",
         [](HWND) {
             HWND h = Top(40, 40, 600, 400);
             PumpFor(20);
             DestroyWindow(h);
         }},
        {"owned window",
         [](HWND owner) {
             HWND h = Top(40, 40, 600, 400, WS_POPUP | WS_VISIBLE, owner);
             PumpFor(20);
             DestroyWindow(h);
         }},
        {"modeless dialog",
         [](HWND owner) {
             HWND h = CreateDialogParamW(nullptr, MAKEINTRESOURCE(kFreedDialog), owner, zephal::test::EndsOnOkOrCancel, 0);
             ShowWindow(h, SW_SHOW);
             PumpFor(20);
             DestroyWindow(h);
         }},
        {"modal dialog ended by Escape",
         [modal](HWND owner) {
             modal(owner, zephal::test::EndsOnOkOrCancel, [](HWND) { SimulateKey(VK_ESCAPE); });
         }},
        {"modal dialog with its list dropped",
         [modal](HWND owner) {
             modal(owner, DialogWithDroppedList, [](HWND dlg) {
                 SendMessageW(GetDlgItem(dlg, 1001), CB_SHOWDROPDOWN, TRUE, 0);
                 PumpFor(20);
             });
         }},
        {"message box on the UI thread",
         [](HWND owner) {
             SetModalResponder([](HWND, UINT) {
                 PumpFor(20);
                 SimulateKey(VK_RETURN);
                 return true;
             });
             MessageBoxExW(owner, u"Set every channel to 0 dB?", u"Console", MB_YESNO, 1033);
             SetModalResponder(nullptr);
         }},
        {"message box of a worker",
         [](HWND owner) {
             std::atomic<bool> answered{false};
             std::thread worker([&] {
                 MessageBoxExW(owner, u"The link is lost.", u"Console", MB_OK, 1033);
                 answered = true;
             });
             HWND box = nullptr;
             PumpUntil([&] { return (box = GetActiveWindow()) != nullptr && box != owner; });
             PumpFor(20);
             SimulateKey(VK_RETURN);
             PumpUntil([&] { return answered.load(); });
             worker.join();
         }},
        {"file dialog",
         [](HWND owner) {
             // The toolkit runs this dialog's loop on real time; the owner's timer cancels the dialog.
             zephal::test::UseVirtualClock(false);
             zephal::test::AllowRealFileDialogs();
             Rec().handlers[WM_TIMER] = [owner](HWND h, WPARAM, LPARAM, LRESULT* r) {
                 if (h != owner) return false;
                 zephal::test::CancelOpenFileDialog();
                 *r = 0;
                 return true;
             };
             SetTimer(owner, 1, 20, nullptr);
             zephal::test::CancelOpenFileDialogAfter(30000);
             std::u16string chosen;
             zephal::win::RunFileDialog(true, owner, u"Open preset", u"Presets|*.preset||", u"preset", u"",
                                        OFN_FILEMUSTEXIST, &chosen);
             KillTimer(owner, 1);
             Rec().handlers.erase(WM_TIMER);
             zephal::test::AllowRealFileDialogs(false);
             zephal::test::UseVirtualClock(true);
         }},
        {"system menu",
         [](HWND owner) {
             SendMessageW(owner, WM_SYSCOMMAND, SC_KEYMENU, 0);
             PumpFor(20);
             SimulateKey(VK_ESCAPE);
         }},
    };
}

// The address sanitizer holds freed memory back from reuse for a while: there the resident memory grows
// with every allocation, freed or not, and only the toolkit's windows tell what a closed window kept.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryMeasures = false;
#else
constexpr bool kResidentMemoryMeasures = true;
#endif

// Before, a destroyed window's toolkit widget was only handed over for a later deletion that no loop of
// the layer's ever ran: each window opened and closed left its widget, its native window (an unmapped X
// window on a real display) and the toolkit's backing store behind, and a long session grew without end.
TEST_F(WinSurfaceFreed, EveryKindOfWindowClosedGivesBackItsToolkitWindowAndMemory)
{
    constexpr int kWarmUp = 3;
    constexpr int kCycles = 40;
    // Memory the allocator may keep by itself over a kind's cycles; a window kept would hold at least its
    // 600x400 backing store (close to 1 MB) each time.
    constexpr long kGrowthAllowedKb = 8 * 1024;
    HWND owner = Keep(Top(0, 0, 800, 600));
    PumpFor(20);
    for (const FreedCase& c : FreedCases()) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < kWarmUp; ++i)
            c.openAndClose(owner);
        PumpFor(20);
        const zephal::test::ToolkitWindows before = zephal::test::ToolkitWindowsAlive();
        const long memoryBefore = zephal::test::ResidentKilobytes();
        for (int i = 0; i < kCycles; ++i)
            c.openAndClose(owner);
        PumpFor(20);
        const zephal::test::ToolkitWindows after = zephal::test::ToolkitWindowsAlive();
        const long memoryAfter = zephal::test::ResidentKilobytes();
        EXPECT_EQ(after.widgets, before.widgets) << "top-level widgets kept over " << kCycles << " openings";
        EXPECT_EQ(after.windows, before.windows) << "toolkit windows kept over " << kCycles << " openings";
        if (kResidentMemoryMeasures)
            EXPECT_LT(memoryAfter - memoryBefore, kGrowthAllowedKb)
                << "resident memory grew from " << memoryBefore << " to " << memoryAfter << " KiB over "
                << kCycles << " openings";
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

}  // namespace
