// The console as a separate process: it starts headless, shows its main dialog and ends cleanly when the
// dialog is ended; a second start tells the user that the program runs and leaves with exit code 0
// while the first keeps running.
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "tests/harness/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kConsole = std::string(ZEPHAL_BINARY_DIR) + "/zephal-console";

class ConsoleProcess : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::access(kConsole.c_str(), X_OK), 0) << kConsole << " is not built";
        ASSERT_FALSE(m_dir.empty());
        for (const char* d : {"c", "d", "lock"})
            fs::create_directories(m_dir / d);
    }

    // Settings of one instance; every instance of a test shares the drives and the lock directory.
    std::map<std::string, std::string> Settings(const std::string& name, const std::string& hooks) const
    {
        const fs::path script = m_dir / (name + ".hooks");
        // No processor answers here: the model picker of the start-up is closed without a pick.
        std::ofstream(script) << "dialog 556 = IDOK\n"
                              << hooks << "log " << (m_dir / (name + ".log")).string() << "\n";
        // Not strict: the main window is itself a modal dialog that runs until the test ends it; a box
        // the script misses leaves the child waiting until Wait's bound kills it, which fails the test.
        return {{"QT_QPA_PLATFORM", "offscreen"},
                {"ZEPHAL_TEST_STRICT_MODAL", "0"},
                {"ZEPHAL_TEST_HOOKS", script.string()},
                {"ZEPHAL_SCREENSHOT_DIR", (m_dir / (name + "-shots")).string()},
                {"ZEPHAL_DRIVE_C", (m_dir / "c").string()},
                {"ZEPHAL_DRIVE_D", (m_dir / "d").string()},
                {"ZEPHAL_LOCK_DIR", (m_dir / "lock").string()},
                {"ZEPHAL_LANG", "en_US"},
                {"ZEPHAL_DEVICE_ADDR", "127.0.0.1"},
                {"ZEPHAL_LOOPBACK_ONLY", "1"}};
    }

    bool ShownMainDialog(const std::string& name) const
    {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(m_dir / (name + "-shots"), ec))
            if (e.path().filename().string().find("-dialog102-shown.png") != std::string::npos)
                return true;
        return false;
    }

    std::string Log(const std::string& name) const
    {
        std::ifstream in(m_dir / (name + ".log"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void WriteLanguageFile(unsigned char lo, unsigned char hi) const
    {
        std::ofstream out(m_dir / "c" / "DspLanguage.ini", std::ios::binary);
        out.put(static_cast<char>(lo)).put(static_cast<char>(hi));
    }

    zephal::test::ScopedTempDir m_temp{"zephal-console"};
    const fs::path& m_dir = m_temp.path();
};

TEST_F(ConsoleProcess, ShowsTheMainDialogAndEndsCleanlyWithIt)
{
    auto settings = Settings("only", "");
    settings["ZEPHAL_EXIT_AFTER_MS"] = "1500";
    zephal::test::ChildProcess console;
    ASSERT_TRUE(console.Start(kConsole, settings));
    zephal::test::ChildOutcome out = console.Wait(30s);
    ASSERT_TRUE(out.exited) << "the console did not end with its dialog";
    EXPECT_EQ(out.signal, 0);
    EXPECT_EQ(out.status, 0);
    EXPECT_TRUE(ShownMainDialog("only"));
    EXPECT_EQ(Log("only"), "") << "no message box at a normal start";
}

struct SecondStart {
    const char* name;
    bool chineseFile;
    const char* text;
};

void PrintTo(const SecondStart& start, std::ostream* os) { *os << start.name; }

class ConsoleSecondStart : public ConsoleProcess, public testing::WithParamInterface<SecondStart> {};

TEST_P(ConsoleSecondStart, TellsTheUserAndExitsWhileTheFirstKeepsRunning)
{
    if (GetParam().chineseFile)
        WriteLanguageFile(0x04, 0x08);
    zephal::test::ChildProcess first;
    auto firstSettings = Settings("first", "");
    firstSettings["ZEPHAL_EXIT_AFTER_MS"] = "60000";
    ASSERT_TRUE(first.Start(kConsole, firstSettings));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!ShownMainDialog("first") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(ShownMainDialog("first"));

    zephal::test::ChildProcess second;
    ASSERT_TRUE(second.Start(kConsole, Settings("second", "msgbox * = IDOK\n")));
    zephal::test::ChildOutcome out = second.Wait(30s);
    ASSERT_TRUE(out.exited);
    EXPECT_EQ(out.signal, 0);
    EXPECT_EQ(out.status, 0);
    EXPECT_NE(Log("second").find(GetParam().text), std::string::npos) << Log("second");
    EXPECT_FALSE(ShownMainDialog("second")) << "the second instance showed its main window";

    EXPECT_TRUE(first.Running()) << "the first instance ended";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ConsoleSecondStart,
                         testing::Values(SecondStart{"English", false, "The software is running!"},
                                         SecondStart{"Chinese", true, "软件正在运行！"}),
                         [](const testing::TestParamInfo<SecondStart>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
