// Windows opened and closed on a real X display give back what they held: every window the user opens
// from the console's main window (the dialogs, the menu, the question box), opened and closed round after
// round, leaves the X server with no more top-level windows than before and the console's resident memory
// where it was. Before, each window closed left its X window (unmapped) and its toolkit widget behind, and
// the console grew with every dialog opened. The walk meets every dialog template of the program, or says
// why it cannot open one here.
//
// ZEPHAL_FREED_TEST_ROUNDS sets the number of rounds measured after the first two (3 by default, of 11
// openings each; 19 give 209 openings).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/test/test_hooks.h"
#include "tests/dialogs/support/template_tables.h"
#include "tests/e2e/support/dialog_stages.h"
#include "tests/e2e/support/real_display_fixture.h"

namespace {

using namespace zephal::test::realdisplay;

// Templates the walk cannot open from the main window here, and why.
const std::map<UINT, const char*>& NotOpenedHere()
{
    static const std::map<UINT, const char*> reasons = {
        {297, "the filter setup's button is hidden for the simulated model"},
        {558, "the input volume of another model"},
        {559, "the input volume of another model"},
        {556, "the model picker, shown by the console itself at start"},
        {157, "the progress of the first reading, shown by the console itself at start"},
    };
    return reasons;
}

// The stages of the dialog tests, and the sound-mode save the mode-file menu leads to.
std::vector<Stage> Walk()
{
    std::vector<Stage> stages = Stages();
    stages.push_back({"mode-file-menu", 1410, nullptr, {{"sound-mode-save", 1269, "Escape", {}}}});
    return stages;
}

class RealDisplayFreed : public RealDisplay {
protected:
    // The X server's top-level windows: the root window's children, mapped or not (the window manager's
    // frames and every window a program made and has not destroyed).
    int TopLevelXWindows() const
    {
        const zephal::test::CommandResult r = m_x.Client({"xwininfo", "-root", "-children"});
        EXPECT_EQ(r.status, 0) << "xwininfo";
        int count = 0;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find_first_not_of(' ');
            count += at != std::string::npos && at > 0 && line.compare(at, 2, "0x") == 0 ? 1 : 0;
        }
        return count;
    }

    // Opens `stage` from the window at `at` (tree `tree`), then the windows inside it, then closes it.
    void OpenAndClose(const Stage& stage, const XGeometry& at, const Tree& tree, int* openings)
    {
        Tree inner;
        const long window = OpenDialogFrom(at, tree, stage.button, &inner, stage.clicks);
        if (window == 0) {
            ADD_FAILURE() << stage.name << " did not open";
            return;
        }
        ++*openings;
        const XGeometry inside = m_x.Geometry(window);
        for (const Stage& next : stage.inside)
            OpenAndClose(next, inside, inner, openings);
        if (stage.closeKey == nullptr)
            return;
        EXPECT_EQ(m_x.Client({"xdotool", "key", stage.closeKey}).status, 0);
        EXPECT_TRUE(WaitUntilClosed(window))
            << stage.name << " stayed open after " << stage.closeKey;
    }

    int Round(const XGeometry& main)
    {
        int openings = 0;
        for (const Stage& stage : Walk())
            OpenAndClose(stage, main, m_tree, &openings);
        // Every window closed: the main window alone again.
        EXPECT_TRUE(WaitUntil([&] { return OnlyMainWindowOpen(); }, 10s));
        return openings;
    }

    // How many times each template showed, from the window trees the console wrote.
    std::map<UINT, int> TemplatesShown() const
    {
        std::map<UINT, int> shown;
        for (const fs::path& file : ShownTrees()) {
            unsigned id = 0;
            if (std::sscanf(file.filename().string().c_str(), "%*d-dialog%u-shown", &id) == 1)
                ++shown[id];
        }
        return shown;
    }
};

TEST_F(RealDisplayFreed, EveryWindowOpenedAndClosedGivesBackItsXWindowAndMemory)
{
    const char* roundsSetting = std::getenv("ZEPHAL_FREED_TEST_ROUNDS");
    const int rounds = std::max(1, roundsSetting != nullptr ? std::atoi(roundsSetting) : 3);
    // A console that never ends by itself still ends, after the rounds have had their time.
    m_settings["ZEPHAL_EXIT_AFTER_MS"] = std::to_string(90000 + 30000 * rounds);
    StartDisplay();
    // The question box shows on the screen, unanswered by the script.
    StartConsole("");
    WaitForMainWindow();
    ASSERT_FALSE(HasFatalFailure());
    const long pid = m_x.Pid(m_main);
    ASSERT_GT(pid, 0) << "the main window names no process";
    const XGeometry main = m_x.Geometry(m_main);
    const long memoryAtStart = zephal::test::ResidentKilobytes(pid);
    const int windowsAtStart = TopLevelXWindows();

    // Two rounds first, for what the toolkit and the allocator make once and keep (fonts, caches, the
    // first native windows, the heap's own growth).
    constexpr int kFirstRounds = 2;
    for (int i = 0; i < kFirstRounds; ++i)
        Round(main);
    ASSERT_FALSE(HasFailure());
    const long memoryBefore = zephal::test::ResidentKilobytes(pid);
    const int windowsBefore = TopLevelXWindows();
    int openings = 0;
    for (int i = 0; i < rounds && !HasFailure(); ++i) {
        openings += Round(main);
        std::printf("round %d: %ld KiB, %d X windows\n", i + 1, zephal::test::ResidentKilobytes(pid),
                    TopLevelXWindows());
    }
    const long memoryAfter = zephal::test::ResidentKilobytes(pid);
    const int windowsAfter = TopLevelXWindows();

    std::printf("console resident memory: %ld KiB at start, %ld KiB after the first rounds, %ld KiB after %d "
                "openings more\n",
                memoryAtStart, memoryBefore, memoryAfter, openings);
    std::printf("top-level X windows: %d at start, %d after the first rounds, %d after %d openings more\n",
                windowsAtStart, windowsBefore, windowsAfter, openings);
    ASSERT_GT(openings, 0);
    EXPECT_LE(windowsAfter, windowsBefore) << "X windows kept over " << openings << " openings";
    // A window kept holds its toolkit widget and the backing store of its size, a few hundred KiB for the
    // smallest dialog; what the allocator keeps by itself is far less than that per opening.
    constexpr long kKeptPerOpeningAllowedKb = 64;
    EXPECT_LT(memoryAfter - memoryBefore, kKeptPerOpeningAllowedKb * openings)
        << "resident memory grew from " << memoryBefore << " to " << memoryAfter << " KiB over " << openings
        << " openings";

    // Every dialog template of the program opened each round, or named with the reason it is not.
    const std::map<UINT, int> shown = TemplatesShown();
    for (const tabletest::TemplateEdits& t : tabletest::DialogTemplateEdits()) {
        if (NotOpenedHere().count(t.id) != 0)
            continue;
        const auto found = shown.find(t.id);
        EXPECT_GE(found == shown.end() ? 0 : found->second, rounds + kFirstRounds)
            << t.file << ": template " << t.id << " is not opened every round, and no reason says why";
    }

    ASSERT_TRUE(ClickCloseButton(main)) << "no close button, or the click did not go out";
    EXPECT_TRUE(m_console.Wait(10s).exited) << "the close button did not end the console";
}

}  // namespace
