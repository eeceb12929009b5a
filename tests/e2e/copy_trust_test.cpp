// The walk of the read cycle's list of events after which the console no longer trusts its copy of the
// processor's setting (kCopyEvents, model/read_cycle.h), against the simulator on each link: during the
// event the processor is changed behind the console (a link away and back, another processor on the
// other link, a factory image, a new firmware, a processor left in its upgrade mode, a stored mode
// recalled); then an edit. The processor ends holding its own values plus that edit, and the window shows
// the same; nothing of the console's old copy reached it. The walk fails on an event it has no case for.
// The link threads run until the process ends: one case per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/control_ids.h"
#include "app/firmware_upgrade.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/import_mode_dsp.h"
#include "dialogs/mode_slot_dialog.h"
#include "dialogs/save_mode_to_dsp.h"
#include "dialogs/setup_dialog.h"
#include "layer.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "model/read_cycle.h"
#include "platform/net/winsock_seam.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace hooks = zephal::test;
using zephal::sim::FaultKind;
using zephal::sim::FaultRule;
using zephal::sim::Link;
using zephal::sim::UpgradeState;
using zephal::test::kNoBoundMs;

constexpr int kRecalledSlot = 2;
// The byte of the processor's setting the walk changes behind the console: the system volume, which the
// window shows.
constexpr size_t kChanged = output_block::kSystemVolumeOffset;

// The network connect, held until the virtual USB device is up beside it and the test lets it go: the only
// way both links are up at once (no device is looked for while the network link stands, and no network
// connect is tried while a device is open).
zephal::sim::Simulator* g_HeldSim = nullptr;
std::atomic<bool> g_ConnectLetGo{false};
zephal::net::ConnectSyscall g_RealConnect = nullptr;

int HeldConnect(int fd, const void* address, unsigned length)
{
    if (!g_HeldSim->hid().attached())
        g_HeldSim->hid().attach();
    while (g_HidConnected.load() != 1 || !g_ConnectLetGo.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return g_RealConnect(fd, address, length);
}

bool SendRingsEmpty()
{
    std::lock_guard lock(g_TxRingLock);
    return HidTxRing().Empty() && NetTxRing().Empty();
}

int ImportFailedBoxes()
{
    int boxes = 0;
    for (const std::string& text : hooks::MessageBoxTexts())
        boxes += text == "Import failed";
    return boxes;
}

// Where the processor stands when the console sets out, and how the event reaches it.
enum class Start {
    OneLink,    // the simulator on the case's link only
    BothLinks,  // USB up first, the network connect held until the test lets it go
    Switch,     // the network up alone, the virtual device there but not looked for while it stands
};

class CopyTrust : public testing::TestWithParam<std::tuple<size_t, Link>> {
protected:
    void SetUp() override
    {
        hooks::PrepareConsoleRun(20, IDOK);
        hooks::ClearMessageBoxLog();
        entry = kCopyEvents[std::get<0>(GetParam())];
        link = std::get<1>(GetParam());
    }
    void TearDown() override
    {
        hooks::UseVirtualClock(false);
        if (g_RealConnect != nullptr)
            zephal::net::SetConnectSyscall(g_RealConnect);
    }

    void StartSim(Start setup, const std::function<void(zephal::sim::SimOptions&)>& options = {})
    {
        zephal::sim::SimOptions o;
        o.hidAttached = setup == Start::OneLink && link == Link::Hid;
        if (options)
            options(o);
        // The network side listens wherever the case needs it; a USB-only case points it nowhere.
        sim = hooks::StartSimulator(o, setup == Start::OneLink ? link : Link::Tcp);
        if (setup == Start::BothLinks) {
            g_HeldSim = sim;
            g_ConnectLetGo = false;
            g_RealConnect = zephal::net::SetConnectSyscall(HeldConnect);
        }
    }

    // The processor changed behind the console: the byte the walk watches takes a value the console does
    // not hold. Returns that value.
    int ChangeBehind(uint8_t* byte = nullptr)
    {
        int value = 0;
        sim->updateState([&](zephal::sim::DeviceState& state) {
            uint8_t& b = byte != nullptr ? *byte : state.output[kChanged];
            b = static_cast<uint8_t>(b == 33 ? 34 : 33);
            value = b;
            (void)state;
        });
        return value;
    }

    // The processor changed behind the console as soon as it is in its upgrade mode (it takes nothing
    // then, so no write of the console can have come in between), from a thread of its own.
    void ChangeOnceInUpgradeMode()
    {
        behindThread = std::thread([this] {
            if (sim->waitUntil(
                    [](const zephal::sim::DeviceState&, UpgradeState u) { return u != UpgradeState::Normal; },
                    std::chrono::milliseconds(kNoBoundMs)))
                behind = ChangeBehind();
        });
    }

    // The firmware import through its menu command; over the network its progress window runs inside.
    void Import(CZephal_ConsoleDlg& dlg)
    {
        const fs::path path =
            hooks::WriteBytes(dir.path() / "system_TarskF.img", hooks::FirmwareImage(56 * 10 + 1));
        hooks::AnswerFileDialogs(CString::FromUtf8(path.string()).str());
        ::SendMessageW(dlg.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(ID_IMPORT_FIRMWARE, 0), 0);
    }

    // The processor left in its upgrade mode counts as not connected; a second import that completes
    // takes it out, and it is read again.
    void MendWithASecondImport(CZephal_ConsoleDlg& dlg)
    {
        EXPECT_TRUE(hooks::PumpUntil([&] { return dlg.ProcessorGivenUp(); }, kNoBoundMs))
            << "the processor left in its upgrade mode shows as connected";
        EXPECT_NE(sim->upgradeState(), UpgradeState::Normal);
        sim->clearFaults();
        ASSERT_TRUE(hooks::PumpUntil(SendRingsEmpty, kNoBoundMs));
        Import(dlg);
        ASSERT_TRUE(hooks::PumpUntil([&] { return sim->firmware().done; }, kNoBoundMs))
            << "the second import";
    }

    // The network connect let go beside USB, and the processor read again for it, all through.
    void BothLinksUp(CZephal_ConsoleDlg& dlg)
    {
        const uint64_t from = sim->transcript().nextSeq();
        g_ConnectLetGo = true;
        ASSERT_TRUE(hooks::PumpUntil(
            [&] { return hooks::LinkUp(dlg, Link::Tcp) && sim->tcpClientConnected(); }, kNoBoundMs));
        ASSERT_TRUE(hooks::PumpUntil(
            [&] {
                return !hooks::CommandsSent(*sim, CMD_GET_ROUTING_BLOCK, from).empty() &&
                       dlg.ReadStage() == ReadState::InStep && hooks::InStep(*sim, dlg);
            },
            kNoBoundMs))
            << "the network come up beside USB was never followed by a read";
    }

    // The virtual device leaves the bus; the processor is changed while it is away; it comes back when
    // the model picker its loss opens is up (the picker closes by itself once the processor answers).
    void DeviceAwayAndBack()
    {
        hooks::SetModalResponder([this](HWND, UINT templateId) {
            if (templateId == hooks::kPickerTemplate && !sim->hid().attached())
                sim->hid().attach();
            return hooks::ClosesByItself(templateId);
        });
        sim->hid().detach();
        ASSERT_TRUE(hooks::PumpUntil([] { return g_HidConnected.load() == 0; }, kNoBoundMs));
        behind = ChangeBehind();
        ASSERT_TRUE(hooks::PumpUntil([] { return g_HidConnected.load() == 1; }, kNoBoundMs));
    }

    // The event of the case, on the case's link, with the processor changed behind the console; sets
    // `behind` to the value the processor holds afterwards in the watched byte.
    void RunEvent(CZephal_ConsoleDlg& dlg);

    CopyEventEntry entry{};
    Link link = Link::Tcp;
    zephal::sim::Simulator* sim = nullptr;
    zephal::test::ScopedTempDir dir{"copy_trust"};
    std::atomic<int> behind{-1};
    std::thread behindThread;
};

void CopyTrust::RunEvent(CZephal_ConsoleDlg& dlg)
{
    const bool usb = link == Link::Hid;
    switch (entry.event) {
        case CopyEvent::LinkUp:
            if (usb) {
                // The device comes back, the processor changed while it was away.
                DeviceAwayAndBack();
            } else {
                // The network comes up beside USB; the processor changed just before.
                behind = ChangeBehind();
                g_ConnectLetGo = true;
                ASSERT_TRUE(hooks::PumpUntil([&] { return hooks::LinkUp(dlg, Link::Tcp); }, kNoBoundMs));
            }
            return;
        case CopyEvent::LinkDown:
            if (usb) {
                // The device goes, the processor changed meanwhile, and comes back.
                DeviceAwayAndBack();
            } else {
                // The network goes while USB carries the commands; the processor changed with it.
                BothLinksUp(dlg);
                behind = ChangeBehind();
                sim->disconnectTcpClient();
                ASSERT_TRUE(hooks::PumpUntil([&] { return !hooks::LinkUp(dlg, Link::Tcp); }, kNoBoundMs))
                    << "state " << dlg.m_tcpClient.GetState() << " sim " << sim->tcpClientConnected();
            }
            return;
        case CopyEvent::LinkSwitched:
            if (usb) {
                // Both up, USB pulled: the network takes the commands over, to another processor.
                BothLinksUp(dlg);
                behind = ChangeBehind();
                sim->hid().detach();
                ASSERT_TRUE(hooks::PumpUntil([] { return g_HidConnected.load() == 0; }, kNoBoundMs));
            } else {
                // The network drops and USB takes its place, to another processor.
                sim->hid().attach();
                behind = ChangeBehind();
                sim->disconnectTcpClient();
                ASSERT_TRUE(hooks::PumpUntil([] { return g_HidConnected.load() == 1; }, kNoBoundMs));
            }
            return;
        case CopyEvent::FactoryReset: {
            // The processor was tuned away from its factory setting before the console read it.
            dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsFactoryReset, 0);
            ASSERT_TRUE(hooks::PumpUntil(
                [&] { return !hooks::CommandsSent(*sim, CMD_FACTORY_RESET).empty(); }, kNoBoundMs));
            behind = sim->state().output[kChanged];
            return;
        }
        case CopyEvent::TransferDone:
            // A new firmware: the processor's setting changes during the transfer.
            ChangeOnceInUpgradeMode();
            Import(dlg);
            ASSERT_TRUE(hooks::PumpUntil([&] { return sim->firmware().done; }, kNoBoundMs));
            return;
        case CopyEvent::TransferFailed: {
            // The processor asks for the first block again and again: the transfer stalls and leaves it
            // in its upgrade mode, where it is changed. The 30 s of the stall pass on the virtual clock
            // once the transfer runs.
            static std::atomic<bool> virtualOn{false};
            virtualOn = false;
            ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
                if (g_UpgradeMode.load() != 1 || virtualOn.load())
                    return;
                ::KillTimer(nullptr, id);
                virtualOn = true;
                hooks::UseVirtualClock(true);
            });
            Import(dlg);
            ASSERT_TRUE(hooks::PumpUntil([] { return ImportFailedBoxes() > 0; }, kNoBoundMs))
                << "the transfer never stalled";
            hooks::UseVirtualClock(false);
            ASSERT_NE(sim->upgradeState(), UpgradeState::Normal);
            behind = ChangeBehind();
            MendWithASecondImport(dlg);
            return;
        }
        case CopyEvent::UpgradeModeBound:
            // The processor goes into its upgrade mode and its report is lost: the wait ends at its bound.
            Import(dlg);
            ASSERT_TRUE(
                hooks::PumpUntil([&] { return sim->upgradeState() != UpgradeState::Normal; }, kNoBoundMs));
            behind = ChangeBehind();
            ASSERT_TRUE(hooks::PumpUntil([] { return ImportFailedBoxes() > 0; }, kNoBoundMs));
            MendWithASecondImport(dlg);
            return;
        case CopyEvent::Recall:
            // The stored mode differs from what the processor plays.
            hooks::SetModalResponder([](HWND dialog, UINT templateId) {
                if (templateId != IDD_IMPORT_MODE_DSP)
                    return hooks::ClosesByItself(templateId);
                HWND list = ::GetDlgItem(dialog, IDC_MODE_SLOT_LIST);
                ::SendMessageW(list, CB_SETCURSEL, kRecalledSlot, 0);
                ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_MODE_SLOT_LIST, CBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(list));
                hooks::ClickDialogItem(dialog, IDOK);
                return true;
            });
            behind = sim->state().storedOutput[kRecalledSlot][kChanged];
            dlg.SendMessage(WM_MODE_FILE_COMMAND, 0, 0);
            ASSERT_TRUE(hooks::PumpUntil([] { return g_CurrentMode.load() == kRecalledSlot; }, kNoBoundMs));
            return;
    }
    ADD_FAILURE() << "the walk has no case for " << entry.name;
}

TEST_P(CopyTrust, ProcessorChangedInTheEventEndsHoldingItsOwnValuesPlusTheEdit)
{
    const bool usb = link == Link::Hid;
    Start setup = Start::OneLink;
    if (entry.event == CopyEvent::LinkUp || entry.event == CopyEvent::LinkDown)
        setup = usb ? Start::OneLink : Start::BothLinks;
    else if (entry.event == CopyEvent::LinkSwitched)
        setup = usb ? Start::BothLinks : Start::Switch;
    StartSim(setup, [&](zephal::sim::SimOptions& o) {
        o.usbUpgradeEntry = zephal::sim::UsbUpgradeEntry::Reply254;
        (void)o;
    });
    if (entry.event == CopyEvent::FactoryReset)
        ChangeBehind();
    if (entry.event == CopyEvent::Recall)
        sim->updateState([](zephal::sim::DeviceState& state) {
            state.storedOutput[kRecalledSlot] = state.output;
            state.storedRouting[kRecalledSlot] = state.routing;
            uint8_t& b = state.storedOutput[kRecalledSlot][kChanged];
            b = static_cast<uint8_t>(b == 33 ? 34 : 33);
        });
    if (entry.event == CopyEvent::UpgradeModeBound)
        sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_UPGRADE_READY, .times = 0});
    if (entry.event == CopyEvent::TransferFailed)
        sim->addFault(
            FaultRule{.kind = FaultKind::Repeat, .replyCode = REPLY_FIRMWARE_REQUEST, .skip = 1, .times = 0});
    hooks::SetStartPicker(hooks::kStartPickerSelfClosing);
    hooks::RunInStep(*sim, [&](CZephal_ConsoleDlg& dlg) {
        RunEvent(dlg);
        if (behindThread.joinable())
            behindThread.join();
        if (HasFatalFailure())
            return;
        ASSERT_NE(behind.load(), -1) << "the processor was never changed behind the console";
        // The console reads the processor again by itself and shows what it holds.
        ASSERT_TRUE(hooks::PumpUntil(
            [&] {
                return dlg.ReadStage() == ReadState::InStep && hooks::InStep(*sim, dlg) &&
                       sim->state().output[kChanged] == behind;
            },
            kNoBoundMs))
            << "the console never showed what the processor holds after " << entry.name
            << "; the processor holds " << int(sim->state().output[kChanged]) << ", changed to "
            << behind.load();
        // An edit then reaches it, and nothing else of the console's old copy does.
        const int edited = g_ChannelGain[0] == 10 ? 11 : 10;
        g_ChannelGain[0] = edited;
        EXPECT_TRUE(hooks::PumpUntil([&] { return hooks::InStep(*sim, dlg) && g_ChannelGain[0] == edited; },
                                     kNoBoundMs))
            << "the edit never reached the processor; read stage " << ReadStateName(dlg.ReadStage())
            << ", boxes " << testing::PrintToString(hooks::MessageBoxTexts());
        EXPECT_EQ(sim->state().output[kChanged], behind.load())
            << "the console's old copy reached the processor";
        EXPECT_TRUE(sim->protocolErrors().empty());
    });
}

INSTANTIATE_TEST_SUITE_P(, CopyTrust,
                         testing::Combine(testing::Range<size_t>(0, std::size(kCopyEvents)),
                                          testing::Values(Link::Tcp, Link::Hid)),
                         [](const testing::TestParamInfo<std::tuple<size_t, Link>>& info) {
                             return std::string(kCopyEvents[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) == Link::Hid ? "Usb" : "Tcp");
                         });

// Both links up, a store sent over USB and its confirmation not come yet when USB is pulled: the network
// takes the commands over and the processor is read again, and nothing told the user whether the mode was
// stored (the stores awaited were counted by a connection that the pull beside the network did not end).
// Told now, and never as saved.
class StoreAcrossTheSwitch : public CopyTrust {};

TEST_P(StoreAcrossTheSwitch, StoreCutOffByAUsbPullBesideTheNetworkIsTold)
{
    auto boxes = [](const char* text) {
        const std::vector<std::string> texts = hooks::MessageBoxTexts();
        return std::count(texts.begin(), texts.end(), std::string(text));
    };
    StartSim(Start::BothLinks);
    hooks::SetStartPicker(hooks::kStartPickerSelfClosing);
    const auto storeInSlot3 = [](HWND dialog, UINT templateId) {
        if (templateId != IDD_SAVE_MODE_TO_DSP)
            return false;
        HWND list = ::GetDlgItem(dialog, IDC_MODE_SLOT_LIST);
        ::SendMessageW(list, CB_SETCURSEL, 3, 0);
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_MODE_SLOT_LIST, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list));
        hooks::ClickDialogItem(dialog, IDOK);
        return true;
    };
    hooks::RunInStep(
        *sim,
        [&](CZephal_ConsoleDlg& dlg) {
            BothLinksUp(dlg);
            if (HasFatalFailure())
                return;
            sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_SAVE_DONE, .times = 0});
            const uint64_t from = sim->transcript().nextSeq();
            dlg.SendMessage(WM_MODE_FILE_COMMAND, 1, 0);
            ASSERT_TRUE(hooks::PumpUntil(
                [&] { return !hooks::CommandsSent(*sim, CMD_STORE_MODE, from).empty(); }, 5000));
            ASSERT_EQ(boxes("Disconnect"), 0);
            const uint64_t pulled = sim->transcript().nextSeq();
            sim->hid().detach();
            ASSERT_TRUE(hooks::PumpUntil([] { return g_HidConnected.load() == 0; }, 5000));
            // The network's processor read again, told once, and never as saved.
            sim->clearFaults();
            ASSERT_TRUE(hooks::PumpUntil(
                [&] {
                    return !hooks::CommandsSent(*sim, CMD_GET_ROUTING_BLOCK, pulled).empty() &&
                           dlg.ReadStage() == ReadState::InStep && hooks::InStep(*sim, dlg);
                },
                15000))
                << "the network's processor was never read after the pull";
            EXPECT_EQ(boxes("Disconnect"), 1) << "the user was never told whether the mode was stored";
            EXPECT_EQ(boxes("Save the data successfully!"), 0);
        },
        storeInSlot3);
}

INSTANTIATE_TEST_SUITE_P(
    , StoreAcrossTheSwitch,
    testing::Values(std::make_tuple(static_cast<size_t>(CopyEvent::LinkSwitched), Link::Hid)),
    [](const testing::TestParamInfo<std::tuple<size_t, Link>>&) { return std::string("Usb"); });

}  // namespace
