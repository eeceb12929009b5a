// The main window's mode-file and delay-calculator launchers with the real window: the menu's four
// commands each reach exactly their operation, and only after the menu has ended; the calculator's
// results set the channel's delay field and the distance the window hands back at the next opening;
// results for channels that do not exist change nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/delay_calculator.h"
#include "dialogs/file_menu.h"
#include "layer.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

namespace hooks = zephal::test;

constexpr UINT kImportModeTemplate = 154;
constexpr UINT kSaveModeTemplate = 152;

// The main window is the application's, as when the program runs: the dialogs it opens without a parent
// are owned by it and report to it.
class MainWindowScope {
public:
    explicit MainWindowScope(CWnd* main) : m_saved(AfxGetApp()->m_pMainWnd)
    {
        AfxGetApp()->m_pMainWnd = main;
    }
    ~MainWindowScope() { AfxGetApp()->m_pMainWnd = m_saved; }
    MainWindowScope(const MainWindowScope&) = delete;
    MainWindowScope& operator=(const MainWindowScope&) = delete;

private:
    CWnd* m_saved;
};

// A click `dx` pixels right of the button's centre (two clicks on one spot in quick succession would make
// a double click).
void ClickMainButton(CZephal_ConsoleDlg& dlg, int id, int dx = 0)
{
    HWND button = ::GetDlgItem(dlg.GetSafeHwnd(), id);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(::IsWindowVisible(button)) << "launcher " << id << " is hidden";
    RECT r{};
    ::GetClientRect(button, &r);
    hooks::SimulateClick(button, (r.right - r.left) / 2 + dx, (r.bottom - r.top) / 2);
    hooks::Settle();
}

class FileDelayLaunchers : public ::testing::Test {
protected:
    void SetUp() override
    {
        hooks::ResetModelToStartValues();
        g_ModelCode = 2;
        g_FirmwareNumber = 0;
        g_DelayInCm = 0;
    }
    void TearDown() override { hooks::ResetScripts(); }
};

TEST_F(FileDelayLaunchers, EachMenuCommandRunsItsOperationAfterTheMenuHasEnded)
{
    // The mode commands need a processor: one on USB, as far as the window can tell.
    g_HidConnected = 1;
    struct Case {
        int button;
        std::vector<UINT> dialogs;      // opened after the menu, in order
        std::vector<bool> fileDialogs;  // true: an open dialog, false: a save dialog
    };
    const Case cases[] = {
        {1271, {kImportModeTemplate}, {}},
        {1269, {kSaveModeTemplate}, {}},
        {1272, {}, {true}},
        {1270, {}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("menu button " + std::to_string(c.button));
        std::vector<UINT> opened;
        std::vector<bool> fileDialogs;
        HWND menu = nullptr;
        bool menuGoneFirst = true;
        hooks::RunMainWindow(
            [&](CZephal_ConsoleDlg& dlg) {
                MainWindowScope app(&dlg);
                hooks::AnswerMessageBoxes(u"", IDYES);
                hooks::SetModalResponder([&](HWND h, UINT templateId) {
                    if (templateId == CDialogFile::IDD) {
                        menu = h;
                        EXPECT_EQ(::GetWindow(h, GW_OWNER), dlg.GetSafeHwnd());
                        hooks::ClickDialogItem(h, c.button);
                        return true;
                    }
                    opened.push_back(templateId);
                    menuGoneFirst = menuGoneFirst && menu != nullptr && zephal::win::IsDialogEnded(menu) &&
                                    !::IsWindowVisible(menu);
                    ::EndDialog(h, IDCANCEL);
                    return true;
                });
                hooks::SetFileDialogResponder([&](bool open, const std::u16string&, std::u16string* path) {
                    fileDialogs.push_back(open);
                    menuGoneFirst = menuGoneFirst && menu != nullptr && zephal::win::IsDialogEnded(menu) &&
                                    !::IsWindowVisible(menu);
                    path->clear();
                    return true;
                });
                ClickMainButton(dlg, IDC_MODE_FILE);
                hooks::SetModalResponder(nullptr);
                hooks::SetFileDialogResponder(nullptr);
            },
            true);
        ASSERT_NE(menu, nullptr) << "the menu never opened";
        EXPECT_EQ(opened, c.dialogs);
        EXPECT_EQ(fileDialogs, c.fileDialogs);
        EXPECT_TRUE(menuGoneFirst) << "the operation ran while the menu still showed";
    }
    g_HidConnected = 0;
}

TEST_F(FileDelayLaunchers, ModeFileCommandsOutsideTheFourRunNothing)
{
    std::vector<UINT> opened;
    int fileDialogs = 0;
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            hooks::SetModalResponder([&](HWND h, UINT templateId) {
                opened.push_back(templateId);
                ::EndDialog(h, IDCANCEL);
                return true;
            });
            hooks::SetFileDialogResponder([&](bool, const std::u16string&, std::u16string* path) {
                ++fileDialogs;
                path->clear();
                return true;
            });
            for (WPARAM kind : {WPARAM{4}, WPARAM{99}, static_cast<WPARAM>(-1)})
                dlg.SendMessage(WM_MODE_FILE_COMMAND, kind, 0);
            hooks::SetModalResponder(nullptr);
            hooks::SetFileDialogResponder(nullptr);
        },
        true);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(fileDialogs, 0);
}

// Each file dialog tells what it is for in the interface's language: the settings file's load and save
// and the firmware import. Before, the load and the import came up titled by the toolkit ("Open").
TEST_F(FileDelayLaunchers, EachFileDialogHasItsOwnTitleInTheInterfacesLanguage)
{
    // The firmware import needs a processor: one on USB, as far as the window can tell.
    g_HidConnected = 1;
    struct Case {
        LANGID language;
        UINT message;
        WPARAM command;
        bool open;
        std::u16string title;
    };
    const Case cases[] = {
        {1033, WM_MODE_FILE_COMMAND, 2, true, u"LoadSoundFromPC"},
        {1033, WM_MODE_FILE_COMMAND, 3, false, u"Save"},
        {1033, WM_SETTINGS_COMMAND, 0, true, u"Updata"},
        {2052, WM_MODE_FILE_COMMAND, 2, true, u"加载 电脑上场景"},
        {2052, WM_MODE_FILE_COMMAND, 3, false, u"保存"},
        {2052, WM_SETTINGS_COMMAND, 0, true, u"固件升级"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language) + ", message " + std::to_string(c.message) +
                     " command " + std::to_string(c.command));
        SetThreadUILanguage(c.language);
        std::vector<std::pair<bool, std::u16string>> asked;
        hooks::RunMainWindow(
            [&](CZephal_ConsoleDlg& dlg) {
                hooks::SetFileDialogResponder([&](bool open, const std::u16string& title, std::u16string* path) {
                    asked.emplace_back(open, title);
                    path->clear();
                    return false;  // cancelled
                });
                dlg.SendMessage(c.message, c.command, 0);
                hooks::SetFileDialogResponder(nullptr);
            },
            true);
        SetThreadUILanguage(1033);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].first, c.open);
        EXPECT_EQ(asked[0].second, c.title);
    }
    g_HidConnected = 0;
}

TEST_F(FileDelayLaunchers, DelayResultSetsTheChannelsFieldAndRemembersItsDistance)
{
    struct Case {
        const char* name;
        int firmware;
        WPARAM channel;
        LPARAM value;
        int field;
        int delay;
        int distance;
    };
    const Case cases[] = {
        {"CH5", 0, 4, (100 << 16) | 48, 1007, 48, 100},
        {"CH1", 0, 0, (300 << 16) | 0, kDelayEditIds[0], 0, 300},
        {"CH7 from the shared class", 0, 6, (7 << 16) | 599, kDelayEditIds[6], 599, 7},
        // Above the older firmware's limit of 599 the field stops at it; the newer one takes 960.
        {"CH12 clamped", 0, 11, (960 << 16) | 700, kDelayEditIds[11], 599, 960},
        {"CH12 newer firmware", 211118, 11, (960 << 16) | 700, kDelayEditIds[11], 700, 960},
        {"CH12 newer firmware clamped", 211118, 11, (1 << 16) | 0xFFFF, kDelayEditIds[11], 960, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_FirmwareNumber = c.firmware;
        hooks::RunMainWindow(
            [&](CZephal_ConsoleDlg& dlg) {
                for (int ch = 0; ch < 12; ++ch) {
                    dlg.DelayField(ch)->SetDelay(11);
                    dlg.m_channelDistance[ch] = 22;
                }
                EXPECT_EQ(dlg.SendMessage(WM_DELAY_CALC_RESULT, c.channel, c.value), 0);
                for (int ch = 0; ch < 12; ++ch) {
                    SCOPED_TRACE("CH" + std::to_string(ch + 1));
                    const bool target = ch == static_cast<int>(c.channel);
                    EXPECT_EQ(dlg.DelayField(ch)->GetDelay(), target ? c.delay : 11);
                    EXPECT_EQ(dlg.m_channelDistance[ch], target ? c.distance : 22);
                }
                auto* field = static_cast<CDelayValueEdit*>(dlg.GetDlgItem(c.field));
                ASSERT_NE(field, nullptr);
                EXPECT_EQ(field, dlg.DelayField(static_cast<int>(c.channel)));
                if (c.delay == 48)
                    EXPECT_EQ(hooks::DlgItemText(dlg, c.field), "1.000");  // 48 samples are 1 ms
            },
            true);
    }
}

TEST_F(FileDelayLaunchers, DelayResultForAChannelThatDoesNotExistChangesNothing)
{
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            for (int ch = 0; ch < 12; ++ch) {
                dlg.DelayField(ch)->SetDelay(ch + 1);
                dlg.m_channelDistance[ch] = 100 + ch;
            }
            for (WPARAM channel : {WPARAM{12}, WPARAM{13}, static_cast<WPARAM>(-1), static_cast<WPARAM>(-12)})
                dlg.SendMessage(WM_DELAY_CALC_RESULT, channel, (200 << 16) | 48);
            for (int ch = 0; ch < 12; ++ch) {
                EXPECT_EQ(dlg.DelayField(ch)->GetDelay(), ch + 1) << "CH" << ch + 1;
                EXPECT_EQ(dlg.m_channelDistance[ch], 100 + ch) << "CH" << ch + 1;
            }
        },
        true);
}

TEST_F(FileDelayLaunchers, CalculatorOpensOnTheRememberedDistancesAndItsResultsReachTheFields)
{
    std::vector<std::string> firstTexts;
    std::vector<std::string> secondTexts;
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            MainWindowScope app(&dlg);
            // What an earlier calculation left: CH2 at 100 samples, CH3 at 48.
            dlg.SendMessage(WM_DELAY_CALC_RESULT, 1, (100 << 16) | 0);
            dlg.SendMessage(WM_DELAY_CALC_RESULT, 2, (48 << 16) | 52);
            int opened = 0;
            hooks::SetModalResponder([&](HWND h, UINT templateId) {
                if (templateId != CDialogDelayCale::IDD)
                    return false;
                EXPECT_EQ(::GetWindow(h, GW_OWNER), dlg.GetSafeHwnd());
                auto& texts = opened++ == 0 ? firstTexts : secondTexts;
                for (int id : CDialogDelayCale::kDistanceFieldIds) {
                    CString text;
                    ::GetDlgItemTextW(h, id, text.GetBuffer(32), 32);
                    text.ReleaseBuffer();
                    texts.push_back(text.ToUtf8());
                }
                // The first opening calculates (the farthest, CH2, sets every delay) and closes.
                if (opened == 1)
                    hooks::ClickDialogItem(h, CDialogDelayCale::kCalculateButton);
                hooks::ClickDialogItem(h, IDCANCEL);
                return true;
            });
            ClickMainButton(dlg, IDC_DELAY_CALC);
            ASSERT_EQ(opened, 1);
            EXPECT_EQ(dlg.DelayField(0)->GetDelay(), 100);
            EXPECT_EQ(dlg.DelayField(1)->GetDelay(), 0);
            EXPECT_EQ(dlg.DelayField(2)->GetDelay(), 52);
            EXPECT_EQ(dlg.DelayField(11)->GetDelay(), 100);
            EXPECT_EQ(dlg.m_channelDistance[1], 100);
            EXPECT_EQ(dlg.m_channelDistance[2], 48);
            EXPECT_EQ(dlg.m_channelDistance[0], 0);
            ClickMainButton(dlg, IDC_DELAY_CALC, 10);
            EXPECT_EQ(opened, 2);
            hooks::SetModalResponder(nullptr);
        },
        true);
    ASSERT_EQ(firstTexts.size(), 12u);
    EXPECT_EQ(firstTexts[0], "0.000");
    EXPECT_EQ(firstTexts[1], "70.822");
    EXPECT_EQ(firstTexts[2], "34.000");
    EXPECT_EQ(secondTexts, firstTexts) << "the reopened calculator lost the reported distances";
}

}  // namespace
