// Message boxes and modal dialogs on a real X display, driven by real keys through the server and by
// the window manager's own close (openbox's Alt+F4 on the window it has active): the box shows which
// button has the focus and answers the one the keys chose, and the main window refuses to close while a
// modal window stands in front of it. The screen pictures go to <build>/screenshots/xdisplay/.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/real_display_fixture.h"

namespace {

using namespace zephal::test::realdisplay;

constexpr int kResetAllButton = 1236;
constexpr int kIdNo = 7;
// The desktop's focus colour, which the layer's box draws round its focused button.
constexpr uint32_t kFocusRing = 0x0078D7;

struct Ring {
    int pixels = 0;
    int left = 1 << 30;
    int right = -1;
};

// The focus ring's pixels inside `g` on the screen, and how far they spread.
Ring RingOf(const zephal::test::ScreenImage& image, const XGeometry& g)
{
    Ring r;
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x)
            if (image.At(x, y) == kFocusRing) {
                ++r.pixels;
                r.left = std::min(r.left, x);
                r.right = std::max(r.right, x);
            }
    return r;
}

class RealDisplayModal : public RealDisplay {
protected:
    bool Key(const std::string& keys) const { return m_x.Client({"xdotool", "key", keys}).status == 0; }

    // The window manager's close of the main window, as a user gives it: the main window brought to the
    // front (Alt+Tab) and the manager's Alt+F4.
    void CloseMainAsTheWindowManager() const
    {
        EXPECT_EQ(m_x.Client({"xdotool", "windowactivate", std::to_string(m_main)}).status, 0);
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(Key("alt+F4"));
    }

    // The console is still running with its main window on the screen, `bound` after a close was asked.
    bool MainWindowStays(std::chrono::milliseconds bound = 1500ms)
    {
        std::this_thread::sleep_for(bound);
        return m_console.Running() && m_x.Geometry(m_main).viewable;
    }

    // Once nothing stands in front of it, the window manager's close ends the console cleanly.
    void WindowManagerClosesTheConsole()
    {
        CloseMainAsTheWindowManager();
        const zephal::test::ChildOutcome out = m_console.Wait(10s);
        EXPECT_TRUE(out.exited) << "the window manager's close did not end the console";
        EXPECT_EQ(out.status, 0);
    }
};

// The reset-all question answered by real keys: the focus ring stands on Yes, Tab carries it to No and
// Enter answers No; Alt+N answers No at once. Before, Enter answered Yes whatever came first (every
// channel went to 0 dB) and no ring showed. While the box is up, the window manager's close of the main
// window is refused; once it is answered, the close ends the console.
TEST_F(RealDisplayModal, MessageBoxAnswersRealKeysAndItsOwnerRefusesTheWindowManagersClose)
{
    m_shotPrefix = "box-keys-";
    StartDisplay();
    StartConsole("");  // no answer for the boxes: they show on the screen
    WaitForMainWindow();
    const XGeometry main = m_x.Geometry(m_main);

    Tree boxTree;
    const long box = OpenDialogFrom(main, kResetAllButton, &boxTree);
    ASSERT_NE(box, 0) << "the reset-all question did not show";
    const XGeometry at = m_x.Geometry(box);
    Ring onYes;
    PaintedShot("01-focus-on-yes", at, [&](const zephal::test::ScreenImage& image) {
        onYes = RingOf(image, at);
        return onYes.pixels > 20;
    });
    EXPECT_GT(onYes.pixels, 20) << "no focus ring on the box";

    ASSERT_TRUE(Key("Tab"));
    Ring onNo;
    PaintedShot("02-focus-on-no", at, [&](const zephal::test::ScreenImage& image) {
        onNo = RingOf(image, at);
        return onNo.pixels > 20 && onNo.left > onYes.right;
    });
    EXPECT_GT(onNo.pixels, 20);
    EXPECT_GT(onNo.left, onYes.right) << "Tab did not carry the ring from Yes (" << onYes.left << ".."
                                      << onYes.right << ") to No (" << onNo.left << ".." << onNo.right << ")";

    // The main window, disabled under the box, refuses the window manager's close.
    CloseMainAsTheWindowManager();
    EXPECT_TRUE(MainWindowStays()) << "the main window closed under its message box";
    EXPECT_TRUE(m_x.Geometry(box).viewable) << "the close of the main window took the box away";
    Shot("03-after-the-refused-close");

    // Enter answers the focused button.
    ASSERT_TRUE(Key("Return"));
    EXPECT_TRUE(WaitUntilClosed(box)) << "Enter left the box open";
    EXPECT_TRUE(WaitUntil([&] { return BoxAnswers().size() == 1; }, 5s));
    EXPECT_EQ(BoxAnswers(), std::vector<int>{kIdNo});

    // The mnemonic with Alt answers its button.
    const long again = OpenDialogFrom(main, kResetAllButton, &boxTree);
    ASSERT_NE(again, 0) << "the reset-all question did not show again";
    PaintedShot("04-asked-again", m_x.Geometry(again));
    ASSERT_TRUE(Key("alt+n"));
    EXPECT_TRUE(WaitUntilClosed(again)) << "Alt+N left the box open";
    EXPECT_TRUE(WaitUntil([&] { return BoxAnswers().size() == 2; }, 5s));
    EXPECT_EQ(BoxAnswers(), (std::vector<int>{kIdNo, kIdNo}));

    WindowManagerClosesTheConsole();
}

// A modal dialog (the delay calculator) in front of the main window: the window manager's close of the
// main window is refused, and the dialog stays. Before, the main window closed under it.
TEST_F(RealDisplayModal, DialogsOwnerRefusesTheWindowManagersClose)
{
    m_shotPrefix = "modal-close-";
    StartDisplay();
    StartConsole();
    WaitForMainWindow();
    const XGeometry main = m_x.Geometry(m_main);

    Tree dialogTree;
    const long dialog = OpenDialogFrom(main, kDelayCalculatorButton, &dialogTree);
    ASSERT_NE(dialog, 0) << "the delay calculator did not open";
    PaintedShot("01-dialog", m_x.Geometry(dialog));

    CloseMainAsTheWindowManager();
    EXPECT_TRUE(MainWindowStays()) << "the main window closed under its dialog";
    EXPECT_TRUE(m_x.Geometry(dialog).viewable) << "the close of the main window took the dialog away";
    Shot("02-after-the-refused-close");

    // The dialog ends by its own Escape; then the same close is obeyed.
    ASSERT_EQ(m_x.Client({"xdotool", "windowactivate", std::to_string(dialog)}).status, 0);
    ASSERT_TRUE(Key("Escape"));
    EXPECT_TRUE(WaitUntilClosed(dialog)) << "Escape left the dialog open";
    WindowManagerClosesTheConsole();
}

}  // namespace
