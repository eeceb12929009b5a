// Message boxes answered from the keyboard as on the desktop (focus on the default button, Tab and the
// arrows move it, Enter and Space answer it, mnemonics and Escape), and windows under a modal one that
// refuse every close the user or the window manager asks of them.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "res/dialog_template.h"
#include "support/dialog_template.h"
#include "support/scoped_env.h"
#include "support/window_fixture.h"
#include "gdi/gdi.h"
#include "win/file_dialog.h"

using namespace wintest;
using namespace zephal::test;

namespace {

struct Key {
    UINT vk;
    UINT mods = 0;
};
const Key kEnter{VK_RETURN}, kSpace{VK_SPACE}, kTab{VK_TAB}, kBackTab{VK_TAB, kShift}, kLeft{VK_LEFT},
    kRight{VK_RIGHT}, kUp{VK_UP}, kDown{VK_DOWN}, kEscape{VK_ESCAPE}, kN{'N'}, kAltN{'N', kAlt}, kY{'Y'},
    kAltY{'Y', kAlt};

// What a box answers when the keys left it open.
constexpr int kUnanswered = 99;

std::string Names(const std::vector<Key>& keys)
{
    std::string s;
    for (const Key& k : keys) {
        if (!s.empty()) s += " ";
        if (k.mods & kShift) s += "Shift+";
        if (k.mods & kAlt) s += "Alt+";
        switch (k.vk) {
        case VK_RETURN: s += "Enter"; break;
        case VK_SPACE: s += "Space"; break;
        case VK_TAB: s += "Tab"; break;
        case VK_LEFT: s += "Left"; break;
        case VK_RIGHT: s += "Right"; break;
        case VK_UP: s += "Up"; break;
        case VK_DOWN: s += "Down"; break;
        case VK_ESCAPE: s += "Escape"; break;
        default: s += static_cast<char>(k.vk);
        }
    }
    return s;
}

class WinModal : public ::testing::Test, public Fixture {
protected:
    WinModal() { RegisterClasses(); }
    // These boxes are answered by real keys, not by a script.
    ScopedEnv m_strict{"ZEPHAL_TEST_STRICT_MODAL", "0"};
};

// A box on the UI thread (the console's own questions run there), answered by `keys` typed into it.
int AskOnUiThread(HWND owner, UINT type, WORD lang, const std::vector<Key>& keys)
{
    SetModalResponder([&](HWND box, UINT) {
        for (const Key& k : keys) {
            if (!IsWindowVisible(box)) break;
            SimulateKey(k.vk, k.mods);
        }
        if (IsWindowVisible(box)) EndDialog(box, kUnanswered);
        return true;
    });
    const int answer = MessageBoxExW(owner, u"Set every channel and the system volume to 0 dB?", u"Console", type, lang);
    SetModalResponder(nullptr);
    return answer;
}

// The same from a worker thread, whose box is modeless while the worker waits.
int AskFromWorker(HWND owner, UINT type, WORD lang, const std::vector<Key>& keys)
{
    std::atomic<int> answer{-1};
    bool keysAnswered = false;
    std::thread worker([&] { answer = MessageBoxExW(owner, u"The link is lost.", u"Console", type, lang); });
    HWND box = nullptr;
    if (PumpUntil([&] {
            box = GetActiveWindow();
            return box && box != owner;
        })) {
        for (const Key& k : keys) {
            if (answer.load() != -1) break;
            SimulateKey(k.vk, k.mods);
        }
        keysAnswered = PumpUntil([&] { return answer.load() != -1; }, 500);
        // Keys that left the box open: Enter ends it, so that the worker ends.
        if (answer.load() == -1 && IsWindow(box)) PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
        PumpUntil([&] { return answer.load() != -1; });
        if (answer.load() != -1 && !keysAnswered) answer = kUnanswered;
    }
    worker.join();
    return answer.load();
}

struct KeyCase {
    UINT type;
    std::vector<Key> keys;
    int answer;
};

// Every button set the console and the layer use, with the default button moved where the set allows.
const std::vector<KeyCase> kKeyCases = {
    {MB_OK, {kEnter}, IDOK},
    {MB_OK, {kSpace}, IDOK},
    {MB_OK, {kTab, kEnter}, IDOK},
    {MB_OK, {kN, kEscape}, IDOK},  // no button bears N; Escape answers OK where OK is all there is
    {MB_OK | MB_ICONEXCLAMATION, {kRight, kSpace}, IDOK},

    {MB_OKCANCEL, {kEnter}, IDOK},
    {MB_OKCANCEL, {kTab, kEnter}, IDCANCEL},
    {MB_OKCANCEL, {kBackTab, kEnter}, IDCANCEL},  // Shift+Tab from the first button wraps to the last
    {MB_OKCANCEL, {kRight, kSpace}, IDCANCEL},
    {MB_OKCANCEL, {kLeft, kEnter}, IDCANCEL},
    {MB_OKCANCEL, {kEscape}, IDCANCEL},
    {MB_OKCANCEL, {kN, kEnter}, IDOK},
    {MB_OKCANCEL | MB_DEFBUTTON2, {kEnter}, IDCANCEL},
    {MB_OKCANCEL | MB_DEFBUTTON2, {kSpace}, IDCANCEL},
    {MB_OKCANCEL | MB_DEFBUTTON2, {kTab, kEnter}, IDOK},

    {MB_YESNO, {kEnter}, IDYES},
    {MB_YESNO, {kTab, kEnter}, IDNO},  // reset-all and factory reset, answered No as a user would
    {MB_YESNO, {kSpace}, IDYES},
    {MB_YESNO, {kTab, kSpace}, IDNO},
    {MB_YESNO, {kTab, kTab, kEnter}, IDYES},
    {MB_YESNO, {kDown, kEnter}, IDNO},
    {MB_YESNO, {kRight, kEnter}, IDNO},
    {MB_YESNO, {kN}, IDNO},
    {MB_YESNO, {kAltN}, IDNO},
    {MB_YESNO, {kEscape}, IDNO},
    {MB_YESNO | MB_ICONEXCLAMATION, {kTab, kEnter}, IDNO},
    {MB_YESNO | MB_DEFBUTTON2, {kEnter}, IDNO},
    {MB_YESNO | MB_DEFBUTTON2, {kUp, kEnter}, IDYES},
    {MB_YESNO | MB_DEFBUTTON2, {kBackTab, kSpace}, IDYES},
    {MB_YESNO | MB_DEFBUTTON2, {kY}, IDYES},
    {MB_YESNO | MB_DEFBUTTON2, {kAltY}, IDYES},
    {MB_YESNO | MB_DEFBUTTON3, {kEnter}, IDYES},  // no third button: the first is the default

    {MB_YESNOCANCEL, {kEnter}, IDYES},
    {MB_YESNOCANCEL, {kTab, kTab, kEnter}, IDCANCEL},
    {MB_YESNOCANCEL, {kBackTab, kEnter}, IDCANCEL},
    {MB_YESNOCANCEL, {kEscape}, IDCANCEL},
    {MB_YESNOCANCEL, {kN}, IDNO},
    {MB_YESNOCANCEL, {kAltY}, IDYES},
    {MB_YESNOCANCEL | MB_DEFBUTTON2, {kSpace}, IDNO},
    {MB_YESNOCANCEL | MB_DEFBUTTON2, {kTab, kEnter}, IDCANCEL},
    {MB_YESNOCANCEL | MB_DEFBUTTON3, {kEnter}, IDCANCEL},
    {MB_YESNOCANCEL | MB_DEFBUTTON3, {kLeft, kEnter}, IDNO},
};

// Before, Enter answered the first button whatever came before it, and Tab, Space, the arrows and the
// mnemonics did nothing: Tab, Enter on the reset-all question answered Yes.
TEST_F(WinModal, MessageBoxAnswersTheKeysAsTheDesktopDoes)
{
    HWND owner = Keep(Top(0, 0, 800, 600));
    for (WORD lang : {WORD(1033), WORD(2052)})
        for (const KeyCase& c : kKeyCases)
            EXPECT_EQ(AskOnUiThread(owner, c.type, lang, c.keys), c.answer)
                << "type 0x" << std::hex << c.type << std::dec << ", keys " << Names(c.keys) << ", language "
                << lang;
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// A worker's box (modeless, its worker waiting) takes the same keys.
TEST_F(WinModal, WorkersMessageBoxAnswersTheSameKeys)
{
    HWND owner = Keep(Top(0, 0, 800, 600));
    const std::vector<KeyCase> cases = {{MB_YESNO, {kTab, kEnter}, IDNO},
                                        {MB_YESNO, {kAltN}, IDNO},
                                        {MB_YESNO | MB_DEFBUTTON2, {kBackTab, kSpace}, IDYES},
                                        {MB_OK, {kEscape}, IDOK}};
    for (WORD lang : {WORD(1033), WORD(2052)})
        for (const KeyCase& c : cases)
            EXPECT_EQ(AskFromWorker(owner, c.type, lang, c.keys), c.answer)
                << "type 0x" << std::hex << c.type << std::dec << ", keys " << Names(c.keys) << ", language "
                << lang;
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// The focus is seen: the focused button wears the focus ring and the other does not, and Tab carries
// the ring to the next button.
TEST_F(WinModal, MessageBoxShowsWhichButtonHasTheFocus)
{
    HWND owner = Keep(Top(0, 0, 800, 600));
    constexpr COLORREF kRing = RGB(0, 120, 215);
    struct Ring {
        int pixels = 0;
        int left = 1 << 30;
        int right = -1;
    };
    // The ring's pixels in the box's button row (its lowest 50 pixels), and how far they spread.
    auto ring = [&](HWND box) {
        UpdateWindow(box);
        RECT rc;
        GetClientRect(box, &rc);
        HDC dc = GetDC(box);
        Ring r;
        for (int y = std::max(0, int(rc.bottom) - 50); y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x)
                if (GetPixel(dc, x, y) == kRing) {
                    ++r.pixels;
                    r.left = std::min(r.left, x);
                    r.right = std::max(r.right, x);
                }
        ReleaseDC(box, dc);
        return r;
    };
    for (UINT def : {UINT(MB_DEFBUTTON1), UINT(MB_DEFBUTTON2)}) {
        SCOPED_TRACE(def);
        Ring before, after;
        SetModalResponder([&](HWND box, UINT) {
            before = ring(box);
            SimulateKey(VK_TAB);
            after = ring(box);
            SimulateKey(VK_ESCAPE);
            if (IsWindowVisible(box)) EndDialog(box, kUnanswered);
            return true;
        });
        MessageBoxExW(owner, u"Reset every setting to the factory's?", u"Console", MB_YESNO | def, 1033);
        SetModalResponder(nullptr);
        const Ring& yes = def == MB_DEFBUTTON1 ? before : after;  // the ring while Yes has the focus
        const Ring& no = def == MB_DEFBUTTON1 ? after : before;   // ... while No has it
        EXPECT_GT(yes.pixels, 20) << "no ring while Yes has the focus";
        EXPECT_GT(no.pixels, 20) << "no ring while No has the focus";
        // Each ring goes round one button: Yes's lies wholly left of No's.
        EXPECT_LT(yes.right, no.left) << "Yes's ring spans " << yes.left << ".." << yes.right << ", No's "
                                      << no.left << ".." << no.right;
    }
}

// ---- a window under a modal one refuses to close -------------------------------------------------------

constexpr UINT kPlainDialog = 9301;
const bool kTemplates = [] {
    zephal::res::RegisterDialogTemplate(zephal::test::EmptyTemplate(kPlainDialog, WS_POPUP | DS_SETFONT, 200, 100, 8));
    return true;
}();

// Every way a close reaches a window short of the program's own WM_CLOSE: the window manager's close
// (its button, its Alt+F4 on the window Alt+Tab brought forward, a task bar), the system command (the
// layer's system menu), and Alt+F4 as a key of the window.
void AskToClose(HWND owner)
{
    SimulateWindowManagerClose(owner);
    SendMessageW(owner, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(owner, WM_SYSKEYDOWN, VK_F4, LPARAM(1) << 29);
    zephal::win::PumpPending();
}

enum class ModalKind { Dialog, BoxOnUiThread, BoxOfWorker, FileDialog };

// Before, the window manager's close reached the disabled owner as WM_CLOSE and destroyed it under
// the running modal window (the firmware transfer stopped, the rename dialog stood on an empty screen).
TEST_F(WinModal, WindowUnderAModalOneRefusesEveryClose)
{
    struct Case {
        const char* name;
        ModalKind kind;
    };
    const Case cases[] = {{"dialog", ModalKind::Dialog},
                          {"message box on the UI thread", ModalKind::BoxOnUiThread},
                          {"message box of a worker", ModalKind::BoxOfWorker},
                          {"file dialog", ModalKind::FileDialog}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = Keep(Top(0, 0, 800, 600));
        zephal::win::PumpPending();
        Watch({WM_CLOSE});
        bool ownerDisabled = false;
        bool modalStillUp = false;
        auto probe = [&](HWND modal) {
            ownerDisabled = !IsWindowEnabled(owner);
            AskToClose(owner);
            modalStillUp = modal == nullptr || IsWindowVisible(modal);
        };
        switch (c.kind) {
        case ModalKind::Dialog:
        case ModalKind::BoxOnUiThread: {
            SetModalResponder([&](HWND modal, UINT) {
                probe(modal);
                EndDialog(modal, IDOK);
                return true;
            });
            const INT_PTR r = c.kind == ModalKind::Dialog
                                  ? DialogBoxParamW(nullptr, MAKEINTRESOURCE(kPlainDialog), owner, EndsOnOkOrCancel, 0)
                                  : MessageBoxExW(owner, u"Save?", u"Console", MB_YESNO, 1033);
            SetModalResponder(nullptr);
            EXPECT_EQ(r, IDOK);
            break;
        }
        case ModalKind::BoxOfWorker: {
            std::atomic<int> answer{-1};
            std::thread worker([&] { answer = MessageBoxExW(owner, u"Link lost", u"Console", MB_OK, 1033); });
            HWND box = nullptr;
            ASSERT_TRUE(PumpUntil([&] {
                box = GetActiveWindow();
                return box && box != owner;
            }));
            probe(box);
            if (IsWindow(box)) PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
            PumpUntil([&] { return answer.load() != -1; });
            worker.join();
            EXPECT_EQ(answer.load(), IDOK);
            break;
        }
        case ModalKind::FileDialog: {
            // Qt runs this dialog's loop on real time; the owner's timer asks, then cancels the dialog.
            UseVirtualClock(false);
            AllowRealFileDialogs();
            bool asked = false;
            bool probing = false;
            Rec().handlers[WM_TIMER] = [&](HWND h, WPARAM, LPARAM, LRESULT* r) {
                if (h != owner) return false;
                if (!asked) {
                    asked = true;
                    // The closes pump: a tick they dispatch must not cancel the dialog in their midst.
                    probing = true;
                    probe(nullptr);
                    probing = false;
                } else if (!probing) {
                    CancelOpenFileDialog();
                }
                *r = 0;
                return true;
            };
            SetTimer(owner, 1, 20, nullptr);
            CancelOpenFileDialogAfter(30000);
            std::u16string chosen;
            zephal::win::RunFileDialog(true, owner, u"Open preset", u"Presets|*.preset||", u"preset", u"",
                                       OFN_FILEMUSTEXIST, &chosen);
            if (IsWindow(owner)) KillTimer(owner, 1);
            Rec().handlers.erase(WM_TIMER);
            AllowRealFileDialogs(false);
            UseVirtualClock(true);
            EXPECT_TRUE(asked);
            break;
        }
        }
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(modalStillUp) << "a close asked of the owner ended its modal window";
        EXPECT_TRUE(IsWindow(owner)) << "the window under the modal one was closed";
        EXPECT_TRUE(Rec().Of(WM_CLOSE).empty()) << Rec().Of(WM_CLOSE).size() << " WM_CLOSE reached the owner";
        // Once the modal window is gone the same close is obeyed again.
        if (IsWindow(owner)) {
            EXPECT_TRUE(IsWindowEnabled(owner));
            SimulateWindowManagerClose(owner);
            EXPECT_FALSE(IsWindow(owner)) << "an enabled window refused the window manager's close";
        }
    }
}

}  // namespace
