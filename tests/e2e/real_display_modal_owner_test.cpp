// The main window under two modal windows at once on a real X display: the "saved" box of a store, shown
// by the network link's reply thread, and the progress window of the read over USB that starts when the
// network link drops while the box is up. The box answered first, the main window stays disabled under the
// progress window and refuses the window manager's Alt+F4; once the read is done the same close ends the
// console. The screen pictures go to <build>/screenshots/xdisplay/modal-owner-*.png.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/real_display_fixture.h"

namespace {

using namespace zephal::test::realdisplay;

constexpr int kModeFileButton = 1410;
constexpr int kModeFileMenu = 302;
constexpr int kSaveToDeviceButton = 1269;
constexpr int kSaveModeDialog = 152;
constexpr int kSettingsButton = 1466;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

class RealDisplayModalOwner : public RealDisplay {
protected:
    // The simulator on both links: the network one at once, the USB device away until the test attaches
    // it, each packet of its read a quarter of a second late until the test clears the fault (late, not
    // held: a read that gets no further for some 7 s is given up). Its commands come through a
    // pipe in its folder.
    void SetUp() override
    {
        ASSERT_EQ(::access(kConsole.c_str(), X_OK), 0) << kConsole << " is not built";
        ASSERT_EQ(::access(kSimulator.c_str(), X_OK), 0) << kSimulator << " is not built";
        fs::create_directories(kShotDir);
        const fs::path pipe = m_dir / "sim.commands";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        // Read and write: the open does not wait for the simulator, nor its reads for an end.
        m_commands = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(m_commands, 0);
        m_usbSocket = m_dir / "usb.sock";
        std::string port;
        ASSERT_TRUE(m_sim.StartReadingLine(
            {"/bin/sh", "-c", "exec \"$0\" \"$@\" < '" + pipe.string() + "'", kSimulator, "--model",
             std::to_string(SimulatedModel()), "--listen", "127.0.0.1:0", "--hid-socket",
             m_usbSocket.string(), "--hid-detached", "--fault", "slow:code=4,link=hid,times=0,ms=250"},
            {}, &port, 10s))
            << "dsp-sim did not report its port";
        m_port = std::atoi(port.c_str());
        ASSERT_GT(m_port, 0) << "dsp-sim printed '" << port << "'";
        m_settings["ZEPHAL_HID_SIM_SOCKET"] = m_usbSocket.string();
    }

    void TearDown() override
    {
        if (m_commands >= 0)
            ::close(m_commands);
    }

    bool SimCommand(const std::string& line) const
    {
        const std::string text = line + "\n";
        return ::write(m_commands, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // The console, its mode-file menu's "save to the processor" and the save dialog's OK scripted: its
    // boxes show.
    void StartConsoleThatStores()
    {
        StartConsole("dialog " + std::to_string(kModeFileMenu) + " = click " + std::to_string(kSaveToDeviceButton) +
                     "\ndialog " + std::to_string(kSaveModeDialog) + " = click " + std::to_string(kIdOk) + "\n");
    }

    bool Key(const std::string& keys) const { return m_x.Client({"xdotool", "key", keys}).status == 0; }

    // The trees written so far of windows of `name` ("window" for a box, "dialog157" for a dialog) that
    // showed, in the order they did.
    std::vector<fs::path> ShownTreesOf(const std::string& name) const
    {
        std::vector<fs::path> files;
        const std::string tail = "-" + name + "-shown.txt";
        for (const fs::path& f : ShownTrees()) {
            const std::string n = f.filename().string();
            if (n.size() > tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0)
                files.push_back(f);
        }
        SortByShotNumber(&files);
        return files;
    }

    // Waits for the `count`th window of `name` to show and for its X window; 0 when it did not.
    long WaitForShown(const std::string& name, size_t count, std::chrono::milliseconds bound) const
    {
        if (!WaitUntil([&] { return ShownTreesOf(name).size() >= count; }, bound))
            return 0;
        const Tree tree = ReadTree(ShownTreesOf(name)[count - 1]);
        long window = 0;
        WaitUntil([&] { return (window = ViewableWindowOfSize(tree.cx, tree.cy)) != 0; }, 5s);
        return window;
    }

    void CloseMainAsTheWindowManager() const
    {
        EXPECT_EQ(m_x.Client({"xdotool", "windowactivate", std::to_string(m_main)}).status, 0);
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(Key("alt+F4"));
    }

    int m_commands = -1;
    fs::path m_usbSocket;
};

// Before, answering the box enabled the main window while the read's progress window still ran (the box
// had found it enabled), and Alt+F4 then ended the console in the middle of the read.
TEST_F(RealDisplayModalOwner, SavedBoxAnsweredUnderTheReadsProgressLeavesTheMainWindowRefusingAltF4)
{
    m_shotPrefix = "modal-owner-";
    StartDisplay();
    StartConsoleThatStores();
    WaitForMainWindow();
    const XGeometry main = m_x.Geometry(m_main);
    const size_t progressShown = ShownTreesOf("dialog157").size();

    // The store: the processor's answer brings the "saved" box, from the network link's reply thread.
    const Control* modeFile = m_tree.Find(kModeFileButton);
    ASSERT_NE(modeFile, nullptr);
    ASSERT_TRUE(m_x.Click(main.x + modeFile->x + modeFile->cx / 2, main.y + modeFile->y + modeFile->cy / 2));
    const long box = WaitForShown("window", 1, 10s);
    ASSERT_NE(box, 0) << "the saved box did not show";
    PaintedShot("01-saved-box", m_x.Geometry(box), {}, 5s);

    // The network link drops and the USB device is there (the console looks for it only while the
    // network is down): its read opens the progress window while the box is up, and goes slowly.
    ASSERT_TRUE(SimCommand("attach"));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(SimCommand("disconnect"));
    const long progress = WaitForShown("dialog157", progressShown + 1, 15s);
    ASSERT_NE(progress, 0) << "the read over USB showed no progress window";
    Shot("02-progress-over-the-box");
    EXPECT_TRUE(m_x.Geometry(box).viewable);

    // The box answered while the progress window stands over it (and hides it: both stand on the main
    // window's centre): brought to the front (Alt+Tab) and closed with the window manager's Alt+F4, which
    // a box of one button answers with it.
    ASSERT_EQ(m_x.Client({"xdotool", "windowactivate", std::to_string(box)}).status, 0);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Key("alt+F4"));
    EXPECT_TRUE(WaitUntilClosed(box)) << "the box stayed open";
    EXPECT_TRUE(WaitUntil([&] { return BoxAnswers().size() == 1; }, 5s));
    EXPECT_EQ(BoxAnswers(), std::vector<int>{kIdOk});
    ASSERT_TRUE(m_x.Geometry(progress).viewable) << "the read ended before the close could be asked";
    Shot("03-box-answered-progress-up");

    // The window manager's Alt+F4 on the main window is refused while the progress window stands.
    CloseMainAsTheWindowManager();
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(m_console.Running()) << "Alt+F4 ended the console under the read's progress window";
    EXPECT_TRUE(m_x.Geometry(m_main).viewable) << "the main window went under the read's progress window";
    EXPECT_TRUE(m_x.Geometry(progress).viewable) << "the progress window went with the close";
    Shot("04-after-the-refused-alt-f4");
    ASSERT_TRUE(m_console.Running());

    // The read goes on at its pace and ends; then the same close ends the console.
    ASSERT_TRUE(SimCommand("clear-faults"));
    EXPECT_TRUE(WaitUntilClosed(progress)) << "the read never ended";
    EXPECT_TRUE(WaitUntil([&] { return OnlyMainWindowOpen(); }, 10s))
        << "a window stayed in front of the main one";
    Shot("05-read-done");
    CloseMainAsTheWindowManager();
    const zephal::test::ChildOutcome out = m_console.Wait(10s);
    EXPECT_TRUE(out.exited) << "the window manager's close did not end the console";
    EXPECT_EQ(out.status, 0);
}

// The "saved" box of a store the processor answers late comes up in front of the settings dialog the user
// opened meanwhile; the user closes the dialog with its close button, under the box. The box then answers
// Return, and the main window answers after it. Before, the box ignored every key and click, the main
// window stayed disabled and the link's reply thread waited inside the box for good.
TEST_F(RealDisplayModalOwner, SavedBoxAboveAClosedDialogAnswersReturn)
{
    m_shotPrefix = "modal-box-over-closed-dialog-";
    StartDisplay();
    StartConsoleThatStores();
    WaitForMainWindow();
    const XGeometry main = m_x.Geometry(m_main);
    // The processor answers the store five seconds late.
    ASSERT_TRUE(SimCommand("fault stall:code=10,ms=5000"));
    const Control* modeFile = m_tree.Find(kModeFileButton);
    ASSERT_NE(modeFile, nullptr);
    ASSERT_TRUE(m_x.Click(main.x + modeFile->x + modeFile->cx / 2, main.y + modeFile->y + modeFile->cy / 2));
    // The store's two dialogs have come and gone before the next dialog is told from them.
    ASSERT_TRUE(WaitUntil([&] { return !TreeFile(kSaveModeDialog, "closed").empty(); }, 15s))
        << "the store's dialog never closed";

    // Within the five seconds the user opens the settings dialog; the box comes up in front of it.
    Tree settingsTree;
    const long settings = OpenDialogFrom(main, kSettingsButton, &settingsTree);
    ASSERT_NE(settings, 0);
    const long box = WaitForShown("window", 1, 15s);
    ASSERT_NE(box, 0) << "the saved box did not show";
    ASSERT_TRUE(m_x.Geometry(settings).viewable) << "the settings dialog closed before the box came";
    Shot("01-box-over-the-settings-dialog");

    // The settings dialog closed with its own close button, which the box (centred on the main window)
    // leaves free.
    const XGeometry s = m_x.Geometry(settings);
    const Control* close = settingsTree.Find(kIdCancel);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(m_x.Click(s.x + close->x + close->cx / 2, s.y + close->y + close->cy / 2));
    ASSERT_TRUE(WaitUntilClosed(settings))
        << "the settings dialog stayed";
    ASSERT_TRUE(m_x.Geometry(box).viewable) << "the box went with the settings dialog";
    PaintedShot("02-settings-closed-box-up", m_x.Geometry(box), {}, 5s);

    // Return answers the box.
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Key("Return"));
    EXPECT_TRUE(WaitUntilClosed(box)) << "the box ignored Return";
    EXPECT_TRUE(WaitUntil([&] { return BoxAnswers().size() == 1; }, 5s));
    EXPECT_EQ(BoxAnswers(), std::vector<int>{kIdOk});
    if (m_x.Geometry(box).viewable) {
        // Let the console go: the window manager's close ends the box.
        m_x.Client({"xdotool", "windowactivate", std::to_string(box)});
        Key("alt+F4");
        return;
    }
    Shot("03-box-answered");

    // The main window answers: the settings dialog opens again from it, and closes.
    Tree again;
    const long reopened = OpenDialogFrom(main, kSettingsButton, &again);
    ASSERT_NE(reopened, 0) << "the main window did not answer after the box";
    Shot("04-main-window-answers");
    const XGeometry r = m_x.Geometry(reopened);
    const Control* closeAgain = again.Find(kIdCancel);
    ASSERT_NE(closeAgain, nullptr);
    ASSERT_TRUE(
        m_x.Click(r.x + closeAgain->x + closeAgain->cx / 2, r.y + closeAgain->y + closeAgain->cy / 2));
    EXPECT_TRUE(WaitUntil([&] { return OnlyMainWindowOpen(); }, 10s))
        << "a window stayed in front of the main one";
}

}  // namespace
