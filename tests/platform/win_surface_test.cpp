// What the window system is told of the top-level windows: a minimise reaches the surface, a minimise or
// restore done by the window manager reaches the window, and an owned window is marked as its owner's
// dialog so that the window manager keeps it in front. The same behaviour on a real X server with a
// window manager: tests/e2e/real_display_test.cpp.
#include <gtest/gtest.h>

#include "support/window_fixture.h"

using namespace wintest;
using zephal::test::PumpFor;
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

}  // namespace
