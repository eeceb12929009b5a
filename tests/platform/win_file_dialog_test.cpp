// The real file dialog's modal loop: the thread's other windows keep their timers, posted messages
// and paint while it is open, and their owner takes no input.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "win/file_dialog.h"
#include "support/window_fixture.h"

using namespace wintest;
using namespace zephal::test;

namespace {

constexpr UINT kFromUi = WM_APP + 7;
constexpr UINT kFromWorker = WM_APP + 8;
constexpr UINT_PTR kKeepAlive = 1;

class WinFileDialog : public ::testing::Test, public Fixture {
protected:
    WinFileDialog()
    {
        // The dialog runs on real time: Qt's loop does not know the layer's virtual clock.
        UseVirtualClock(false);
        AllowRealFileDialogs();
    }
};

TEST_F(WinFileDialog, OwnersTimersAndPostsRunWhileTheRealDialogIsOpenAndItsInputStaysBlocked)
{
    HWND owner = Keep(Top(10, 10, 200, 120));
    HWND other = Keep(Top(300, 10, 100, 80));
    zephal::win::PumpPending();
    Watch({WM_TIMER, kFromUi, kFromWorker, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_PAINT});

    int ticks = 0;
    bool uiPostSeen = false;
    bool workerPostSeen = false;
    bool ownerEnabledInside = true;
    bool cancelledOpenDialog = false;
    std::thread worker;
    Rec().handlers[WM_TIMER] = [&](HWND h, WPARAM id, LPARAM, LRESULT* r) {
        if (h != owner || id != kKeepAlive) return false;
        ++ticks;
        if (ticks == 1) {
            PostMessageW(owner, kFromUi, 0, 0);
            worker = std::thread([owner] { PostMessageW(owner, kFromWorker, 0, 0); });
            ownerEnabledInside = IsWindowEnabled(owner) != FALSE;
            // A click on the owner while the dialog is up must not reach it.
            SimulateClick(owner, 20, 20);
            // The other window's repaint is the loop's business too.
            InvalidateRect(other, nullptr, TRUE);
        }
        if (ticks >= 5 && uiPostSeen && workerPostSeen && !cancelledOpenDialog)
            cancelledOpenDialog = CancelOpenFileDialog();
        *r = 0;
        return true;
    };
    Rec().handlers[kFromUi] = [&](HWND, WPARAM, LPARAM, LRESULT*) { return uiPostSeen = true, false; };
    Rec().handlers[kFromWorker] = [&](HWND, WPARAM, LPARAM, LRESULT*) { return workerPostSeen = true, false; };

    ASSERT_NE(SetTimer(owner, kKeepAlive, 10, nullptr), 0u);
    // Should the layer's messages stop inside the dialog, this closes it from Qt's side and the
    // checks below fail instead of the test hanging.
    CancelOpenFileDialogAfter(4000);
    std::u16string chosen = u"untouched";
    const bool picked = zephal::win::RunFileDialog(true, owner, u"Open preset", u"Presets|*.preset||", u"preset",
                                                   u"", OFN_FILEMUSTEXIST, &chosen);
    KillTimer(owner, kKeepAlive);
    if (worker.joinable()) worker.join();

    EXPECT_FALSE(picked);
    EXPECT_EQ(chosen, u"untouched");
    EXPECT_TRUE(cancelledOpenDialog) << "ticks " << ticks << ", posts " << uiPostSeen << workerPostSeen;
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(uiPostSeen);
    EXPECT_TRUE(workerPostSeen);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(Rec().Of(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(Rec().Of(WM_LBUTTONUP).empty());
    bool otherPainted = false;
    for (const Event& e : Rec().Of(WM_PAINT)) otherPainted |= e.hwnd == other;
    EXPECT_TRUE(otherPainted);
}

TEST_F(WinFileDialog, StrictModeStillRefusesAnUnansweredDialogUnlessRealOnesAreAllowed)
{
    AllowRealFileDialogs(false);
    std::string failure;
    SetStrictFailureHandler([&](const std::string& what) { failure = what; });
    HWND owner = Keep(Top(10, 10, 200, 120));
    std::u16string chosen;
    EXPECT_FALSE(zephal::win::RunFileDialog(false, owner, u"Save preset", u"", u"", u"", 0, &chosen));
    EXPECT_FALSE(failure.empty());
    EXPECT_FALSE(CancelOpenFileDialog());
}

}  // namespace
