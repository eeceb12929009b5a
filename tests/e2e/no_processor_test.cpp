// Commands made while no processor is connected, against the simulator on both links. A command belongs
// to the processor the user was looking at: every button that needs a processor says so ("Disconnect")
// and sends nothing, and whatever a command path queued meanwhile never reaches the processor that
// connects afterwards, which is read and synchronised as any other. The link threads run until the
// process ends: one case per process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/setup_dialog.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/audio_source_items.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "platform/hid/hid_virtual.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/request_grants.h"

namespace {

using zephal::sim::Link;
using zephal::test::PumpFor;
using zephal::test::PumpUntil;

// A loopback port nobody listens on yet: the console tries it in vain until the simulator takes it.
uint16_t FreeLoopbackPort()
{
    zephal::sim::Simulator probe;
    return probe.listenTcp("127.0.0.1", 0);
}

bool SendRingsEmpty()
{
    return g_NetTxRead.load() == g_NetTxWrite.load() && g_HidTxRead.load() == g_HidTxWrite.load() &&
           g_NetFirmwarePending.load() == 0;
}

class NoProcessor : public testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        zephal::test::PrepareConsoleRun(20, IDOK);
        link = GetParam();
        zephal::sim::SimOptions options;
        options.hidAttached = false;
        // Outlives the test: the link threads keep talking to it until the process ends.
        sim = new zephal::sim::Simulator(options);
        zephal::hid::SetInProcessEndpoint(&sim->hidEndpoint());
        port = link == Link::Tcp ? FreeLoopbackPort() : 1;
        ASSERT_NE(port, 0);
        setenv("ZEPHAL_DEVICE_PORT", std::to_string(port).c_str(), 1);
    }

    void ConnectProcessor()
    {
        if (link == Link::Tcp)
            sim->listenTcp("127.0.0.1", port);
        else
            sim->hid().attach();
    }

    Link link = Link::Tcp;
    zephal::sim::Simulator* sim = nullptr;
    uint16_t port = 0;
};

TEST_P(NoProcessor, ButtonsSaySoAndNoCommandReachesTheProcessorThatConnectsLater)
{
    struct Press {
        const char* what;
        std::function<void(CZephal_ConsoleDlg&)> press;
    };
    const Press presses[] = {
        {"factory reset", [](CZephal_ConsoleDlg& dlg) { dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsFactoryReset); }},
        {"firmware upgrade",
         [](CZephal_ConsoleDlg& dlg) { dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsImportFirmware); }},
        {"no-signal mute",
         [](CZephal_ConsoleDlg& dlg) { dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsToggleNoSignalMute); }},
        {"audio source dialog", [](CZephal_ConsoleDlg& dlg) { dlg.OnAudioSourceButton(); }},
        {"audio source selector",
         [](CZephal_ConsoleDlg& dlg) {
             dlg.m_comboSource.SetCurSel(SourceListIndexFromCode(g_AudioSource.load() == 9 ? 1 : 9));
             dlg.OnSelchangeAudioSource();
         }},
        {"recall a mode", [](CZephal_ConsoleDlg& dlg) { dlg.SendMessage(WM_MODE_FILE_COMMAND, 0); }},
        {"save as a mode", [](CZephal_ConsoleDlg& dlg) { dlg.SendMessage(WM_MODE_FILE_COMMAND, 1); }},
        {"rename a channel", [](CZephal_ConsoleDlg& dlg) { dlg.EditChannelName(3); }},
    };
    // Every command path a user action reaches, as the buttons above would have taken it had they not
    // asked, and the settings-file load's names.
    struct Path {
        const char* what;
        std::function<void(CZephal_ConsoleDlg&)> queue;
    };
    const Path paths[] = {
        {"factory reset",
         [](CZephal_ConsoleDlg&) {
             SendSimpleCommand(zephal::test::GrantFor(UserRequest::FactoryReset), CMD_FACTORY_RESET);
         }},
        {"enter upgrade",
         [](CZephal_ConsoleDlg&) {
             SendSimpleCommand(zephal::test::GrantFor(UserRequest::FirmwareImport), CMD_ENTER_UPGRADE);
         }},
        {"no-signal mute",
         [](CZephal_ConsoleDlg&) {
             SendNoSignalMuteToggle(zephal::test::GrantFor(UserRequest::NoSignalMute));
         }},
        {"audio source",
         [](CZephal_ConsoleDlg&) { SendAudioSource(zephal::test::GrantFor(UserRequest::AudioSource), 1); }},
        {"recall", [](CZephal_ConsoleDlg&) { RequestDeviceRead(true, 3); }},
        {"mode name and store",
         [](CZephal_ConsoleDlg& dlg) {
             dlg.RequestStoreMode(zephal::test::GrantFor(UserRequest::StoreMode), 2);
         }},
        {"channel name",
         [](CZephal_ConsoleDlg&) { SendChannelName(zephal::test::GrantFor(UserRequest::ChannelName), 4); }},
        {"all channel names",
         [](CZephal_ConsoleDlg&) {
             SendAllChannelNames(zephal::test::GrantFor(UserRequest::ChannelName), g_ChannelNames);
         }},
    };
    const std::set<uint8_t> neverSent = {CMD_FACTORY_RESET,      CMD_ENTER_UPGRADE,     CMD_SET_NO_SIGNAL_MUTE,
                                         CMD_SET_AUDIO_SOURCE,   CMD_SET_MODE_NAME,     CMD_STORE_MODE,
                                         CMD_SET_CHANNEL_NAME};

    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            std::vector<UINT> opened;
            zephal::test::SetModalResponder([&](HWND dialog, UINT templateId) {
                if (zephal::test::ClosesByItself(templateId))
                    return true;
                opened.push_back(templateId);
                ::EndDialog(dialog, IDCANCEL);
                return true;
            });
            bool fileDialog = false;
            zephal::test::SetFileDialogResponder([&](bool, const std::u16string&, std::u16string*) {
                fileDialog = true;
                return false;
            });
            PumpFor(300);
            ASSERT_FALSE(dlg.AnyLinkUp());
            CString notConnected;
            notConnected.LoadString(185);
            const int source = g_AudioSource.load();
            for (const Press& p : presses) {
                SCOPED_TRACE(p.what);
                zephal::test::ClearMessageBoxLog();
                opened.clear();
                fileDialog = false;
                p.press(dlg);
                const auto boxes = zephal::test::MessageBoxLog();
                EXPECT_EQ(boxes.size(), 1u) << "no word that no processor is connected";
                if (!boxes.empty()) {
                    EXPECT_EQ(boxes[0].text, std::u16string(notConnected.GetString()));
                    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
                }
                EXPECT_TRUE(opened.empty()) << "a dialog opened: template " << opened.front();
                EXPECT_FALSE(fileDialog) << "the firmware image was asked for";
                EXPECT_TRUE(SendRingsEmpty()) << "a command was queued";
                EXPECT_EQ(g_AudioSource.load(), source);
            }
            EXPECT_EQ(dlg.m_comboSource.GetCurSel(), SourceListIndexFromCode(source))
                << "the selector shows a source the processor never got";

            for (const Path& p : paths)
                p.queue(dlg);
            PumpFor(300);

            // The processor connects: it is read and synchronised, and nothing made before reaches it.
            const uint64_t from = sim->transcript().nextSeq();
            ConnectProcessor();
            EXPECT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 15000))
                << "never in step after the processor connected";
            PumpFor(500);
            for (const uint8_t code : neverSent)
                EXPECT_TRUE(zephal::test::CommandsSent(*sim, code, from).empty())
                    << "command 0x" << std::hex << int(code) << " made with no processor reached this one";
            for (const auto& read : zephal::test::CommandsSent(*sim, CMD_READ_DEVICE, from))
                EXPECT_EQ(read[2], MODE_CURRENT) << "a recall made with no processor reached this one";
        },
        true);
}

INSTANTIATE_TEST_SUITE_P(BothLinks, NoProcessor, testing::Values(Link::Tcp, Link::Hid), zephal::test::LinkName);

}  // namespace
