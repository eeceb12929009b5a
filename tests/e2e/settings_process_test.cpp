// The settings and audio-source dialogs opened from the main window against the simulator, driven
// through the layer's input: the mix volume stepped into routing byte 48, the language file written
// under the mapped drive root, the no-signal switch over USB with its caption following the processor,
// a firmware upgrade over the network with its progress and the reconnection after it, a file of the
// wrong name refused, the factory reset, and the optical source with the mix switch. The link threads
// run until the process ends: one case per process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/control_ids.h"
#include "app/firmware_upgrade.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/input_audio_source.h"
#include "dialogs/setup_dialog.h"
#include "layer.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/ui_helpers.h"
#include "tests/platform/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
namespace hooks = zephal::test;
using zephal::sim::Direction;
using zephal::sim::Link;
using Bytes = std::vector<uint8_t>;

constexpr UINT kTemplateProgress = 157;
constexpr UINT kTemplateAbout = 100;
// Routing byte 48: bit 7 the high-level mix switch, bits 6..0 its volume.
constexpr int kMixOffset = 48;
constexpr int kMixOnBit = 0x80;
constexpr int kMixVolumeBits = 0x7F;

using zephal::test::FirmwareImage;
using zephal::test::LinkUp;
// A click in the middle of control `id` of `window`, through the window system's input.
void ClickControl(HWND window, int id)
{
    HWND control = ::GetDlgItem(window, id);
    ASSERT_NE(control, nullptr) << "no control " << id;
    ASSERT_TRUE(::IsWindowVisible(control)) << "control " << id << " is hidden";
    RECT r{};
    ::GetClientRect(control, &r);
    hooks::SimulateClick(control, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
}

// Opens the drop-down list `id` of `dlg` with a click on its field and clicks item `index` in it.
void ChooseWithMouse(HWND dlg, int id, int index)
{
    HWND list = ::GetDlgItem(dlg, id);
    ClickControl(dlg, id);
    ASSERT_TRUE(::SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) << "the click did not open the list";
    hooks::ClickDroppedItem(list, index);
    ASSERT_FALSE(::SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) << "the list stayed open";
}

std::string ItemText(HWND dlg, int id)
{
    CString text;
    CWnd::FromHandle(::GetDlgItem(dlg, id))->GetWindowText(text);
    return text.ToUtf8();
}

class SettingsProcess : public testing::Test {
protected:
    void SetUp() override
    {
        hooks::ResetModelToStartValues();
        hooks::UseSimulatedUsb(50);
        SetThreadUILanguage(1033);
        g_LanguageId = 1033;
        EndFirmwareTransfer(TransferEnd::LinkLost);
        EndFirmwareTransfer(TransferEnd::Abandoned);
        g_UpgradeMode = 0;
        ASSERT_FALSE(m_dir.path().empty());
    }
    void TearDown() override
    {
        AfxGetApp()->m_pMainWnd = m_savedMainWindow;
        hooks::ResetScripts();
    }

    // The simulator outlives the test: the link threads keep talking to it until the process ends.
    void Start(zephal::sim::SimOptions options, Link link)
    {
        options.hidAttached = options.hidAttached && link == Link::Hid;
        sim = hooks::StartSimulator(options, link);
    }

    // The simulator has sent the last packet of the routing block after entry `fromSeq`.
    bool RoutingReadDone(uint64_t fromSeq = 0) const
    {
        for (const auto& entry : sim->transcript().since(fromSeq)) {
            const auto payload = entry.payload();
            if (entry.direction == Direction::FromDevice && payload.size() > 1 &&
                payload[0] == REPLY_ROUTING_PACKET && payload[1] == ROUTING_READ_PACKETS - 1)
                return true;
        }
        return false;
    }

    // The links up and the connection's read of both blocks through, so the synchronisation runs.
    void Connect(CZephal_ConsoleDlg& dlg, Link link)
    {
        // As in the program, the window is the application's main window: the dialogs report to it.
        AfxGetApp()->m_pMainWnd = &dlg;
        ScriptNestedDialogs();
        if (g_LinkWindow.load() != dlg.GetSafeHwnd()) {
            dlg.StartNetLink();
            dlg.StartHidLink();
        }
        ASSERT_TRUE(hooks::PumpUntil([&] { return LinkUp(dlg, link); }, hooks::kNoBoundMs)) << "link down";
        ASSERT_TRUE(hooks::PumpUntil([&] { return RoutingReadDone(); }, hooks::kNoBoundMs)) << "no read";
        ASSERT_TRUE(hooks::PumpUntil([&] { return hooks::DlgItemText(dlg, IDC_AUDIO_SOURCE) != ""; },
                                     hooks::kNoBoundMs));
        hooks::PumpFor(300);
    }

    // Commands the console sent since entry `fromSeq` whose payload starts with `code`.
    std::vector<Bytes> Sent(uint8_t code, uint64_t fromSeq = 0) const
    {
        std::vector<Bytes> sent;
        for (const auto& entry : sim->transcript().since(fromSeq))
            if (entry.direction == Direction::ToDevice && entry.code() == code)
                sent.push_back(entry.payload());
        return sent;
    }

    // Scripts the dialogs the main window opens: the settings dialog runs `settingsScript`, the
    // audio-source dialog `sourceScript`; a dialog its script leaves open is closed by its close button.
    // Progress windows (the connection's read, a transfer) run until they close by themselves; the About
    // box is closed at once.
    void ScriptNestedDialogs()
    {
        hooks::SetModalResponder([this](HWND h, UINT templateId) {
            if (templateId == IDD_DIALOG_SETUP || templateId == IDD_INPUT_AUDIO_SOURCE) {
                const auto& script = templateId == IDD_DIALOG_SETUP ? settingsScript : sourceScript;
                if (script)
                    script(h);
                if (!zephal::win::IsDialogEnded(h))
                    hooks::ClickDialogItem(h, IDCANCEL);
                return true;
            }
            if (templateId == kTemplateProgress) {
                if (g_UpgradeMode.load() == 1)
                    ++transferProgressWindows;
                return true;
            }
            if (templateId == kTemplateAbout) {
                ::EndDialog(h, IDOK);
                return true;
            }
            return false;
        });
    }

    fs::path WriteImage(const std::string& name, const Bytes& bytes)
    {
        return hooks::WriteBytes(m_dir.path() / name, bytes);
    }

    static std::vector<std::string> BoxTexts() { return hooks::MessageBoxTexts(); }

    zephal::sim::Simulator* sim = nullptr;
    CWnd* m_savedMainWindow = AfxGetApp()->m_pMainWnd;
    hooks::ScopedTempDir m_dir{"zephal-settings-e2e"};
    int transferProgressWindows = 0;
    std::function<void(HWND)> settingsScript;
    std::function<void(HWND)> sourceScript;
};

TEST_F(SettingsProcess, MixVolumeSteppedInTheSettingsReachesRoutingByte48)
{
    Start({}, Link::Hid);
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            Connect(dlg, Link::Hid);
            const int before = g_HighLevelMixVolume;
            ASSERT_EQ(sim->state().routing[kMixOffset] & kMixVolumeBits, before);
            const UINT key = before < 60 ? VK_DOWN : VK_UP;
            const int expected = before < 60 ? before + 1 : before - 1;
            std::string shownBefore, shownAfter;
            settingsScript = [&](HWND h) {
                shownBefore = ItemText(h, IDC_SETUP_MIX_VOLUME);
                ClickControl(h, IDC_SETUP_MIX_VOLUME);
                hooks::SimulateKey(key);
                shownAfter = ItemText(h, IDC_SETUP_MIX_VOLUME);
                ClickControl(h, IDCANCEL);
            };
            ClickControl(dlg.GetSafeHwnd(), IDC_SETTINGS_BUTTON);
            EXPECT_EQ(shownBefore, before == 0 ? std::string("0dB") : "-" + std::to_string(before) + "dB");
            EXPECT_EQ(shownAfter, expected == 0 ? std::string("0dB") : "-" + std::to_string(expected) + "dB");
            EXPECT_EQ(g_HighLevelMixVolume, expected);
            EXPECT_TRUE(hooks::PumpUntil(
                [&] { return (sim->state().routing[kMixOffset] & kMixVolumeBits) == expected; }, 5000))
                << "routing byte 48 holds " << (sim->state().routing[kMixOffset] & kMixVolumeBits);
        },
        true);
    EXPECT_TRUE(sim->protocolErrors().empty()) << sim->protocolErrors().front();
}

TEST_F(SettingsProcess, EnglishChosenInTheSettingsIsWrittenUnderTheMappedDriveRoot)
{
    const fs::path c = m_dir.path() / "c", d = m_dir.path() / "d", cwd = m_dir.path() / "cwd";
    for (const fs::path& p : {c, d, cwd})
        fs::create_directories(p);
    hooks::ScopedEnv driveC("ZEPHAL_DRIVE_C", c.c_str());
    hooks::ScopedEnv driveD("ZEPHAL_DRIVE_D", d.c_str());
    const fs::path oldCwd = fs::current_path();
    fs::current_path(cwd);
    g_LanguageChoice = 0;
    hooks::AnswerMessageBoxes(u"", IDOK);
    Start({}, Link::Hid);
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            Connect(dlg, Link::Hid);
            settingsScript = [&](HWND h) {
                ChooseWithMouse(h, IDC_SETUP_LANGUAGE, kLanguageEnglish);
                ClickControl(h, IDCANCEL);
            };
            ClickControl(dlg.GetSafeHwnd(), IDC_SETTINGS_BUTTON);
        },
        true);
    fs::current_path(oldCwd);
    std::ifstream in(c / "DspLanguage.ini", std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, (Bytes{0x09, 0x04}));
    EXPECT_FALSE(fs::exists(d / "DspLanguage.ini"));
    EXPECT_FALSE(fs::exists(cwd / "DspLanguage.ini"));
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"重启软件后生效(After restarting the software, it takes effect)."});
    EXPECT_EQ(g_LanguageId, 1033) << "the running window keeps its language";
}

TEST_F(SettingsProcess, NoSignalSwitchOverUsbAndItsCaptionFollowsTheProcessor)
{
    // The switch is offered by the Chinese template only.
    SetThreadUILanguage(2052);
    g_LanguageId = 2052;
    Start({}, Link::Hid);
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            Connect(dlg, Link::Hid);
            ASSERT_FALSE(sim->state().noSignalMute);
            const uint64_t seq = sim->transcript().nextSeq();
            int shownAtOpen = -1, shownAfter = -1;
            bool processorMuted = false;
            settingsScript = [&](HWND h) {
                auto* setup = dynamic_cast<CDialogSetup*>(CWnd::FromHandlePermanent(h));
                ASSERT_NE(setup, nullptr);
                shownAtOpen = setup->GetShownNoSignalMute();
                ClickControl(h, IDC_SETUP_NO_SIGNAL_MUTE);
                processorMuted = hooks::PumpUntil([&] { return sim->state().noSignalMute; }, 3000);
                hooks::PumpUntil([&] { return setup->GetShownNoSignalMute() == 1; }, 5000);
                shownAfter = setup->GetShownNoSignalMute();
                ClickControl(h, IDCANCEL);
            };
            ClickControl(dlg.GetSafeHwnd(), IDC_SETTINGS_BUTTON);
            EXPECT_EQ(shownAtOpen, 0);
            EXPECT_TRUE(processorMuted);
            EXPECT_EQ(g_NoSignalMute.load(), 1) << "the processor's report did not come back";
            EXPECT_EQ(shownAfter, 1);
            EXPECT_EQ(Sent(CMD_SET_NO_SIGNAL_MUTE, seq), std::vector<Bytes>{Bytes({0x1B, 0x01})});
        },
        true);
    SetThreadUILanguage(1033);
    g_LanguageId = 1033;
    EXPECT_TRUE(sim->protocolErrors().empty()) << sim->protocolErrors().front();
}

TEST_F(SettingsProcess, FirmwareUpgradeOverTheNetworkFromTheSettingsAndTheReconnection)
{
    zephal::sim::SimOptions options;
    Start(options, Link::Tcp);
    const Bytes image = FirmwareImage(512 * 2 + 1);
    const fs::path path = WriteImage("system_TarskF.img", image);  // model 4's name
    hooks::AnswerFileDialogs(CString::FromUtf8(path.string()).str());
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            Connect(dlg, Link::Tcp);
            ASSERT_EQ(g_ModelCode.load(), 4);
            bool closedBeforeImport = false;
            settingsScript = [&](HWND h) {
                ClickControl(h, IDC_SETUP_FIRMWARE);
                closedBeforeImport = zephal::win::IsDialogEnded(h);
            };
            ClickControl(dlg.GetSafeHwnd(), IDC_SETTINGS_BUTTON);
            EXPECT_TRUE(closedBeforeImport);
            ASSERT_TRUE(hooks::PumpUntil([&] { return sim->firmware().done; }, 20000)) << "no transfer";
            hooks::PumpUntil([&] { return g_TransferProgress.load() >= 1000 && g_UpgradeMode.load() == 0; },
                             3000);
            const auto result = sim->firmware();
            EXPECT_EQ(result.link, Link::Tcp);
            EXPECT_TRUE(result.sumOk);
            EXPECT_EQ(result.image, Bytes(image.begin(), image.end() - 1));
            EXPECT_EQ(result.blocks, 2);
            EXPECT_EQ(g_TransferProgress.load(), 1000u);
            EXPECT_EQ(transferProgressWindows, 1);

            // The processor restarts with its new firmware: the console connects again and reads it back.
            const uint64_t seq = sim->transcript().nextSeq();
            sim->disconnectTcpClient();
            EXPECT_TRUE(hooks::PumpUntil(
                [&] {
                    return sim->tcpClientConnected() && !Sent(CMD_READ_DEVICE, seq).empty() &&
                           RoutingReadDone(seq);
                },
                20000))
                << "no reconnection and read after the restart";
            EXPECT_TRUE(BoxTexts().empty());
        },
        true);
    EXPECT_TRUE(sim->protocolErrors().empty()) << sim->protocolErrors().front();
}

// The transfer's progress window switches the test to the layer's clock once the simulator's stall has
// begun: the thirty seconds of the stall's bound then pass at once.
std::atomic<bool> g_StallBegun{false};

void CALLBACK UseVirtualClockOnceStalled(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!g_StallBegun.load())
        return;
    ::KillTimer(nullptr, id);
    hooks::UseVirtualClock(true);
}

// A transfer over the network that stalls leaves the processor in its upgrade mode, and the console
// counts it as not connected. The import from the settings dialog was then refused with "Disconnect",
// so the user could not try the upgrade again without restarting the console, though the import is
// what mends such a processor. A second import from the settings dialog is taken now and completes; the
// processor, out of its upgrade mode, is then read again by itself.
TEST_F(SettingsProcess, FirmwareImportFromTheSettingsAfterATransferThatStalledCompletes)
{
    Start({}, Link::Tcp);
    // The processor says nothing more from its third block request on, its connection open.
    zephal::sim::FaultRule fault;
    fault.kind = zephal::sim::FaultKind::Stall;
    fault.replyCode = REPLY_FIRMWARE_REQUEST;
    fault.link = Link::Tcp;
    fault.skip = 2;
    fault.times = 1;
    sim->addFault(fault);
    const Bytes image = FirmwareImage(512 * 3 + 1);
    const fs::path path = WriteImage("system_TarskF.img", image);
    hooks::AnswerFileDialogs(CString::FromUtf8(path.string()).str());
    hooks::AnswerMessageBoxes(u"", IDOK);
    g_StallBegun = false;
    std::thread watcher([&] {
        g_StallBegun = sim->transcript().waitFor(
            [](const zephal::sim::TranscriptEntry& e) { return e.note == "fault stall begins"; },
            std::chrono::seconds(30));
    });
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            Connect(dlg, Link::Tcp);
            hooks::SetModalResponder([this](HWND h, UINT templateId) {
                if (templateId == IDD_DIALOG_SETUP) {
                    ClickControl(h, IDC_SETUP_FIRMWARE);
                    return true;
                }
                if (templateId != kTemplateProgress)
                    return false;
                if (g_UpgradeMode.load() == 1 && ++transferProgressWindows == 1)
                    ::SetTimer(nullptr, 0, 10, UseVirtualClockOnceStalled);
                return true;
            });
            ClickControl(dlg.GetSafeHwnd(), IDC_SETTINGS_BUTTON);
            ASSERT_TRUE(hooks::PumpUntil(
                [&] {
                    return transferProgressWindows == 1 && g_UpgradeMode.load() == 0 && !BoxTexts().empty();
                },
                40000))
                << "the stalled transfer never ended";
            hooks::PumpFor(700);  // a status tick or two
            hooks::UseVirtualClock(false);
            ASSERT_TRUE(g_StallBegun.load());
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Import failed"});
            EXPECT_TRUE(dlg.ProcessorGivenUp()) << "the processor in its upgrade mode shows as connected";
            EXPECT_NE(dlg.m_tcpClient.GetState(), 0) << "the link stayed up all along";
            sim->resume(Link::Tcp);

            // The user tries again from the settings dialog.
            const uint64_t again = sim->transcript().nextSeq();
            ClickControl(dlg.GetSafeHwnd(), IDC_SETTINGS_BUTTON);
            EXPECT_TRUE(hooks::PumpUntil([&] { return sim->firmware().done; }, 20000))
                << "no second transfer: " << Sent(CMD_ENTER_UPGRADE, again).size()
                << " requests for the upgrade mode, boxes: " << BoxTexts().size();
            hooks::PumpUntil([&] { return g_TransferProgress.load() >= 1000 && g_UpgradeMode.load() == 0; },
                             3000);
            const auto result = sim->firmware();
            EXPECT_TRUE(result.sumOk);
            EXPECT_TRUE(result.image == Bytes(image.begin(), image.end() - 1)) << "the image arrived damaged";
            EXPECT_EQ(transferProgressWindows, 2);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Import failed"}) << "refused or failed again";

            // Out of its upgrade mode on the same connection: read again by itself.
            EXPECT_TRUE(hooks::PumpUntil(
                [&] { return !dlg.ProcessorGivenUp() && RoutingReadDone(again) && hooks::InStep(*sim, dlg); },
                20000))
                << "the processor stays given up";
        },
        true);
    watcher.join();
    EXPECT_TRUE(sim->protocolErrors().empty()) << sim->protocolErrors().front();
}

TEST_F(SettingsProcess, FirmwareFileOfAnotherModelIsRefusedAndNothingIsSent)
{
    Start({}, Link::Tcp);
    // Model 1's name; the processor is 4.
    const fs::path path = WriteImage("system_TarskB.img", FirmwareImage(300));
    hooks::AnswerFileDialogs(CString::FromUtf8(path.string()).str());
    hooks::AnswerMessageBoxes(u"", IDOK);
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            Connect(dlg, Link::Tcp);
            const uint64_t seq = sim->transcript().nextSeq();
            settingsScript = [&](HWND h) { ClickControl(h, IDC_SETUP_FIRMWARE); };
            ClickControl(dlg.GetSafeHwnd(), IDC_SETTINGS_BUTTON);
            hooks::PumpFor(500);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error file, upgrade failed!"});
            EXPECT_TRUE(Sent(CMD_ENTER_UPGRADE, seq).empty());
            EXPECT_EQ(sim->upgradeState(), zephal::sim::UpgradeState::Normal);
            EXPECT_EQ(transferProgressWindows, 0);
        },
        true);
}

TEST_F(SettingsProcess, FactoryResetConfirmedInTheSettingsIsSentOnce)
{
    Start({}, Link::Hid);
    hooks::AnswerMessageBoxes(u"", IDYES);
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            Connect(dlg, Link::Hid);
            // A setting the reset must undo.
            sim->updateState(
                [](zephal::sim::DeviceState& s) { s.modeNames[0] = zephal::sim::MakeName("Mine"); });
            const uint64_t seq = sim->transcript().nextSeq();
            settingsScript = [&](HWND h) { ClickControl(h, IDC_SETUP_FACTORY_RESET); };
            ClickControl(dlg.GetSafeHwnd(), IDC_SETTINGS_BUTTON);
            EXPECT_TRUE(hooks::PumpUntil([&] { return !Sent(CMD_FACTORY_RESET, seq).empty(); }, 5000));
            hooks::PumpFor(300);  // room for a second one, were it sent
            EXPECT_EQ(Sent(CMD_FACTORY_RESET, seq), std::vector<Bytes>{Bytes{0x17}});
            EXPECT_NE(zephal::sim::NameText(sim->state().modeNames[0]), "Mine");
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"This operation will restore factory settings!"});
        },
        true);
    EXPECT_TRUE(sim->protocolErrors().empty()) << sim->protocolErrors().front();
}

TEST_F(SettingsProcess, OpticalWithTheMixSwitchThroughTheSourceButton)
{
    Start({}, Link::Hid);
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            Connect(dlg, Link::Hid);
            ASSERT_EQ(g_AudioSource.load(), 1);
            ASSERT_EQ(sim->state().routing[kMixOffset] & kMixOnBit, 0);
            HWND main = dlg.GetSafeHwnd();
            const int opticalLabel = kSourceLabelIds[0][8];  // Opt-L
            RECT label{};
            ::GetWindowRect(::GetDlgItem(main, opticalLabel), &label);
            ::MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&label), 2);
            const auto labelBefore = hooks::Pixels(main, label);
            const uint64_t seq = sim->transcript().nextSeq();
            int opensOn = -100;
            sourceScript = [&](HWND h) {
                opensOn = static_cast<int>(
                    ::SendMessageW(::GetDlgItem(h, IDC_AUDIO_SOURCE_LIST), CB_GETCURSEL, 0, 0));
                ChooseWithMouse(h, IDC_AUDIO_SOURCE_LIST, 3);
                ClickControl(h, IDC_AUDIO_SOURCE_MIX_SWITCH);
                ClickControl(h, IDOK);
            };
            ClickControl(main, IDC_SOURCE_DIALOG);
            EXPECT_EQ(opensOn, 0);
            // The processor takes the source first; the console's own copy follows its answer.
            EXPECT_TRUE(hooks::PumpUntil(
                [&] { return sim->state().audioSource == 5 && g_AudioSource.load() == 5; }, 5000));
            EXPECT_EQ(Sent(CMD_SET_AUDIO_SOURCE, seq), std::vector<Bytes>{Bytes({0x10, 0x05})});
            EXPECT_EQ(g_AudioSource.load(), 5);
            EXPECT_EQ(g_HighLevelMixOn, 1);
            // The caption and the labels follow the console's copy at the next status tick.
            EXPECT_TRUE(hooks::PumpUntil(
                [&] {
                    return hooks::DlgItemText(dlg, IDC_AUDIO_SOURCE).find("Optical/coaxial") !=
                           std::string::npos;
                },
                5000))
                << hooks::DlgItemText(dlg, IDC_AUDIO_SOURCE);
            EXPECT_NE(hooks::Pixels(main, label), labelBefore) << "the optical label kept its colour";
            EXPECT_TRUE(
                hooks::PumpUntil([&] { return (sim->state().routing[kMixOffset] & kMixOnBit) != 0; }, 5000))
                << "the mix switch did not reach routing byte 48";
            // The processor keeps reporting source 5 at every keep-alive: nothing turns it back.
            hooks::PumpFor(700);
            EXPECT_EQ(g_AudioSource.load(), 5);
        },
        true);
    EXPECT_TRUE(sim->protocolErrors().empty()) << sim->protocolErrors().front();
}

}  // namespace
