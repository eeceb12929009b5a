// The layer's sample program as a separate process, driven only through its settings: the hooks script
// of ZEPHAL_TEST_HOOKS answers its dialog, ZEPHAL_SCREENSHOT_DIR collects what it showed. The child runs
// in strict mode, so a dialog the script fails to answer ends it with an abort instead of a hang.
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "tests/harness/temp_dir.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(ZEPHAL_BINARY_DIR) + "/tools/layer_sample/layer-sample";

using zephal::test::ChildOutcome;
using Outcome = ChildOutcome;

class LayerSampleProcess : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::access(kSample.c_str(), X_OK), 0) << kSample << " is not built";
        ASSERT_FALSE(m_dir.empty());
    }

    fs::path WriteScript(const std::string& body)
    {
        fs::path p = m_dir / "hooks.txt";
        std::ofstream(p) << body;
        return p;
    }

    // Runs the sample with the inherited environment plus `overrides`, and waits up to `bound` for it
    // to end by itself; a child still running then is killed and reported as not exited.
    Outcome Run(const std::map<std::string, std::string>& overrides, std::chrono::seconds bound)
    {
        zephal::test::ChildProcess child;
        if (!child.Start(kSample, overrides))
            return {};
        return child.Wait(bound);
    }

    std::map<std::string, std::string> Settings(const fs::path& script) const
    {
        return {{"QT_QPA_PLATFORM", "offscreen"},
                {"ZEPHAL_TEST_STRICT_MODAL", "1"},
                {"ZEPHAL_SCREENSHOT_DIR", m_shots.string()},
                {"ZEPHAL_TEST_HOOKS", script.string()}};
    }

    // The screenshot the layer wrote for the sample dialog at `why` ("shown", "closed"); empty if none.
    std::string Shot(const std::string& why) const
    {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(m_shots, ec)) {
            std::string name = e.path().filename().string();
            if (name.find("-dialog9000-" + why + ".png") == std::string::npos) continue;
            std::ifstream in(e.path(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }
        return {};
    }

    // Runs the program with `script`; it must end by itself with status 0 and leave both screenshots.
    void RunToCleanExit(const fs::path& script, std::string* shown, std::string* closed)
    {
        Outcome out = Run(Settings(script), std::chrono::seconds(20));
        ASSERT_TRUE(out.exited) << "layer-sample did not end by itself";
        EXPECT_EQ(out.signal, 0);
        EXPECT_EQ(out.status, 0);
        *shown = Shot("shown");
        *closed = Shot("closed");
        ASSERT_TRUE(IsPng(*shown));
        ASSERT_TRUE(IsPng(*closed));
    }

    static bool IsPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

    zephal::test::ScopedTempDir m_temp{"layer-sample"};
    const fs::path& m_dir = m_temp.path();
    const fs::path m_shots = m_dir / "shots";
};

TEST_F(LayerSampleProcess, ScriptEndsTheDialogAndTheProgramExitsCleanlyWithItsScreenshots)
{
    const fs::path log = m_dir / "boxes.log";
    const fs::path script = WriteScript("# the sample's dialog ends as soon as its loop runs\n"
                                        "dialog 9000 = IDOK\n"
                                        "log " + log.string() + "\n");
    std::string shown, closed;
    ASSERT_NO_FATAL_FAILURE(RunToCleanExit(script, &shown, &closed));
    // Nothing happened in between: the dialog closed as it was shown.
    EXPECT_EQ(shown, closed);
    // The sample shows no message box; the log records every box, so it stays empty.
    std::ifstream in(log);
    std::string logged((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(logged, "");
}

TEST_F(LayerSampleProcess, ScriptedClickRunsInsideTheLoopAndExitAfterClosesTheProgram)
{
    // The script cannot end the dialog after a delay; exit-after closes the program's windows instead.
    const fs::path script = WriteScript("dialog 9000 = click 9010\n"
                                        "exit-after 700\n");
    std::string shown, closed;
    ASSERT_NO_FATAL_FAILURE(RunToCleanExit(script, &shown, &closed));
    // The click reached the dialog's handler: its click counter changed what the dialog shows.
    EXPECT_NE(shown, closed);
}

TEST_F(LayerSampleProcess, WithoutAnAnswerStrictModeEndsTheProgramInsteadOfWaiting)
{
    // The child aborts; it has nothing worth a core file (the limit is inherited through the spawn).
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &core);
    const fs::path script = WriteScript("# answers nothing the sample shows\nfiledialog cancel\n");
    Outcome out = Run(Settings(script), std::chrono::seconds(20));
    ASSERT_TRUE(out.exited) << "an unanswered dialog left layer-sample waiting";
    EXPECT_TRUE(out.signal != 0 || out.status != 0);
    EXPECT_TRUE(IsPng(Shot("shown")));
}

}  // namespace
