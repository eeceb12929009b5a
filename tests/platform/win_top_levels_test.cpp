// Where the window system puts top-level windows and what it calls them: on a desktop of two monitors the
// dialogs, boxes and file dialogs of a window stand on the monitor that holds (most of) it; a box whose
// owner does not show stands above every window; the window manager names each window by its caption,
// or by the application where it has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/dialog_template.h"
#include "res/resources.h"
#include "support/dialog_template.h"
#include "support/scoped_env.h"
#include "support/window_fixture.h"
#include "win/afx_app.h"
#include "win/afx_dialog.h"
#include "win/cstring.h"
#include "win/file_dialog.h"

using namespace wintest;
using namespace zephal::test;

namespace {

// Two monitors side by side: the primary at the origin, the second on its right with a panel of 40
// pixels along its top.
constexpr char kTwoMonitors[] = "1920x1040+0+0,1280x984+1920+40";
constexpr RECT kPrimaryWork{0, 0, 1920, 1040};
constexpr RECT kSecondWork{1920, 40, 3200, 1024};

constexpr UINT kTemplate = 9401;
constexpr UINT kCaptionlessTemplate = 9402;
constexpr UINT_PTR kPoll = 1;

std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
           "x" + std::to_string(r.bottom - r.top);
}

bool Inside(const RECT& r, const RECT& area)
{
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

std::string Utf8(const std::u16string& s)
{
    return CString(s).ToUtf8();
}

class WinTopLevels : public ::testing::Test, public Fixture {
protected:
    WinTopLevels()
    {
        zephal::res::DialogTemplate t =
            EmptyTemplate(kTemplate, WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 100);
        t.caption = u"Name";
        zephal::res::RegisterDialogTemplate(t);
        zephal::res::RegisterDialogTemplate(
            EmptyTemplate(kCaptionlessTemplate, WS_POPUP | WS_SYSMENU, 200, 100));
        // The file dialog runs on real time: the toolkit's loop does not know the layer's virtual clock.
        UseVirtualClock(false);
        AllowRealFileDialogs();
    }

    // The rectangle of the modal window (a dialog, a box) that `open` shows, read once it is up; it is
    // then ended.
    template <class Open>
    RECT ModalRect(Open open)
    {
        RECT r{};
        SetModalResponder([&](HWND h, UINT) {
            GetWindowRect(h, &r);
            EndDialog(h, IDCANCEL);
            return true;
        });
        open();
        SetModalResponder(nullptr);
        return r;
    }

    // The real file dialog `owner` opens, where it stands once it is up; it is then cancelled.
    RECT FileDialogRect(HWND owner)
    {
        FileDialogView view;
        bool seen = false;
        Rec().handlers[WM_TIMER] = [&](HWND h, WPARAM id, LPARAM, LRESULT* result) {
            if (h != owner || id != kPoll)
                return false;
            if (!seen && DescribeOpenFileDialog(&view)) {
                seen = true;
                CancelOpenFileDialog();
            }
            *result = 0;
            return true;
        };
        EXPECT_NE(SetTimer(owner, kPoll, 20, nullptr), 0u);
        CancelOpenFileDialogAfter(30000);
        std::u16string chosen;
        zephal::win::RunFileDialog(true, owner, u"Open", u"All(*.*)|*.*||", u"", u"", 0, &chosen);
        KillTimer(owner, kPoll);
        Rec().handlers.erase(WM_TIMER);
        EXPECT_TRUE(seen) << "the file dialog was never seen open";
        return RECT{view.x, view.y, view.x + view.width, view.y + view.height};
    }

    ScopedEnv m_monitors{"ZEPHAL_WORK_AREA", kTwoMonitors};
    // The boxes show: each test's modal responder reads them and ends them.
    ScopedEnv m_strict{"ZEPHAL_TEST_STRICT_MODAL", "0"};
};

// The monitor of a rectangle is the one that holds the most of it; where it lies on none, none, the
// primary or the nearest, as asked.
TEST_F(WinTopLevels, TheMonitorOfARectangleHoldsTheMostOfIt)
{
    struct Case {
        RECT rect;
        DWORD flags;
        int monitor;  // 0: none, 1: the primary, 2: the second
    };
    const Case cases[] = {
        {{100, 100, 500, 400}, MONITOR_DEFAULTTONULL, 1},
        {{2000, 100, 2400, 400}, MONITOR_DEFAULTTONULL, 2},
        {{1800, 100, 2400, 400}, MONITOR_DEFAULTTONULL, 2},  // 120 wide on the primary, 480 on the second
        {{1000, 100, 2000, 400}, MONITOR_DEFAULTTONULL, 1},
        {{4000, 100, 4200, 400}, MONITOR_DEFAULTTONULL, 0},
        {{4000, 100, 4200, 400}, MONITOR_DEFAULTTOPRIMARY, 1},
        {{4000, 100, 4200, 400}, MONITOR_DEFAULTTONEAREST, 2},
        {{-500, -500, -100, -100}, MONITOR_DEFAULTTONEAREST, 1},
    };
    for (const Case& c : cases) {
        HMONITOR m = MonitorFromRect(&c.rect, c.flags);
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (c.monitor == 0) {
            EXPECT_EQ(m, nullptr) << Text(c.rect);
            continue;
        }
        ASSERT_TRUE(GetMonitorInfoW(m, &info)) << Text(c.rect);
        const RECT& expected = c.monitor == 1 ? kPrimaryWork : kSecondWork;
        EXPECT_TRUE(EqualRect(&info.rcWork, &expected)) << Text(c.rect) << " is on " << Text(info.rcWork);
        EXPECT_EQ(info.dwFlags, c.monitor == 1 ? static_cast<DWORD>(MONITORINFOF_PRIMARY) : 0u)
            << Text(c.rect);
    }
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_TRUE(EqualRect(&work, &kPrimaryWork)) << Text(work);
}

// A dialog, a box and the file dialog opened from a window stand on the work area of the monitor that
// holds the most of the window, centred on it where the area leaves room. Before, each was moved onto
// the primary monitor's work area: from a window on the second monitor they opened on the first.
TEST_F(WinTopLevels, DialogsBoxesAndFileDialogsStandOnTheMonitorOfTheirOwner)
{
    struct Case {
        const char* name;
        RECT owner;
        const RECT* work;
        bool centred;
    };
    const Case cases[] = {
        {"in the middle of the second monitor", {2200, 300, 3000, 800}, &kSecondWork, true},
        {"over the second monitor's right and bottom edges", {2900, 700, 3500, 1100}, &kSecondWork, false},
        {"mostly on the primary monitor", {1400, 300, 2000, 800}, &kPrimaryWork, false},
    };
    for (const Case& c : cases) {
        HWND owner =
            Keep(Top(c.owner.left, c.owner.top, c.owner.right - c.owner.left, c.owner.bottom - c.owner.top));
        zephal::win::PumpPending();
        const RECT dialog = ModalRect([&] {
            CDialog dlg(kTemplate, CWnd::FromHandle(owner));
            dlg.DoModal();
        });
        const RECT box = ModalRect([&] { MessageBoxW(owner, u"Saved.", u"Alert", MB_OK); });
        const RECT file = FileDialogRect(owner);
        for (const auto& [what, r] :
             {std::pair{"the dialog", dialog}, {"the box", box}, {"the file dialog", file}}) {
            EXPECT_TRUE(Inside(r, *c.work)) << c.name << ": " << what << " stands at " << Text(r)
                                            << ", not on the work area " << Text(*c.work);
            if (!c.centred)
                continue;
            EXPECT_LE(std::abs((r.left + r.right) - (c.owner.left + c.owner.right)), 2)
                << c.name << ": " << what << " at " << Text(r) << " is not centred on its owner";
            EXPECT_LE(std::abs((r.top + r.bottom) - (c.owner.top + c.owner.bottom)), 2)
                << c.name << ": " << what << " at " << Text(r) << " is not centred on its owner";
        }
        DestroyWindow(owner);
    }
}

// A box whose owner does not show (a second start's, asked before its main window has come up) stands
// above every window and is nobody's dialog for the window manager; a box over a window the user sees
// stays that window's dialog. Before, the second start's box was its hidden main window's dialog, kept
// only above that, and opened behind the window of the console already running.
TEST_F(WinTopLevels, ABoxWhoseOwnerDoesNotShowStandsAboveEveryWindow)
{
    HWND shown = Keep(Top(100, 100, 400, 300));
    HWND hidden = Keep(Top(100, 100, 400, 300, WS_POPUP));
    zephal::win::PumpPending();
    struct Case {
        const char* name;
        HWND owner;
        bool onTop;
    };
    for (const Case& c : {Case{"owner shown", shown, false}, Case{"owner hidden", hidden, true},
                          Case{"no owner", nullptr, true}}) {
        SurfaceState state;
        SetModalResponder([&](HWND h, UINT) {
            state = SurfaceStateOf(h);
            EndDialog(h, IDOK);
            return true;
        });
        MessageBoxW(c.owner, u"The software is running!", u"Alert", MB_OK);
        SetModalResponder(nullptr);
        ASSERT_TRUE(state.shown) << c.name;
        EXPECT_EQ(state.staysOnTop, c.onTop) << c.name;
        EXPECT_EQ(state.transientFor, c.onTop ? nullptr : c.owner) << c.name;
    }
}

// The window manager (its task bar, Alt+Tab) names a window by its caption, and a window without one (the
// main window) by the application's title; a caption set later is followed. Before, the toolkit named
// every window after the program's file.
TEST_F(WinTopLevels, EveryWindowIsNamedByItsCaptionElseByTheApplication)
{
    zephal::res::RegisterString(AFX_IDS_APP_TITLE, 1033, u"Alert");
    SetThreadUILanguage(1033);
    CWinApp app;
    app.ZephalLoadAppTitle();

    CWnd main;
    ASSERT_TRUE(main.CreateEx(WS_EX_APPWINDOW, AfxRegisterWndClass(0), u"", WS_POPUP | WS_VISIBLE, 50, 50,
                              600, 400, nullptr, nullptr));
    Keep(main.m_hWnd);
    zephal::win::PumpPending();
    EXPECT_EQ(Utf8(SurfaceStateOf(main.m_hWnd).title), "Alert") << "the main window, no caption";
    main.SetWindowText(u"Console");
    EXPECT_EQ(Utf8(SurfaceStateOf(main.m_hWnd).title), "Console") << "the main window, captioned later";
    main.SetWindowText(u"");
    EXPECT_EQ(Utf8(SurfaceStateOf(main.m_hWnd).title), "Alert") << "the main window, its caption taken away";

    const auto titleOf = [&](auto open) {
        std::u16string title;
        SetModalResponder([&](HWND h, UINT) {
            title = SurfaceStateOf(h).title;
            EndDialog(h, IDCANCEL);
            return true;
        });
        open();
        SetModalResponder(nullptr);
        return Utf8(title);
    };
    EXPECT_EQ(titleOf([&] { CDialog(kTemplate, &main).DoModal(); }), "Name") << "a dialog with a caption";
    EXPECT_EQ(titleOf([&] { CDialog(kCaptionlessTemplate, &main).DoModal(); }), "Alert")
        << "a dialog without one";
    EXPECT_EQ(titleOf([&] { MessageBoxW(main.m_hWnd, u"Saved.", u"保存", MB_OK); }), "保存") << "a box";
    main.DestroyWindow();
}

}  // namespace
