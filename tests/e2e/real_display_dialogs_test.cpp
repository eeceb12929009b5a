// The console's dialogs on a real X display: on a 1920x1080 screen at a desktop's 200 % (Xft.dpi 192) the
// main window takes tier 3, the largest that fits, and every window the user opens from it (the input
// volume, the mode-file menu and the sound-mode dialog it leads to, the delay calculator, the settings and
// the About box they lead to, the audio source, the channel rename, the reset-all question; the filter
// setup's button is hidden for the simulated model) takes tier 3 too: each lies wholly on the screen and
// is exactly the size it has when the console runs at tier 3's own DPI (144). The screen pictures of each
// stage go to <build>/screenshots/xdisplay/dialogs-<dpi>-*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/layout_geometry.h"
#include "tests/e2e/support/dialog_stages.h"
#include "tests/e2e/support/real_display_fixture.h"

namespace {

using namespace zephal::test::realdisplay;

constexpr int kWide = 1920;
constexpr int kTall = 1080;

// Windows the console shows by itself at start, in front of the main window: the processor-model picker
// and the progress of the first reading. They close again before the test can look at them on the
// screen; their trees give their sizes.
constexpr int kStartWindows[] = {556, 157};

class RealDisplayDialogs : public RealDisplay {
protected:
    // Every stage's X window, by name.
    using Seen = std::map<std::string, XGeometry>;

    void Open(const Stage& stage, const XGeometry& openerAt, const Tree& openerTree, Seen* seen, int* count)
    {
        Tree tree;
        const long window = OpenDialogFrom(openerAt, openerTree, stage.button, &tree, stage.clicks);
        if (window == 0) {
            ADD_FAILURE() << stage.name << " did not open";
            return;
        }
        const XGeometry at = m_x.Geometry(window);
        (*seen)[stage.name] = at;
        ++*count;
        const std::string shot = (*count < 10 ? "0" : "") + std::to_string(*count) + "-" + stage.name;
        const zephal::test::ScreenImage image = PaintedShot(shot, at);
        EXPECT_GT(ShareOf(at, [&](int x, int y) { return image.At(x, y) != 0; }), 0.9)
            << stage.name << " is not painted";
        for (const Stage& inner : stage.inside)
            Open(inner, at, tree, seen, count);
        if (stage.closeKey == nullptr)
            return;
        EXPECT_EQ(m_x.Client({"xdotool", "key", stage.closeKey}).status, 0);
        EXPECT_TRUE(WaitUntilClosed(window))
            << stage.name << " stayed open after " << stage.closeKey;
    }

    // The console at `dpi` (empty: the server's): every stage opened and closed in turn, the console then
    // closed. The main window's tree is in m_tree afterwards.
    Seen OpenEveryDialog(const std::string& dpi, const std::string& label, std::map<int, Tree>* startTrees)
    {
        std::error_code ec;
        fs::remove_all(m_dir / "shots", ec);
        m_shotPrefix = "dialogs-" + label + "-";
        // No answers for the boxes: the question shows on the screen.
        StartConsole("", dpi);
        WaitForMainWindow();
        Seen seen;
        if (HasFatalFailure())
            return seen;
        for (int id : kStartWindows)
            if (const fs::path file = TreeFile(id, "shown"); !file.empty())
                (*startTrees)[id] = ReadTree(file);
        const XGeometry main = m_x.Geometry(m_main);
        PaintedShot("00-main-window", main);
        int count = 0;
        for (const Stage& stage : Stages())
            Open(stage, main, m_tree, &seen, &count);
        const Control* close = m_tree.Find(kCloseButton);
        if (close != nullptr)
            EXPECT_TRUE(m_x.Click(main.x + close->x + close->cx / 2, main.y + close->y + close->cy / 2));
        EXPECT_TRUE(m_console.Wait(10s).exited) << "the close button did not end the console";
        return seen;
    }
};

TEST_F(RealDisplayDialogs, AtTwiceTheDpiOnAFullHdScreenEveryDialogTakesTierThreeAndLiesOnTheScreen)
{
    StartDisplay("Xft.dpi:\t192\n", kWide, kTall);
    // Tier 3 at its own DPI: the sizes every window must have.
    std::map<int, Tree> ownStart;
    const Seen own = OpenEveryDialog("144", "144dpi", &ownStart);
    const Tree ownMain = m_tree;
    ASSERT_FALSE(HasFatalFailure());
    std::map<int, Tree> start;
    const Seen seen = OpenEveryDialog("", "192dpi", &start);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(m_tree.cx, WindowClientSize(3).cx);
    EXPECT_EQ(m_tree.cy, WindowClientSize(3).cy);
    EXPECT_EQ(m_tree.cx, ownMain.cx);
    EXPECT_EQ(m_tree.cy, ownMain.cy);
    for (const auto& [id, tree] : start) {
        const auto found = ownStart.find(id);
        if (found == ownStart.end())
            continue;
        EXPECT_TRUE(tree.cx == found->second.cx && tree.cy == found->second.cy)
            << "window " << id << " shown at start is " << tree.cx << "x" << tree.cy << ", at tier 3 "
            << found->second.cx << "x" << found->second.cy;
    }
    for (const auto& [name, at] : seen) {
        const auto found = own.find(name);
        ASSERT_NE(found, own.end()) << name << " did not open at 144 DPI";
        EXPECT_TRUE(at.width == found->second.width && at.height == found->second.height)
            << name << " is " << at.width << "x" << at.height << ", at tier 3 " << found->second.width << "x"
            << found->second.height;
        EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + at.width <= kWide && at.y + at.height <= kTall)
            << name << " stands at " << at.x << "," << at.y << " " << at.width << "x" << at.height
            << ", not wholly on the " << kWide << "x" << kTall << " screen";
    }
    EXPECT_EQ(seen.size(), own.size());
}

// A second start of the console, while the first one runs, says "The software is running!" and ends: in
// the Chinese interface its button reads "确定" as every other box's does, and it stands in the middle of
// the screen, not centred on the corner where its main window, not yet shown, stands at its template
// size. Before, it read "OK" and stood centred on 0,0 1272x676.
TEST_F(RealDisplayDialogs, ASecondStartSaysTheConsoleRunsInTheMiddleOfTheScreen)
{
    m_shotPrefix = "second-start-";
    StartDisplay("Xft.dpi:\t192\n", kWide, kTall);
    // The Chinese interface, from the language file: 2052, little-endian.
    fs::create_directories(m_dir / "c");
    std::ofstream(m_dir / "c" / "DspLanguage.ini", std::ios::binary) << '\x04' << '\x08';
    StartConsole();
    WaitForMainWindow();
    ASSERT_FALSE(HasFatalFailure());
    const auto boxTrees = [&] {
        // A box's tree is named after no template: "-window-shown.txt".
        std::vector<fs::path> found;
        for (const fs::path& file : ShownTrees())
            if (file.filename().string().find("-window-shown") != std::string::npos)
                found.push_back(file);
        SortByShotNumber(&found);
        return found;
    };
    const size_t before = boxTrees().size();
    // No answer for its box: the box shows on the screen.
    zephal::test::ChildProcess second;
    ASSERT_TRUE(second.Start(kConsole, ConsoleSettings("", "")));
    ASSERT_TRUE(WaitUntil([&] { return boxTrees().size() > before; }, 20s))
        << "the second start showed no box";
    const Tree box = ReadTree(boxTrees().back());
    long window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (window = ViewableWindowOfSize(box.cx, box.cy)) != 0; }, 5s))
        << "no mapped X window of the box's size " << box.cx << "x" << box.cy;
    const XGeometry at = m_x.Geometry(window);
    PaintedShot("01-running-box", at);
    EXPECT_LE(std::abs(at.x - (kWide - at.width) / 2), 1) << "the box stands at " << at.x << "," << at.y;
    EXPECT_LE(std::abs(at.y - (kTall - at.height) / 2), 1) << "the box stands at " << at.x << "," << at.y;
    // Its one button answers Return; the second console then ends by itself.
    EXPECT_EQ(m_x.Client({"xdotool", "key", "Return"}).status, 0);
    const zephal::test::ChildOutcome out = second.Wait(10s);
    EXPECT_TRUE(out.exited) << "the second console did not end";
    EXPECT_EQ(out.status, 0);

    const XGeometry main = m_x.Geometry(m_main);
    ASSERT_TRUE(ClickCloseButton(main)) << "no close button, or the click did not go out";
    EXPECT_TRUE(m_console.Wait(10s).exited) << "the close button did not end the console";
}

}  // namespace
