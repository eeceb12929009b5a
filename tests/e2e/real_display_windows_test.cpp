// Where the desktop keeps the console's windows, on a real X display with a window manager: on a desktop of
// two monitors the dialogs and boxes of a main window moved onto the second monitor open on the second;
// a second console started just after the first says "The software is running!" above the first
// console's window and with the focus. The screen pictures go to <build>/screenshots/xdisplay/windows-*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/real_display_fixture.h"

namespace {

using namespace zephal::test::realdisplay;

// Two monitors side by side, the primary on the left.
constexpr int kMonitorWidth = 1440;
constexpr int kMonitorHeight = 960;
constexpr int kResetAllButton = 1236;

class RealDisplayWindows : public RealDisplay {
protected:
    // The box trees written so far: a box is named after no template ("-window-shown.txt").
    std::vector<fs::path> BoxTrees() const
    {
        std::vector<fs::path> found;
        for (const fs::path& file : ShownTrees())
            if (file.filename().string().find("-window-shown") != std::string::npos)
                found.push_back(file);
        SortByShotNumber(&found);
        return found;
    }

    std::string Describe(const XGeometry& g) const
    {
        return std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.width) + "x" +
               std::to_string(g.height);
    }
};

bool OnSecondMonitor(const XGeometry& g)
{
    return g.x >= kMonitorWidth && g.y >= 0 && g.x + g.width <= 2 * kMonitorWidth &&
           g.y + g.height <= kMonitorHeight;
}

// The main window, dragged from the primary monitor onto the second, opens the delay calculator and the
// reset-all question there, each wholly on the second monitor. Before, both opened on the primary
// monitor: the layer moved every dialog and box onto the primary monitor's work area.
TEST_F(RealDisplayWindows, DialogsAndBoxesOfAMainWindowOnTheSecondMonitorOpenOnIt)
{
    m_shotPrefix = "windows-two-monitors-";
    std::string error;
    ASSERT_TRUE(
        m_x.Start(2 * kMonitorWidth, kMonitorHeight, {}, &error,
                  {{0, 0, kMonitorWidth, kMonitorHeight}, {kMonitorWidth, 0, kMonitorWidth, kMonitorHeight}}))
        << error;
    // No answers for the boxes: the question shows on the screen.
    StartConsole("");
    WaitForMainWindow();
    ASSERT_FALSE(HasFatalFailure());
    const XGeometry opened = m_x.Geometry(m_main);
    ASSERT_LE(opened.x + opened.width, kMonitorWidth) << "the main window opened at " << Describe(opened);
    PaintedShot("00-main-window-on-the-primary", opened);

    int bareX = 0, bareY = 0;
    ASSERT_TRUE(m_tree.BarePoint(&bareX, &bareY));
    Drag(opened.x + bareX, opened.y + bareY, kMonitorWidth, 0);
    XGeometry main;
    ASSERT_TRUE(WaitUntil([&] { return OnSecondMonitor(main = m_x.Geometry(m_main)); }, 5s))
        << "the main window, dragged by " << kMonitorWidth << ", stands at " << Describe(main);
    PaintedShot("01-main-window-on-the-second", main);

    // A dialog and a box, each opened from the main window and answered with Escape (the box's No).
    const struct {
        int button;
        const char* shot;
        const char* what;
    } asked[] = {{kDelayCalculatorButton, "02-delay-calculator", "the delay calculator"},
                 {kResetAllButton, "03-reset-all-question", "the reset-all question"}};
    Tree tree;
    for (const auto& o : asked) {
        const long window = OpenDialogFrom(main, o.button, &tree);
        ASSERT_NE(window, 0) << o.what;
        const XGeometry at = m_x.Geometry(window);
        PaintedShot(o.shot, at);
        EXPECT_TRUE(OnSecondMonitor(at)) << o.what << " opened at " << Describe(at);
        EXPECT_EQ(m_x.Client({"xdotool", "key", "Escape"}).status, 0);
        EXPECT_TRUE(WaitUntilClosed(window));
    }

    ASSERT_TRUE(ClickCloseButton(main)) << "no close button, or the click did not go out";
    EXPECT_TRUE(m_console.Wait(10s).exited) << "the close button did not end the console";
}

// Two consoles started 0.3 s apart: the second one's "The software is running!" stands above the first
// console's main window (which comes up after it) and has the focus, and the window manager names both
// windows by the application's title rather than by the program's file. Before, the box opened behind
// the first console's window, where the second process waited unseen, and every window was "zephal".
TEST_F(RealDisplayWindows, ASecondConsoleStartedJustAfterTheFirstAsksAboveItWithTheFocus)
{
    m_shotPrefix = "windows-second-start-";
    StartDisplay();
    StartConsole();
    std::this_thread::sleep_for(300ms);
    // No answer for its box: the box shows on the screen.
    zephal::test::ChildProcess second;
    ASSERT_TRUE(second.Start(kConsole, ConsoleSettings("", "")));
    ASSERT_TRUE(WaitUntil([&] { return !BoxTrees().empty(); }, 20s)) << "the second start showed no box";
    const Tree boxTree = ReadTree(BoxTrees().back());
    long box = 0;
    ASSERT_TRUE(WaitUntil([&] { return (box = ViewableWindowOfSize(boxTree.cx, boxTree.cy)) != 0; }, 5s))
        << "no mapped X window of the box's size " << boxTree.cx << "x" << boxTree.cy;
    // The first console's main window comes up after the box, with the windows it shows at start in
    // front of it (the processor-model picker, the progress of the first reading), which close again.
    ASSERT_TRUE(WaitUntil([&] { return !TreeFile(kMainTemplate, "shown").empty(); }, 25s))
        << "the first console's main window never showed";
    m_tree = ReadTree(TreeFile(kMainTemplate, "shown"));
    ASSERT_TRUE(WaitUntil([&] { return (m_main = ViewableWindowOfSize(m_tree.cx, m_tree.cy)) != 0; }, 10s))
        << "no mapped X window of the main window's size " << m_tree.cx << "x" << m_tree.cy;
    ASSERT_TRUE(WaitUntil([&] { return !TreeFile(kLoadingTemplate, "closed").empty(); }, 20s))
        << "the first reading of the processor did not end";
    std::this_thread::sleep_for(500ms);

    const XGeometry at = m_x.Geometry(box);
    PaintedShot("01-running-box", at);
    const long firstPid = m_x.Pid(m_main);
    for (long w : m_x.Stacking())
        if (m_x.Pid(w) == firstPid)
            EXPECT_GT(StackIndex(box), StackIndex(w))
                << "the box stands below the first console's window " << w
                << " (stacking, bottom to top: " << m_x.Property(0, "_NET_CLIENT_LIST_STACKING") << ")";
    const std::string active = m_x.Property(0, "_NET_ACTIVE_WINDOW");
    const size_t hash = active.find('#');
    EXPECT_EQ(hash == std::string::npos ? 0 : std::strtol(active.c_str() + hash + 1, nullptr, 0), box)
        << "the active window is " << active;
    EXPECT_NE(m_x.Pid(box), firstPid);
    EXPECT_EQ(m_x.Property(m_main, "_NET_WM_NAME"), "\"Alert\"") << "the main window";
    EXPECT_EQ(m_x.Property(box, "_NET_WM_NAME"), "\"Alert\"") << "the box";

    // Its one button answers Return; the second console then ends by itself.
    EXPECT_EQ(m_x.Client({"xdotool", "key", "Return"}).status, 0);
    const zephal::test::ChildOutcome out = second.Wait(10s);
    EXPECT_TRUE(out.exited) << "the second console did not end";
    const XGeometry main = m_x.Geometry(m_main);
    ASSERT_TRUE(ClickCloseButton(main)) << "no close button, or the click did not go out";
    EXPECT_TRUE(m_console.Wait(10s).exited) << "the close button did not end the console";
}

}  // namespace
