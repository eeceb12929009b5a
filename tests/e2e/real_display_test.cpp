// The console on a real X display rather than Qt's offscreen platform: a virtual X server with a window
// manager, the simulator on loopback, and the console as a process on the server's xcb platform. Real
// X input (XTEST through xdotool) drives it; the window manager's view (stacking, map state, frame) and
// the screen's pixels say what a user would see. Where controls stand comes from the window tree the
// layer writes beside each screenshot; the screen pictures of each stage go to
// <build>/screenshots/xdisplay/.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/layout_geometry.h"
#include "support/real_display_fixture.h"

namespace {

using namespace zephal::test::realdisplay;

// The whole life of the window on a desktop: it shows borderless at its size with its skin painted, a
// drag on its bare background moves it, its own minimise button iconifies it, the window manager gives
// it back working, a dialog it opens stands above it (also after a click on the main window), and its
// own close button ends the program cleanly.
TEST_F(RealDisplay, WindowShowsMovesMinimisesRestoresStacksItsDialogAndCloses)
{
    StartDisplay();
    StartConsole();
    WaitForMainWindow();

    // Borderless: the manager draws no frame around it.
    EXPECT_EQ(m_x.Property(m_main, "_NET_FRAME_EXTENTS"), "0, 0, 0, 0");
    XGeometry at = m_x.Geometry(m_main);
    ASSERT_TRUE(at.viewable);
    ASSERT_LE(at.x + at.width, kScreenWidth);
    ASSERT_LE(at.y + at.height, kScreenHeight);
    const zephal::test::ScreenImage shown = PaintedShot("01-main-window", at);
    ASSERT_TRUE(shown.Valid()) << "no screenshot of " << m_x.Name();
    EXPECT_TRUE(PaintOf(shown, at).Painted()) << PaintOf(shown, at);
    // The skin: mostly dark.
    EXPECT_GT(ShareOf(at, [&](int x, int y) { return IsDark(shown.At(x, y)); }), 0.6);

    // A drag on the bare skin moves the window by the drag.
    int bx = 0, by = 0;
    ASSERT_TRUE(m_tree.BarePoint(&bx, &by));
    constexpr int kDx = 140, kDy = 90;
    Drag(at.x + bx, at.y + by, kDx, kDy);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const XGeometry g = m_x.Geometry(m_main);
            return g.x == at.x + kDx && g.y == at.y + kDy;
        },
        3s))
        << "the window is at " << m_x.Geometry(m_main).x << "," << m_x.Geometry(m_main).y << ", expected "
        << at.x + kDx << "," << at.y + kDy;
    at = m_x.Geometry(m_main);
    const zephal::test::ScreenImage moved = PaintedShot("02-after-drag", at);
    EXPECT_TRUE(PaintOf(moved, at).Painted()) << "after the drag: " << PaintOf(moved, at);

    // Its own minimise button: the manager iconifies it.
    const Control* minimise = m_tree.Find(kMinimiseButton);
    ASSERT_NE(minimise, nullptr);
    ASSERT_TRUE(m_x.Click(at.x + minimise->x + minimise->cx / 2, at.y + minimise->y + minimise->cy / 2));
    EXPECT_TRUE(WaitUntil([&] { return Iconic(m_main) && !m_x.Geometry(m_main).viewable; }, 3s))
        << "WM_STATE " << m_x.Property(m_main, "WM_STATE");
    const zephal::test::ScreenImage minimised = Shot("03-minimised");
    // Nothing else is there: the bare (black) root shows where the window was.
    EXPECT_GT(ShareOf(at, [&](int x, int y) { return minimised.At(x, y) == 0; }), 0.95)
        << "the window's pixels are still on the screen";

    // The manager gives it back (as a task bar would); it shows and answers input again: a second drag
    // takes it back where it was.
    ASSERT_EQ(m_x.Client({"xdotool", "windowactivate", std::to_string(m_main)}).status, 0);
    EXPECT_TRUE(WaitUntil([&] { return !Iconic(m_main) && m_x.Geometry(m_main).viewable; }, 10s));
    // Back on the screen once it has painted again.
    const zephal::test::ScreenImage back = PaintedShot("03b-shown-again", m_x.Geometry(m_main));
    EXPECT_TRUE(PaintOf(back, m_x.Geometry(m_main)).Painted())
        << "shown again: " << PaintOf(back, m_x.Geometry(m_main));
    Drag(at.x + bx, at.y + by, -kDx, -kDy);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const XGeometry g = m_x.Geometry(m_main);
            return g.x == at.x - kDx && g.y == at.y - kDy;
        },
        3s))
        << "after its restore the window did not follow a drag";
    at = m_x.Geometry(m_main);
    // The picture the dialog is compared with below: the window painted whole, its controls after its
    // skin, so three shots in a row alike but for a caret's blink.
    zephal::test::ScreenImage previous;
    int alike = 0;
    const zephal::test::ScreenImage restored =
        PaintedShot("04-restored", at, [&](const zephal::test::ScreenImage& image) {
            const auto same = [&](int x, int y) { return image.At(x, y) == previous.At(x, y); };
            alike = previous.Valid() && ShareOf(at, same) > 0.999 ? alike + 1 : 0;
            previous = image;
            return alike >= 2;
        });
    EXPECT_TRUE(PaintOf(restored, at).Painted()) << "restored: " << PaintOf(restored, at);
    EXPECT_GT(ShareOf(at, [&](int x, int y) { return IsDark(restored.At(x, y)); }), 0.6);

    // A dialog it opens stands above it, also once the user clicks the (disabled) main window.
    Tree dialogTree;
    const long dialog = OpenDialogFrom(at, kDelayCalculatorButton, &dialogTree);
    ASSERT_NE(dialog, 0) << "the delay calculator did not open";
    EXPECT_EQ(m_x.Property(dialog, "_NET_FRAME_EXTENTS"), "0, 0, 0, 0");
    EXPECT_GT(StackIndex(dialog), StackIndex(m_main));
    const XGeometry d = m_x.Geometry(dialog);
    // Where it overlaps the main window, the screen shows the dialog, not the main window's skin.
    const XGeometry overlap{0,
                            std::max(d.x, at.x),
                            std::max(d.y, at.y),
                            std::min(d.x + d.width, at.x + at.width) - std::max(d.x, at.x),
                            std::min(d.y + d.height, at.y + at.height) - std::max(d.y, at.y),
                            true};
    ASSERT_GT(overlap.width, 20);
    ASSERT_GT(overlap.height, 20);
    const auto coversSkin = [&](const zephal::test::ScreenImage& image) {
        return ShareOf(overlap, [&](int x, int y) { return image.At(x, y) != restored.At(x, y); });
    };
    const zephal::test::ScreenImage withDialog =
        PaintedShot("05-dialog-above", d,
                    [&](const zephal::test::ScreenImage& image) { return coversSkin(image) > 0.5; });
    EXPECT_TRUE(PaintOf(withDialog, d).Painted()) << "the dialog: " << PaintOf(withDialog, d);
    EXPECT_GT(coversSkin(withDialog), 0.5);

    // A click on the main window beside the dialog: the dialog stays in front.
    int ox = -1, oy = -1;
    for (int y = 6; y < at.height - 6 && ox < 0; y += 8)
        for (int x = 6; x < at.width - 6 && ox < 0; x += 8) {
            const int sx = at.x + x, sy = at.y + y;
            const bool inDialog =
                sx >= d.x - 4 && sx < d.x + d.width + 4 && sy >= d.y - 4 && sy < d.y + d.height + 4;
            if (!inDialog && sx < kScreenWidth && sy < kScreenHeight) {
                ox = sx;
                oy = sy;
            }
        }
    ASSERT_GE(ox, 0);
    ASSERT_TRUE(m_x.Click(ox, oy));
    std::this_thread::sleep_for(400ms);
    EXPECT_GT(StackIndex(dialog), StackIndex(m_main)) << "a click on the main window buried its dialog";
    const zephal::test::ScreenImage afterClick = Shot("06-dialog-after-owner-click");
    EXPECT_TRUE(PaintOf(afterClick, d).Painted()) << "the dialog after the click: " << PaintOf(afterClick, d);
    EXPECT_GT(ShareOf(overlap, [&](int x, int y) { return afterClick.At(x, y) == withDialog.At(x, y); }),
              0.9);

    // Escape (a real key press) ends the dialog; the close button then ends the program.
    ASSERT_EQ(m_x.Client({"xdotool", "key", "Escape"}).status, 0);
    EXPECT_TRUE(WaitUntilClosed(dialog))
        << "Escape left the dialog open";
    ASSERT_TRUE(ClickCloseButton(at)) << "no close button, or the click did not go out";
    const zephal::test::ChildOutcome out = m_console.Wait(10s);
    EXPECT_TRUE(out.exited) << "the close button did not end the console";
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.signal, 0);
}

// The DPI the X server gives (the desktop's Xft.dpi) lays the window out: the window takes its tier's
// size, larger than at 96 from 144 on and not the template's own size at the DPI between the tiers' (109
// DPI gave 1454x772), and the X window is exactly that size. A dialog it opens there shows whole on the
// screen at its own laid-out size.
struct DpiCase {
    int dpi;
    int model;
};

std::string DpiCaseName(const DpiCase& c)
{
    return "dpi" + std::to_string(c.dpi) + (c.model == 4 ? "_10ch" : "");
}

class RealDisplayDpi : public RealDisplay, public testing::WithParamInterface<DpiCase> {
protected:
    int SimulatedModel() const override { return GetParam().model; }
};

TEST_P(RealDisplayDpi, LaysOutForTheDpiTheServerGives)
{
    const int dpi = GetParam().dpi;
    m_shotPrefix = DpiCaseName(GetParam()) + "-";
    // A screen large enough for the window at that tier.
    constexpr int kWide = 2560, kTall = 1600;
    StartDisplay("Xft.dpi:\t" + std::to_string(dpi) + "\n", kWide, kTall);
    StartConsole();
    WaitForMainWindow();
    const Size2 expected = WindowClientSizeAt(dpi);
    EXPECT_EQ(m_tree.cx, expected.cx);
    EXPECT_EQ(m_tree.cy, expected.cy);
    if (dpi >= 132) {
        EXPECT_GT(m_tree.cx, WindowClientSizeAt(96).cx);
        EXPECT_GT(m_tree.cy, WindowClientSizeAt(96).cy);
    }
    const XGeometry g = m_x.Geometry(m_main);
    EXPECT_EQ(g.width, m_tree.cx);
    EXPECT_EQ(g.height, m_tree.cy);
    const zephal::test::ScreenImage shown = PaintedShot("01-main-window", g);
    EXPECT_TRUE(PaintOf(shown, g).Painted()) << PaintOf(shown, g);

    // A secondary dialog at the same DPI: on the screen whole, exactly its laid-out size, painted.
    Tree dialogTree;
    const long dialog = OpenDialogFrom(g, kDelayCalculatorButton, &dialogTree);
    ASSERT_NE(dialog, 0) << "the delay calculator did not open";
    const XGeometry d = m_x.Geometry(dialog);
    EXPECT_EQ(d.width, dialogTree.cx);
    EXPECT_EQ(d.height, dialogTree.cy);
    EXPECT_GE(d.x, 0);
    EXPECT_GE(d.y, 0);
    EXPECT_LE(d.x + d.width, kWide);
    EXPECT_LE(d.y + d.height, kTall);
    const zephal::test::ScreenImage withDialog = PaintedShot("02-delay-calculator", d);
    EXPECT_TRUE(PaintOf(withDialog, d).Painted()) << "the dialog: " << PaintOf(withDialog, d);
    ASSERT_EQ(m_x.Client({"xdotool", "key", "Escape"}).status, 0);
    EXPECT_TRUE(WaitUntilClosed(dialog))
        << "Escape left the dialog open";

    ASSERT_TRUE(ClickCloseButton(g)) << "no close button, or the click did not go out";
    const zephal::test::ChildOutcome out = m_console.Wait(10s);
    EXPECT_TRUE(out.exited);
    EXPECT_EQ(out.status, 0);
}

INSTANTIATE_TEST_SUITE_P(TierAndBetween, RealDisplayDpi,
                         testing::Values(DpiCase{96, 2}, DpiCase{109, 2}, DpiCase{144, 2}, DpiCase{157, 2},
                                         DpiCase{192, 2}, DpiCase{192, 4}),
                         [](const testing::TestParamInfo<DpiCase>& info) { return DpiCaseName(info.param); });

// A 1920x1080 screen at 166 DPI cannot hold the 2181x1206 window of tier 4: the window of tier 3 shows
// whole on it, every control on the screen. Before, the right column and the bottom rows were off it.
TEST_F(RealDisplay, AWindowTooLargeForTheScreenTakesATierThatFits)
{
    m_shotPrefix = "fit-166dpi-";
    constexpr int kWide = 1920, kTall = 1080;
    StartDisplay("Xft.dpi:\t166\n", kWide, kTall);
    StartConsole();
    WaitForMainWindow();
    const Size2 fitting = WindowClientSize(3);
    EXPECT_EQ(m_tree.cx, fitting.cx);
    EXPECT_EQ(m_tree.cy, fitting.cy);
    const XGeometry g = m_x.Geometry(m_main);
    EXPECT_GE(g.x, 0);
    EXPECT_GE(g.y, 0);
    EXPECT_LE(g.x + g.width, kWide);
    EXPECT_LE(g.y + g.height, kTall);
    for (const Control& c : m_tree.controls) {
        if (!c.visible)
            continue;
        EXPECT_TRUE(g.x + c.x >= 0 && g.y + c.y >= 0 && g.x + c.x + c.cx <= kWide &&
                    g.y + c.y + c.cy <= kTall)
            << "control " << c.id << " at " << c.x << "," << c.y << " " << c.cx << "x" << c.cy
            << " is not on the screen";
    }
    const zephal::test::ScreenImage shown = PaintedShot("01-main-window", g);
    EXPECT_TRUE(PaintOf(shown, g).Painted()) << PaintOf(shown, g);

    ASSERT_TRUE(ClickCloseButton(g)) << "no close button, or the click did not go out";
    const zephal::test::ChildOutcome out = m_console.Wait(10s);
    EXPECT_TRUE(out.exited);
    EXPECT_EQ(out.status, 0);
}

// A message box is drawn for the screen's DPI as the desktop draws its own: the reset-all question at 192
// DPI is at least 1.6 times its 96-DPI size each way, whole on the screen, painted. Before, it was 240x112
// with a small font at every DPI.
class RealDisplayBox : public RealDisplay {
protected:
    // The console at `dpi` (empty: the server's) asks its reset-all question: the box's X window as the
    // screen shows it. The box is answered and the console closed again.
    XGeometry AskResetAll(const std::string& dpi, const std::string& label)
    {
        std::error_code ec;
        fs::remove_all(m_dir / "shots", ec);
        m_shotPrefix = "box-" + label + "-";
        // No answer for the boxes: the question shows on the screen.
        StartConsole("", dpi);
        WaitForMainWindow();
        const XGeometry main = m_x.Geometry(m_main);
        const Control* reset = m_tree.Find(kResetAllButton);
        if (reset == nullptr) {
            ADD_FAILURE() << "no visible reset-all button";
            return {};
        }
        const size_t before = ShownTrees().size();
        EXPECT_TRUE(m_x.Click(main.x + reset->x + reset->cx / 2, main.y + reset->y + reset->cy / 2));
        EXPECT_TRUE(WaitUntil([&] { return ShownTrees().size() > before; }, 5s)) << "no box showed";
        std::vector<fs::path> trees = ShownTrees();
        SortByShotNumber(&trees);
        const Tree box = ReadTree(trees.back());
        long window = 0;
        EXPECT_TRUE(WaitUntil([&] { return (window = ViewableWindowOfSize(box.cx, box.cy)) != 0; }, 5s))
            << "no mapped X window of the box's size " << box.cx << "x" << box.cy;
        XGeometry at = m_x.Geometry(window);
        const zephal::test::ScreenImage shot = PaintedShot("01-reset-all-question", at);
        EXPECT_GT(ShareOf(at, [&](int x, int y) { return shot.At(x, y) != 0; }), 0.9)
            << "the box is not painted";
        // Return answers the question with its first button; the close button then ends the console.
        EXPECT_EQ(m_x.Client({"xdotool", "key", "Return"}).status, 0);
        EXPECT_TRUE(WaitUntilClosed(window)) << "the box stayed open";
        const Control* close = m_tree.Find(kCloseButton);
        if (close != nullptr)
            EXPECT_TRUE(m_x.Click(main.x + close->x + close->cx / 2, main.y + close->y + close->cy / 2));
        EXPECT_TRUE(m_console.Wait(10s).exited) << "the close button did not end the console";
        return at;
    }

    static constexpr int kResetAllButton = 1236;
};

TEST_F(RealDisplayBox, AtTwiceTheDpiTheBoxIsAtLeastOneAndAHalfTimesAsLarge)
{
    constexpr int kWide = 2560, kTall = 1600;
    StartDisplay("Xft.dpi:\t192\n", kWide, kTall);
    const XGeometry at96 = AskResetAll("96", "96dpi");
    const XGeometry at192 = AskResetAll("", "192dpi");
    ASSERT_GT(at96.width, 0);
    ASSERT_GT(at192.width, 0);
    EXPECT_GE(at192.width * 10, at96.width * 16) << at192.width << " wide against " << at96.width;
    EXPECT_GE(at192.height * 10, at96.height * 16) << at192.height << " high against " << at96.height;
    EXPECT_GE(at192.x, 0);
    EXPECT_GE(at192.y, 0);
    EXPECT_LE(at192.x + at192.width, kWide);
    EXPECT_LE(at192.y + at192.height, kTall);
}

// Without the X server or the window manager installed, the test says which Debian package is missing
// instead of passing over the display quietly.
TEST(RealDisplaySetUp, MissingProgramsAreNamedWithTheirPackage)
{
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    zephal::test::ScopedTempDir bin("zephal-xdisplay-path");
    struct Case {
        std::vector<std::string> present;
        std::string package;
    };
    const std::vector<Case> cases = {{{}, "xvfb"}, {{"Xvfb"}, "openbox"}, {{"Xvfb", "openbox"}, "xdotool"}};
    for (const Case& c : cases) {
        fs::remove_all(bin.path());
        fs::create_directories(bin.path());
        for (const std::string& program : c.present)
            fs::create_symlink("/bin/true", bin.path() / program);
        ::setenv("PATH", bin.path().c_str(), 1);
        zephal::test::XDisplay x;
        std::string error;
        const bool started = x.Start(640, 480, {}, &error);
        ::setenv("PATH", saved.c_str(), 1);
        EXPECT_FALSE(started);
        EXPECT_NE(error.find("Debian package " + c.package), std::string::npos) << error;
    }
}

}  // namespace
