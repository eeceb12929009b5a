// The console on a real X display rather than Qt's offscreen platform: a virtual X server with a window
// manager, the simulator on loopback, and the console as a process on the server's xcb platform. Real
// X input (XTEST through xdotool) drives it; the window manager's view (stacking, map state, frame) and
// the screen's pixels say what a user would see. Where controls stand comes from the window tree the
// layer writes beside each screenshot; the screen pictures of each stage go to
// <build>/screenshots/xdisplay/. Shared by the real-display test programs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/x_display.h"
#include "tests/harness/temp_dir.h"

namespace zephal::test::realdisplay {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zephal::test::WaitUntil;
using zephal::test::XGeometry;

inline const std::string kConsole = std::string(ZEPHAL_BINARY_DIR) + "/zephal-console";
inline const std::string kSimulator = std::string(ZEPHAL_BINARY_DIR) + "/sim/dsp-sim";
inline const fs::path kShotDir = fs::path(ZEPHAL_BINARY_DIR) / "screenshots" / "xdisplay";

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

inline Tree ReadTree(const fs::path& file)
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

// The number the console gave a picture or tree it wrote ("NN-..."): the order it wrote them in. It has
// as many digits as it needs, so past 99 the names no longer sort in that order.
inline long ShotNumber(const fs::path& file)
{
    return std::atol(file.filename().string().c_str());
}

inline void SortByShotNumber(std::vector<fs::path>* files)
{
    std::sort(files->begin(), files->end(),
              [](const fs::path& a, const fs::path& b) { return ShotNumber(a) < ShotNumber(b); });
}

inline bool IsDark(uint32_t rgb)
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
// draws no background of its own here), so a painted one is mostly not black, not one flat colour (a plain
// box, the about box, is mostly one colour around its text and button: a few hundredths of it differ), and
// shows its text in the near-white the skins write every caption and label in.
struct Paint {
    double notBlack = 0;
    double notFlat = 0;
    int textPixels = 0;

    bool Painted() const { return notBlack > 0.8 && notFlat > 0.02 && textPixels >= kMinTextPixels; }
    static constexpr int kMinTextPixels = 40;
};

inline bool IsTextColour(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) >= 0xE8 && ((rgb >> 8) & 0xFF) >= 0xE8 && (rgb & 0xFF) >= 0xE8;
}

inline Paint PaintOf(const zephal::test::ScreenImage& image, const XGeometry& g)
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

inline std::ostream& operator<<(std::ostream& out, const Paint& p)
{
    return out << "not black " << p.notBlack << " (wants > 0.8), not flat " << p.notFlat
               << " (wants > 0.02), text pixels " << p.textPixels << " (wants >= " << Paint::kMinTextPixels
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
        ASSERT_TRUE(m_console.Start(kConsole, ConsoleSettings(hooks, dpi)));
    }

    // The settings StartConsole starts the console with.
    std::map<std::string, std::string> ConsoleSettings(const std::string& hooks, const std::string& dpi) const
    {
        auto settings = zephal::test::ConsoleProcessSettings(m_dir, m_port, hooks);
        settings["DISPLAY"] = m_x.Name();
        settings["QT_QPA_PLATFORM"] = "xcb";
        settings["ZEPHAL_DPI"] = dpi;  // empty: the X server's
        settings["ZEPHAL_HID_BACKEND"] = "sim-socket";
        settings["ZEPHAL_HID_SIM_SOCKET"] = (m_dir / "nobody.sock").string();
        // A console that never ends by itself still ends.
        settings["ZEPHAL_EXIT_AFTER_MS"] = "90000";
        for (const auto& [name, value] : m_settings)
            settings[name] = value;
        return settings;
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
                (found.empty() || ShotNumber(e.path()) > ShotNumber(found)))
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
    // its tree written and its X window mapped at the tree's size, each waited for until only a hang would
    // keep it (kNoBound). 0 (with a failure added) when none did.
    long OpenDialogFrom(const XGeometry& at, int id, Tree* dialogTree) const
    {
        return OpenDialogFrom(at, m_tree, id, dialogTree);
    }
    // The same from the window at `at` whose tree is `tree` (a dialog that opens another), by `clicks`
    // clicks in a row (2: a double click).
    long OpenDialogFrom(const XGeometry& at, const Tree& tree, int id, Tree* dialogTree, int clicks = 1) const
    {
        const Control* button = tree.Find(id);
        if (button == nullptr) {
            ADD_FAILURE() << "no visible button " << id;
            return 0;
        }
        const size_t treesBefore = ShownTrees().size();
        if (!ClickTimes(at.x + button->x + button->cx / 2, at.y + button->y + button->cy / 2, clicks) ||
            !WaitUntil([&] { return ShownTrees().size() > treesBefore; }, kNoBound)) {
            ADD_FAILURE() << "button " << id << " opened no dialog; " << ScreenState();
            return 0;
        }
        std::vector<fs::path> trees = ShownTrees();
        SortByShotNumber(&trees);
        *dialogTree = ReadTree(trees.back());
        long dialog = 0;
        if (!WaitUntil([&] { return (dialog = ViewableWindowOfSize(dialogTree->cx, dialogTree->cy)) != 0; },
                       kNoBound))
            ADD_FAILURE() << "no mapped X window of the dialog's size " << dialogTree->cx << "x"
                          << dialogTree->cy;
        return dialog;
    }

    // What stands on the screen, for a failure's message: the windows the console showed and closed (its
    // trees, in order), the window manager's windows bottom to top with their map state, the active one.
    std::string ScreenState() const
    {
        std::vector<fs::path> trees;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(m_dir / "shots", ec))
            if (e.path().extension() == ".txt")
                trees.push_back(e.path());
        SortByShotNumber(&trees);
        std::ostringstream out;
        out << "the console's windows:";
        for (const fs::path& file : trees)
            out << " " << file.stem().string();
        out << "; the window manager's, bottom to top:";
        for (long w : m_x.Stacking()) {
            const XGeometry g = m_x.Geometry(w);
            out << " " << w << " " << g.width << "x" << g.height << (g.viewable ? "" : " unmapped") << ",";
        }
        out << " active " << m_x.Property(0, "_NET_ACTIVE_WINDOW");
        return out.str();
    }

    // Waits until the console's window `window` has closed and the window manager is done with it: its X
    // window unmapped and gone from the manager's list of windows, the last the manager does when it lets
    // a window go. Until then the manager's frame around it may still stand on the screen, empty, and a
    // click where the window stood lands on that frame, lost to the window beneath (a busy machine runs
    // the manager late). Waited for until only a hang would keep it (kNoBound); false when it did not
    // close.
    bool WaitUntilClosed(long window) const
    {
        return WaitUntil(
            [&] {
                const std::vector<long> managed = m_x.Stacking();
                return !m_x.Geometry(window).viewable &&
                       std::find(managed.begin(), managed.end(), window) == managed.end();
            },
            kNoBound);
    }

    // A click on the main window's close button, the main window standing at `at`; false when the shown
    // tree has no such button or the click did not go out.
    bool ClickCloseButton(const XGeometry& at) const
    {
        const Control* close = m_tree.Find(kCloseButton);
        return close != nullptr && m_x.Click(at.x + close->x + close->cx / 2, at.y + close->y + close->cy / 2);
    }

    // `clicks` left clicks in a row at (x, y), as a user's double click when 2.
    bool ClickTimes(int x, int y, int clicks) const
    {
        if (clicks <= 1)
            return m_x.Click(x, y);
        return m_x.MoveMouse(x, y) &&
               m_x.Client({"xdotool", "click", "--repeat", std::to_string(clicks), "--delay", "80", "1"})
                       .status == 0;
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
            const size_t number = name.find('-');
            const std::string window = name.substr(number + 1, dash - number - 1);  // after "NN-"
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

    // The answers of the boxes shown so far, from the hooks' box log (its last column).
    std::vector<int> BoxAnswers() const
    {
        std::vector<int> answers;
        std::ifstream in(m_dir / "boxes.log");
        for (std::string line; std::getline(in, line);) {
            const size_t tab = line.rfind('\t');
            if (tab != std::string::npos)
                answers.push_back(std::atoi(line.c_str() + tab + 1));
        }
        return answers;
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
    // Settings of the console's process beside the ones StartConsole gives (ZEPHAL_LANG, say).
    std::map<std::string, std::string> m_settings;
};

}  // namespace zephal::test::realdisplay
