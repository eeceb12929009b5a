// The mode-file menu driven by the mouse and the keyboard: each of its four buttons ends the menu and
// only then tells the main window which command was chosen, once; Escape, the close button and Enter
// tell it nothing. The main window here is a recording window standing in as the application's.
#include "dialogs/file_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/messages.h"
#include "test/test_hooks.h"
#include "tests/dialogs/support/dialog_fixture.h"

namespace {

using dialogtest::ControlText;
using dialogtest::RunModal;
using dialogtest::UiScope;
namespace hooks = zephal::test;

struct Received {
    WPARAM kind;
    LPARAM lParam;
    bool menuVisible;
    bool menuEnded;
};

std::vector<Received> g_received;
HWND g_menu = nullptr;

LRESULT CALLBACK MainProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MODE_FILE_COMMAND) {
        g_received.push_back({wParam, lParam, g_menu != nullptr && ::IsWindowVisible(g_menu) != FALSE,
                              g_menu != nullptr && zephal::win::IsDialogEnded(g_menu)});
        return 0;
    }
    return ::DefWindowProcW(h, msg, wParam, lParam);
}

// A top-level window that records WM_MODE_FILE_COMMAND, installed as the application's main window for
// the test's scope.
class RecordingMainWindow : public dialogtest::StandInMainWindow {
public:
    RecordingMainWindow() : StandInMainWindow(u"FileMenuMain", &MainProc) { g_received.clear(); }
    ~RecordingMainWindow() { g_menu = nullptr; }
    RecordingMainWindow(const RecordingMainWindow&) = delete;
    RecordingMainWindow& operator=(const RecordingMainWindow&) = delete;
};

void ClickControl(HWND dlg, int id)
{
    HWND control = ::GetDlgItem(dlg, id);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(::IsWindowVisible(control));
    RECT r{};
    ::GetClientRect(control, &r);
    hooks::SimulateClick(control, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
}

class FileMenu : public ::testing::Test {
protected:
    void TearDown() override { hooks::ResetScripts(); }
};

TEST_F(FileMenu, EachButtonEndsTheMenuThenSendsItsCommandOnce)
{
    struct Case {
        int button;
        WPARAM kind;
    };
    // Load from the device 0, store to the device 1, load from the PC 2, save to the PC 3.
    const Case cases[] = {{1271, 0}, {1269, 1}, {1272, 2}, {1270, 3}};
    for (const LANGID language : {LANGID{1033}, LANGID{2052}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("button " + std::to_string(c.button) + " lang " + std::to_string(language));
            UiScope ui(language, 96);
            RecordingMainWindow main;
            CDialogFile menu;
            bool ran = false;
            const INT_PTR result = RunModal(
                menu,
                [&](HWND h) {
                    g_menu = h;
                    EXPECT_EQ(::GetWindow(h, GW_OWNER), main.hwnd());
                    ClickControl(h, c.button);
                    dialogtest::Settle();
                },
                &ran);
            ASSERT_TRUE(ran);
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(g_received.size(), 1u);
            EXPECT_EQ(g_received[0].kind, c.kind);
            EXPECT_EQ(g_received[0].lParam, 0);
            EXPECT_FALSE(g_received[0].menuVisible) << "the menu still showed when its command arrived";
            EXPECT_TRUE(g_received[0].menuEnded);
        }
    }
}

TEST_F(FileMenu, EscapeTheCloseButtonAndEnterSendNothing)
{
    enum class Way { Escape, CloseButton, Enter };
    for (const Way way : {Way::Escape, Way::CloseButton, Way::Enter}) {
        SCOPED_TRACE(static_cast<int>(way));
        UiScope ui(1033, 96);
        RecordingMainWindow main;
        CDialogFile menu;
        bool openAfterEnter = false;
        const INT_PTR result = RunModal(menu, [&](HWND h) {
            g_menu = h;
            switch (way) {
                case Way::Escape:
                    hooks::SimulateKey(VK_ESCAPE);
                    break;
                case Way::CloseButton:
                    ClickControl(h, IDCANCEL);
                    break;
                case Way::Enter:
                    hooks::SimulateKey(VK_RETURN);
                    dialogtest::Settle();
                    openAfterEnter = !zephal::win::IsDialogEnded(h);
                    break;
            }
            dialogtest::Settle();
        });
        if (way == Way::Enter) {
            EXPECT_TRUE(openAfterEnter) << "Enter ended the menu";
            EXPECT_EQ(result, dialogtest::kClosedByFixture);
        } else {
            EXPECT_EQ(result, IDCANCEL);
        }
        EXPECT_TRUE(g_received.empty());
    }
}

TEST_F(FileMenu, TitleInTheUiLanguageAndTheCloseButtonSizedForTheDpi)
{
    struct Case {
        LANGID language;
        int dpi;
        const char* title;
        int closeWidth;
        int closeHeight;
    };
    const Case cases[] = {{1033, 96, "File", 42, 22}, {2052, 144, "场  景", 63, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        UiScope ui(c.language, c.dpi);
        RecordingMainWindow main;
        CDialogFile menu;
        RunModal(menu, [&](HWND h) {
            EXPECT_EQ(ControlText(h, CDialogFile::kTitle), c.title);
            const RECT close = dialogtest::ControlRect(h, IDCANCEL);
            EXPECT_EQ(close.right - close.left, c.closeWidth);
            EXPECT_EQ(close.bottom - close.top, c.closeHeight);
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDOK)));
            dialogtest::SaveScreenshot(h, std::string("file_menu_") + std::to_string(c.language));
        });
    }
}

}  // namespace
