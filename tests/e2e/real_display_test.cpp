// The console on a real X display rather than Qt's offscreen platform: a virtual X server with a window
// manager, the simulator on loopback, and the console as a process on the server's xcb platform. Real
// X input (XTEST through xdotool) drives it; the window manager's view (stacking, map state, frame) and
// the screen's pixels say what a user would see. Where controls stand comes from the window tree the
// layer writes beside each screenshot; the screen pictures of each stage go to
// <build>/screenshots/xdisplay/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/layout_geometry.h"
#include "support/child_process.h"
#include "support/x_display.h"
#include "tests/harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zephal::test::WaitUntil;
using zephal::test::XGeometry;

const std::string kConsole = std::string(ZEPHAL_BINARY_DIR) + "/zephal-console";
const std::string kSimulator = std::string(ZEPHAL_BINARY_DIR) + "/sim/dsp-sim";
const fs::path kShotDir = fs::path(ZEPHAL_BINARY_DIR) / "screenshots" / "xdisplay";

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;
constexpr int kMainTemplate = 102;
// The progress box of the first reading of the processor, which stands in front of the main window.
constexpr int kLoadingTemplate = 157;
constexpr int kMinimiseButton = 1267;
constexpr int kCloseButton = 1268;
constexpr int kDelayCalculatorButton = 1411;

struct Control {
    int id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    bool visible = false;
};

// A window tree as the layer writes it: the window's client size and its controls.
struct Tree {
    int cx = 0;
    int cy = 0;
    std::vector<Control> controls;

    const Control* Find(int id) const
    {
        for (const Control& c : controls)
            if (c.id == id && c.visible)
                return &c;
        return nullptr;
    }
    // A point of the client area no visible control covers, searched row by row from the top: the
    // bare skin, which the window answers as its caption.
    bool BarePoint(int* px, int* py) const
    {
        for (int y = 6; y < cy - 6; y += 4) {
            for (int x = cx / 4; x < cx - 6; x += 4) {
                const bool covered = std::any_of(controls.begin(), controls.end(), [&](const Control& c) {
                    return c.visible && x >= c.x - 3 && x < c.x + c.cx + 3 && y >= c.y - 3 &&
                           y < c.y + c.cy + 3;
                });
                if (!covered) {
                    *px = x;
                    *py = y;
                    return true;
                }
            }
        }
        return false;
    }
};

Tree ReadTree(const fs::path& file)
{
    Tree tree;
    std::ifstream in(file);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');)
            cells.push_back(cell);
        if (header) {
            header = false;
            continue;
        }
        if (cells.size() < 7)
            continue;
        if (cells[0].rfind("# ", 0) == 0) {
            tree.cx = std::atoi(cells[4].c_str());
            tree.cy = std::atoi(cells[5].c_str());
            continue;
        }
        tree.controls.push_back(Control{std::atoi(cells[0].c_str()), std::atoi(cells[2].c_str()),
                                        std::atoi(cells[3].c_str()), std::atoi(cells[4].c_str()),
                                        std::atoi(cells[5].c_str()), cells[6] == "1"});
    }
    return tree;
}

bool IsDark(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return (r * 299 + g * 587 + b * 114) / 1000 < 110;
}

// Share of a grid of points inside `g` (every 8th pixel) for which `pred(x, y)` holds.
template <class Pred>
double ShareOf(const XGeometry& g, Pred pred)
{
    int all = 0, hits = 0;
    for (int y = g.y + 2; y < g.y + g.height - 2; y += 8) {
        for (int x = g.x + 2; x < g.x + g.width - 2; x += 8) {
            ++all;
            hits += pred(x, y) ? 1 : 0;
        }
    }
    return all ? static_cast<double>(hits) / all : 0.0;
}

// What the screen shows of a window: an X window the program has not painted yet is black (the server
// draws no background of its own here), so a painted one is mostly not black, not one flat colour, and
// shows its text in the near-white the skins write every caption and label in.
struct Paint {
    double notBlack = 0;
    double notFlat = 0;
    int textPixels = 0;

    bool Painted() const { return notBlack > 0.8 && notFlat > 0.2 && textPixels >= kMinTextPixels; }
    static constexpr int kMinTextPixels = 40;
};

bool IsTextColour(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) >= 0xE8 && ((rgb >> 8) & 0xFF) >= 0xE8 && (rgb & 0xFF) >= 0xE8;
}

Paint PaintOf(const zephal::test::ScreenImage& image, const XGeometry& g)
{
    Paint p;
    p.notBlack = ShareOf(g, [&](int x, int y) { return image.At(x, y) != 0; });
    const uint32_t first = image.At(g.x + 2, g.y + 2);
    p.notFlat = ShareOf(g, [&](int x, int y) { return image.At(x, y) != first; });
    // Every pixel: text strokes are thinner than the grid above.
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x)
            p.textPixels += IsTextColour(image.At(x, y)) ? 1 : 0;
    return p;
}

std::ostream& operator<<(std::ostream& out, const Paint& p)
{
    return out << "not black " << p.notBlack << " (wants > 0.8), not flat " << p.notFlat
               << " (wants > 0.2), text pixels " << p.textPixels << " (wants >= " << Paint::kMinTextPixels
               << ")";
}

class RealDisplay : public testing::Test {
protected:
    // The processor model the simulator plays: 2 has twelve channel strips, 4 ten.
    virtual int SimulatedModel() const { return 2; }

    void SetUp() override
    {
        ASSERT_EQ(::access(kConsole.c_str(), X_OK), 0) << kConsole << " is not built";
        ASSERT_EQ(::access(kSimulator.c_str(), X_OK), 0) << kSimulator << " is not built";
        fs::create_directories(kShotDir);
        std::string port;
        ASSERT_TRUE(m_sim.StartReadingLine(
            {kSimulator, "--model", std::to_string(SimulatedModel()), "--listen", "127.0.0.1:0"}, {}, &port,
            10s))
            << "dsp-sim did not report its port";
        m_port = std::atoi(port.c_str());
        ASSERT_GT(m_port, 0) << "dsp-sim printed '" << port << "'";
    }

    // The X server (with `resources` in its resource database) and its window manager.
    void StartDisplay(const std::string& resources = {}, int width = kScreenWidth, int height = kScreenHeight)
    {
        std::string error;
        ASSERT_TRUE(m_x.Start(width, height, resources, &error)) << error;
    }

    // The console with the test hooks `hooks` (every message box answered by default), at the X server's
    // DPI or at `dpi`.
    void StartConsole(const std::string& hooks = "msgbox * = IDOK\n", const std::string& dpi = "")
    {
        auto settings = zephal::test::ConsoleProcessSettings(m_dir, m_port, hooks);
        settings["DISPLAY"] = m_x.Name();
        settings["QT_QPA_PLATFORM"] = "xcb";
        settings["ZEPHAL_DPI"] = dpi;  // empty: the X server's
        settings["ZEPHAL_HID_BACKEND"] = "sim-socket";
        settings["ZEPHAL_HID_SIM_SOCKET"] = (m_dir / "nobody.sock").string();
        // A console that never ends by itself still ends.
        settings["ZEPHAL_EXIT_AFTER_MS"] = "90000";
        ASSERT_TRUE(m_console.Start(kConsole, settings));
    }

    // The window tree of `templateId` written at `when` ("shown" or "closed"), the latest when several.
    fs::path TreeFile(int templateId, const std::string& when) const
    {
        const std::string tail = "-dialog" + std::to_string(templateId) + "-" + when + ".txt";
        fs::path found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(m_dir / "shots", ec)) {
            const std::string name = e.path().filename().string();
            if (name.size() >= tail.size() &&
                name.compare(name.size() - tail.size(), tail.size(), tail) == 0 &&
                (found.empty() || name > found.filename().string()))
                found = e.path();
        }
        return found;
    }

    // The window trees written so far when a window showed.
    std::vector<fs::path> ShownTrees() const
    {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(m_dir / "shots", ec)) {
            const std::string name = e.path().filename().string();
            if (name.size() > 10 && name.compare(name.size() - 10, 10, "-shown.txt") == 0)
                files.push_back(e.path());
        }
        return files;
    }

    // The managed, viewable X window of this size; 0 when there is none.
    long ViewableWindowOfSize(int cx, int cy) const
    {
        for (long w : m_x.Stacking()) {
            const XGeometry g = m_x.Geometry(w);
            if (g.viewable && g.width == cx && g.height == cy)
                return w;
        }
        return 0;
    }

    // Clicks the main window's button `id` (the main window at `at`) and waits for the dialog it opens:
    // its tree written and its X window mapped at the tree's size. 0 (with a failure added) when none did.
    long OpenDialogFrom(const XGeometry& at, int id, Tree* dialogTree) const
    {
        const Control* button = m_tree.Find(id);
        if (button == nullptr) {
            ADD_FAILURE() << "no visible button " << id;
            return 0;
        }
        const size_t treesBefore = ShownTrees().size();
        if (!m_x.Click(at.x + button->x + button->cx / 2, at.y + button->y + button->cy / 2) ||
            !WaitUntil([&] { return ShownTrees().size() > treesBefore; }, 5s)) {
            ADD_FAILURE() << "button " << id << " opened no dialog";
            return 0;
        }
        std::vector<fs::path> trees = ShownTrees();
        std::sort(trees.begin(), trees.end());
        *dialogTree = ReadTree(trees.back());
        long dialog = 0;
        if (!WaitUntil([&] { return (dialog = ViewableWindowOfSize(dialogTree->cx, dialogTree->cy)) != 0; },
                       5s))
            ADD_FAILURE() << "no mapped X window of the dialog's size " << dialogTree->cx << "x"
                          << dialogTree->cy;
        return dialog;
    }

    // Waits for the main window: its tree written, its X window mapped at the tree's size.
    void WaitForMainWindow()
    {
        ASSERT_TRUE(
            WaitUntil([&] { return !TreeFile(kMainTemplate, "shown").empty() || !m_console.Running(); },
                      25s) &&
            m_console.Running())
            << "the main window never showed";
        m_tree = ReadTree(TreeFile(kMainTemplate, "shown"));
        ASSERT_GT(m_tree.cx, 0);
        ASSERT_TRUE(
            WaitUntil([&] { return (m_main = ViewableWindowOfSize(m_tree.cx, m_tree.cy)) != 0; }, 10s))
            << "no mapped X window of the main window's size " << m_tree.cx << "x" << m_tree.cy;
        // The windows it shows at start in front of it (the model picker, the progress of the first
        // reading) close by themselves; until then it takes no input.
        ASSERT_TRUE(WaitUntil(
            [&] { return !TreeFile(kLoadingTemplate, "closed").empty() && OnlyMainWindowOpen(); }, 20s))
            << "the first reading of the processor did not end, or a window in front of the main window "
               "stayed open";
    }

    // Every window but the main one that showed has closed again.
    bool OnlyMainWindowOpen() const
    {
        std::map<std::string, int> open;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(m_dir / "shots", ec)) {
            const std::string name = e.path().filename().string();
            const size_t dash = name.rfind('-');
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0 || dash == std::string::npos)
                continue;
            const std::string window = name.substr(3, dash - 3);  // after "NN-"
            open[window] += name.compare(dash, 6, "-shown") == 0 ? 1 : -1;
        }
        for (const auto& [window, count] : open)
            if (window != "dialog" + std::to_string(kMainTemplate) && count > 0)
                return false;
        return true;
    }

    zephal::test::ScreenImage Shot(const std::string& name) const
    {
        return m_x.Screenshot(kShotDir / (m_shotPrefix + name + ".png"));
    }

    // Reads the screen until the window at `g` is painted and `more` holds of the picture too (a slow
    // machine paints late), at most `bound`; the last picture read, saved as `name`.
    zephal::test::ScreenImage PaintedShot(
        const std::string& name, const XGeometry& g,
        const std::function<bool(const zephal::test::ScreenImage&)>& more = {},
        std::chrono::milliseconds bound = 20s) const
    {
        zephal::test::ScreenImage image;
        WaitUntil(
            [&] {
                image = Shot(name);
                return image.Valid() && PaintOf(image, g).Painted() && (!more || more(image));
            },
            bound);
        return image;
    }

    // A press on (x, y), moved in steps by (dx, dy), released there: a user's drag.
    void Drag(int x, int y, int dx, int dy) const
    {
        ASSERT_TRUE(m_x.MoveMouse(x, y));
        std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(m_x.Button(true));
        constexpr int kSteps = 6;
        for (int i = 1; i <= kSteps; ++i) {
            std::this_thread::sleep_for(60ms);
            ASSERT_TRUE(m_x.MoveMouse(x + dx * i / kSteps, y + dy * i / kSteps));
        }
        std::this_thread::sleep_for(150ms);
        ASSERT_TRUE(m_x.Button(false));
    }

    bool Iconic(long w) const
    {
        return m_x.Property(w, "WM_STATE").find("Iconic") != std::string::npos ||
               m_x.Property(w, "_NET_WM_STATE").find("_NET_WM_STATE_HIDDEN") != std::string::npos;
    }

    int StackIndex(long w) const
    {
        const std::vector<long> order = m_x.Stacking();
        const auto it = std::find(order.begin(), order.end(), w);
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    }

    zephal::test::ScopedTempDir m_temp{"zephal-xdisplay"};
    const fs::path& m_dir = m_temp.path();
    // Declared in start order: they end in reverse, the console first, the X server last.
    zephal::test::OwnedProcess m_sim;
    zephal::test::XDisplay m_x;
    zephal::test::ChildProcess m_console;
    int m_port = 0;
    Tree m_tree;
    long m_main = 0;
    std::string m_shotPrefix;
};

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
    EXPECT_TRUE(WaitUntil([&] { return !m_x.Geometry(dialog).viewable; }, 3s))
        << "Escape left the dialog open";
    const Control* close = m_tree.Find(kCloseButton);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(m_x.Click(at.x + close->x + close->cx / 2, at.y + close->y + close->cy / 2));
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
    EXPECT_TRUE(WaitUntil([&] { return !m_x.Geometry(dialog).viewable; }, 3s))
        << "Escape left the dialog open";

    const Control* close = m_tree.Find(kCloseButton);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(m_x.Click(g.x + close->x + close->cx / 2, g.y + close->y + close->cy / 2));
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

    const Control* close = m_tree.Find(kCloseButton);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(m_x.Click(g.x + close->x + close->cx / 2, g.y + close->y + close->cy / 2));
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
        std::sort(trees.begin(), trees.end());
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
        EXPECT_TRUE(WaitUntil([&] { return !m_x.Geometry(window).viewable; }, 5s)) << "the box stayed open";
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
