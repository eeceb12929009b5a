// The real file dialog's modal loop: the thread's other windows keep their timers, posted messages
// and paint while it is open, and their owner takes no input.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "res/resources.h"
#include "support/window_fixture.h"
#include "win/cstring.h"
#include "win/file_dialog.h"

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
    CancelOpenFileDialogAfter(30000);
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

// The owner destroyed while the dialog is up (by a timer of its own, as the program ends a window)
// takes the dialog with it, as it takes its boxes and dialogs: the dialog ends as cancelled at once.
// Before, it stayed up over nothing and answered a caller whose window had gone.
TEST_F(WinFileDialog, EndsAsCancelledWhenItsOwnerIsDestroyed)
{
    HWND owner = Keep(Top(10, 10, 200, 120));
    zephal::win::PumpPending();
    bool destroyed = false;
    std::chrono::steady_clock::time_point destroyedAt;
    Rec().handlers[WM_TIMER] = [&](HWND h, WPARAM id, LPARAM, LRESULT* r) {
        if (h != owner || id != kKeepAlive)
            return false;
        if (!destroyed && DescribeOpenFileDialog(nullptr)) {
            destroyed = true;
            destroyedAt = std::chrono::steady_clock::now();
            DestroyWindow(owner);
        }
        *r = 0;
        return true;
    };
    ASSERT_NE(SetTimer(owner, kKeepAlive, 10, nullptr), 0u);
    // The test's own way out should the dialog stay: it fails then rather than hangs.
    CancelOpenFileDialogAfter(20000);
    std::u16string chosen = u"untouched";
    const bool picked = zephal::win::RunFileDialog(true, owner, u"Open preset", u"Presets|*.preset||",
                                                   u"preset", u"", OFN_FILEMUSTEXIST, &chosen);
    EXPECT_TRUE(destroyed) << "the dialog was never seen open";
    EXPECT_FALSE(picked);
    EXPECT_EQ(chosen, u"untouched");
    ASSERT_TRUE(destroyed);
    EXPECT_LT(std::chrono::steady_clock::now() - destroyedAt, std::chrono::seconds(10))
        << "the dialog stayed up after its owner went, until the test closed it";
}

// The real dialog at `dpi` in the interface language `lang`, as it shows once it is up; it is cancelled.
FileDialogView ShowAndDescribe(HWND owner, bool open, const std::u16string& title, int dpi, LANGID lang,
                               const std::u16string& filter = u"Text(*.txt)|*.txt|All(*.*)|*.*||")
{
    SetDpiOverride(dpi);
    SetThreadUILanguage(lang);
    FileDialogView view;
    bool described = false;
    Rec().handlers[WM_TIMER] = [&](HWND h, WPARAM id, LPARAM, LRESULT* r) {
        if (h != owner || id != kKeepAlive) return false;
        if (!described && DescribeOpenFileDialog(&view)) {
            described = true;
            CancelOpenFileDialog();
        }
        *r = 0;
        return true;
    };
    EXPECT_NE(SetTimer(owner, kKeepAlive, 20, nullptr), 0u);
    CancelOpenFileDialogAfter(30000);
    std::u16string chosen;
    zephal::win::RunFileDialog(open, owner, title, filter, u"txt", u"", 0, &chosen);
    KillTimer(owner, kKeepAlive);
    SetDpiOverride(0);
    SetThreadUILanguage(1033);
    EXPECT_TRUE(described) << "dpi " << dpi << ": the dialog was never seen open";
    return view;
}

std::string Utf8(const std::u16string& s)
{
    return CString(s).ToUtf8();
}

bool HasIdeograph(const std::u16string& s)
{
    return std::any_of(s.begin(), s.end(), [](char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; });
}

// At twice the DPI the dialog is about twice its size and its font, and at both its detail list shows the
// name, size, type and date columns whole side by side. Before, it was 706x508 with a 12-pixel font at
// every DPI, and a size remembered from an earlier run could leave only the name column in view.
TEST_F(WinFileDialog, ScalesWithTheDpiAndShowsEveryColumnWhole)
{
    HWND owner = Keep(Top(10, 10, 200, 120));
    zephal::win::PumpPending();
    struct Case {
        int dpi;
        bool open;
    };
    std::vector<FileDialogView> views;
    for (const Case c : {Case{96, true}, Case{192, true}, Case{192, false}}) {
        const FileDialogView v = ShowAndDescribe(owner, c.open, u"Pick", c.dpi, 1033);
        const std::string where = "dpi " + std::to_string(c.dpi) + (c.open ? " open" : " save");
        EXPECT_TRUE(v.detailListShown) << where;
        ASSERT_EQ(v.columns.size(), 4u) << where;
        int right = 0;
        for (const FileDialogColumn& col : v.columns) {
            EXPECT_TRUE(col.shown) << where << ": column " << Utf8(col.name) << " is hidden";
            EXPECT_GE(col.left, right) << where << ": column " << Utf8(col.name) << " overlaps the one before";
            EXPECT_LE(col.left + col.width, v.listWidth)
                << where << ": column " << Utf8(col.name) << " at " << col.left << " + " << col.width
                << " runs past the list's " << v.listWidth;
            right = col.left + col.width;
        }
        views.push_back(v);
    }
    ASSERT_EQ(views.size(), 3u);
    for (int i : {1, 2}) {
        EXPECT_GE(views[i].width * 10, views[0].width * 18) << views[i].width << " against " << views[0].width;
        EXPECT_GE(views[i].height * 10, views[0].height * 18) << views[i].height << " against " << views[0].height;
        EXPECT_GE(views[i].fontPixels * 10, views[0].fontPixels * 18)
            << views[i].fontPixels << " against " << views[0].fontPixels;
    }
}

// In the Chinese interface the toolkit's own texts of the dialog (labels, buttons, column names) are
// Chinese, and the dialog keeps the caller's title. Before, they read "Look in:", "File name:", "Open".
TEST_F(WinFileDialog, SpeaksTheInterfacesLanguage)
{
    HWND owner = Keep(Top(10, 10, 200, 120));
    zephal::win::PumpPending();
    struct Case {
        LANGID lang;
        bool open;
        const char16_t* title;
    };
    for (const Case c : {Case{2052, true, u"加载 电脑上场景"}, Case{2052, false, u"保存"},
                         Case{1033, true, u"LoadSoundFromPC"}}) {
        const FileDialogView v = ShowAndDescribe(owner, c.open, c.title, 96, c.lang);
        const std::string where = std::string(c.lang == 2052 ? "Chinese" : "English") + (c.open ? " open" : " save");
        EXPECT_EQ(v.title, c.title) << where;
        std::vector<std::u16string> texts = v.texts;
        for (const FileDialogColumn& col : v.columns)
            texts.push_back(col.name);
        ASSERT_FALSE(texts.empty()) << where;
        for (const std::u16string& t : texts) {
            const bool digitsOnly = std::none_of(t.begin(), t.end(), [](char16_t ch) {
                return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || ch >= 0x2E80;
            });
            if (t.empty() || digitsOnly)
                continue;
            if (c.lang == 2052)
                EXPECT_TRUE(HasIdeograph(t)) << where << ": \"" << Utf8(t) << "\" is not Chinese";
            else
                EXPECT_FALSE(HasIdeograph(t)) << where << ": \"" << Utf8(t) << "\"";
        }
    }
}

// The file-type list shows each description once with its patterns: a description that already names
// them ("(*.img)", as the firmware import's does) is not followed by them a second time.
TEST_F(WinFileDialog, FileTypesNameTheirPatternsOnce)
{
    HWND owner = Keep(Top(10, 10, 200, 120));
    zephal::win::PumpPending();
    struct Case {
        const char16_t* filter;
        std::vector<std::u16string> shown;
    };
    const Case cases[] = {
        {u"(*.img)|*.img||", {u"(*.img)"}},
        {u"Text(*.txt)|*.txt|All(*.*)|*.*||", {u"Text(*.txt)", u"All(*.*)"}},
        {u"Presets|*.preset;*.bak||", {u"Presets (*.preset *.bak)"}},
    };
    for (const Case& c : cases) {
        const FileDialogView v = ShowAndDescribe(owner, true, u"Pick", 96, 1033, c.filter);
        EXPECT_EQ(v.filters, c.shown) << Utf8(c.filter);
    }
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
