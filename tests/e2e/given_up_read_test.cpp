// A read of the processor that gave up, against the simulator over the virtual USB device and TCP on
// loopback: a recall is bounded whether or not the processor's device information came; once "Import
// failed" is answered the console reads both blocks again as after a reconnection, and an edit made
// meanwhile gives way to that read, so the window ends showing what the processor holds; when every try
// failed the processor shows as not connected until its link drops and comes back. The link threads run
// until the process ends: one case per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/control_ids.h"
#include "app/ui_state.h"
#include "app/user_requests.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/import_mode_dsp.h"
#include "dialogs/mode_slot_dialog.h"
#include "dialogs/save_channel_name.h"
#include "dialogs/save_mode_to_dsp.h"
#include "dialogs/setup_dialog.h"
#include "layer.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "model/device_model.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/request_grants.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::sim::FaultKind;
using zephal::sim::FaultRule;
using zephal::sim::Link;
using zephal::test::DlgItemText;
using zephal::test::PumpFor;
using zephal::test::PumpUntil;

constexpr int kRecalledSlot = 2;
// The simulator's processor, picked by hand where its device information never comes.
constexpr int kSimModelCode = 4;

int OutputPacketCount()
{
    return (GetOutputBlockSize() + OUTPUT_READ_PACKET_SIZE - 1) / OUTPUT_READ_PACKET_SIZE;
}

int ImportFailedBoxes()
{
    int boxes = 0;
    for (const auto& box : zephal::test::MessageBoxLog())
        boxes += box.text == u"Import failed" || box.text == u"调用失败";
    return boxes;
}

int DisconnectBoxes()
{
    int boxes = 0;
    for (const auto& box : zephal::test::MessageBoxLog())
        boxes += box.text == u"Disconnect" || box.text == u"未连接";
    return boxes;
}

// A button of the main window clicked with the mouse.
void ClickWindowButton(CZephal_ConsoleDlg& dlg, int id)
{
    CWnd* button = dlg.GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    CRect r;
    button->GetClientRect(&r);
    zephal::test::SimulateClick(button->GetSafeHwnd(), r.Width() / 2, r.Height() / 2);
}

class GivenUpRead : public testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        zephal::test::PrepareConsoleRun(20, IDOK);
        zephal::test::ClearMessageBoxLog();
        link = GetParam();
        zephal::sim::SimOptions options;
        options.hidAttached = link == Link::Hid;
        options.modelCode = kSimModelCode;
        sim = zephal::test::StartSimulator(options, link);
        // The recalled slot differs from the current setting in a byte the window shows.
        sim->updateState([](zephal::sim::DeviceState& state) {
            state.storedOutput[kRecalledSlot] = state.output;
            state.storedRouting[kRecalledSlot] = state.routing;
            state.storedOutput[kRecalledSlot][output_block::kSystemVolumeOffset] =
                state.output[output_block::kSystemVolumeOffset] == 33 ? 34 : 33;
        });
    }
    void TearDown() override { zephal::test::SetMessageBoxResponder(nullptr); }

    // Runs the main window as the program does, the progress window and the model picker closing by
    // themselves; `startPick` answers the picker of the start-up.
    void Run(const std::function<void(CZephal_ConsoleDlg&)>& body, int startPick)
    {
        zephal::test::SetStartPicker(startPick);
        zephal::test::RunMainWindow(
            [&](CZephal_ConsoleDlg& dlg) {
                zephal::test::SetModalResponder([this](HWND, UINT templateId) {
                    if (templateId == zephal::test::kPickerTemplate && link == Link::Hid &&
                        !sim->hid().attached())
                        sim->hid().attach();
                    return zephal::test::ClosesByItself(templateId);
                });
                body(dlg);
            },
            true);
    }

    size_t Sent(uint8_t code, uint64_t fromSeq = 0) const
    {
        return zephal::test::CommandsSent(*sim, code, fromSeq).size();
    }

    // The processor's device information is lost on the way, as when it comes under another tag: the
    // console never learns the model (the user picks it) and starts no read of its own.
    void LoseDeviceInformation()
    {
        sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_DEVICE_INFO, .times = 0});
    }
    // One packet of the output block lost on the way, `times` times (0: every time).
    void LoseOutputPacket(int times)
    {
        sim->addFault(FaultRule{.kind = FaultKind::Drop,
                                .replyCode = REPLY_OUTPUT_PACKET,
                                .index = static_cast<uint8_t>(OutputPacketCount() / 2),
                                .times = times});
    }
    // Every routing packet is lost on the way until the user answers a box; the processor answers again
    // from then on, and `answeredAt` (if given) is where the transcript stood when the box was answered.
    void LoseRoutingReadsUntilABoxIsAnswered(uint64_t* answeredAt = nullptr)
    {
        sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_ROUTING_PACKET, .times = 0});
        zephal::test::SetMessageBoxResponder(
            [this, answeredAt](const std::u16string&, const std::u16string&, UINT) {
                sim->clearFaults();
                if (answeredAt)
                    *answeredAt = sim->transcript().nextSeq();
                return IDOK;
            });
    }
    // The link is up, the processor has left its requests for the device information unanswered, and the
    // connection's read with the model picked by hand is through.
    void AwaitLinkWithoutDeviceInformation(CZephal_ConsoleDlg& dlg)
    {
        ASSERT_TRUE(PumpUntil(
            [&] {
                return zephal::test::LinkUp(dlg, link) && Sent(CMD_READ_DEVICE) > 0 &&
                       zephal::test::InStep(*sim, dlg);
            },
            15000));
        ASSERT_EQ(g_DeviceInfoReceived.load(), 0);
    }

    // Runs the layer's clock in steps of 100 ms until `done` holds (or `limitMs` of it passed), each step
    // once the link has passed on what the last one sent and the processor's answers are in: the link and
    // the processor keep the system's clock.
    bool StepUntil(const std::function<bool()>& done, int limitMs)
    {
        auto settled = [&] {
            std::lock_guard lock(g_TxRingLock);
            const bool sent = link == Link::Tcp ? NetTxRing().Empty() : HidTxRing().Empty();
            const bool received = link == Link::Tcp ? g_NetRxRead.load() == g_NetRxWrite.load()
                                                    : g_HidRxRead.load() == g_HidRxWrite.load();
            return sent && received && sim->pendingReplies(link) == 0;
        };
        const uint64_t end = zephal::test::ClockMs() + static_cast<uint64_t>(limitMs);
        while (!done() && zephal::test::ClockMs() < end) {
            const auto wait = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!settled() && std::chrono::steady_clock::now() < wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            PumpFor(100);
        }
        return done();
    }

    Link link = Link::Tcp;
    zephal::sim::Simulator* sim = nullptr;
};

// Without the device information the read watchdog used not to count: a recall that lost one packet was
// asked for once and waited for ever, the synchronisation stopped and every later edit silently never
// sent. It is asked for again now, and once the block is whole the edits reach the processor.
TEST_P(GivenUpRead, RecallWithoutTheDeviceInformationIsAskedAgainAndSynchronises)
{
    LoseDeviceInformation();
    Run(
        [&](CZephal_ConsoleDlg& dlg) {
            AwaitLinkWithoutDeviceInformation(dlg);
            LoseOutputPacket(1);
            const uint64_t from = sim->transcript().nextSeq();
            g_CurrentMode = kRecalledSlot;
            dlg.BeginRecallRead(zephal::test::GrantFor(UserRequest::RecallMode), kRecalledSlot);
            const int recalled = sim->state().storedOutput[kRecalledSlot][output_block::kSystemVolumeOffset];
            // In step with the recalled mode: the connection's read before it was in step with the other.
            EXPECT_TRUE(PumpUntil(
                [&] {
                    return Sent(CMD_READ_DEVICE, from) >= 2 && g_SystemVolume == recalled &&
                           zephal::test::InStep(*sim, dlg);
                },
                10000))
                << "the recall never ended: " << Sent(CMD_READ_DEVICE, from) << " requests, "
                << ImportFailedBoxes() << " boxes";
            EXPECT_EQ(Sent(CMD_READ_DEVICE, from), 2u);
            EXPECT_EQ(g_SystemVolume, recalled);
            EXPECT_EQ(ImportFailedBoxes(), 0);

            const uint64_t edited = sim->transcript().nextSeq();
            g_SystemVolume = recalled + 2;
            EXPECT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 3000));
            EXPECT_EQ(Sent(CMD_WRITE_OUTPUT_BLOCK, edited), 1u) << "the edit never reached the processor";
        },
        kSimModelCode);
}

// The recalled block never comes whole: "Import failed" within the recall's bound, then three more reads
// as after a reconnection, each with its progress window and its box; then the processor shows as not
// connected (its link picture, the status caption, the commands that need a processor) and nothing is
// written; it is only asked quietly until it answers, or until the link drops and comes back.
TEST_P(GivenUpRead, RecallThatNeverCompletesIsTriedAgainThenTheProcessorShowsAsNotConnected)
{
    LoseDeviceInformation();
    Run(
        [&](CZephal_ConsoleDlg& dlg) {
            AwaitLinkWithoutDeviceInformation(dlg);
            LoseOutputPacket(0);
            const uint64_t from = sim->transcript().nextSeq();
            // On the layer's clock: the four reads take forty seconds of it.
            zephal::test::UseVirtualClock(true);
            const uint64_t start = zephal::test::ClockMs();
            dlg.BeginRecallRead(zephal::test::GrantFor(UserRequest::RecallMode), kRecalledSlot);
            ASSERT_TRUE(StepUntil([] { return ImportFailedBoxes() > 0; }, 60000))
                << "the recall never gave up: " << Sent(CMD_READ_DEVICE, from) << " requests";
            // Asked four times, each at most a second after the last packet that added an index, the
            // fourth with 4.1 s; the packets come on the system's clock, so a little slack.
            EXPECT_LE(zephal::test::ClockMs() - start, 3 * 1300u + 4100u + 600u) << "the recall's bound";
            EXPECT_TRUE(dlg.ProcessorReachable()) << "given up before the tries";

            ASSERT_TRUE(StepUntil([&] { return ImportFailedBoxes() == 4 && dlg.ProcessorGivenUp(); }, 60000))
                << ImportFailedBoxes() << " boxes";
            StepUntil([] { return false; }, 600);  // a status tick or two
            EXPECT_EQ(Sent(CMD_READ_DEVICE, from), 16u) << "four reads, each asked four times";
            const uint64_t givenUp = sim->transcript().nextSeq();
            g_SystemVolume = g_SystemVolume == 40 ? 41 : 40;
            StepUntil([] { return false; }, 5000);
            zephal::test::UseVirtualClock(false);
            EXPECT_EQ(ImportFailedBoxes(), 4) << "tried a fifth time";
            // Asked again only quietly, every five seconds: no read, no window, no box.
            EXPECT_LE(Sent(CMD_READ_DEVICE, givenUp), 2u);
            EXPECT_EQ(Sent(CMD_WRITE_OUTPUT_BLOCK, from), 0u);
            EXPECT_EQ(dlg.LinkPictureState(IDC_USB_INDICATOR), 0);
            EXPECT_EQ(dlg.LinkPictureState(IDC_NET_INDICATOR), 0);
            const std::string caption = DlgItemText(dlg, IDC_CONNECTION_STATUS);
            EXPECT_TRUE(caption == "Disconnect" || caption == "未连接") << caption;
            // A command that needs a processor says there is none, and opens no dialog.
            bool modeDialog = false;
            zephal::test::SetModalResponder([&](HWND, UINT templateId) {
                modeDialog |= templateId == IDD_IMPORT_MODE_DSP;
                return zephal::test::ClosesByItself(templateId) || templateId == IDD_IMPORT_MODE_DSP;
            });
            dlg.SendMessage(WM_MODE_FILE_COMMAND, 0, 0);
            EXPECT_FALSE(modeDialog);
            EXPECT_EQ(DisconnectBoxes(), 1);

            // The link drops and comes back with the device information: a new connection, read afresh.
            sim->clearFaults();
            const uint64_t back = sim->transcript().nextSeq();
            if (link == Link::Tcp)
                sim->disconnectTcpClient();
            else
                sim->hid().detach();
            zephal::test::SetModalResponder([this](HWND, UINT templateId) {
                if (templateId == zephal::test::kPickerTemplate && link == Link::Hid &&
                    !sim->hid().attached())
                    sim->hid().attach();
                return zephal::test::ClosesByItself(templateId);
            });
            ASSERT_TRUE(PumpUntil(
                [&] { return Sent(CMD_READ_DEVICE, back) > 0 && zephal::test::InStep(*sim, dlg); }, 15000));
            PumpFor(600);
            EXPECT_TRUE(dlg.ProcessorReachable());
            EXPECT_EQ(dlg.LinkPictureState(link == Link::Hid ? IDC_USB_INDICATOR : IDC_NET_INDICATOR), 1);
        },
        kSimModelCode);
}

// The routing block goes unanswered until the console gives the processor up, then the processor answers
// again with its link up. It used to stay given up for as long as the link stood, which over the network,
// its keep-alives answered, is for ever: nothing was read or written again, a recall was refused with
// "Disconnect", and the window kept showing what the processor no longer held. The console now asks it
// again by itself and reads it, with the progress window, once it answers; a later edit reaches it.
// Over the network the window is the Chinese one, which shows neither the network picture nor the status
// caption: the version label tells the state there, as in the English one over USB.
TEST_P(GivenUpRead, ProcessorGivenUpIsReadAgainByItselfOnceItAnswers)
{
    const bool chinese = link == Link::Tcp;
    const LANGID language = chinese ? 2052 : 1033;
    SetThreadUILanguage(language);
    g_LanguageId = language;
    Run(
        [&](CZephal_ConsoleDlg& dlg) {
            ASSERT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 15000));
            const std::string version = DlgItemText(dlg, IDC_DEVICE_VERSION);
            sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_ROUTING_PACKET, .times = 0});
            int progressWindows = 0;
            zephal::test::SetModalResponder([&](HWND, UINT templateId) {
                progressWindows += templateId == zephal::test::kProgressTemplate;
                return zephal::test::ClosesByItself(templateId);
            });
            zephal::test::UseVirtualClock(true);
            dlg.BeginRecallRead(zephal::test::GrantFor(UserRequest::RecallMode), kRecalledSlot);
            ASSERT_TRUE(StepUntil([&] { return ImportFailedBoxes() == 4 && dlg.ProcessorGivenUp(); }, 60000))
                << ImportFailedBoxes() << " boxes";
            StepUntil([] { return false; }, 600);  // a status tick or two
            // The read that follows runs on the system's clock, as the processor's answers come.
            zephal::test::UseVirtualClock(false);
            // Shown as not connected in either layout.
            EXPECT_EQ(dlg.LinkPictureState(IDC_NET_INDICATOR), 0);
            EXPECT_EQ(dlg.GetDlgItem(IDC_NET_INDICATOR)->IsWindowVisible(), !chinese);
            EXPECT_TRUE(dlg.GetDlgItem(IDC_DEVICE_VERSION)->IsWindowVisible());
            EXPECT_EQ(DlgItemText(dlg, IDC_DEVICE_VERSION), chinese ? "未连接" : "Disconnect");
            EXPECT_TRUE(zephal::test::SaveScreenshot(
                dlg.GetSafeHwnd(), "given-up", chinese ? "chinese-given-up.png" : "english-given-up.png"));

            // The processor answers again, and holds another setting than the window shows.
            const int held = g_SystemVolume == 40 ? 41 : 40;
            sim->updateState([&](zephal::sim::DeviceState& state) {
                state.output[output_block::kSystemVolumeOffset] = held;
            });
            const int windowsBefore = progressWindows;
            const uint64_t answered = sim->transcript().nextSeq();
            sim->clearFaults();
            EXPECT_TRUE(PumpUntil(
                [&] {
                    return !dlg.ProcessorGivenUp() && g_SystemVolume == held &&
                           zephal::test::InStep(*sim, dlg);
                },
                20000))
                << "still given up: " << Sent(CMD_READ_DEVICE, answered) << " requests for the output block, "
                << Sent(CMD_GET_ROUTING_BLOCK, answered) << " for the routing block";
            PumpFor(700);
            EXPECT_EQ(progressWindows, windowsBefore + 1) << "read without its progress window";
            EXPECT_EQ(ImportFailedBoxes(), 4);
            EXPECT_EQ(DisconnectBoxes(), 0);
            EXPECT_TRUE(dlg.ProcessorReachable());
            EXPECT_EQ(dlg.LinkPictureState(link == Link::Hid ? IDC_USB_INDICATOR : IDC_NET_INDICATOR), 1);
            EXPECT_EQ(DlgItemText(dlg, IDC_DEVICE_VERSION), version);

            // In step again: an edit reaches the processor.
            g_SystemVolume = held == 40 ? 42 : 43;
            EXPECT_TRUE(PumpUntil(
                [&] {
                    return sim->state().output[output_block::kSystemVolumeOffset] == g_SystemVolume &&
                           zephal::test::InStep(*sim, dlg);
                },
                5000))
                << "the edit never reached the processor";
        },
        zephal::test::kStartPickerSelfClosing);
    SetThreadUILanguage(1033);
    g_LanguageId = 1033;
}

// The routing read of a recall is dropped: "Import failed". The user then mutes CH1 and turns CH3's phase
// before the read is tried again. Both give way to that read: once it ends the processor holds CH1 and
// CH3 as the read found them, and the window shows the same, nothing the processor does not hold.
TEST_P(GivenUpRead, EditAfterAGivenUpRecallGivesWayToTheReadAgainAndTheWindowShowsWhatTheProcessorHolds)
{
    Run(
        [&](CZephal_ConsoleDlg& dlg) {
            ASSERT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 15000));
            dlg.ShowAllChannelStrips();
            // The box is answered once the processor answers again.
            uint64_t answeredAt = 0;
            LoseRoutingReadsUntilABoxIsAnswered(&answeredAt);
            zephal::test::SetModalResponder([&](HWND dialog, UINT templateId) {
                if (templateId != IDD_IMPORT_MODE_DSP)
                    return zephal::test::ClosesByItself(templateId);
                zephal::test::ChooseModeSlot(dialog, kRecalledSlot);
                zephal::test::ClickDialogItem(dialog, IDOK);
                return true;
            });
            dlg.SendMessage(WM_MODE_FILE_COMMAND, 0, 0);
            ASSERT_TRUE(PumpUntil([] { return ImportFailedBoxes() > 0; }, 15000))
                << "the recall never gave up";
            ASSERT_EQ(g_CurrentMode.load(), kRecalledSlot);

            const int level = g_ChannelGain[0];
            const int phase = g_PhaseBits;
            ASSERT_NE(level, kMutedLevel);
            ClickWindowButton(dlg, kMuteButtonIds[0]);
            ClickWindowButton(dlg, kPhaseButtonIds[2]);
            ASSERT_EQ(g_ChannelGain[0], kMutedLevel);
            ASSERT_EQ(g_PhaseBits, phase ^ 4);
            const std::string mutedText = DlgItemText(dlg, kMuteButtonIds[0]);
            const std::string turnedText = DlgItemText(dlg, kPhaseButtonIds[2]);
            // The edits came before the read was tried again, else they test nothing.
            ASSERT_EQ(Sent(CMD_READ_DEVICE, answeredAt), 0u);
            const auto held = sim->state().output;

            ASSERT_TRUE(PumpUntil([&] { return Sent(CMD_READ_DEVICE, answeredAt) > 0; }, 10000))
                << "never read again: the window shows CH1 muted and CH3 turned, the processor holds neither";
            ASSERT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 15000))
                << "the window and the processor differ after the read";
            const auto now = sim->state().output;
            for (int at : {output_block::LevelDelayOffset(0), output_block::LevelLowOffset(0),
                           output_block::LevelLowOffset(2)})
                EXPECT_EQ(now[at], held[at]) << "byte " << at << " written";
            EXPECT_EQ(g_ChannelGain[0], level);
            EXPECT_EQ(g_PhaseBits, phase);
            EXPECT_NE(DlgItemText(dlg, kMuteButtonIds[0]), mutedText);
            EXPECT_NE(DlgItemText(dlg, kPhaseButtonIds[2]), turnedText);
            EXPECT_EQ(ImportFailedBoxes(), 1);
            EXPECT_TRUE(dlg.ProcessorReachable());

            // In step again: an edit now reaches the processor.
            ClickWindowButton(dlg, kMuteButtonIds[0]);
            EXPECT_TRUE(PumpUntil(
                [&] {
                    const auto output = sim->state().output;
                    return output[output_block::LevelLowOffset(0)] != held[output_block::LevelLowOffset(0)] &&
                           zephal::test::InStep(*sim, dlg);
                },
                5000));
        },
        zephal::test::kStartPickerSelfClosing);
}

// After a recall's "Import failed" is answered the user stores the setting as mode 5 named "Probe" while
// the read waits to be tried again. The name used to go out at once and the store was dropped when the
// read began: the processor's slot 5 was renamed over its old contents, and nothing told the user. The
// window is not in step with the processor then: the store is refused with a box, and neither the name
// nor the store goes out, also once the read is through.
TEST_P(GivenUpRead, StoreAskedWhileAGivenUpReadWaitsToBeTriedAgainIsToldAndNamesNothing)
{
    constexpr int kStoreSlot = 5;
    Run(
        [&](CZephal_ConsoleDlg& dlg) {
            ASSERT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 15000));
            const auto namesBefore = sim->state().modeNames;
            uint64_t answeredAt = 0;
            LoseRoutingReadsUntilABoxIsAnswered(&answeredAt);
            zephal::test::SetModalResponder([&](HWND dialog, UINT templateId) {
                if (templateId == IDD_IMPORT_MODE_DSP || templateId == IDD_SAVE_MODE_TO_DSP) {
                    const int slot = templateId == IDD_IMPORT_MODE_DSP ? kRecalledSlot : kStoreSlot;
                    zephal::test::ChooseModeSlot(dialog, slot);
                    if (templateId == IDD_SAVE_MODE_TO_DSP) {
                        ::SetDlgItemTextW(dialog, IDC_MODE_NAME, u"Probe");
                        ::SendMessageW(::GetDlgItem(dialog, IDC_MODE_NAME), EM_SETMODIFY, TRUE, 0);
                    }
                    zephal::test::ClickDialogItem(dialog, IDOK);
                    return true;
                }
                return zephal::test::ClosesByItself(templateId);
            });
            dlg.SendMessage(WM_MODE_FILE_COMMAND, 0, 0);
            ASSERT_TRUE(PumpUntil([] { return ImportFailedBoxes() > 0; }, 15000))
                << "the recall never gave up";
            // The user stores before the read is tried again.
            ASSERT_EQ(Sent(CMD_READ_DEVICE, answeredAt), 0u);
            dlg.SendMessage(WM_MODE_FILE_COMMAND, 1, 0);
            EXPECT_EQ(DisconnectBoxes(), 1) << "the store was not refused";

            ASSERT_TRUE(PumpUntil([&] { return Sent(CMD_READ_DEVICE, answeredAt) > 0; }, 10000));
            ASSERT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 15000));
            PumpFor(500);
            EXPECT_EQ(Sent(CMD_SET_MODE_NAME, answeredAt), 0u) << "the name went out without its store";
            EXPECT_EQ(Sent(CMD_STORE_MODE, answeredAt), 0u);
            EXPECT_EQ(sim->state().modeNames, namesBefore);
            EXPECT_EQ(DisconnectBoxes(), 1);
        },
        zephal::test::kStartPickerSelfClosing);
}

// Every command the user asks of the processor (the console's own table of them), asked while a read
// that gave up waits to be tried again, and on through the reads that follow: each is carried out (its
// command reaches the processor) or told (a box, and nothing sent), as the table's rule says for the stage
// it was asked in. The walk fails on a request it has no case for.
TEST_P(GivenUpRead, EveryRequestOfTheUserAskedAfterAGivenUpReadIsCarriedOutOrTold)
{
    zephal::test::ScopedTempDir dir("zephal-requests");
    const auto imagePath =
        zephal::test::WriteBytes(dir.path() / "system_TarskF.img", zephal::test::FirmwareImage(56 * 4 + 1));
    Run(
        [&](CZephal_ConsoleDlg& dlg) {
            ASSERT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 15000));
            LoseRoutingReadsUntilABoxIsAnswered();
            zephal::test::SetModalResponder([&](HWND dialog, UINT templateId) {
                if (templateId == IDD_IMPORT_MODE_DSP || templateId == IDD_SAVE_MODE_TO_DSP) {
                    zephal::test::ChooseModeSlot(dialog, kRecalledSlot);
                    zephal::test::ClickDialogItem(dialog, IDOK);
                    return true;
                }
                if (templateId == CSaveChannelName::IDD) {
                    ::SetDlgItemTextW(dialog, CSaveChannelName::kNewNameEdit, u"Probe");
                    zephal::test::ClickDialogItem(dialog, IDOK);
                    return true;
                }
                return zephal::test::ClosesByItself(templateId);
            });
            dlg.SendMessage(WM_MODE_FILE_COMMAND, 0, 0);
            ASSERT_TRUE(PumpUntil([] { return ImportFailedBoxes() > 0; }, 15000))
                << "the recall never gave up";
            ASSERT_EQ(dlg.ReadStage(), ReadState::Retrying);

            // The request as the user makes it.
            auto ask = [&](UserRequest request) {
                switch (request) {
                    case UserRequest::StoreMode:
                        dlg.SendMessage(WM_MODE_FILE_COMMAND, 1, 0);
                        return true;
                    case UserRequest::RecallMode:
                        dlg.SendMessage(WM_MODE_FILE_COMMAND, 0, 0);
                        return true;
                    case UserRequest::AudioSource: {
                        const int other = g_AudioSource.load() == 1 ? 2 : 1;
                        dlg.m_comboSource.SetCurSel(other - 1);
                        dlg.OnSelchangeAudioSource();
                        return true;
                    }
                    case UserRequest::FirmwareImport:
                        zephal::test::AnswerFileDialogs(CString::FromUtf8(imagePath.string()).str());
                        dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsImportFirmware, 0);
                        return true;
                    case UserRequest::FactoryReset:
                        dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsFactoryReset, 0);
                        return true;
                    case UserRequest::ChannelName:
                        dlg.EditChannelName(2);
                        return true;
                    case UserRequest::NoSignalMute:
                        dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsToggleNoSignalMute, 0);
                        return true;
                }
                return false;
            };
            // Those that leave the processor's setting or mode as it was first, the import last: it
            // takes the processor into its upgrade mode.
            const UserRequest order[] = {UserRequest::StoreMode,     UserRequest::AudioSource,
                                         UserRequest::ChannelName,   UserRequest::NoSignalMute,
                                         UserRequest::FactoryReset,  UserRequest::RecallMode,
                                         UserRequest::FirmwareImport};
            for (const UserRequestRow& row : kUserRequests)
                EXPECT_NE(std::find(std::begin(order), std::end(order), row.request), std::end(order))
                    << "the walk does not ask \"" << row.name << "\"";
            for (const UserRequest request : order) {
                const auto row = std::find_if(std::begin(kUserRequests), std::end(kUserRequests),
                                              [&](const UserRequestRow& r) { return r.request == request; });
                ASSERT_NE(row, std::end(kUserRequests));
                SCOPED_TRACE(row->name);
                const ReadState stage = dlg.ReadStage();
                SCOPED_TRACE(ReadStateName(stage));
                const RequestFate fate = FateOfRequest(request, stage, false);
                const uint64_t from = sim->transcript().nextSeq();
                const int boxes = DisconnectBoxes();
                ASSERT_TRUE(ask(request)) << "no case for this request";
                PumpFor(300);
                if (fate == RequestFate::Told) {
                    EXPECT_EQ(DisconnectBoxes(), boxes + 1) << "refused without a word";
                    EXPECT_EQ(Sent(row->command, from), 0u) << "sent though refused";
                } else {
                    EXPECT_EQ(fate, RequestFate::CarriedOut);
                    EXPECT_TRUE(PumpUntil([&] { return Sent(row->command, from) > 0; }, 5000))
                        << "never sent";
                    EXPECT_EQ(DisconnectBoxes(), boxes);
                }
            }
            EndFirmwareTransfer(TransferEnd::Abandoned);
        },
        zephal::test::kStartPickerSelfClosing);
}

// The processor answers its device information under another tag and the user picks its model by hand:
// the console reads both blocks of the connection as with the model told, and an edit then reaches the
// processor. It used to read nothing: the window showed the processor as connected, and every edit stayed
// in the window until the user recalled a mode.
TEST_P(GivenUpRead, ModelPickedByHandIsReadAndEditsReachTheProcessor)
{
    sim->addFault(FaultRule{.kind = FaultKind::OtherTag});
    Run(
        [&](CZephal_ConsoleDlg& dlg) {
            ASSERT_TRUE(PumpUntil(
                [&] { return Sent(CMD_READ_DEVICE) > 0 && zephal::test::InStep(*sim, dlg); }, 15000))
                << "never read: " << Sent(CMD_GET_DEVICE_INFO) << " requests for the device information, "
                << Sent(CMD_READ_DEVICE) << " for the output block";
            EXPECT_EQ(g_DeviceInfoReceived.load(), 0);
            const uint64_t edited = sim->transcript().nextSeq();
            g_SystemVolume = g_SystemVolume == 40 ? 41 : 40;
            EXPECT_TRUE(PumpUntil(
                [&] { return Sent(CMD_WRITE_OUTPUT_BLOCK, edited) > 0 && zephal::test::InStep(*sim, dlg); },
                5000))
                << "the edit never reached the processor";
            EXPECT_EQ(ImportFailedBoxes(), 0);
        },
        kSimModelCode);
}

INSTANTIATE_TEST_SUITE_P(BothLinks, GivenUpRead, testing::Values(Link::Tcp, Link::Hid),
                         zephal::test::LinkName);

}  // namespace
