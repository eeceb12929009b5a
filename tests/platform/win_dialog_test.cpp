// Dialogs from templates, modal loops, EndDialog timing, dialog keys and message boxes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "res/dialog_template.h"
#include "support/dialog_template.h"
#include "support/window_fixture.h"

using namespace wintest;
using namespace zephal::test;

namespace {

constexpr UINT kMain = 9200;   // 727×386 DLU, 9 pt: the main window's size
constexpr UINT kFields = 9201; // three tab-stop fields and a hidden default button
constexpr UINT kAnyCase = 9202;  // the standard controls, their class names written in other cases
constexpr UINT kMissing = 9299;

const bool kTemplates = [] {
    zephal::res::RegisterDialogTemplate(
        zephal::test::EmptyTemplate(kMain, WS_POPUP | DS_SETFONT | DS_FIXEDSYS, 727, 386, 9));

    zephal::res::DialogTemplate f = zephal::test::EmptyTemplate(kFields, WS_POPUP | DS_SETFONT, 200, 100, 8);
    for (int i = 0; i < 3; ++i)
        f.controls.push_back({1000 + i, u"Rec", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 10, 10 + 20 * i, 50, 12});
    f.controls.push_back({2000, u"Rec", u"", WS_CHILD | WS_VISIBLE, 0, 80, 10, 50, 12});  // not a tab stop
    zephal::res::RegisterDialogTemplate(f);

    zephal::res::DialogTemplate a = zephal::test::EmptyTemplate(kAnyCase, WS_POPUP, 200, 100);
    for (const char16_t* name : {u"EDIT", u"edit", u"bUTTON", u"static", u"Editor"})
        a.controls.push_back({static_cast<int>(3000 + a.controls.size()), name, u"", WS_CHILD | WS_VISIBLE, 0,
                              10, 10 + 12 * static_cast<int>(a.controls.size()), 50, 10});
    zephal::res::RegisterDialogTemplate(a);
    return true;
}();

std::vector<std::pair<UINT, WPARAM>> g_dlgLog;
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> g_dlgHook;

INT_PTR TestDlgProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG || msg == WM_COMMAND) g_dlgLog.emplace_back(msg, wParam);
    if (g_dlgHook) return g_dlgHook(h, msg, wParam, lParam);
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(h, LOWORD(wParam));
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

class WinDialog : public ::testing::Test, public Fixture {
protected:
    WinDialog()
    {
        RegisterClasses();
        g_dlgLog.clear();
        g_dlgHook = nullptr;
    }
    ~WinDialog() override
    {
        g_dlgHook = nullptr;
        zephal::win::SetPreTranslateHook(nullptr);
    }
};

TEST_F(WinDialog, MainTemplateGivesTheSkinSizedClientAt96Dpi)
{
    SetDpiOverride(96);
    HWND d = Keep(CreateDialogParamW(nullptr, MAKEINTRESOURCE(kMain), nullptr, TestDlgProc, 0));
    ASSERT_NE(d, nullptr);
    RECT rc;
    GetClientRect(d, &rc);
    EXPECT_EQ(rc.right, 1272);
    EXPECT_EQ(rc.bottom, 676);
    RECT dlu{0, 0, 4, 8};
    MapDialogRect(d, &dlu);
    EXPECT_EQ(dlu.right, 7);
    EXPECT_EQ(dlu.bottom, 14);
    SetDpiOverride(0);
}

// A template's class name finds its class in any case, as the window system looks classes up; a longer
// name finds none, and the dialog goes on without that control.
TEST_F(WinDialog, ControlClassNamesFindTheirClassInAnyCase)
{
    HWND dlg = CreateDialogParamW(nullptr, MAKEINTRESOURCE(kAnyCase), nullptr, TestDlgProc, 0);
    ASSERT_NE(dlg, nullptr);
    const struct {
        const char16_t* written;
        const char16_t* registered;  // nullptr: no such class
    } cases[] = {{u"EDIT", u"Edit"},
                 {u"edit", u"Edit"},
                 {u"bUTTON", u"Button"},
                 {u"static", u"Static"},
                 {u"Editor", nullptr}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::u16string written = cases[i].written;
        SCOPED_TRACE(std::string(written.begin(), written.end()));
        const HWND control = GetDlgItem(dlg, static_cast<int>(3000 + i));
        if (cases[i].registered == nullptr) {
            EXPECT_EQ(control, nullptr);
            EXPECT_FALSE(zephal::win::SameClassName(written, u"Edit"));
            continue;
        }
        ASSERT_NE(control, nullptr);
        WCHAR name[32] = {};
        GetClassNameW(control, name, 32);
        EXPECT_EQ(std::u16string(name), cases[i].registered);
        EXPECT_TRUE(zephal::win::SameClassName(written, name));
    }
    // Letters beyond ASCII keep their case: the window system folds A..Z only.
    EXPECT_FALSE(zephal::win::SameClassName(u"\u00C9dit", u"\u00E9dit"));
    DestroyWindow(dlg);
}

TEST_F(WinDialog, MissingTemplateGivesNullWindowAndMinusOne)
{
    SetLastError(0);
    EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCE(kMissing), nullptr, TestDlgProc, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCE(kMissing), nullptr, TestDlgProc, 0), -1);
    EXPECT_EQ(zephal::win::RunModalLoop(nullptr), -1);
}

// EndDialog inside WM_INITDIALOG: the loop returns at once, the dialog is never shown and no test
// responder is consulted (strict mode would fail an unanswered loop).
TEST_F(WinDialog, EndDialogInsideInitDialogReturnsAtOnceWithoutShowing)
{
    HWND owner = Keep(Top(0, 0, 400, 300));
    bool everVisible = false;
    g_dlgHook = [&](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) EndDialog(h, 42);
        if (msg == WM_SHOWWINDOW) everVisible = true;
        return FALSE;
    };
    bool failed = false;
    SetStrictFailureHandler([&](const std::string&) { failed = true; });
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCE(kFields), owner, TestDlgProc, 0), 42);
    EXPECT_FALSE(everVisible);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// An outer dialog ended while an inner loop runs: the outer loop returns as soon as the inner one has.
TEST_F(WinDialog, EndDialogOnOuterDialogUnderInnerLoop)
{
    HWND owner = Keep(Top(0, 0, 400, 300));
    HWND outer = nullptr;
    std::vector<std::string> order;
    SetModalResponder([&](HWND dlg, UINT) {
        if (!outer) {
            outer = dlg;
            // open the inner dialog from inside the outer loop
            PostMessageW(dlg, WM_COMMAND, 77, 0);
        } else {
            EndDialog(outer, 5);  // outer hides and re-enables its owner at once
            EXPECT_FALSE(IsWindowVisible(outer));
            EXPECT_TRUE(IsWindowEnabled(owner));
            EndDialog(dlg, 6);
        }
        return true;
    });
    g_dlgHook = [&](HWND h, UINT msg, WPARAM w, LPARAM) -> INT_PTR {
        if (msg == WM_COMMAND && w == 77) {
            order.push_back("inner=" + std::to_string(DialogBoxParamW(nullptr, MAKEINTRESOURCE(kFields), h,
                                                                         TestDlgProc, 0)));
            order.push_back("after-inner");
            return TRUE;
        }
        return msg == WM_INITDIALOG;
    };
    INT_PTR r = DialogBoxParamW(nullptr, MAKEINTRESOURCE(kFields), owner, TestDlgProc, 0);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(order, (std::vector<std::string>{"inner=6", "after-inner"}));
}

// Keys inside a modal loop: the pre-translate hook sees Enter first, then the dialog manager turns
// it into the default command; Escape becomes IDCANCEL; Tab walks the tab stops.
TEST_F(WinDialog, DialogKeysGoThroughPreTranslateThenDefaultCommand)
{
    HWND owner = Keep(Top(0, 0, 400, 300));
    std::vector<std::string> seen;
    static std::vector<std::string>* s_seen;
    s_seen = &seen;
    zephal::win::SetPreTranslateHook([](MSG* m) {
        if (m->message == WM_KEYDOWN) s_seen->push_back("pretranslate " + std::to_string(m->wParam));
        return false;
    });
    HWND focusAfterTab = nullptr;
    SetModalResponder([&](HWND dlg, UINT) {
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1000));  // first tab stop after TRUE from init
        SendMessageW(dlg, DM_SETDEFID, 1001, 0);
        SimulateKey(VK_TAB);
        focusAfterTab = GetFocus();
        SimulateKey(VK_TAB, kShift);
        SimulateKey(VK_RETURN);
        SimulateKey(VK_ESCAPE);
        return true;
    });
    g_dlgHook = [&](HWND h, UINT msg, WPARAM w, LPARAM) -> INT_PTR {
        if (msg == WM_COMMAND) {
            seen.push_back("command " + std::to_string(LOWORD(w)));
            if (LOWORD(w) == IDCANCEL) EndDialog(h, IDCANCEL);
            return TRUE;
        }
        return msg == WM_INITDIALOG;
    };
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCE(kFields), owner, TestDlgProc, 0), IDCANCEL);
    std::vector<std::string> want{"pretranslate 9",  "pretranslate 9",  "pretranslate 13",
                                  "command 1001",    "pretranslate 27", "command 2"};
    EXPECT_EQ(seen, want);
    EXPECT_NE(focusAfterTab, nullptr);
}

TEST_F(WinDialog, ModalLoopDisablesOwnerAndRestoresFocusAfterwards)
{
    HWND owner = Keep(Top(0, 0, 400, 300));
    HWND field = Child(owner, 1, 0, 0, 40, 20);
    SetFocus(field);
    Watch({WM_KILLFOCUS});
    bool ownerEnabledInside = true;
    SetModalResponder([&](HWND dlg, UINT) {
        ownerEnabledInside = IsWindowEnabled(owner);
        EndDialog(dlg, IDOK);
        return true;
    });
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCE(kFields), owner, TestDlgProc, 0), IDOK);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    ASSERT_FALSE(Rec().events.empty());  // the field's commit ran when the dialog took the focus
    EXPECT_EQ(Rec().events[0].hwnd, field);
    EXPECT_EQ(GetFocus(), field);
}

TEST_F(WinDialog, UnansweredModalLoopFailsInStrictMode)
{
    std::string failure;
    SetStrictFailureHandler([&](const std::string& what) {
        failure = what;
        // end the dialog so the loop can return
        for (HWND h = GetActiveWindow(); h; h = nullptr) EndDialog(h, IDCANCEL);
    });
    DialogBoxParamW(nullptr, MAKEINTRESOURCE(kFields), nullptr, TestDlgProc, 0);
    EXPECT_NE(failure.find("modal"), std::string::npos);
}

TEST_F(WinDialog, MessageBoxesAnsweredByScriptAndLogged)
{
    AnswerMessageBoxes(u"", IDOK);
    AnswerMessageBoxes(u"overwrite", IDNO);
    EXPECT_EQ(MessageBoxExW(nullptr, u"Really overwrite?", u"Console", MB_YESNO | MB_ICONEXCLAMATION, 1033), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, u"Done", u"Console", MB_OK), IDOK);
    auto log = MessageBoxLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, u"Really overwrite?");
    EXPECT_EQ(log[0].answer, IDNO);
    EXPECT_EQ(log[0].type, UINT(MB_YESNO | MB_ICONEXCLAMATION));
}

// A worker's box does not nest a loop on the UI thread: it is modeless, disables its owner, and the
// worker waits for the click; the UI keeps running its own loop (here: a timer) meanwhile.
TEST_F(WinDialog, WorkerMessageBoxIsModelessAndWaitsForTheClick)
{
    setenv("ZEPHAL_TEST_STRICT_MODAL", "0", 1);  // this box is answered by a real click
    HWND owner = Keep(Top(0, 0, 600, 400));
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = MessageBoxExW(owner, u"Link lost", u"Console", MB_YESNO, 2052); });
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        box = GetActiveWindow();
        return box && box != owner;
    }));
    EXPECT_FALSE(IsWindowEnabled(owner));
    int ticks = 0;
    Rec().handlers[WM_TIMER] = [&](HWND, WPARAM, LPARAM, LRESULT*) {
        ++ticks;
        return true;
    };
    SetTimer(owner, 3, 10, nullptr);
    PumpFor(50);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(answer.load(), -1);
    // Click the second button ("否"), found from the box's geometry: buttons sit along the bottom.
    RECT rc;
    GetClientRect(box, &rc);
    SimulateClick(box, rc.right - 12 - 40, rc.bottom - 36 + 10);
    ASSERT_TRUE(PumpUntil([&] { return answer.load() != -1; }));
    worker.join();
    EXPECT_EQ(answer.load(), IDNO);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(box));
    setenv("ZEPHAL_TEST_STRICT_MODAL", "1", 1);
}

// A message box is drawn for the screen's DPI as the desktop draws its own: at 192 DPI about twice its
// 96-DPI size each way, its text in a font as much larger, and its buttons where the scaled geometry puts
// them. Before, it was 240x112 with a 12-pixel font at every DPI.
TEST_F(WinDialog, MessageBoxIsDrawnForTheScreensDpi)
{
    setenv("ZEPHAL_TEST_STRICT_MODAL", "0", 1);  // these boxes are answered by a real click
    HWND owner = Keep(Top(0, 0, 600, 400));
    RECT at96{};
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        SetDpiOverride(dpi);
        auto s = [dpi](int v) { return (v * dpi + 48) / 96; };
        std::atomic<int> answer{-1};
        std::thread worker([&] {
            answer = MessageBoxExW(owner, u"The processor did not answer.\nCheck its cable and try again.",
                                   u"Console", MB_YESNO, 1033);
        });
        HWND box = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            box = GetActiveWindow();
            return box && box != owner;
        }));
        RECT rc;
        GetClientRect(box, &rc);
        if (dpi == 96) {
            at96 = rc;
        } else {
            EXPECT_GE(rc.right * 10, at96.right * 19) << rc.right << " wide against " << at96.right;
            EXPECT_GE(rc.bottom * 10, at96.bottom * 19) << rc.bottom << " high against " << at96.bottom;
        }
        // The second button ("No"), from the box's geometry at this DPI.
        SimulateClick(box, rc.right - s(12) - s(40), rc.bottom - s(36) + s(10));
        const bool clicked = PumpUntil([&] { return answer.load() != -1; });
        if (!clicked) {
            // The click missed: Return answers with the first button, so that the worker ends.
            PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
            PumpUntil([&] { return answer.load() != -1; });
        }
        worker.join();
        EXPECT_TRUE(clicked) << "no button where the box's geometry at " << dpi << " DPI puts \"No\"";
        EXPECT_EQ(answer.load(), IDNO);
    }
    SetDpiOverride(0);
    setenv("ZEPHAL_TEST_STRICT_MODAL", "1", 1);
}

// The layer's system menu is drawn for the screen's DPI too: at 192 DPI twice its 96-DPI size each way,
// and a click where the scaled geometry puts its second item ("Close") chooses that item.
TEST_F(WinDialog, SystemMenuIsDrawnForTheScreensDpi)
{
    HWND owner = Keep(Top(0, 0, 600, 400));
    std::vector<WPARAM> chosen;
    Rec().handlers[WM_SYSCOMMAND] = [&](HWND, WPARAM command, LPARAM, LRESULT*) {
        if ((command & 0xFFF0) == SC_KEYMENU)
            return false;  // the layer opens the menu
        chosen.push_back(command & 0xFFF0);
        return true;
    };
    SIZE at96{};
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        SetDpiOverride(dpi);
        auto s = [dpi](int v) { return (v * dpi + 48) / 96; };
        SendMessageW(owner, WM_SYSCOMMAND, SC_KEYMENU, u' ');
        HWND menu = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            menu = GetFocus();
            return menu && menu != owner;
        }));
        RECT rc;
        GetClientRect(menu, &rc);
        if (dpi == 96) {
            at96 = {rc.right, rc.bottom};
        } else {
            EXPECT_EQ(rc.right, 2 * at96.cx);
            EXPECT_EQ(rc.bottom, 2 * at96.cy);
        }
        chosen.clear();
        SimulateClick(menu, s(40), s(22) + s(11));
        EXPECT_TRUE(PumpUntil([&] { return !chosen.empty(); }));
        EXPECT_EQ(chosen, (std::vector<WPARAM>{SC_CLOSE}));
        EXPECT_FALSE(IsWindow(menu));
    }
    SetDpiOverride(0);
}

}  // namespace
