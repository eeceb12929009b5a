// The progress window: it shows the transfer counter, ends itself once the counter reaches 1000 (and
// only then: no key, close box or Cancel ends it), and its loop keeps the main window's timers running,
// which is what moves a transfer on while it is shown.
#include "dialogs/load_percent.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "test/test_hooks.h"
#include "tests/dialogs/support/dialog_fixture.h"
#include "tests/harness/main_window.h"

namespace {

using dialogtest::RunModal;
using zephal::test::PumpFor;
using zephal::test::SimulateKey;

class LoadPercent : public testing::Test {
protected:
    void SetUp() override
    {
        g_TransferProgress = 0;
        zephal::test::UseVirtualClock(true);
    }
    void TearDown() override
    {
        zephal::test::UseVirtualClock(false);
        zephal::test::ResetScripts();
        g_TransferProgress = 0;
    }
};

TEST_F(LoadPercent, BarFollowsTheCounterOverItsWholeRange)
{
    CLoadPercent dlg;
    const INT_PTR result = RunModal(dlg, [&](HWND) {
        int lower = 0;
        int upper = 0;
        dlg.m_progress.GetRange(lower, upper);
        EXPECT_EQ(lower, 1);
        EXPECT_EQ(upper, 1000);
        for (uint64_t value : {1u, 250u, 999u, 40u}) {
            g_TransferProgress = value;
            PumpFor(CLoadPercent::kPollMs);
            EXPECT_EQ(dlg.m_progress.GetPos(), static_cast<int>(value));
            EXPECT_FALSE(zephal::win::IsDialogEnded(dlg.GetSafeHwnd())) << "closed at " << value;
        }
    });
    EXPECT_EQ(result, dialogtest::kClosedByFixture);
}

TEST_F(LoadPercent, EndsWithOkOnceTheCounterReachesAThousand)
{
    // Above 1000 as a 64-bit number, including a value whose low 32 bits alone are small.
    for (uint64_t final : {uint64_t{1000}, uint64_t{1001}, uint64_t{0xFFFFFFFF}, (uint64_t{1} << 32) + 5}) {
        SCOPED_TRACE(testing::Message() << "counter " << final);
        CLoadPercent dlg;
        bool endedEarly = true;
        const INT_PTR result = RunModal(dlg, [&](HWND h) {
            g_TransferProgress = 500;
            PumpFor(CLoadPercent::kPollMs);
            endedEarly = zephal::win::IsDialogEnded(h);
            g_TransferProgress = final;
            PumpFor(CLoadPercent::kPollMs);
        });
        EXPECT_FALSE(endedEarly);
        EXPECT_EQ(result, IDOK);
    }
}

TEST_F(LoadPercent, CounterAlreadyCompleteClosesAtTheFirstTickNotBefore)
{
    g_TransferProgress = 1000;
    CLoadPercent dlg;
    bool openAtStart = false;
    bool ran = false;
    const INT_PTR result = RunModal(
        dlg,
        [&](HWND h) {
            openAtStart = !zephal::win::IsDialogEnded(h);
            PumpFor(CLoadPercent::kPollMs);
        },
        &ran);
    EXPECT_TRUE(ran) << "ended before its loop started";
    EXPECT_TRUE(openAtStart);
    EXPECT_EQ(result, IDOK);
}

TEST_F(LoadPercent, NothingTheUserDoesClosesIt)
{
    CLoadPercent dlg;
    const INT_PTR result = RunModal(dlg, [&](HWND h) {
        HWND cancel = ::GetDlgItem(h, IDCANCEL);
        ASSERT_NE(cancel, nullptr);
        EXPECT_FALSE(::IsWindowEnabled(cancel));
        g_TransferProgress = 300;
        SimulateKey(VK_RETURN);
        SimulateKey(VK_ESCAPE);
        ::SendMessageW(h, WM_CLOSE, 0, 0);
        zephal::test::SimulateClick(cancel, 5, 5);
        PumpFor(3 * CLoadPercent::kPollMs);
        EXPECT_FALSE(zephal::win::IsDialogEnded(h));
        EXPECT_EQ(dlg.m_progress.GetPos(), 300);
        // Still following the counter, and still able to end on it.
        g_TransferProgress = 1000;
        PumpFor(CLoadPercent::kPollMs);
    });
    EXPECT_EQ(result, IDOK);
}

// The read the window waits for is driven by the main window's timers: a main-window timer that moves
// the counter on must keep firing while the progress window's loop runs, or the window never closes.
TEST(LoadPercentOverMainWindow, MainWindowTimersDriveTheTransferToTheEnd)
{
    zephal::test::ResetModelToStartValues();
    static int ticks;
    ticks = 0;
    g_TransferProgress = 0;
    constexpr UINT_PTR kTransferTimer = 0x5A17;
    constexpr UINT_PTR kGiveUpTimer = 0x5A18;
    constexpr INT_PTR kGaveUp = 0x6AE;
    INT_PTR result = 0;
    int ticksWhileShown = 0;
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& main) {
        ::SetTimer(main.GetSafeHwnd(), kTransferTimer, 20, [](HWND, UINT, UINT_PTR, DWORD) {
            ++ticks;
            g_TransferProgress = g_TransferProgress.load() + 250;
        });
        zephal::test::SetModalResponder([&](HWND h, UINT templateId) {
            if (templateId != CLoadPercent::IDD)
                return false;
            ticks = 0;
            g_TransferProgress = 0;
            // Ends the window with a failure answer should the counter never get there: the test fails
            // instead of hanging. Far beyond the window's own few ticks, also on a busy machine.
            ::SetTimer(h, kGiveUpTimer, 30000,
                       [](HWND dlg, UINT, UINT_PTR, DWORD) { ::EndDialog(dlg, kGaveUp); });
            return true;  // the window's own loop does the rest
        });
        CLoadPercent dlg;
        result = dlg.DoModal();
        ticksWhileShown = ticks;
        ::KillTimer(main.GetSafeHwnd(), kTransferTimer);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_GE(ticksWhileShown, 4);
    g_TransferProgress = 0;
}

TEST(LoadPercentLook, Screenshots)
{
    for (LANGID language : {LANGID{1033}, LANGID{2052}}) {
        dialogtest::UiScope ui(language, 96);
        g_TransferProgress = 420;
        CLoadPercent dlg;
        RunModal(dlg, [&](HWND h) {
            zephal::test::PumpFor(2 * CLoadPercent::kPollMs);
            EXPECT_TRUE(dialogtest::SaveScreenshot(
                h, language == 1033 ? "load_percent_en_96" : "load_percent_zh_96"));
        });
    }
    g_TransferProgress = 0;
}

}  // namespace
