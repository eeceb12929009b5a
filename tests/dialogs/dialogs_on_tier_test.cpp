// Every window the console opens in front of its main window takes the tier the main window took, not
// the screen's DPI, and lies wholly on the screen's work area: on screens of 1366x768, 1920x1080 and
// 3840x2160 at the tiers' own DPIs and between them, each dialog and message box opened from the (real)
// main window is exactly its size at the main window's tier (measured once per tier at the tier's own DPI
// on a screen that holds every tier) and stands inside the work area.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/layout_geometry.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/about_dialog.h"
#include "dialogs/ch_input_vol.h"
#include "dialogs/delay_calculator.h"
#include "dialogs/dialog_logo.h"
#include "dialogs/file_menu.h"
#include "dialogs/filter_setup.h"
#include "dialogs/import_mode_dsp.h"
#include "dialogs/input_audio_source.h"
#include "dialogs/load_percent.h"
#include "dialogs/save_channel_name.h"
#include "dialogs/save_mode_to_dsp.h"
#include "dialogs/setup_dialog.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "test/test_hooks.h"
#include "tests/dialogs/support/dialog_fixture.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

struct Screen {
    int cx;
    int cy;
};
constexpr Screen kScreens[] = {{1366, 768}, {1920, 1080}, {3840, 2160}};
// The tiers' own DPIs and DPIs between them.
constexpr int kDpis[] = {96, 109, 120, 144, 157, 168, 192, 216};
// A screen that holds the main window of every tier.
constexpr Screen kLargeScreen = {7680, 4320};

struct DialogCase {
    const char* name;
    // Sets the model up as the caller would and builds the dialog (not yet shown).
    std::function<std::unique_ptr<CDialog>()> make;
};

char kModeNames[kModeNameRecords][20] = {"Live",      "Rock", "Jazz",  "Pop",
                                         "Night run", "Club", "Vocal", "Drive"};
const char kChannelName[20] = "Front door tweeter";

std::unique_ptr<CDialog> InputVolume(int model, int source)
{
    g_ModelCode = model;
    g_AudioSource = source;
    g_Aux34Hidden = 0;
    return std::make_unique<CDialogChInputVol>(input_volume::TemplateForModel(model), nullptr);
}

const std::vector<DialogCase>& Dialogs()
{
    static const std::vector<DialogCase> cases = {
        {"InputVolume8Channels", [] { return InputVolume(1, 1); }},
        {"InputVolume12Channels", [] { return InputVolume(9, 9); }},
        {"ModelPicker",
         [] {
             g_DeviceInfoReceived = 0;
             g_ModelCode = 4;
             return std::make_unique<CDialogLogo>();
         }},
        {"Settings", [] { return std::make_unique<CDialogSetup>(45); }},
        {"SoundModeLoad", [] { return std::make_unique<CImportModeDsp>(7, kModeNames); }},
        {"SoundModeSave", [] { return std::make_unique<CSaveModeToDsp>(7, kModeNames); }},
        {"ModeFileMenu", [] { return std::make_unique<CDialogFile>(); }},
        {"FilterSetup",
         [] {
             g_CurChannel = 0;
             return std::make_unique<CDialogFilterSetup>();
         }},
        {"DelayCalculator",
         [] {
             g_ModelCode = 9;
             return std::make_unique<CDialogDelayCale>();
         }},
        {"AudioSource", [] { return std::make_unique<CInputAudioSource>(1, false); }},
        {"Progress",
         [] {
             g_TransferProgress = 0;
             return std::make_unique<CLoadPercent>();
         }},
        {"ChannelRename", [] { return std::make_unique<CSaveChannelName>(4, kChannelName); }},
        {"About", [] { return std::make_unique<CAboutDlg>(); }},
    };
    return cases;
}

constexpr const char* kMessageBox = "MessageBox";

std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
           "x" + std::to_string(r.bottom - r.top);
}

// The layer's message box in front of `owner`, asked from a worker as the link's boxes are: its window
// rectangle. Answered by its No button.
RECT MessageBoxRect(HWND owner)
{
    ::setenv("ZEPHAL_TEST_STRICT_MODAL", "0", 1);  // the box is answered by a command, not a script
    std::atomic<int> answer{-1};
    std::thread worker([&] {
        answer = ::MessageBoxExW(owner, u"The processor did not answer.\nCheck its cable and try again.",
                                 u"Console", MB_YESNO, 0);
    });
    HWND box = nullptr;
    const bool shown = zephal::test::PumpUntil([&] {
        box = ::GetActiveWindow();
        return box != nullptr && box != owner && ::IsWindowVisible(box);
    });
    RECT rect{};
    if (shown)
        ::GetWindowRect(box, &rect);
    else
        ADD_FAILURE() << "no message box showed";
    if (shown)
        ::SendMessageW(box, WM_COMMAND, IDNO, 0);
    zephal::test::PumpUntil([&] { return answer.load() != -1; });
    worker.join();
    ::setenv("ZEPHAL_TEST_STRICT_MODAL", "1", 1);
    return rect;
}

// What opened in front of the main window on one screen at one DPI.
struct Opened {
    int mainTier = 0;  // 0: the main window's size is no tier's
    RECT workArea{};
    std::map<std::string, RECT> windows;  // by case name, window rectangles on the screen
};

int TierOfClientSize(int cx, int cy)
{
    for (int tier = 1; tier <= 5; ++tier) {
        const Size2 size = WindowClientSizeAt(TierDpi(tier));
        if (size.cx == cx && size.cy == cy)
            return tier;
    }
    return 0;
}

// The main window on a screen of `screen` at `dpi`, every dialog opened from it in turn, and a box.
Opened OpenAll(Screen screen, int dpi)
{
    const std::string area = std::to_string(screen.cx) + "x" + std::to_string(screen.cy);
    ::setenv("ZEPHAL_WORK_AREA", area.c_str(), 1);
    dialogtest::UiScope ui(1033, dpi);
    Opened opened;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &opened.workArea, 0);
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& main) {
        CWnd* previous = AfxGetApp()->m_pMainWnd;
        AfxGetApp()->m_pMainWnd = &main;
        CRect client;
        main.GetClientRect(&client);
        opened.mainTier = TierOfClientSize(client.Width(), client.Height());
        for (const DialogCase& c : Dialogs()) {
            zephal::test::ResetModelToStartValues();
            std::unique_ptr<CDialog> dialog = c.make();
            bool ran = false;
            dialogtest::RunModal(
                *dialog,
                [&](HWND h) {
                    RECT rect{};
                    ::GetWindowRect(h, &rect);
                    opened.windows[c.name] = rect;
                },
                &ran);
            EXPECT_TRUE(ran) << c.name << " did not open on " << area << " at " << dpi << " DPI";
        }
        opened.windows[kMessageBox] = MessageBoxRect(main.GetSafeHwnd());
        AfxGetApp()->m_pMainWnd = previous;
    });
    ::unsetenv("ZEPHAL_WORK_AREA");
    return opened;
}

class DialogsOnTier : public testing::Test {
protected:
    void SetUp() override { zephal::test::ResetModelToStartValues(); }
    void TearDown() override
    {
        zephal::test::ResetScripts();
        zephal::test::ResetModelToStartValues();
    }
};

TEST_F(DialogsOnTier, EveryDialogTakesTheMainWindowsTierAndLiesOnTheWorkArea)
{
    // Each window at each tier's own DPI, where the main window takes that tier.
    std::map<int, Opened> atOwnDpi;
    for (int tier = 1; tier <= 5; ++tier) {
        atOwnDpi[tier] = OpenAll(kLargeScreen, TierDpi(tier));
        ASSERT_EQ(atOwnDpi[tier].mainTier, tier) << "the main window at " << TierDpi(tier) << " DPI";
    }
    for (const Screen& screen : kScreens) {
        for (int dpi : kDpis) {
            const std::string where = std::to_string(screen.cx) + "x" + std::to_string(screen.cy) + " at " +
                                      std::to_string(dpi) + " DPI";
            const Opened opened = OpenAll(screen, dpi);
            // The highest tier up to the screen DPI's whose main window fits the screen.
            const int tier = ScreenFitTier(dpi, Size2{screen.cx, screen.cy});
            ASSERT_EQ(opened.mainTier, tier) << "the main window on " << where;
            for (const auto& [name, rect] : opened.windows) {
                const RECT own = atOwnDpi[tier].windows[name];
                const int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
                const int ownCx = own.right - own.left, ownCy = own.bottom - own.top;
                EXPECT_TRUE(cx == ownCx && cy == ownCy)
                    << name << " on " << where << " is " << cx << "x" << cy << ", at tier " << tier << " "
                    << ownCx << "x" << ownCy;
                const RECT& work = opened.workArea;
                EXPECT_TRUE(rect.left >= work.left && rect.top >= work.top && rect.right <= work.right &&
                            rect.bottom <= work.bottom)
                    << name << " on " << where << " stands at " << RectText(rect) << ", off the work area "
                    << RectText(work);
            }
        }
    }
}

// A message box the UI thread shows in front of the hidden stand-in main window, as the box of a second
// instance is shown before the main window: where it stood and what it showed.
struct BoxSeen {
    RECT rect{};
    std::vector<COLORREF> pixels;
};
BoxSeen g_boxSeen;
constexpr UINT kLookAtBox = WM_APP + 38;

LRESULT CALLBACK HiddenMainProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kLookAtBox)
        return ::DefWindowProcW(h, message, wParam, lParam);
    HWND box = ::GetActiveWindow();
    if (box == nullptr || box == h || !::IsWindowVisible(box)) {
        ::PostMessageW(h, kLookAtBox, 0, 0);  // not shown yet: look again
        return 0;
    }
    zephal::test::Settle();
    ::GetWindowRect(box, &g_boxSeen.rect);
    RECT client{};
    ::GetClientRect(box, &client);
    g_boxSeen.pixels = zephal::test::Pixels(box, client);
    ::SendMessageW(box, WM_COMMAND, IDOK, 0);
    return 0;
}

// A second instance of the console says "The software is running!" before its main window has shown: in
// the interface's language, buttons included ("确定" as every other box of the console has, not "OK"),
// and centred on the screen's work area, not on the hidden main window still standing at the screen's
// corner at its template size. Before, the box read "OK" in Chinese and stood centred on 0,0 1272x676.
TEST_F(DialogsOnTier, TheSecondInstancesBoxSpeaksTheInterfacesLanguageAndStandsOnTheScreensMiddle)
{
    ::setenv("ZEPHAL_WORK_AREA", "1920x1080", 1);
    ::setenv("ZEPHAL_TEST_STRICT_MODAL", "0", 1);  // the boxes are looked at and answered by the test
    dialogtest::UiScope ui(2052, 96);
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = HiddenMainProc;
        wc.lpszClassName = u"TierTestHiddenMain";
        registered = ::RegisterClassW(&wc) != 0;
    }
    // The main window as it is before it shows: hidden, at the corner, at its template's size.
    HWND main = ::CreateWindowExW(0, u"TierTestHiddenMain", u"main", WS_POPUP, 0, 0, 1272, 676, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    CWnd* previous = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = CWnd::FromHandle(main);
    const auto look = [&](const std::function<void()>& ask) {
        g_boxSeen = BoxSeen{};
        ::PostMessageW(main, kLookAtBox, 0, 0);
        ask();
        return g_boxSeen;
    };
    CString text;
    text.LoadString(IDS_ALREADY_RUNNING);
    const BoxSeen running = look([] { AfxMessageBox(IDS_ALREADY_RUNNING, MB_OK); });
    const BoxSeen chinese = look([&] { ::MessageBoxExW(main, text, AfxGetAppName(), MB_OK, 2052); });
    const BoxSeen english = look([&] { ::MessageBoxExW(main, text, AfxGetAppName(), MB_OK, 1033); });
    AfxGetApp()->m_pMainWnd = previous;
    ::DestroyWindow(main);
    ::setenv("ZEPHAL_TEST_STRICT_MODAL", "1", 1);
    ::unsetenv("ZEPHAL_WORK_AREA");

    ASSERT_FALSE(running.pixels.empty()) << "the box did not show";
    ASSERT_NE(chinese.pixels, english.pixels)
        << "the two languages' boxes look alike: the check sees no label";
    EXPECT_TRUE(running.pixels == chinese.pixels)
        << "the box's button does not read as in the other boxes of the Chinese interface";
    const int cx = running.rect.right - running.rect.left, cy = running.rect.bottom - running.rect.top;
    EXPECT_EQ(running.rect.left, (1920 - cx) / 2) << "the box stands at " << RectText(running.rect);
    EXPECT_EQ(running.rect.top, (1080 - cy) / 2) << "the box stands at " << RectText(running.rect);
}

}  // namespace
