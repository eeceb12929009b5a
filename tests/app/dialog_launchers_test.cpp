// The settings and audio-source launchers of the main window and the messages they lead to: each
// settings command runs its one operation, the combo dispatcher runs the handler of the combo it names
// and nothing else, the high-level mix button is inert under the high-level source, and the audio source
// chosen in the selector or in its dialog becomes the processor's code (a code without an item is kept).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/input_audio_source.h"
#include "dialogs/setup_dialog.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

namespace hooks = zephal::test;
using Payload = std::vector<uint8_t>;

constexpr UINT kAboutTemplate = 100;

// The payloads queued on the USB ring since the last Drain, oldest first (the fixture has a processor
// on USB, and the bare window no writer that would take them).
std::vector<Payload> QueuedPayloads()
{
    std::vector<Payload> payloads;
    for (int i = g_HidTxRead.load(); i != g_HidTxWrite.load(); i = NextRingIndex(i))
        payloads.emplace_back(g_HidTxRing[i] + 2, g_HidTxRing[i] + 2 + g_HidTxRing[i][1]);
    return payloads;
}

void Drain()
{
    g_NetTxRead = g_NetTxWrite.load();
    g_HidTxRead = g_HidTxWrite.load();
}

void Command(CZephal_ConsoleDlg& dlg, int id, int code = BN_CLICKED)
{
    ::SendMessageW(dlg.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, code),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dlg.GetSafeHwnd(), id)));
}

// The application's main window is the one the dialogs report to.
class MainWindowScope {
public:
    explicit MainWindowScope(CWnd* main) : m_saved(AfxGetApp()->m_pMainWnd)
    {
        AfxGetApp()->m_pMainWnd = main;
    }
    ~MainWindowScope() { AfxGetApp()->m_pMainWnd = m_saved; }

private:
    CWnd* m_saved;
};

class DialogLaunchers : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_OpenMainWindowBare = true;
        hooks::ResetModelToStartValues();
        SetThreadUILanguage(1033);
        g_LanguageId = 1033;
        // A processor on USB: the commands need one, and wait in its ring (nothing takes them here).
        g_HidConnected = 1;
        g_UpgradeMode = 0;
    }
    void TearDown() override
    {
        hooks::ResetScripts();
        Drain();
        g_HidConnected = 0;
    }
};

// ---- WM_SETTINGS_COMMAND -------------------------------------------------------------------------------

TEST_F(DialogLaunchers, EachSettingsCommandRunsExactlyItsOperation)
{
    struct Case {
        WPARAM command;
        bool fileDialog;  // the firmware import asked for an image
        bool about;       // the About box opened
        std::vector<Payload> sent;
    };
    const Case cases[] = {
        {0, true, false, {}},
        {1, false, false, {{0x17}}},
        {2, false, true, {}},
        {3, false, false, {{0x1B, 0x01}}},  // the processor reported no muting: ask for it
        {4, false, false, {}},
        {0xFFFF, false, false, {}},
    };
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE("command " + std::to_string(c.command));
            bool fileDialog = false, about = false;
            hooks::SetFileDialogResponder([&](bool, const std::u16string&, std::u16string*) {
                fileDialog = true;
                return false;  // cancelled
            });
            hooks::SetModalResponder([&](HWND h, UINT templateId) {
                about = about || templateId == kAboutTemplate;
                ::EndDialog(h, IDCANCEL);
                return true;
            });
            g_NoSignalMute = 0;
            Drain();
            EXPECT_EQ(::SendMessageW(dlg.GetSafeHwnd(), WM_SETTINGS_COMMAND, c.command, 0), 0);
            EXPECT_EQ(fileDialog, c.fileDialog);
            EXPECT_EQ(about, c.about);
            EXPECT_EQ(QueuedPayloads(), c.sent);
            hooks::ResetScripts();
        }
    });
}

// ---- WM_COMBO_SELECTION ----------------------------------------------------------------------------

// The values the ten combos' handlers store, read together.
struct ComboModel {
    int groupMode, bridge12, bridge34, bridge56, bridge78;
    int highPassType, highPassSlope, lowPassType, lowPassSlope;
    int audioSource;

    static ComboModel Read()
    {
        const int c = g_CurChannel;
        return {g_GroupMode,       g_BridgeFlag12,      g_BridgeFlag34,     g_BridgeFlag56,
                g_BridgeFlag78,    g_HighPassType[c],   g_HighPassSlope[c], g_LowPassType[c],
                g_LowPassSlope[c], g_AudioSource.load()};
    }
    bool operator==(const ComboModel&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ComboModel& m)
{
    return os << "group " << m.groupMode << " bridges " << m.bridge12 << m.bridge34 << m.bridge56
              << m.bridge78 << " hp " << m.highPassType << "/" << m.highPassSlope << " lp " << m.lowPassType
              << "/" << m.lowPassSlope << " source " << m.audioSource;
}

TEST_F(DialogLaunchers, ComboSelectionRunsTheHandlerOfTheReportedComboAndNoOther)
{
    struct Case {
        int combo;  // 0: a window that is none of the ten
        std::function<void(ComboModel&)> change;
    };
    // Every combo shows an item other than its model value, so any handler that runs leaves a trace.
    const Case cases[] = {
        {IDC_GROUP_MODE_SELECT, [](ComboModel& m) { m.groupMode = 1; }},
        {IDC_BRIDGE12_SELECT, [](ComboModel& m) { m.bridge12 = 1; }},
        {IDC_BRIDGE34_SELECT, [](ComboModel& m) { m.bridge34 = 1; }},
        {IDC_BRIDGE56_SELECT, [](ComboModel& m) { m.bridge56 = 1; }},
        {IDC_BRIDGE78_SELECT, [](ComboModel& m) { m.bridge78 = 1; }},
        {IDC_HIGH_PASS_TYPE, [](ComboModel& m) { m.highPassType = 1; }},
        {IDC_HIGH_PASS_SLOPE, [](ComboModel& m) { m.highPassSlope = 5; }},
        {IDC_LOW_PASS_TYPE, [](ComboModel& m) { m.lowPassType = 1; }},
        {IDC_LOW_PASS_SLOPE, [](ComboModel& m) { m.lowPassSlope = 7; }},
        {IDC_SOURCE_SELECT, [](ComboModel& m) { m.audioSource = 9; }},
        {IDC_SETTINGS_BUTTON, [](ComboModel&) {}},
        {0, [](ComboModel&) {}},
    };
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE("combo " + std::to_string(c.combo));
            g_CurChannel = 2;
            g_GroupMode = 0;
            g_BridgeFlag12 = g_BridgeFlag34 = g_BridgeFlag56 = g_BridgeFlag78 = 0;
            // Every channel alike, so the copy a bridge makes between its pair changes no value read here.
            for (int t = 0; t < 12; ++t) {
                g_HighPassType[t] = 0;
                g_HighPassSlope[t] = 1;
                g_LowPassType[t] = 0;
                g_LowPassSlope[t] = 1;
            }
            g_AudioSource = 2;
            dlg.m_comboGroupMode.SetCurSel(1);
            dlg.m_comboBridge12.SetCurSel(1);
            dlg.m_comboBridge34.SetCurSel(1);
            dlg.m_comboBridge56.SetCurSel(1);
            dlg.m_comboBridge78.SetCurSel(1);
            dlg.m_comboHighPassType.SetCurSel(1);
            dlg.m_comboHighPassSlope.SetCurSel(5);
            dlg.m_comboLowPassType.SetCurSel(1);
            dlg.m_comboLowPassSlope.SetCurSel(7);
            dlg.m_comboSource.SetCurSel(4);
            Drain();

            ComboModel expected = ComboModel::Read();
            c.change(expected);
            HWND reported = c.combo == 0 ? reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7777))
                                         : ::GetDlgItem(dlg.GetSafeHwnd(), c.combo);
            EXPECT_EQ(
                ::SendMessageW(dlg.GetSafeHwnd(), WM_COMBO_SELECTION, reinterpret_cast<WPARAM>(reported), 0),
                0);
            EXPECT_EQ(ComboModel::Read(), expected);
            EXPECT_EQ(QueuedPayloads().size(), c.combo == IDC_SOURCE_SELECT ? 1u : 0u);
        }
    });
}

// ---- the high-level mix button ----------------------------------------------------------------------

TEST_F(DialogLaunchers, HighLevelMixButtonTogglesUnlessTheHighLevelInputsAreTheSource)
{
    struct Case {
        int source;
        BYTE before;
        BYTE after;
    };
    const Case cases[] = {{1, 0, 0}, {1, 1, 1}, {2, 0, 1}, {5, 1, 0}, {4, 0, 1}, {9, 1, 0}};
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE("source " + std::to_string(c.source) + " mix " + std::to_string(c.before));
            g_AudioSource = c.source;
            g_HighLevelMixOn = c.before;
            Drain();
            Command(dlg, IDC_HIGH_LEVEL_MIX);
            EXPECT_EQ(g_HighLevelMixOn, c.after);
            EXPECT_EQ(g_AudioSource.load(), c.source);
            EXPECT_TRUE(QueuedPayloads().empty()) << "the routing block carries the switch, not a command";
        }
    });
}

// ---- the audio source --------------------------------------------------------------------------------

TEST_F(DialogLaunchers, SourceSelectorItemsBecomeTheProcessorsCodes)
{
    struct Case {
        int item;
        int code;
        const char* caption;
    };
    const Case cases[] = {
        {0, 1, "High Level"},      {1, 2, "Low Level"}, {2, 3, "Bluetooth"},
        {3, 5, "Optical/coaxial"}, {4, 9, "USB"},
    };
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE("item " + std::to_string(c.item));
            g_AudioSource = 6;
            Drain();
            dlg.m_comboSource.SetCurSel(c.item);
            Command(dlg, IDC_SOURCE_SELECT, CBN_SELCHANGE);
            EXPECT_EQ(g_AudioSource.load(), c.code);
            EXPECT_EQ(QueuedPayloads(), std::vector<Payload>{Payload({0x10, static_cast<uint8_t>(c.code)})});
            EXPECT_NE(hooks::DlgItemText(dlg, IDC_AUDIO_SOURCE).find(c.caption), std::string::npos)
                << hooks::DlgItemText(dlg, IDC_AUDIO_SOURCE);
        }
    });
}

TEST_F(DialogLaunchers, AudioSourceDialogOpensOnTheCodesItemAndOkStoresTheChoice)
{
    enum class Way { Button, MenuCommand };
    struct Case {
        Way way;
        int code;
        BYTE mix;
        int opensOn;
        int choose;  // -2: no choice
        bool toggleMix;
        bool ok;
        int codeAfter;
        BYTE mixAfter;
    };
    const Case cases[] = {
        // A plain OK keeps every code, listed or not, and sends nothing.
        {Way::Button, 1, 0, 0, -2, false, true, 1, 0},
        {Way::Button, 2, 1, 1, -2, false, true, 2, 1},
        {Way::MenuCommand, 3, 0, 2, -2, false, true, 3, 0},
        {Way::Button, 5, 0, 3, -2, false, true, 5, 0},
        {Way::MenuCommand, 9, 1, 4, -2, false, true, 9, 1},
        // Codes without an item open on nothing.
        {Way::Button, 4, 0, -1, -2, false, true, 4, 0},
        {Way::MenuCommand, 6, 1, -1, -2, false, true, 6, 1},
        // A choice and the mix switch.
        {Way::Button, 9, 0, 4, 3, true, true, 5, 1},
        {Way::Button, 4, 0, -1, 0, false, true, 1, 0},
        {Way::Button, 6, 0, -1, 1, true, true, 2, 1},
        // Cancel changes nothing and sends nothing.
        {Way::Button, 2, 0, 1, 4, true, false, 2, 0},
    };
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE("code " + std::to_string(c.code) + " choose " + std::to_string(c.choose));
            g_AudioSource = c.code;
            g_HighLevelMixOn = c.mix;
            Drain();
            int opensOn = -100;
            bool opened = false;
            hooks::SetModalResponder([&](HWND h, UINT templateId) {
                if (templateId != IDD_INPUT_AUDIO_SOURCE)
                    return false;
                opened = true;
                HWND list = ::GetDlgItem(h, IDC_AUDIO_SOURCE_LIST);
                opensOn = static_cast<int>(::SendMessageW(list, CB_GETCURSEL, 0, 0));
                if (c.choose != -2) {
                    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(c.choose), 0);
                    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_AUDIO_SOURCE_LIST, CBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(list));
                }
                if (c.toggleMix)
                    hooks::ClickDialogItem(h, IDC_AUDIO_SOURCE_MIX_SWITCH);
                hooks::ClickDialogItem(h, c.ok ? IDOK : IDCANCEL);
                return true;
            });
            if (c.way == Way::Button)
                Command(dlg, IDC_SOURCE_DIALOG);
            else
                ::SendMessageW(dlg.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(32822, 0), 0);
            EXPECT_TRUE(opened);
            EXPECT_EQ(opensOn, c.opensOn);
            EXPECT_EQ(g_AudioSource.load(), c.codeAfter);
            EXPECT_EQ(g_HighLevelMixOn, c.mixAfter);
            const std::vector<Payload> sent =
                c.ok && c.choose != -2
                    ? std::vector<Payload>{Payload({0x10, static_cast<uint8_t>(c.codeAfter)})}
                    : std::vector<Payload>{};
            EXPECT_EQ(QueuedPayloads(), sent);
            hooks::ResetScripts();
        }
    });
}

// The main window's timers run under the dialog: the processor reports its source with every device
// information and a reconnection reads the mix switch again. OK or Enter applies and sends only what the
// user chose in the dialog; what the user left alone keeps what the processor reported meanwhile.
TEST_F(DialogLaunchers, AudioSourceDialogAppliesOnlyWhatTheUserChoseOverWhatWasReportedMeanwhile)
{
    struct Case {
        const char* what;
        int choose;  // -1: no choice
        bool toggleMix;
        bool enterKey;
        int codeAfter;
        BYTE mixAfter;
        bool sends;
    };
    // Opened on USB with the mix off; meanwhile the processor reports Bluetooth with the mix on.
    const Case cases[] = {
        {"OK untouched", -1, false, false, 3, 1, false},
        {"Enter untouched", -1, false, true, 3, 1, false},
        {"Low Level chosen", 1, false, false, 2, 1, true},
        {"USB chosen again", 4, false, true, 9, 1, true},
        {"the switch clicked", -1, true, false, 3, 1, false},
        {"Optical/coaxial and the switch", 3, true, true, 5, 1, true},
    };
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            g_AudioSource = 9;
            g_HighLevelMixOn = 0;
            Drain();
            hooks::SetModalResponder([&](HWND h, UINT templateId) {
                if (templateId != IDD_INPUT_AUDIO_SOURCE)
                    return false;
                g_AudioSource = 3;
                g_HighLevelMixOn = 1;
                if (c.choose >= 0) {
                    HWND list = ::GetDlgItem(h, IDC_AUDIO_SOURCE_LIST);
                    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(c.choose), 0);
                    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_AUDIO_SOURCE_LIST, CBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(list));
                }
                if (c.toggleMix)
                    hooks::ClickDialogItem(h, IDC_AUDIO_SOURCE_MIX_SWITCH);
                hooks::Settle();
                if (c.enterKey)
                    hooks::SimulateKey(VK_RETURN);
                else
                    hooks::ClickDialogItem(h, IDOK);
                return true;
            });
            Command(dlg, IDC_SOURCE_DIALOG);
            EXPECT_EQ(g_AudioSource.load(), c.codeAfter);
            EXPECT_EQ(g_HighLevelMixOn, c.mixAfter);
            const std::vector<Payload> sent =
                c.sends ? std::vector<Payload>{Payload({0x10, static_cast<uint8_t>(c.codeAfter)})}
                        : std::vector<Payload>{};
            EXPECT_EQ(QueuedPayloads(), sent);
            hooks::ResetScripts();
        }
    });
}

TEST_F(DialogLaunchers, UsbChosenInTheSelectorIsWhatTheDialogOpensOn)
{
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_AudioSource = 1;
        dlg.m_comboSource.SetCurSel(4);
        Command(dlg, IDC_SOURCE_SELECT, CBN_SELCHANGE);
        ASSERT_EQ(g_AudioSource.load(), 9);
        int opensOn = -100;
        hooks::SetModalResponder([&](HWND h, UINT) {
            opensOn =
                static_cast<int>(::SendMessageW(::GetDlgItem(h, IDC_AUDIO_SOURCE_LIST), CB_GETCURSEL, 0, 0));
            ::EndDialog(h, IDCANCEL);
            return true;
        });
        Command(dlg, IDC_SOURCE_DIALOG);
        EXPECT_EQ(opensOn, 4);
    });
}

// ---- the settings launcher -----------------------------------------------------------------------------

TEST_F(DialogLaunchers, SettingsOpensOnTheMixVolumeAndItsReportsReachTheModel)
{
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        MainWindowScope app(&dlg);
        g_HighLevelMixVolume = 17;
        std::string shown;
        bool setupEndedAtAbout = false;
        HWND setup = nullptr;
        hooks::SetModalResponder([&](HWND h, UINT templateId) {
            if (templateId == IDD_DIALOG_SETUP) {
                setup = h;
                CString text;
                ::GetDlgItemTextW(h, IDC_SETUP_MIX_VOLUME, text.GetBuffer(32), 32);
                text.ReleaseBuffer();
                shown = text.ToUtf8();
                ::SendMessageW(h, WM_LEVEL_STEPPED, VK_DOWN, 0);
                hooks::ClickDialogItem(h, IDC_SETUP_ABOUT);
                return true;
            }
            if (templateId == kAboutTemplate) {
                setupEndedAtAbout = setup != nullptr && zephal::win::IsDialogEnded(setup);
                ::EndDialog(h, IDOK);
                return true;
            }
            return false;
        });
        Command(dlg, IDC_SETTINGS_BUTTON);
        EXPECT_EQ(shown, "-17dB");
        EXPECT_EQ(g_HighLevelMixVolume, 18);
        EXPECT_TRUE(setupEndedAtAbout) << "the settings dialog must be gone before the About box opens";
    });
}

}  // namespace
