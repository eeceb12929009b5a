// The settings dialog driven through the window system's input: the mix-volume field's steps and
// commits and what they report, the language list and the language files it writes or deletes (drive
// roots in temporary folders), the factory-reset question, the three commands that close the dialog
// before they are reported, and the no-signal caption that follows the processor's report.
#include "dialogs/setup_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_state.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"
#include "test/test_hooks.h"
#include "tests/dialogs/support/dialog_fixture.h"
#include "tests/harness/temp_dir.h"
#include "tests/platform/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
namespace hooks = zephal::test;
using dialogtest::ControlText;
using dialogtest::RunModal;
using dialogtest::UiScope;

// The application's main window as the dialog sees it: it records the reports, and for each one whether
// the settings dialog had already ended when it came; a mix volume it stores in the model, as the main
// window does.
class RecordingMainWindow : public CWnd {
public:
    struct Report {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool dialogEnded;
    };

    RecordingMainWindow()
    {
        CreateEx(0, AfxRegisterWndClass(0), u"main", WS_POPUP, CRect(0, 0, 40, 40), nullptr, 0);
        m_saved = AfxGetApp()->m_pMainWnd;
        AfxGetApp()->m_pMainWnd = this;
    }
    ~RecordingMainWindow() override
    {
        AfxGetApp()->m_pMainWnd = m_saved;
        DestroyWindow();
    }

    HWND dialog = nullptr;
    std::vector<Report> reports;

    std::vector<Report> Of(UINT message) const
    {
        std::vector<Report> out;
        for (const Report& r : reports)
            if (r.message == message)
                out.push_back(r);
        return out;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MIX_VOLUME_CHANGED || message == WM_SETTINGS_COMMAND) {
            reports.push_back(
                {message, wParam, lParam, dialog != nullptr && zephal::win::IsDialogEnded(dialog)});
            if (message == WM_MIX_VOLUME_CHANGED)
                g_HighLevelMixVolume = static_cast<int>(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    CWnd* m_saved = nullptr;
};

HWND Item(HWND dlg, int id)
{
    return ::GetDlgItem(dlg, id);
}

void ClickCentre(HWND dlg, int id)
{
    const RECT r = dialogtest::ControlRect(dlg, id);
    hooks::SimulateClick(Item(dlg, id), (r.right - r.left) / 2, (r.bottom - r.top) / 2);
}

// Gives the mix field the focus with a click and replaces its text by typing `text`.
void RetypeMixField(HWND dlg, const std::u16string& text)
{
    ClickCentre(dlg, IDC_SETUP_MIX_VOLUME);
    ASSERT_EQ(::GetFocus(), Item(dlg, IDC_SETUP_MIX_VOLUME));
    hooks::SimulateKey('A', hooks::kCtrl);
    hooks::SimulateKey(VK_DELETE);
    for (char16_t ch : text)
        hooks::SimulateChar(ch);
}

std::vector<WPARAM> Values(const std::vector<RecordingMainWindow::Report>& reports)
{
    std::vector<WPARAM> values;
    for (const auto& r : reports)
        values.push_back(r.wParam);
    return values;
}

class SetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedChoice = g_LanguageChoice;
        m_savedMixVolume = g_HighLevelMixVolume;
        g_NoSignalMute = 0;
    }
    void TearDown() override
    {
        hooks::ResetScripts();
        hooks::UseVirtualClock(false);
        g_LanguageChoice = m_savedChoice;
        g_HighLevelMixVolume = m_savedMixVolume;
        g_NoSignalMute = 0;
    }
    int m_savedChoice = 0;
    int m_savedMixVolume = 0;
};

// ---- the mix-volume field ------------------------------------------------------------------------------

TEST_F(SetupDialogTest, CommittedTextIsReadByItsGrammarAndReportedOnlyWhenItChangesTheVolume)
{
    struct Case {
        int start;
        std::u16string typed;
        std::optional<int> reported;
        const char* shown;
    };
    const Case cases[] = {
        {12, u"-5", 5, "-5dB"},
        {12, u"-0", 0, "0dB"},
        {12, u"7", std::nullopt, "-12dB"},
        {12, u"-61", std::nullopt, "-12dB"},
        {12, u"-60", 60, "-60dB"},
        {12, u"OFF", 60, "-60dB"},
        {12, u"off", 60, "-60dB"},
        {12, u"oFf", 60, "-60dB"},
        {60, u"OFF", std::nullopt, "-60dB"},
        {12, u"-5d", 5, "-5dB"},
        {12, u"0dB", 0, "0dB"},
        {0, u"0", std::nullopt, "0dB"},
        {12, u"-12", std::nullopt, "-12dB"},
        {12, u"-1x", std::nullopt, "-12dB"},
        {12, u"", std::nullopt, "-12dB"},
        {12, u"5-", std::nullopt, "-12dB"},
        // The field's own form is read as well; what it shows already changes nothing.
        {12, u"-12dB", std::nullopt, "-12dB"},
        {12, u"-3dB", 3, "-3dB"},
        {12, u"-20dB", 20, "-20dB"},
        {12, u"-60dB", 60, "-60dB"},
        {60, u"0dB", 0, "0dB"},
        {12, u"-20db", 20, "-20dB"},
        {12, u"-20d", 20, "-20dB"},
        {12, u"-61dB", std::nullopt, "-12dB"},
        {12, u"-20dBx", std::nullopt, "-12dB"},
        {12, u"-20 dB", std::nullopt, "-12dB"},
        {12, u"-5dx", std::nullopt, "-12dB"},
        {12, u"-120dB", std::nullopt, "-12dB"},
        {12, u"OFFdB", std::nullopt, "-12dB"},
        // A character outside ASCII refuses the whole text, whatever its low byte would spell: 丰 is
        // 0x4E30 ('0'), 中 0x4E2D ('-'), and nothing is reported.
        {12, u"丰", std::nullopt, "-12dB"},
        {30, u"中12", std::nullopt, "-30dB"},
        {12, u"丰dB", std::nullopt, "-12dB"},
        {12, u"-1丰", std::nullopt, "-12dB"},
        {12, u"-12中B", std::nullopt, "-12dB"},
    };
    UiScope ui(1033, 96);
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.typed).ToUtf8() + " at " + std::to_string(c.start));
        RecordingMainWindow main;
        g_HighLevelMixVolume = c.start;
        CDialogSetup dlg(c.start);
        std::vector<RecordingMainWindow::Report> reports;
        int volume = -1;
        RunModal(dlg, [&](HWND h) {
            main.dialog = h;
            RetypeMixField(h, c.typed);
            hooks::SimulateKey(VK_RETURN);
            // Read before the dialog closes: the field losing the focus then commits its own text again.
            reports = main.Of(WM_MIX_VOLUME_CHANGED);
            volume = dlg.GetMixVolume();
            DWORD from = 0, to = 0;
            ::SendMessageW(Item(h, IDC_SETUP_MIX_VOLUME), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                           reinterpret_cast<LPARAM>(&to));
            EXPECT_EQ(ControlText(h, IDC_SETUP_MIX_VOLUME), c.shown);
            EXPECT_EQ(from, 0u);
            EXPECT_EQ(static_cast<int>(to), static_cast<int>(std::string(c.shown).size()));
            EXPECT_FALSE(zephal::win::IsDialogEnded(h)) << "Enter closed the dialog";
        });
        if (c.reported) {
            EXPECT_EQ(Values(reports), std::vector<WPARAM>{static_cast<WPARAM>(*c.reported)});
            EXPECT_EQ(volume, *c.reported);
        } else {
            EXPECT_TRUE(reports.empty());
            EXPECT_EQ(volume, c.start);
        }
        // Closing the dialog took the focus from the field: its canonical text was not typed, so that
        // commit reports nothing.
        EXPECT_EQ(main.Of(WM_MIX_VOLUME_CHANGED).size(), reports.size());
    }
}

// The mix volume and the other volume fields read one grammar: they part only where their fields show 60
// differently (the mix volume as "-60dB", the system volume and the input levels as "OFF"), and the mix
// field also takes its own unit.
TEST(VolumeTexts, TheMixVolumeReadsTheGrammarOfTheOtherVolumeFields)
{
    struct Case {
        const char16_t* text;
        int mix;     // ParseMixVolumeText
        int volume;  // ParseVolumeText, the system volume's and the input levels'
    };
    const Case cases[] = {
        {u"-60", 60, -1}, {u"-60dB", 60, -1}, {u"OFF", 60, 60}, {u"oFf", 60, 60}, {u"OFFdB", -1, -1},
        {u"-59", 59, 59}, {u"-6", 6, 6},      {u"-6dB", 6, -1}, {u"-6d", 6, -1},  {u"0", 0, 0},
        {u"0dB", 0, -1},  {u"-61", -1, -1},   {u"-99", -1, -1}, {u"6", -1, -1},   {u"", -1, -1},
        {u"-", -1, -1},   {u"-6.5", -1, -1},  {u"－6", -1, -1}, {u"-٦", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        EXPECT_EQ(ParseMixVolumeText(c.text), c.mix);
        EXPECT_EQ(ParseVolumeText(c.text), c.volume);
    }
}

TEST_F(SetupDialogTest, ArrowKeysStepByOneAndStopAtTheLimitsWithoutReporting)
{
    struct Case {
        int start;
        UINT key;
        std::optional<int> reported;
        const char* shown;
    };
    const Case cases[] = {
        {12, VK_DOWN, 13, "-13dB"},
        {12, VK_UP, 11, "-11dB"},
        {1, VK_UP, 0, "0dB"},
        {59, VK_DOWN, 60, "-60dB"},
        {60, VK_DOWN, std::nullopt, "-60dB"},
        {0, VK_UP, std::nullopt, "0dB"},
    };
    UiScope ui(1033, 96);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + (c.key == VK_UP ? " up" : " down"));
        RecordingMainWindow main;
        g_HighLevelMixVolume = c.start;
        CDialogSetup dlg(c.start);
        std::vector<RecordingMainWindow::Report> reports;
        RunModal(dlg, [&](HWND h) {
            EXPECT_EQ(ControlText(h, IDC_SETUP_MIX_VOLUME),
                      c.start == 0 ? std::string("0dB") : "-" + std::to_string(c.start) + "dB");
            ClickCentre(h, IDC_SETUP_MIX_VOLUME);
            hooks::SimulateKey(c.key);
            EXPECT_EQ(ControlText(h, IDC_SETUP_MIX_VOLUME), c.shown);
            reports = main.Of(WM_MIX_VOLUME_CHANGED);
        });
        if (c.reported)
            EXPECT_EQ(Values(reports), std::vector<WPARAM>{static_cast<WPARAM>(*c.reported)});
        else
            EXPECT_TRUE(reports.empty());
    }
}

// The main window's timers run under the dialog: a reconnection reads the processor's mix volume (30)
// while the field still shows the one of the opening (-12dB). Passing through the field reports nothing,
// so nothing writes the old value back; a step starts from the volume the model holds; a typed text is
// read in every form the field shows and compared with the model: the volume typed is reported unless the
// model holds it already, and a text that is no volume shows the model's.
TEST_F(SetupDialogTest, FieldPassedThroughAfterAReReadReportsNothingAndStepsStartFromTheModel)
{
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        std::vector<WPARAM> reported;
        int model;  // the model's volume afterwards
    };
    const Case cases[] = {
        {"a click into it and Tab",
         [](HWND h) {
             ClickCentre(h, IDC_SETUP_MIX_VOLUME);
             hooks::SimulateKey(VK_TAB);
         },
         {}, 30},
        {"a click into it and Enter",
         [](HWND h) {
             ClickCentre(h, IDC_SETUP_MIX_VOLUME);
             hooks::SimulateKey(VK_RETURN);
         },
         {}, 30},
        {"a click into it, then the dialog closes", [](HWND h) { ClickCentre(h, IDC_SETUP_MIX_VOLUME); }, {},
         30},
        {"Down", [](HWND h) {
             ClickCentre(h, IDC_SETUP_MIX_VOLUME);
             hooks::SimulateKey(VK_DOWN);
         },
         {31}, 31},
        {"Up twice", [](HWND h) {
             ClickCentre(h, IDC_SETUP_MIX_VOLUME);
             hooks::SimulateKey(VK_UP);
             hooks::SimulateKey(VK_UP);
         },
         {29, 28}, 28},
        {"-5 typed", [](HWND h) { RetypeMixField(h, u"-5"); hooks::SimulateKey(VK_RETURN); }, {5}, 5},
        {"-12dB typed", [](HWND h) { RetypeMixField(h, u"-12dB"); hooks::SimulateKey(VK_RETURN); }, {12}, 12},
        {"-20dB typed", [](HWND h) { RetypeMixField(h, u"-20dB"); hooks::SimulateKey(VK_RETURN); }, {20}, 20},
        {"-20 typed and Tab", [](HWND h) { RetypeMixField(h, u"-20"); hooks::SimulateKey(VK_TAB); }, {20}, 20},
        {"OFF typed", [](HWND h) { RetypeMixField(h, u"OFF"); hooks::SimulateKey(VK_RETURN); }, {60}, 60},
        {"-30dB typed", [](HWND h) { RetypeMixField(h, u"-30dB"); hooks::SimulateKey(VK_RETURN); }, {}, 30},
        {"-30 typed", [](HWND h) { RetypeMixField(h, u"-30"); hooks::SimulateKey(VK_RETURN); }, {}, 30},
        {"loud typed", [](HWND h) { RetypeMixField(h, u"loud"); hooks::SimulateKey(VK_RETURN); }, {}, 30},
    };
    UiScope ui(1033, 96);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingMainWindow main;
        g_HighLevelMixVolume = 12;
        CDialogSetup dlg(12);
        std::string shown;
        RunModal(dlg, [&](HWND h) {
            main.dialog = h;
            g_HighLevelMixVolume = 30;  // the reconnection's read
            c.act(h);
            shown = ControlText(h, IDC_SETUP_MIX_VOLUME);
        });
        EXPECT_EQ(Values(main.Of(WM_MIX_VOLUME_CHANGED)), c.reported);
        EXPECT_EQ(g_HighLevelMixVolume, c.model);
        if (!c.reported.empty() || std::string(c.what).find("typed") != std::string::npos)
            EXPECT_EQ(shown, "-" + std::to_string(c.model) + "dB");
    }
}

// ---- the language list and its file -----------------------------------------------------------------

enum Place { kC, kD, kCwd };

struct LanguageCase {
    const char* name;
    int selection;
    // What each place holds before: nothing, a file with these bytes, or a folder of the file's name
    // (which can neither be deleted as a file nor opened for writing).
    std::vector<std::pair<Place, std::vector<unsigned char>>> files;
    std::vector<Place> folders;
    bool driveDMissing;  // the D: root's folder does not exist
    // Afterwards: the bytes of each place, empty for no file.
    std::vector<unsigned char> c, d, cwd;
    bool fileError;  // string 242 instead of 158
};

class LanguageChoice : public SetupDialogTest, public testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override
    {
        SetupDialogTest::SetUp();
        ASSERT_FALSE(m_root.empty());
        for (const char* d : {"c", "d", "cwd"})
            fs::create_directories(m_root / d);
        m_driveC = std::make_unique<zephal::test::ScopedEnv>("ZEPHAL_DRIVE_C", (m_root / "c").c_str());
        m_driveD = std::make_unique<zephal::test::ScopedEnv>("ZEPHAL_DRIVE_D", (m_root / "d").c_str());
        m_oldCwd = fs::current_path();
        fs::current_path(m_root / "cwd");
    }
    void TearDown() override
    {
        fs::current_path(m_oldCwd);
        SetupDialogTest::TearDown();
    }

    fs::path PathOf(Place p) const
    {
        return m_root / (p == kC ? "c" : p == kD ? "d" : "cwd") / "DspLanguage.ini";
    }
    std::vector<unsigned char> Bytes(Place p) const
    {
        const fs::path path = PathOf(p);
        if (!fs::is_regular_file(path))
            return {};
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    hooks::ScopedTempDir m_temp{"zephal-setup-lang"};
    const fs::path& m_root = m_temp.path();
    fs::path m_oldCwd;
    std::unique_ptr<zephal::test::ScopedEnv> m_driveC, m_driveD;
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.name;
}

TEST_P(LanguageChoice, WritesTheFirstPlaceThatOpensAndAutoRemovesEveryOlderCopy)
{
    const LanguageCase& c = GetParam();
    for (const auto& [place, bytes] : c.files) {
        std::ofstream out(PathOf(place), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    for (Place place : c.folders)
        fs::create_directories(PathOf(place));
    if (c.driveDMissing)
        fs::remove_all(m_root / "d");

    UiScope ui(1033, 96);
    hooks::AnswerMessageBoxes(u"", IDOK);
    g_LanguageChoice = c.selection == 0 ? 1 : 0;  // the list opens on another item
    RecordingMainWindow main;
    CDialogSetup dlg(0);
    RunModal(dlg, [&](HWND h) {
        HWND list = Item(h, IDC_SETUP_LANGUAGE);
        EXPECT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(::SendMessageW(list, CB_GETCURSEL, 0, 0), g_LanguageChoice);
        ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(c.selection), 0);
        ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_SETUP_LANGUAGE, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list));
        EXPECT_FALSE(zephal::win::IsDialogEnded(h));
    });

    EXPECT_EQ(Bytes(kC), c.c);
    EXPECT_EQ(Bytes(kD), c.d);
    EXPECT_EQ(Bytes(kCwd), c.cwd);
    const auto boxes = hooks::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(CString(boxes[0].text).ToUtf8(), c.fileError
                                                   ? "File error"
                                                   : "重启软件后生效(After restarting the software, it "
                                                     "takes effect).");
    EXPECT_TRUE(main.reports.empty()) << "the language is no business of the main window";
}

using B = std::vector<unsigned char>;
const B kEnglish = {0x09, 0x04};
const B kChinese = {0x04, 0x08};

INSTANTIATE_TEST_SUITE_P(
    , LanguageChoice,
    testing::Values(
        LanguageCase{"EnglishIntoC", 2, {}, {}, false, kEnglish, {}, {}, false},
        LanguageCase{"ChineseIntoC", 1, {}, {}, false, kChinese, {}, {}, false},
        LanguageCase{"EnglishOverwritesC", 2, {{kC, {0x04, 0x08, 0x55}}}, {}, false, kEnglish, {}, {}, false},
        LanguageCase{
            "EnglishLeavesOtherCopies", 2, {{kD, kChinese}}, {}, false, kEnglish, kChinese, {}, false},
        LanguageCase{"CBlockedGoesToD", 2, {}, {kC}, false, {}, kEnglish, {}, false},
        LanguageCase{"CBlockedAndDMissingGoesToCwd", 1, {}, {kC}, true, {}, {}, kChinese, false},
        LanguageCase{"NowhereToWrite", 2, {}, {kC, kCwd}, true, {}, {}, {}, true},
        LanguageCase{"AutoRemovesTheOnlyCopyOnDAndWritesNone", 0, {{kD, kEnglish}}, {}, false, {}, {}, {}, false},
        LanguageCase{"AutoRemovesEveryCopy",
                     0,
                     {{kC, kEnglish}, {kD, kEnglish}, {kCwd, kEnglish}},
                     {},
                     false,
                     {},
                     {},
                     {},
                     false},
        LanguageCase{
            "AutoStopsAtACopyItCannotRemove", 0, {{kCwd, kEnglish}}, {kD}, false, {}, {}, kEnglish, true}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// ---- the commands ----------------------------------------------------------------------------------

TEST_F(SetupDialogTest, CommandButtonsCloseTheDialogBeforeTheyReportExceptTheNoSignalSwitch)
{
    struct Case {
        int button;
        WPARAM command;
        bool closes;
    };
    const Case cases[] = {
        {IDC_SETUP_FIRMWARE, 0, true},
        {IDC_SETUP_ABOUT, 2, true},
        {IDC_SETUP_NO_SIGNAL_MUTE, 3, false},
    };
    UiScope ui(2052, 96);  // the no-signal switch is in the Chinese template only
    for (const Case& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button));
        RecordingMainWindow main;
        CDialogSetup dlg(20);
        bool open = false;
        const INT_PTR result = RunModal(dlg, [&](HWND h) {
            main.dialog = h;
            ClickCentre(h, c.button);
            open = !zephal::win::IsDialogEnded(h);
        });
        const auto reports = main.Of(WM_SETTINGS_COMMAND);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].wParam, c.command);
        EXPECT_EQ(reports[0].lParam, 0);
        EXPECT_EQ(reports[0].dialogEnded, c.closes);
        EXPECT_EQ(open, !c.closes);
        EXPECT_EQ(result, c.closes ? IDCANCEL : dialogtest::kClosedByFixture);
        // The focus leaving the mix field commits its unchanged text: the value only repeats.
        for (const auto& r : main.Of(WM_MIX_VOLUME_CHANGED))
            EXPECT_EQ(r.wParam, 20u);
    }
}

TEST_F(SetupDialogTest, FactoryResetAsksFirstAndOnlyYesClosesAndReportsOnce)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        UiScope ui(1033, 96);
        hooks::ResetScripts();
        hooks::AnswerMessageBoxes(u"", answer);
        RecordingMainWindow main;
        CDialogSetup dlg(20);
        bool open = false;
        RunModal(dlg, [&](HWND h) {
            main.dialog = h;
            ClickCentre(h, IDC_SETUP_FACTORY_RESET);
            open = !zephal::win::IsDialogEnded(h);
        });
        const auto boxes = hooks::MessageBoxLog();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(CString(boxes[0].text).ToUtf8(), "This operation will restore factory settings!");
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
        const auto reports = main.Of(WM_SETTINGS_COMMAND);
        if (answer == IDNO) {
            EXPECT_TRUE(open);
            EXPECT_TRUE(reports.empty());
        } else {
            EXPECT_FALSE(open);
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].wParam, 1u);
            EXPECT_TRUE(reports[0].dialogEnded);
        }
    }
}

// ---- the no-signal switch ----------------------------------------------------------------------------

TEST_F(SetupDialogTest, NoSignalCaptionFollowsTheProcessorsReportWithinOnePoll)
{
    UiScope ui(2052, 96);
    hooks::UseVirtualClock(true);
    RecordingMainWindow main;
    g_NoSignalMute = 1;
    CDialogSetup dlg(20);
    RunModal(dlg, [&](HWND h) {
        EXPECT_TRUE(::IsWindowVisible(Item(h, IDC_SETUP_NO_SIGNAL_MUTE)));
        EXPECT_EQ(dlg.GetShownNoSignalMute(), 1) << "the dialog opens on the report";
        const RECT button = dialogtest::ControlRect(h, IDC_SETUP_NO_SIGNAL_MUTE);
        const auto muted = hooks::Pixels(h, button);

        // The click only asks; the caption waits for the processor.
        ClickCentre(h, IDC_SETUP_NO_SIGNAL_MUTE);
        hooks::AdvanceClock(static_cast<int>(kSetupPollMs) * 3);
        zephal::win::PumpPending();
        EXPECT_EQ(dlg.GetShownNoSignalMute(), 1);

        g_NoSignalMute = 0;
        hooks::AdvanceClock(static_cast<int>(kSetupPollMs));
        zephal::win::PumpPending();
        EXPECT_EQ(dlg.GetShownNoSignalMute(), 0);
        EXPECT_NE(hooks::Pixels(h, button), muted) << "button 3 was not repainted with the other caption";

        g_NoSignalMute = 1;
        hooks::AdvanceClock(static_cast<int>(kSetupPollMs));
        zephal::win::PumpPending();
        EXPECT_EQ(dlg.GetShownNoSignalMute(), 1);
        EXPECT_EQ(hooks::Pixels(h, button), muted);
    });
    EXPECT_EQ(Values(main.Of(WM_SETTINGS_COMMAND)), std::vector<WPARAM>{3});
}

TEST_F(SetupDialogTest, EnglishTemplateHidesTheNoSignalSwitchAndBothShowTheirTitles)
{
    for (LANGID language : {LANGID(1033), LANGID(2052)}) {
        UiScope ui(language, 96);
        RecordingMainWindow main;
        CDialogSetup dlg(0);
        RunModal(dlg, [&](HWND h) {
            const bool chinese = language == 2052;
            EXPECT_EQ(::IsWindowVisible(Item(h, IDC_SETUP_NO_SIGNAL_MUTE)) != FALSE, chinese);
            EXPECT_EQ(::IsWindowVisible(Item(h, IDC_SETUP_NO_SIGNAL_LABEL)) != FALSE, chinese);
            EXPECT_EQ(ControlText(h, IDC_SETUP_TITLE), chinese ? "设  置" : "Setup");
            EXPECT_EQ(ControlText(h, IDC_SETUP_MIX_VOLUME), "0dB");
            dialogtest::SaveScreenshot(h, chinese ? "setup_zh" : "setup_en");
        });
    }
}

}  // namespace
