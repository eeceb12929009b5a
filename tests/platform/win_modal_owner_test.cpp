// An owner under several modal windows at once: boxes from the UI thread and from a worker, a modal
// dialog, a progress window that ends itself and the file dialog, opened in every order and ended in
// every order. The owner stays disabled, and refuses every close, until the last of them has ended, and
// is enabled then; the walk goes through every pair and every triple of the five kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "res/dialog_template.h"
#include "support/dialog_template.h"
#include "support/scoped_env.h"
#include "support/window_fixture.h"
#include "win/afx_dialog.h"
#include "win/file_dialog.h"
#include "win/template_dpi.h"

using namespace wintest;
using namespace zephal::test;

namespace {

enum class Kind { BoxOnUiThread, BoxOfWorker, Dialog, ProgressWindow, FileDialog, Count };
constexpr int kKindCount = static_cast<int>(Kind::Count);

constexpr UINT kPlainDialog = 9401;
constexpr UINT kProgressDialog = 9402;
constexpr UINT kClosableDialog = 9403;
const bool kTemplates = [] {
    zephal::res::RegisterDialogTemplate(EmptyTemplate(kPlainDialog, WS_POPUP | DS_SETFONT, 200, 100, 8));
    zephal::res::RegisterDialogTemplate(EmptyTemplate(kProgressDialog, WS_POPUP | WS_BORDER, 180, 60));
    // A dialog closed by a button of its own in its corner, as the console's dialogs are (the box that
    // comes up in front of it, centred on the same owner, leaves the corner free).
    zephal::res::DialogTemplate closable = EmptyTemplate(kClosableDialog, WS_POPUP | DS_SETFONT, 320, 220, 8);
    zephal::res::ControlTemplate close;
    close.id = IDCANCEL;
    close.className = u"Button";
    close.text = u"X";
    close.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    close.x = 300;
    close.y = 4;
    close.cx = 16;
    close.cy = 12;
    closable.controls.push_back(close);
    zephal::res::RegisterDialogTemplate(closable);
    return true;
}();

// A progress window as the console runs one for a read: nothing the user does ends it; it polls a
// counter on a timer of its own and ends itself once the read is complete.
class CProgressWindow : public CDialogEx {
public:
    CProgressWindow(CWnd* parent, const std::atomic<bool>& complete)
        : CDialogEx(kProgressDialog, parent), m_complete(complete)
    {
    }

protected:
    BOOL OnInitDialog() override
    {
        CDialogEx::OnInitDialog();
        SetTimer(1, 10, nullptr);
        return TRUE;
    }
    void OnCancel() override {}
    afx_msg void OnTimer(UINT_PTR id)
    {
        if (id == 1 && m_complete.load()) {
            KillTimer(1);
            EndDialog(IDOK);
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    const std::atomic<bool>& m_complete;
};

// clang-format off
BEGIN_MESSAGE_MAP(CProgressWindow, CDialogEx)
    ON_WM_TIMER()
END_MESSAGE_MAP()
// clang-format on

// One walk: the owner, the script of opens and ends, and the modal windows open so far. The script
// runs from a timer of the owner, so each step after an open runs inside the loop that open started
// (a modal loop on the UI thread returns only when it has ended and every loop above it has returned).
struct Walk {
    struct Step {
        Kind kind;
        bool open;
    };
    HWND owner = nullptr;
    std::vector<Step> steps;
    size_t next = 0;
    bool busy = false;
    bool finished = false;
    int loopsRunning = 0;
    std::array<HWND, kKindCount> handle{};
    std::array<bool, kKindCount> open{};
    Kind opening = Kind::Count;
    std::atomic<bool> progressComplete{false};
    std::atomic<int> workerAnswer{-1};
    std::thread worker;
    std::string trace;
    // The modal windows standing, in the order they stand on the screen (the top-most last): each comes
    // up in front, and a click brings one to the front.
    std::vector<Kind> stack;
    bool closed = false;  // the last step ended a modal window

    bool AnyOpen() const
    {
        return std::any_of(open.begin(), open.end(), [](bool o) { return o; });
    }
    HWND& Handle(Kind k) { return handle[static_cast<int>(k)]; }
};

bool FileDialogUp()
{
    FileDialogView view;
    return DescribeOpenFileDialog(&view);
}

// Every kind: how it opens and how it ends. `nests`: its modal loop runs on the UI thread inside `open`,
// which returns only when it has ended; else `open` returns once it shows. `layerWindow`: it is a window
// of the layer (the file dialog is the toolkit's own, which takes its input itself).
struct KindCase {
    Kind kind;
    const char* name;
    bool nests;
    bool layerWindow;
    std::function<void(Walk&)> open;
    std::function<void(Walk&)> end;
    std::function<bool(Walk&)> shown;
};

const std::vector<KindCase>& Kinds()
{
    static const std::vector<KindCase> kinds = {
        {Kind::BoxOnUiThread, "BoxOnUiThread", true, true,
         [](Walk& w) {
             ++w.loopsRunning;
             MessageBoxExW(w.owner, u"Reset every setting?", u"Console", MB_OK, 1033);
             --w.loopsRunning;
         },
         [](Walk& w) { SendMessageW(w.Handle(Kind::BoxOnUiThread), WM_COMMAND, IDOK, 0); },
         [](Walk& w) { return IsWindowVisible(w.Handle(Kind::BoxOnUiThread)) != FALSE; }},
        {Kind::BoxOfWorker, "BoxOfWorker", false, true,
         [](Walk& w) {
             // The "saved" box of a store, shown by the link's reply thread.
             w.worker = std::thread([&w] {
                 w.workerAnswer =
                     MessageBoxExW(w.owner, u"Save the data successfully!", u"Console", MB_OK, 1033);
             });
             HWND box = nullptr;
             PumpUntil([&] {
                 box = GetActiveWindow();
                 return box && box != w.owner && IsWindowVisible(box) &&
                        std::find(w.handle.begin(), w.handle.end(), box) == w.handle.end();
             });
             w.Handle(Kind::BoxOfWorker) = box;
         },
         [](Walk& w) {
             SendMessageW(w.Handle(Kind::BoxOfWorker), WM_COMMAND, IDOK, 0);
             PumpUntil([&] { return w.workerAnswer.load() != -1; });
         },
         [](Walk& w) { return IsWindowVisible(w.Handle(Kind::BoxOfWorker)) != FALSE; }},
        {Kind::Dialog, "Dialog", true, true,
         [](Walk& w) {
             ++w.loopsRunning;
             DialogBoxParamW(nullptr, MAKEINTRESOURCE(kPlainDialog), w.owner, EndsOnOkOrCancel, 0);
             --w.loopsRunning;
         },
         [](Walk& w) { SendMessageW(w.Handle(Kind::Dialog), WM_COMMAND, IDOK, 0); },
         [](Walk& w) { return IsWindowVisible(w.Handle(Kind::Dialog)) != FALSE; }},
        {Kind::ProgressWindow, "ProgressWindow", true, true,
         [](Walk& w) {
             ++w.loopsRunning;
             CProgressWindow progress(CWnd::FromHandle(w.owner), w.progressComplete);
             progress.DoModal();
             --w.loopsRunning;
         },
         [](Walk& w) {
             // The read completes; the window ends at its next poll.
             w.progressComplete = true;
             PumpUntil([&] { return !IsWindowVisible(w.Handle(Kind::ProgressWindow)); });
         },
         [](Walk& w) { return IsWindowVisible(w.Handle(Kind::ProgressWindow)) != FALSE; }},
        {Kind::FileDialog, "FileDialog", true, false,
         [](Walk& w) {
             ++w.loopsRunning;
             std::u16string chosen;
             zephal::win::RunFileDialog(true, w.owner, u"Open preset", u"Presets|*.preset||", u"preset", u"",
                                        OFN_FILEMUSTEXIST, &chosen);
             --w.loopsRunning;
         },
         [](Walk&) { CancelOpenFileDialog(); }, [](Walk&) { return FileDialogUp(); }},
    };
    return kinds;
}

const KindCase* CaseOf(Kind k)
{
    for (const KindCase& c : Kinds())
        if (c.kind == k)
            return &c;
    return nullptr;
}

std::string NameOf(Kind k)
{
    const KindCase* c = CaseOf(k);
    return c ? c->name : "kind" + std::to_string(static_cast<int>(k));
}

// Every way a close reaches a window short of the program's own WM_CLOSE: the window manager's close,
// the system command, and Alt+F4 as a key of the window.
void AskToClose(HWND owner)
{
    SimulateWindowManagerClose(owner);
    SendMessageW(owner, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(owner, WM_SYSKEYDOWN, VK_F4, LPARAM(1) << 29);
    zephal::win::PumpPending();
}

// What a window received of the probe's input: the messages of the standing windows, recorded by a
// subclass of each, and the window (or control) each went to.
struct Probe {
    std::vector<std::pair<HWND, UINT>> seen;
    std::vector<std::pair<HWND, WNDPROC>> procs;

    static Probe& Of()
    {
        static Probe p;
        return p;
    }
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        Probe& p = Of();
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_KEYDOWN)
            p.seen.emplace_back(h, msg);
        for (const auto& [window, proc] : p.procs)
            if (window == h)
                return CallWindowProcW(proc, h, msg, wParam, lParam);
        return DefWindowProcW(h, msg, wParam, lParam);
    }
    void Watch(HWND h)
    {
        procs.emplace_back(h, reinterpret_cast<WNDPROC>(
                                  SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc))));
    }
    void Unwatch()
    {
        for (const auto& [window, proc] : procs)
            if (IsWindow(window))
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
        procs.clear();
        seen.clear();
    }
    bool Got(HWND h, UINT msg) const
    {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const auto& e) { return e.first == h && e.second == msg; });
    }
};

// A point of `h`'s client area (not its caption) that no window in `above` covers; false when they cover
// it all.
bool UncoveredPoint(HWND h, const std::vector<HWND>& above, POINT* client)
{
    RECT r;
    GetWindowRect(h, &r);
    for (int y = r.top + 4; y < r.bottom - 4; y += 6)
        for (int x = r.left + 4; x < r.right - 4; x += 6) {
            const POINT pt{x, y};
            if (SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)) != HTCLIENT)
                continue;
            if (std::none_of(above.begin(), above.end(), [&](HWND a) {
                    RECT ar;
                    GetWindowRect(a, &ar);
                    return PtInRect(&ar, pt) != FALSE;
                })) {
                *client = pt;
                ScreenToClient(h, client);
                return true;
            }
        }
    return false;
}

// What must hold after a modal window has ended, whatever stood over it or under it and on whatever
// thread it was opened: the active window is the top-most one still standing (the owner when none
// stands), and every window still standing answers a click on a part of it nothing covers and then its
// keys. The windows are clicked from the bottom up; each comes to the front, as on the screen, so that
// the last click leaves them in the order they stood.
void CheckStanding(Walk& w)
{
    SCOPED_TRACE(w.trace);
    std::vector<HWND> windows;
    for (Kind k : w.stack)
        if (CaseOf(k)->layerWindow)
            windows.push_back(w.Handle(k));
    EXPECT_EQ(GetActiveWindow(), windows.empty() ? w.owner : windows.back())
        << "the active window is not the top-most standing one";
    Probe& probe = Probe::Of();
    for (HWND h : windows)
        probe.Watch(h);
    for (size_t i = 0; i < windows.size(); ++i) {
        const HWND h = windows.front();
        const std::vector<HWND> above(windows.begin() + 1, windows.end());
        POINT pt;
        if (UncoveredPoint(h, above, &pt)) {
            probe.seen.clear();
            SimulateMouseDown(h, pt.x, pt.y);
            SimulateMouseUp(h, pt.x, pt.y);
            // (A press where the last one went reaches the window as a double click.)
            EXPECT_TRUE(probe.Got(h, WM_LBUTTONDOWN) || probe.Got(h, WM_LBUTTONDBLCLK))
                << "a standing window ignored a click (" << i << " from the bottom)";
            SimulateKey(VK_SHIFT);
            EXPECT_TRUE(probe.Got(h, WM_KEYDOWN))
                << "a clicked standing window ignored a key (" << i << " from the bottom)";
        }
        windows.erase(windows.begin());
        windows.push_back(h);
    }
    probe.Unwatch();
    EXPECT_EQ(GetActiveWindow(), windows.empty() ? w.owner : windows.back())
        << "the clicks left the top-most standing window inactive";
}

// What must hold between two steps: with any modal window open the owner is disabled and every close
// asked of it is refused (the modal windows stay); with none it is enabled.
void CheckOwner(Walk& w)
{
    SCOPED_TRACE(w.trace);
    ASSERT_TRUE(IsWindow(w.owner)) << "the owner was closed";
    if (!w.AnyOpen()) {
        EXPECT_TRUE(IsWindowEnabled(w.owner)) << "the last modal window ended and left its owner disabled";
        return;
    }
    EXPECT_FALSE(IsWindowEnabled(w.owner)) << "the owner is enabled under a modal window";
    AskToClose(w.owner);
    EXPECT_TRUE(IsWindow(w.owner)) << "a close asked of the owner under a modal window destroyed it";
    EXPECT_TRUE(Rec().Of(WM_CLOSE).empty()) << "WM_CLOSE reached the owner under a modal window";
    for (int k = 0; k < kKindCount; ++k)
        if (w.open[k])
            EXPECT_TRUE(CaseOf(Kind(k))->shown(w)) << NameOf(Kind(k)) << " went with the close";
}

// One step of the script, run from the owner's timer: first the check of what the last step left, then
// the next open or end.
void Tick(Walk& w)
{
    if (w.busy || w.finished)
        return;
    w.busy = true;
    CheckOwner(w);
    if (w.closed)
        CheckStanding(w);
    w.closed = false;
    if (w.next == w.steps.size() || !IsWindow(w.owner)) {
        // An owner closed under its modal windows ends the walk: what is still open ends, so that the
        // loops return and the test fails rather than hangs.
        CancelOpenFileDialog();
        w.progressComplete = true;
        for (HWND h : w.handle)
            if (IsWindow(h))
                SendMessageW(h, WM_COMMAND, IDOK, 0);
        w.finished = true;
        w.busy = false;
        return;
    }
    const Walk::Step step = w.steps[w.next++];
    const KindCase* c = CaseOf(step.kind);
    w.trace += (step.open ? " open " : " end ") + NameOf(step.kind);
    const int k = static_cast<int>(step.kind);
    if (step.open) {
        w.open[k] = true;
        w.stack.push_back(step.kind);
        w.opening = step.kind;
        // The loop of a modal window on the UI thread runs inside: the script goes on from there.
        if (c->nests)
            w.busy = false;
        c->open(w);
        w.busy = false;
        return;
    }
    c->end(w);
    w.open[k] = false;
    w.stack.erase(std::remove(w.stack.begin(), w.stack.end(), step.kind), w.stack.end());
    w.closed = true;
    w.busy = false;
}

using Kinds3 = std::vector<Kind>;

class WinModalOwner : public ::testing::TestWithParam<Kinds3>, public Fixture {
protected:
    WinModalOwner() { RegisterClasses(); }
    ScopedEnv m_strict{"ZEPHAL_TEST_STRICT_MODAL", "0"};

    // Opens `openOrder` one after the other, then ends `endOrder`, each step checked.
    void RunWalk(const std::vector<Kind>& openOrder, const std::vector<Kind>& endOrder)
    {
        Walk w;
        w.owner = Keep(Top(0, 0, 800, 600));
        for (Kind k : openOrder)
            w.steps.push_back({k, true});
        for (Kind k : endOrder)
            w.steps.push_back({k, false});
        zephal::win::PumpPending();
        Watch({WM_CLOSE});
        SetModalResponder([&w](HWND modal, UINT) {
            if (w.opening != Kind::Count)
                w.Handle(w.opening) = modal;
            return true;
        });
        Rec().handlers[WM_TIMER] = [&w](HWND h, WPARAM id, LPARAM, LRESULT* r) {
            if (h != w.owner || id != 1)
                return false;
            Tick(w);
            *r = 0;
            return true;
        };
        SetTimer(w.owner, 1, 5, nullptr);
        const bool done = PumpUntil([&] { return w.finished && w.loopsRunning == 0; }, 20000);
        EXPECT_TRUE(done) << "the walk stopped at step " << w.next << ":" << w.trace;
        if (w.worker.joinable()) {
            if (IsWindow(w.Handle(Kind::BoxOfWorker)))
                SendMessageW(w.Handle(Kind::BoxOfWorker), WM_COMMAND, IDOK, 0);
            PumpUntil([&] { return w.workerAnswer.load() != -1; });
            w.worker.join();
            EXPECT_EQ(w.workerAnswer.load(), IDOK);
        }
        if (IsWindow(w.owner))
            KillTimer(w.owner, 1);
        Rec().handlers.erase(WM_TIMER);
        SetModalResponder(nullptr);
        // Once every modal window has gone the same close is obeyed.
        SCOPED_TRACE(w.trace);
        ASSERT_TRUE(IsWindow(w.owner));
        EXPECT_TRUE(IsWindowEnabled(w.owner));
        EXPECT_TRUE(Rec().Of(WM_CLOSE).empty());
        SimulateWindowManagerClose(w.owner);
        EXPECT_FALSE(IsWindow(w.owner)) << "an enabled owner refused the window manager's close";
    }
};

class WinModalOwnerProgram : public ::testing::Test, public Fixture {
protected:
    WinModalOwnerProgram() { RegisterClasses(); }
    ScopedEnv m_strict{"ZEPHAL_TEST_STRICT_MODAL", "0"};
};

// Before, the first modal window to end enabled the owner when it had found it enabled, whatever still
// stood over it (a box that ended under the progress window left the main window open to Alt+F4); and
// one that found it disabled left it disabled when it ended last.
TEST_P(WinModalOwner, OwnerIsHeldUntilTheLastModalWindowEnds)
{
    for (Kind k : GetParam())
        ASSERT_NE(CaseOf(k), nullptr) << "no case for kind " << static_cast<int>(k);
    UseVirtualClock(false);
    AllowRealFileDialogs();
    std::vector<Kind> openOrder = GetParam();
    std::sort(openOrder.begin(), openOrder.end());
    do {
        std::vector<Kind> endOrder = GetParam();
        std::sort(endOrder.begin(), endOrder.end());
        do {
            RunWalk(openOrder, endOrder);
            if (HasFatalFailure())
                return;
        } while (std::next_permutation(endOrder.begin(), endOrder.end()));
    } while (std::next_permutation(openOrder.begin(), openOrder.end()));
    AllowRealFileDialogs(false);
}

// The walk covers every kind: a kind added to the list without its case fails here.
TEST(WinModalOwnerKinds, EveryKindHasACase)
{
    for (int k = 0; k < kKindCount; ++k) {
        const KindCase* c = CaseOf(Kind(k));
        ASSERT_NE(c, nullptr) << "no case for kind " << k;
        EXPECT_TRUE(c->open && c->end && c->shown) << c->name;
    }
    EXPECT_EQ(Kinds().size(), size_t(kKindCount));
}

// The program's own EnableWindow of an owner under a modal window: the owner stays disabled, and takes
// the state last asked for once the modal window has ended. Before, an EnableWindow(TRUE) opened the
// owner under its box, and the box's end enabled an owner the program had disabled meanwhile.
TEST_F(WinModalOwnerProgram, OwnerTakesTheStateTheProgramAskedForOnceFree)
{
    struct Case {
        const char* name;
        BOOL asked;
    };
    for (const Case& c : {Case{"enabled by the program", TRUE}, Case{"disabled by the program", FALSE}}) {
        SCOPED_TRACE(c.name);
        HWND owner = Keep(Top(0, 0, 800, 600));
        bool disabledAfterAsking = false;
        SetModalResponder([&](HWND box, UINT) {
            EnableWindow(owner, c.asked);
            disabledAfterAsking = !IsWindowEnabled(owner);
            EndDialog(box, IDOK);
            return true;
        });
        MessageBoxExW(owner, u"Reset every setting?", u"Console", MB_OK, 1033);
        SetModalResponder(nullptr);
        EXPECT_TRUE(disabledAfterAsking) << "the owner opened under its box";
        EXPECT_EQ(IsWindowEnabled(owner), c.asked);
    }
}

// A modal dialog destroyed inside its own loop, before it ended, gives its owner back. Before, the owner
// stayed disabled for good.
TEST_F(WinModalOwnerProgram, DialogDestroyedInItsLoopGivesItsOwnerBack)
{
    HWND owner = Keep(Top(0, 0, 800, 600));
    SetModalResponder([&](HWND dlg, UINT) {
        DestroyWindow(dlg);
        return true;
    });
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCE(kPlainDialog), owner, EndsOnOkOrCancel, 0), -1);
    SetModalResponder(nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// The "saved" box of a store comes up in front of a dialog opened while the processor was slow to answer;
// the dialog is closed with its own button, under the box. The box then answers its keys and a click on
// its button, the worker gets the answer, and the owner comes back. Before, the dialog's end made the
// disabled owner the active window and put it in front of the box: the box ignored every key and click,
// and the worker (the link's reply thread) waited for good.
TEST_F(WinModalOwnerProgram, WorkerBoxAnswersOnceTheDialogUnderItCloses)
{
    UseVirtualClock(false);
    struct Case {
        const char* name;
        std::function<void(HWND box)> answer;
    };
    const auto key = [](UINT vk) { return [vk](HWND) { SimulateKey(vk); }; };
    const std::vector<Case> cases = {
        {"Return", key(VK_RETURN)},
        {"Space", key(VK_SPACE)},
        {"Escape", key(VK_ESCAPE)},
        {"a click on OK",
         [](HWND box) {
             RECT rc;
             GetClientRect(box, &rc);
             // The box's one button, at its bottom right.
             const int dpi = zephal::win::WindowDpi();
             SimulateClick(box, rc.right - (52 * dpi + 48) / 96, rc.bottom - (23 * dpi + 48) / 96);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = Keep(Top(0, 0, 1000, 700));
        // The focus on a control of the owner when the dialog opens: the dialog gives it back as it ends.
        HWND field = Child(owner, 100, 10, 10, 80, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        SetFocus(field);
        std::atomic<int> answer{-1};
        std::thread worker;
        HWND box = nullptr;
        SetModalResponder([&](HWND dlg, UINT) {
            worker = std::thread([&] {
                answer = MessageBoxExW(owner, u"Save the data successfully!", u"Console", MB_OK, 1033);
            });
            PumpUntil([&] {
                box = GetActiveWindow();
                return box && box != dlg && box != owner && IsWindowVisible(box);
            });
            HWND close = GetDlgItem(dlg, IDCANCEL);
            SimulateClick(close, 4, 4);
            return true;
        });
        EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCE(kClosableDialog), owner, EndsOnOkOrCancel, 0),
                  IDCANCEL);
        SetModalResponder(nullptr);
        ASSERT_TRUE(IsWindowVisible(box)) << "the box went with the dialog";
        EXPECT_EQ(GetActiveWindow(), box) << "the box in front is not the active window";
        c.answer(box);
        const bool answered = PumpUntil([&] { return answer.load() != -1; }, 1000);
        EXPECT_TRUE(answered) << "the box ignored the answer";
        if (!answered && IsWindow(box))
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        PumpUntil([&] { return answer.load() != -1; });
        worker.join();
        EXPECT_EQ(answer.load(), IDOK);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(GetActiveWindow(), owner);
        DestroyWindow(owner);
    }
}

std::u16string ClassOf(HWND h)
{
    char16_t name[64] = {};
    GetClassNameW(h, name, 64);
    return name;
}

// A dialog with a drop-down list, as the console's settings dialog has.
INT_PTR CALLBACK DialogWithList(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        HWND combo = CreateWindowExW(
            0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 10, 10, 200, 200, h,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(1001)), nullptr, nullptr);
        for (const char16_t* item : {u"one", u"two", u"three"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    return EndsOnOkOrCancel(h, msg, wParam, lParam);
}

// The worker's box comes up while the dialog under it has its list dropped or its system menu open (each
// a window of its own that holds the mouse or the keys): the list closes, the box takes the keys, Return
// answers it, and the dialog is the active window again with the focus on the control that had it.
// Before, the list stayed dropped under the box holding the mouse and became the active window once the
// box had gone; and the worker's box left the focus nowhere.
TEST_F(WinModalOwnerProgram, WorkerBoxTakesTheKeysOverADroppedListOrAnOpenMenu)
{
    UseVirtualClock(false);
    struct Case {
        const char* name;
        std::function<void(HWND dlg)> open;
    };
    const std::vector<Case> cases = {
        {"list dropped", [](HWND dlg) { SendMessageW(GetDlgItem(dlg, 1001), CB_SHOWDROPDOWN, TRUE, 0); }},
        {"system menu open", [](HWND dlg) { SendMessageW(dlg, WM_SYSCOMMAND, SC_KEYMENU, u' '); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = Keep(Top(0, 0, 1000, 700));
        auto answer = std::make_shared<std::atomic<int>>(-1);
        std::thread worker;
        bool boxAnswered = false;
        bool dialogAnswers = false;
        bool listClosed = false;
        bool focusBack = false;
        SetModalResponder([&](HWND dlg, UINT) {
            PumpFor(20);
            // The list as the user drops it: a click on it takes the focus.
            SetFocus(GetDlgItem(dlg, 1001));
            c.open(dlg);
            PumpFor(20);
            worker = std::thread([answer, owner] {
                *answer = MessageBoxExW(owner, u"Save the data successfully!", u"Console", MB_OK, 1033);
            });
            HWND box = nullptr;
            PumpUntil([&] {
                box = GetActiveWindow();
                return box && box != dlg && box != owner && IsWindowVisible(box) &&
                       ClassOf(box) != u"ZephalSystemMenu";
            });
            listClosed = SendMessageW(GetDlgItem(dlg, 1001), CB_GETDROPPEDSTATE, 0, 0) == 0;
            SimulateKey(VK_RETURN);
            boxAnswered = PumpUntil([&] { return answer->load() != -1; }, 1000);
            if (!boxAnswered && IsWindow(box))
                SendMessageW(box, WM_COMMAND, IDOK, 0);
            PumpUntil([&] { return answer->load() != -1; });
            // The dialog is the active window again and takes its Escape.
            dialogAnswers = GetActiveWindow() == dlg;
            focusBack = GetFocus() == GetDlgItem(dlg, 1001);
            SimulateKey(VK_ESCAPE);
            PumpFor(20);
            if (IsWindow(dlg) && IsWindowVisible(dlg)) {
                dialogAnswers = false;
                EndDialog(dlg, IDABORT);
            }
            return true;
        });
        const INT_PTR result =
            DialogBoxParamW(nullptr, MAKEINTRESOURCE(kClosableDialog), owner, DialogWithList, 0);
        SetModalResponder(nullptr);
        worker.join();
        EXPECT_TRUE(boxAnswered) << "the box ignored Return";
        EXPECT_EQ(answer->load(), IDOK);
        EXPECT_TRUE(listClosed) << "the list stayed dropped under the box, holding the mouse";
        EXPECT_TRUE(dialogAnswers) << "the dialog did not take the keys back";
        EXPECT_TRUE(focusBack) << "the focus did not come back to the dialog's control";
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(IsWindowEnabled(owner));
        DestroyWindow(owner);
    }
}

// The system menu closed by Escape gives the focus back to the control that had it. Before, the focus
// went nowhere and the dialog's field took no more keys until clicked.
TEST_F(WinModalOwnerProgram, SystemMenuClosedByEscapeGivesTheFocusBack)
{
    HWND top = Keep(Top(0, 0, 800, 600));
    HWND field = Child(top, 100, 10, 10, 80, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    SetFocus(field);
    SendMessageW(top, WM_SYSCOMMAND, SC_KEYMENU, u' ');
    PumpFor(20);
    ASSERT_NE(GetFocus(), field) << "no menu took the keys";
    SimulateKey(VK_ESCAPE);
    PumpFor(20);
    EXPECT_EQ(GetFocus(), field);
}

// The program destroys a dialog (from a timer, as a lost link ends a window) while a box of the UI thread
// stands over it, its loop running inside the dialog's: both loops end, and the window under them is
// enabled, active and answers its clicks and keys.
TEST_F(WinModalOwnerProgram, DialogDestroyedUnderItsBoxEndsBothLoops)
{
    HWND owner = Keep(Top(0, 0, 800, 600));
    HWND dlg = nullptr;
    int boxResult = 0;
    bool boxReturned = false;
    Rec().handlers[WM_TIMER] = [&](HWND h, WPARAM id, LPARAM, LRESULT* r) {
        if (h != owner || id != 7)
            return false;
        KillTimer(owner, 7);
        DestroyWindow(dlg);
        *r = 0;
        return true;
    };
    SetModalResponder([&](HWND modal, UINT id) {
        if (id != kPlainDialog)
            return false;  // the box: its loop runs
        dlg = modal;
        SetTimer(owner, 7, 20, nullptr);
        boxResult = MessageBoxExW(modal, u"Reset every setting?", u"Console", MB_YESNO, 1033);
        boxReturned = true;
        return true;
    });
    const INT_PTR result =
        DialogBoxParamW(nullptr, MAKEINTRESOURCE(kPlainDialog), owner, EndsOnOkOrCancel, 0);
    SetModalResponder(nullptr);
    Rec().handlers.erase(WM_TIMER);
    EXPECT_TRUE(boxReturned);
    EXPECT_NE(boxResult, IDYES);
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    Watch({WM_LBUTTONDOWN, WM_KEYDOWN});
    SimulateClick(owner, 100, 100);
    SimulateKey(VK_SHIFT);
    EXPECT_FALSE(Rec().Of(WM_LBUTTONDOWN).empty()) << "the owner ignored a click";
    EXPECT_FALSE(Rec().Of(WM_KEYDOWN).empty()) << "the owner ignored a key";
}

// A worker's box whose owner is destroyed before anyone answers it goes with its owner, and the worker
// waiting on it goes on with the box's answer to a close (Cancel where it has one). Before, the worker
// waited for good.
TEST_F(WinModalOwnerProgram, WorkerBoxEndsAsCancelledWhenItsOwnerGoes)
{
    UseVirtualClock(false);
    struct Case {
        UINT type;
        int answer;
    };
    for (const Case& c : {Case{MB_OKCANCEL, IDCANCEL}, Case{MB_YESNOCANCEL, IDCANCEL}, Case{MB_OK, IDOK},
                          Case{MB_ABORTRETRYIGNORE, IDCANCEL}}) {
        SCOPED_TRACE(c.type);
        HWND owner = Keep(Top(0, 0, 800, 600));
        // Shared with the worker: a worker left waiting is let go of, so that the test fails, not hangs.
        auto answer = std::make_shared<std::atomic<int>>(-1);
        const UINT type = c.type;
        std::thread worker([answer, owner, type] {
            *answer = MessageBoxExW(owner, u"The link is lost.", u"Console", type, 1033);
        });
        HWND box = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            box = GetActiveWindow();
            return box && box != owner && IsWindowVisible(box);
        }));
        DestroyWindow(owner);
        EXPECT_FALSE(IsWindow(box));
        const bool ended = PumpUntil([&] { return answer->load() != -1; }, 1000);
        EXPECT_TRUE(ended) << "the worker still waits on a box that has gone";
        if (!ended) {
            worker.detach();
            continue;
        }
        worker.join();
        EXPECT_EQ(answer->load(), c.answer);
    }
}

// Every pair and every triple of the kinds.
std::vector<Kinds3> Subsets()
{
    std::vector<Kinds3> out;
    for (int size = 2; size <= 3; ++size)
        for (unsigned mask = 0; mask < (1u << kKindCount); ++mask) {
            if (__builtin_popcount(mask) != size)
                continue;
            Kinds3 kinds;
            for (int k = 0; k < kKindCount; ++k)
                if (mask & (1u << k))
                    kinds.push_back(Kind(k));
            out.push_back(kinds);
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Kinds, WinModalOwner, ::testing::ValuesIn(Subsets()),
                         [](const ::testing::TestParamInfo<Kinds3>& info) {
                             std::string name;
                             for (Kind k : info.param)
                                 name += (name.empty() ? "" : "_") + NameOf(k);
                             return name;
                         });

}  // namespace
