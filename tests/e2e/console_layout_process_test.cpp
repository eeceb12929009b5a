// The console as a process against the simulator, laid out for the processor it meets: the model picker
// opens at start and closes by itself when a processor answers, and the window then shows that model's
// strips; with no processor, a model picked by hand lays the window out, and a processor of another model
// that turns up later lays it out again. What the window shows is read from the window tree the layer
// writes beside each screenshot.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "tests/harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kConsole = std::string(ZEPHAL_BINARY_DIR) + "/zephal-console";
const std::string kSimulator = std::string(ZEPHAL_BINARY_DIR) + "/sim/dsp-sim";

// Channel buttons of CH1..CH12.
constexpr int kChannelButtons[12] = {1008, 1009, 1010, 1011, 1012, 1013, 1279, 1280, 1287, 1467, 1468, 1469};
// The picker's TarskQ row and its Enter button.
constexpr int kPickTarskQ = 1765;
constexpr int kPickerEnter = 1750;

// One window tree as the layer writes it: control id -> shown (the control and all its parents visible).
using Tree = std::map<int, bool>;

Tree ReadTree(const fs::path& file)
{
    Tree tree;
    std::ifstream in(file);
    std::string line;
    int idColumn = -1;
    int visibleColumn = -1;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');)
            cells.push_back(cell);
        if (idColumn < 0) {
            for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
                if (cells[i] == "id")
                    idColumn = i;
                if (cells[i] == "visible")
                    visibleColumn = i;
            }
            continue;
        }
        if (idColumn < static_cast<int>(cells.size()) && visibleColumn < static_cast<int>(cells.size()))
            tree[std::atoi(cells[idColumn].c_str())] = cells[visibleColumn] == "1";
    }
    return tree;
}

// Channels whose channel button shows, counted from CH1 (-1 when CH1 itself is missing).
int ShownChannels(const Tree& tree)
{
    int n = 0;
    while (n < 12 && tree.count(kChannelButtons[n]) && tree.at(kChannelButtons[n]))
        ++n;
    return tree.count(kChannelButtons[0]) ? n : -1;
}

class ConsoleLayoutProcess : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::access(kConsole.c_str(), X_OK), 0) << kConsole << " is not built";
        ASSERT_EQ(::access(kSimulator.c_str(), X_OK), 0) << kSimulator << " is not built";
        m_port = zephal::test::FreeLoopbackPort();
        ASSERT_GT(m_port, 0);
    }

    std::map<std::string, std::string> ConsoleSettings(const std::string& hooks, int exitAfterMs) const
    {
        auto settings = zephal::test::ConsoleProcessSettings(m_dir, m_port, hooks);
        settings["QT_QPA_PLATFORM"] = "offscreen";
        settings["ZEPHAL_DPI"] = "96";
        settings["ZEPHAL_EXIT_AFTER_MS"] = std::to_string(exitAfterMs);
        return settings;
    }

    bool StartSimulator(zephal::test::ChildProcess& sim, int model) const
    {
        return sim.Start(
            kSimulator, {},
            {"--model", std::to_string(model), "--listen", "127.0.0.1:" + std::to_string(m_port)});
    }

    // The window tree written with the screenshot of `templateId` taken at `when` ("shown" or "closed").
    fs::path TreeFile(int templateId, const std::string& when) const
    {
        const std::string tail = "-dialog" + std::to_string(templateId) + "-" + when + ".txt";
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(m_dir / "shots", ec)) {
            const std::string name = e.path().filename().string();
            if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
                return e.path();
        }
        return {};
    }

    bool WaitForTree(int templateId, const std::string& when, std::chrono::seconds bound) const
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (TreeFile(templateId, when).empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(50ms);
        return !TreeFile(templateId, when).empty();
    }

    zephal::test::ScopedTempDir m_temp{"zephal-layout"};
    const fs::path& m_dir = m_temp.path();
    int m_port = 0;
};

// The picker stands in front of the window until the processor answers; it is never answered here, so
// the window showing at all means it closed by itself.
TEST_F(ConsoleLayoutProcess, PickerClosesWhenTheProcessorAnswersAndTheWindowFollowsItsModel)
{
    for (const auto& [model, channels] : {std::pair{2, 12}, std::pair{1, 8}}) {
        fs::remove_all(m_dir / "shots");
        fs::create_directories(m_dir / "shots");
        zephal::test::ChildProcess sim;
        ASSERT_TRUE(StartSimulator(sim, model));
        zephal::test::ChildProcess console;
        ASSERT_TRUE(console.Start(kConsole, ConsoleSettings("", 15000)));
        ASSERT_TRUE(WaitForTree(556, "shown", 20s)) << "the model picker did not open at start";
        ASSERT_TRUE(WaitForTree(102, "shown", 20s)) << "the main window never showed";
        EXPECT_EQ(ShownChannels(ReadTree(TreeFile(102, "shown"))), channels) << "model " << model;
        const zephal::test::ChildOutcome out = console.Wait(30s);
        EXPECT_TRUE(out.exited);
        EXPECT_EQ(out.status, 0);
    }
}

// Offline, the user picks TarskQ by hand: twelve strips. A model-4 processor that answers later brings
// the window to its ten.
TEST_F(ConsoleLayoutProcess, ModelPickedByHandThenAProcessorOfAnotherModel)
{
    zephal::test::ChildProcess console;
    ASSERT_TRUE(console.Start(kConsole, ConsoleSettings("dialog 556 = click " + std::to_string(kPickTarskQ) +
                                                            " " + std::to_string(kPickerEnter) + "\n",
                                                        25000)));
    ASSERT_TRUE(WaitForTree(102, "shown", 20s)) << "the main window never showed";
    EXPECT_EQ(ShownChannels(ReadTree(TreeFile(102, "shown"))), 12);

    zephal::test::ChildProcess sim;
    ASSERT_TRUE(StartSimulator(sim, 4));
    // The console ends itself 25 s after its start: ample for a connection and its device information even
    // on a loaded machine under a sanitizer.
    const zephal::test::ChildOutcome out = console.Wait(60s);
    EXPECT_TRUE(out.exited);
    EXPECT_EQ(out.status, 0);
    ASSERT_FALSE(TreeFile(102, "closed").empty());
    EXPECT_EQ(ShownChannels(ReadTree(TreeFile(102, "closed"))), 10);
}

}  // namespace
