// The commands the user asks of the processor, through the main window against the simulator on both
// links: each reaches the processor (and where the processor answers, its answer is shown) or the user is
// told, also where the request comes while the console waits for the upgrade mode, where a drop cuts off
// its answer, and where a store the user asked for is still due when the next request comes. The link
// threads run until the process ends: one case per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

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
#include "link/waits.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/ui_helpers.h"
#include "tests/panels/support/settings_file_load.h"

namespace {

using zephal::sim::FaultKind;
using zephal::sim::FaultRule;
using zephal::sim::Link;
using zephal::test::kNoBoundMs;
using zephal::test::PumpFor;
using zephal::test::PumpUntil;

constexpr int kRecalledSlot = 2;

int BoxesSaying(std::u16string_view english, std::u16string_view chinese)
{
    int boxes = 0;
    for (const auto& box : zephal::test::MessageBoxLog())
        boxes += box.text == english || box.text == chinese;
    return boxes;
}

int DisconnectBoxes()
{
    return BoxesSaying(u"Disconnect", u"未连接");
}

int SaveDoneBoxes()
{
    return BoxesSaying(u"Save the data successfully!", u"保存数据成功！");
}

class UserRequests : public testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        zephal::test::PrepareConsoleRun(20, IDOK);
        zephal::test::ClearMessageBoxLog();
        link = GetParam();
        zephal::sim::SimOptions options;
        options.hidAttached = link == Link::Hid;
        sim = zephal::test::StartSimulator(options, link);
    }

    // The main window in step with the processor; the mode dialogs choose `slot` and name it `name`.
    void Run(const std::function<void(CZephal_ConsoleDlg&)>& body, int slot = 3, const char16_t* name = nullptr)
    {
        zephal::test::RunInStep(*sim, body, [=, this](HWND dialog, UINT templateId) {
            if (templateId == IDD_IMPORT_MODE_DSP || templateId == IDD_SAVE_MODE_TO_DSP) {
                zephal::test::ChooseModeSlot(dialog, slot, templateId == IDD_SAVE_MODE_TO_DSP ? name : nullptr);
                zephal::test::ClickDialogItem(dialog, IDOK);
                return true;
            }
            return false;
        });
    }

    size_t Sent(uint8_t code, uint64_t fromSeq = 0) const
    {
        return zephal::test::CommandsSent(*sim, code, fromSeq).size();
    }

    // Where in the transcript each frame `code` to the processor since `fromSeq` stands, in order.
    std::vector<uint64_t> SentAt(uint8_t code, uint64_t fromSeq) const
    {
        std::vector<uint64_t> at;
        for (const auto& e : sim->transcript().since(fromSeq))
            if (e.kind == zephal::sim::EntryKind::Frame && e.direction == zephal::sim::Direction::ToDevice &&
                e.code() == code)
                at.push_back(e.seq);
        return at;
    }

    // The first of them, 0 when none went.
    uint64_t FirstSentAt(uint8_t code, uint64_t fromSeq) const
    {
        const std::vector<uint64_t> at = SentAt(code, fromSeq);
        return at.empty() ? 0 : at.front();
    }

    Link link = Link::Tcp;
    zephal::sim::Simulator* sim = nullptr;
};

// Over the network the console did not take the processor's no-signal mute from its device information:
// the switch, which sends the opposite of what the processor reported, sent "on" every time, and the user
// could not switch it off. Both ways on both links now.
TEST_P(UserRequests, NoSignalMuteSwitchesOnAndOff)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_FALSE(sim->state().noSignalMute);
        for (const bool on : {true, false, true}) {
            SCOPED_TRACE(on ? "on" : "off");
            dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsToggleNoSignalMute, 0);
            EXPECT_TRUE(PumpUntil([&] { return sim->state().noSignalMute == on; }, kNoBoundMs))
                << "the processor's no-signal mute did not follow the switch";
            // The processor reports it with its next device information.
            EXPECT_TRUE(PumpUntil([&] { return g_NoSignalMute.load() == (on ? 1 : 0); }, kNoBoundMs));
        }
        EXPECT_EQ(DisconnectBoxes(), 0);
    });
}

// While the console waits for the processor to report its upgrade mode (its report lost here), the
// processor takes nothing else: an audio source change, the no-signal switch and a settings file's names
// went out with no box. Each is told now, nothing goes out, and the window names no channel as the file
// does.
TEST_P(UserRequests, RequestsWhileTheUpgradeModeIsAwaitedAreTold)
{
    zephal::test::ScopedTempDir dir("zephal-requests-upgrade");
    const auto imagePath =
        zephal::test::WriteBytes(dir.path() / "system_TarskF.img", zephal::test::FirmwareImage(56 * 4 + 1));
    Run([&](CZephal_ConsoleDlg& dlg) {
        sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_UPGRADE_READY, .times = 0});
        const uint64_t asked = sim->transcript().nextSeq();
        zephal::test::AnswerFileDialogs(CString::FromUtf8(imagePath.string()).str());
        dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsImportFirmware, 0);
        ASSERT_TRUE(PumpUntil([&] { return Sent(CMD_ENTER_UPGRADE, asked) > 0; }, kNoBoundMs));
        ASSERT_TRUE(dlg.AwaitingReply(Wait::UpgradeMode));

        SettingsSnapshot file = zephal::test::WindowSetting(dlg);
        for (int c = 0; c < kChannelCount; ++c)
            std::snprintf(file.channelNames[c], kNameBytes, "FILE%d", c + 1);
        const int source = g_AudioSource.load();
        struct Asked {
            const char* what;
            uint8_t command;
            std::function<void()> ask;
        };
        const Asked requests[] = {
            {"audio source", CMD_SET_AUDIO_SOURCE,
             [&] {
                 dlg.m_comboSource.SetCurSel(source == 1 ? 1 : 0);
                 dlg.OnSelchangeAudioSource();
             }},
            {"no-signal mute", CMD_SET_NO_SIGNAL_MUTE,
             [&] { dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsToggleNoSignalMute, 0); }},
            {"settings file", CMD_SET_CHANNEL_NAME, [&] { zephal::test::LoadSettingsFile(dlg, file); }},
        };
        for (const Asked& request : requests) {
            SCOPED_TRACE(request.what);
            ASSERT_TRUE(dlg.AwaitingReply(Wait::UpgradeMode));
            const uint64_t from = sim->transcript().nextSeq();
            const int boxes = DisconnectBoxes();
            request.ask();
            PumpFor(300);
            EXPECT_EQ(DisconnectBoxes(), boxes + 1) << "refused without a word";
            EXPECT_EQ(Sent(request.command, from), 0u) << "sent to a processor about to take an image";
        }
        EXPECT_EQ(g_AudioSource.load(), source);
        // The window names every channel as the processor does.
        const auto held = sim->state().channelNames;
        for (int c = 0; c < kChannelCount; ++c)
            EXPECT_EQ(std::string(held[c].begin(), held[c].end()), std::string(g_ChannelNames[c], kNameBytes))
                << "the window names CH" << c + 1 << " as the processor was not told to";
    });
}

// A mode exported as "Rock" and then stored under the same name: the export used to write the name into
// the console's copy of the processor's names, so the store then found nothing to rename, sent the store
// without the name and said it was saved while the processor kept its old name.
TEST_P(UserRequests, ExportThenStoreUnderTheSameNameNamesTheMode)
{
    constexpr int kSlot = 3;
    zephal::test::ScopedTempDir dir("zephal-requests-export");
    Run(
        [&](CZephal_ConsoleDlg& dlg) {
            const auto before = sim->state().modeNames[kSlot];
            ASSERT_NE(std::string(before.begin(), before.begin() + 4), "Rock");
            zephal::test::AnswerFileDialogs(CString::FromUtf8((dir.path() / "UserEq.c").string()).str());
            dlg.OnExportMcuParams();
            ASSERT_TRUE(std::filesystem::exists(dir.path() / "UserEq.c"));
            const uint64_t from = sim->transcript().nextSeq();
            dlg.SendMessage(WM_MODE_FILE_COMMAND, 1, 0);
            EXPECT_TRUE(PumpUntil([&] { return SaveDoneBoxes() == 1; }, kNoBoundMs))
                << "the store was not confirmed";
            EXPECT_EQ(Sent(CMD_SET_MODE_NAME, from), 1u) << "stored without its name";
            const auto named = sim->state().modeNames[kSlot];
            EXPECT_EQ(std::string(named.begin(), named.begin() + 5), std::string("Rock\0", 5));
            // The processor's own names, read back, say the same.
            EXPECT_EQ(std::string(g_ModeNames[kSlot], 5), std::string("Rock\0", 5));
        },
        kSlot, u"Rock");
}

// The processor's confirmation of a store never comes: the link drops after the store went out. The
// console reconnected and read, and nothing told the user whether the mode was stored. Told now.
TEST_P(UserRequests, StoreWhoseAnswerADropCutOffIsTold)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_SAVE_DONE, .times = 0});
        const uint64_t from = sim->transcript().nextSeq();
        dlg.SendMessage(WM_MODE_FILE_COMMAND, 1, 0);
        ASSERT_TRUE(PumpUntil([&] { return Sent(CMD_STORE_MODE, from) > 0; }, kNoBoundMs));
        PumpFor(200);
        ASSERT_EQ(DisconnectBoxes(), 0);
        if (link == Link::Tcp) {
            sim->disconnectTcpClient();
        } else {
            // Pulled and put back: the model picker the removal opens closes once the processor answers.
            sim->hid().detach();
            ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 0; }, kNoBoundMs));
            sim->hid().attach();
        }
        EXPECT_TRUE(PumpUntil([] { return DisconnectBoxes() == 1; }, kNoBoundMs))
            << "the user was never told";
        // Back and read again: told once, and never as saved.
        sim->clearFaults();
        ASSERT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, kNoBoundMs));
        PumpFor(500);
        EXPECT_EQ(DisconnectBoxes(), 1);
        EXPECT_EQ(SaveDoneBoxes(), 0);
    });
}

// A store still due behind a long synchronisation when the user recalls a mode: the recall used to drop
// it and say "Disconnect", a word that does not fit. The store is carried out first now: the processor
// stores what the window showed, confirms it, and the recall follows.
TEST_P(UserRequests, StoreStillDueWhenAModeIsRecalledIsCarriedOutFirst)
{
    constexpr int kSlot = 3;
    Run(
        [&](CZephal_ConsoleDlg& dlg) {
            // Many chunks to write before the store: a band gain of every channel.
            int edited[kChannelCount];
            for (int c = 0; c < kChannelCount; ++c)
                edited[c] = g_BandGain[c][c % kBandCount] = g_BandGain[c][c % kBandCount] == 160 ? 161 : 160;
            const uint64_t from = sim->transcript().nextSeq();
            dlg.SendMessage(WM_MODE_FILE_COMMAND, 1, 0);
            dlg.SendMessage(WM_MODE_FILE_COMMAND, 0, 0);
            EXPECT_TRUE(PumpUntil([&] { return SaveDoneBoxes() == 1; }, kNoBoundMs))
                << "the store never went";
            ASSERT_TRUE(PumpUntil(
                [&] {
                    return Sent(CMD_READ_DEVICE, from) > 0 && dlg.ReadStage() == ReadState::InStep &&
                           zephal::test::InStep(*sim, dlg);
                },
                kNoBoundMs));
            EXPECT_EQ(DisconnectBoxes(), 0);
            // The store went before the recall's read, with every chunk the window owed before it.
            const uint64_t storeAt = FirstSentAt(CMD_STORE_MODE, from);
            const uint64_t recallAt = FirstSentAt(CMD_READ_DEVICE, from);
            ASSERT_NE(storeAt, 0u);
            ASSERT_NE(recallAt, 0u);
            uint64_t lastChunkAt = 0;
            for (const uint64_t at : SentAt(CMD_WRITE_OUTPUT_BLOCK, from))
                if (at < storeAt)
                    lastChunkAt = at;
            EXPECT_LT(lastChunkAt, storeAt);
            EXPECT_LT(storeAt, recallAt);
            // The recall read back the slot the store wrote: the window shows what the user stored.
            for (int c = 0; c < kChannelCount; ++c)
                EXPECT_EQ(g_BandGain[c][c % kBandCount], edited[c]) << "CH" << c + 1;
        },
        kSlot);
}

// A factory reset asked while a store is still due: the store the user asked for first goes first, and
// is answered as stored, not dropped with a "Disconnect" that says the processor was not there.
TEST_P(UserRequests, StoreStillDueWhenTheProcessorIsResetIsCarriedOutFirst)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        for (int c = 0; c < kChannelCount; ++c)
            g_BandGain[c][c % kBandCount] = g_BandGain[c][c % kBandCount] == 160 ? 161 : 160;
        const uint64_t from = sim->transcript().nextSeq();
        dlg.SendMessage(WM_MODE_FILE_COMMAND, 1, 0);
        dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsFactoryReset, 0);
        ASSERT_TRUE(
            PumpUntil([&] { return SaveDoneBoxes() == 1 && Sent(CMD_FACTORY_RESET, from) == 1; }, kNoBoundMs))
            << "the store or the reset never went";
        EXPECT_EQ(DisconnectBoxes(), 0);
        const uint64_t storeAt = FirstSentAt(CMD_STORE_MODE, from);
        ASSERT_NE(storeAt, 0u);
        EXPECT_LT(storeAt, FirstSentAt(CMD_FACTORY_RESET, from));
    });
}

INSTANTIATE_TEST_SUITE_P(BothLinks, UserRequests, testing::Values(Link::Tcp, Link::Hid), zephal::test::LinkName);

// ---- every request in every stage ------------------------------------------------------------------

// Where the console stands when the user asks: each stage of the read (kReadStates), the wait for the
// upgrade mode. A firmware transfer has its own walk (e2e.FirmwareUpgrade), and a drop before a store's
// answer the case above.
enum class Moment : uint8_t { Read, UpgradeModeAwaited };
struct WalkCase {
    ReadState stage;
    Moment moment;
};

class RequestWalk : public testing::TestWithParam<std::tuple<WalkCase, Link>> {
protected:
    void SetUp() override
    {
        zephal::test::PrepareConsoleRun(20, IDOK);
        zephal::test::ClearMessageBoxLog();
        link = std::get<1>(GetParam());
        zephal::sim::SimOptions options;
        options.hidAttached = link == Link::Hid;
        sim = zephal::test::StartSimulator(options, link);
    }
    void TearDown() override { zephal::test::SetMessageBoxResponder(nullptr); }

    size_t Sent(uint8_t code, uint64_t fromSeq) const
    {
        return zephal::test::CommandsSent(*sim, code, fromSeq).size();
    }
    // The recall's own requests: the stored slot asked for (a read of the current setting asks for 0xFF).
    size_t RecallsSent(uint64_t fromSeq) const
    {
        size_t count = 0;
        for (const auto& p : zephal::test::CommandsSent(*sim, CMD_READ_DEVICE, fromSeq))
            count += p.size() >= 3 && p[2] == kRecalledSlot;
        return count;
    }

    // Runs the clock in steps until `done`, each step once the processor's answers are in: the layer's
    // clock is virtual, the processor keeps the system's.
    bool StepUntil(const std::function<bool()>& done, int limitMs)
    {
        const uint64_t end = zephal::test::ClockMs() + static_cast<uint64_t>(limitMs);
        while (!done() && zephal::test::ClockMs() < end) {
            const auto wait = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNoBoundMs);
            while (sim->pendingReplies(link) != 0 && std::chrono::steady_clock::now() < wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            PumpFor(100);
        }
        return done();
    }

    // Brings the console, in step, to `c`; false when that is not reached.
    bool Reach(CZephal_ConsoleDlg& dlg, const WalkCase& c, const std::filesystem::path& image)
    {
        if (c.moment == Moment::UpgradeModeAwaited) {
            sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_UPGRADE_READY, .times = 0});
            zephal::test::AnswerFileDialogs(CString::FromUtf8(image.string()).str());
            dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsImportFirmware, 0);
            return dlg.AwaitingReply(Wait::UpgradeMode);
        }
        switch (c.stage) {
            case ReadState::InStep:
                return true;
            case ReadState::AwaitingOutput:
                // A recall whose block never comes: the read asks again and again.
                sim->addFault(
                    FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_OUTPUT_PACKET, .times = 0});
                dlg.SendMessage(WM_MODE_FILE_COMMAND, 0, 0);
                return dlg.ReadStage() == ReadState::AwaitingOutput;
            case ReadState::AwaitingRouting:
                sim->addFault(
                    FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_ROUTING_PACKET, .times = 0});
                dlg.SendMessage(WM_MODE_FILE_COMMAND, 0, 0);
                return PumpUntil([&] { return dlg.ReadStage() == ReadState::AwaitingRouting; }, kNoBoundMs);
            case ReadState::Failed:
            case ReadState::Retrying:
                // The recall's routing block never comes: "Import failed", answered, and the read waits to
                // be tried again. Every later try fails the same way, and each box is answered: the
                // console goes round Retrying, the reads and Failed.
                sim->addFault(
                    FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_ROUTING_PACKET, .times = 0});
                dlg.SendMessage(WM_MODE_FILE_COMMAND, 0, 0);
                return PumpUntil([&] { return dlg.ReadStage() == ReadState::Retrying; }, kNoBoundMs);
            case ReadState::GivenUp:
                // Every try of the recall fails: the processor counts as not connected, and its quiet
                // questions go unanswered.
                sim->addFault(
                    FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_ROUTING_PACKET, .times = 0});
                zephal::test::UseVirtualClock(true);
                dlg.SendMessage(WM_MODE_FILE_COMMAND, 0, 0);
                {
                    const bool reached = StepUntil([&] { return dlg.ProcessorGivenUp(); }, 90000);
                    zephal::test::UseVirtualClock(false);
                    return reached;
                }
            case ReadState::Idle:
            case ReadState::Quiet:
                break;
        }
        return false;
    }

    Link link = Link::Tcp;
    zephal::sim::Simulator* sim = nullptr;
};

// What the user is to meet: told where the processor takes nothing now (it is about to take an image,
// or counts as not connected; the image itself needs only a link), a store told unless the window shows
// what the processor holds, everything else carried out.
RequestFate Expected(UserRequest request, ReadState stage, Moment moment)
{
    if (moment == Moment::UpgradeModeAwaited)
        return RequestFate::Told;
    if (request == UserRequest::FirmwareImport)
        return RequestFate::CarriedOut;
    if (stage == ReadState::GivenUp)
        return RequestFate::Told;
    if (request == UserRequest::StoreMode)
        return stage == ReadState::InStep ? RequestFate::CarriedOut : RequestFate::Told;
    return RequestFate::CarriedOut;
}

// Each request as the user makes it, through the main window: carried out (its command reaches the
// processor, and nothing says otherwise) or told (a box, and nothing sent), as the stage it was asked in
// calls for. The walk fails on a request or a stage it has no case for.
TEST_P(RequestWalk, EveryRequestIsCarriedOutOrTold)
{
    const WalkCase c = std::get<0>(GetParam());
    zephal::test::ScopedTempDir dir("zephal-request-walk");
    const auto imagePath =
        zephal::test::WriteBytes(dir.path() / "system_TarskF.img", zephal::test::FirmwareImage(56 * 4 + 1));
    zephal::test::RunInStep(
        *sim,
        [&](CZephal_ConsoleDlg& dlg) {
            ASSERT_TRUE(Reach(dlg, c, imagePath)) << "not reached: " << ReadStateName(dlg.ReadStage());
            SettingsSnapshot file = zephal::test::WindowSetting(dlg);
            for (int ch = 0; ch < kChannelCount; ++ch)
                std::snprintf(file.channelNames[ch], kNameBytes, "FILE%d", ch + 1);
            // The asks of each request; the channel's name is given in the rename dialog and by a file.
            struct Ask {
                UserRequest request;
                const char* how;
                std::function<void()> ask;
            };
            const Ask asks[] = {
                {UserRequest::StoreMode, "store", [&] { dlg.SendMessage(WM_MODE_FILE_COMMAND, 1, 0); }},
                {UserRequest::AudioSource, "source selector",
                 [&] {
                     dlg.m_comboSource.SetCurSel(g_AudioSource.load() == 1 ? 1 : 0);
                     dlg.OnSelchangeAudioSource();
                 }},
                {UserRequest::ChannelName, "rename", [&] { dlg.EditChannelName(2); }},
                {UserRequest::ChannelName, "settings file",
                 [&] { zephal::test::LoadSettingsFile(dlg, file); }},
                {UserRequest::NoSignalMute, "no-signal switch",
                 [&] { dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsToggleNoSignalMute, 0); }},
                {UserRequest::FactoryReset, "factory reset",
                 [&] { dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsFactoryReset, 0); }},
                {UserRequest::RecallMode, "recall", [&] { dlg.SendMessage(WM_MODE_FILE_COMMAND, 0, 0); }},
                {UserRequest::FirmwareImport, "firmware import",
                 [&] {
                     zephal::test::AnswerFileDialogs(CString::FromUtf8(imagePath.string()).str());
                     dlg.SendMessage(WM_SETTINGS_COMMAND, kSettingsImportFirmware, 0);
                 }},
            };
            for (const UserRequestRow& row : kUserRequests)
                EXPECT_NE(std::find_if(std::begin(asks), std::end(asks),
                                       [&](const Ask& a) { return a.request == row.request; }),
                          std::end(asks))
                    << "the walk does not ask \"" << row.name << "\"";
            for (const Ask& a : asks) {
                SCOPED_TRACE(a.how);
                const ReadState stage = dlg.ReadStage();
                SCOPED_TRACE(ReadStateName(stage));
                const RequestFate fate = Expected(a.request, stage, c.moment);
                const uint8_t command = RowOf(a.request).command;
                auto sent = [&](uint64_t from) {
                    return a.request == UserRequest::RecallMode ? RecallsSent(from) : Sent(command, from);
                };
                const uint64_t from = sim->transcript().nextSeq();
                const int boxes = DisconnectBoxes();
                a.ask();
                if (fate == RequestFate::Told) {
                    PumpFor(300);
                    EXPECT_EQ(DisconnectBoxes(), boxes + 1) << "refused without a word";
                    EXPECT_EQ(sent(from), 0u) << "sent though refused";
                } else {
                    EXPECT_TRUE(PumpUntil([&] { return sent(from) > 0; }, kNoBoundMs)) << "never sent";
                    EXPECT_EQ(DisconnectBoxes(), boxes) << "told though carried out";
                }
            }
        },
        [](HWND dialog, UINT templateId) {
            if (templateId == IDD_IMPORT_MODE_DSP || templateId == IDD_SAVE_MODE_TO_DSP) {
                zephal::test::ChooseModeSlot(dialog, kRecalledSlot);
                zephal::test::ClickDialogItem(dialog, IDOK);
                return true;
            }
            if (templateId == CSaveChannelName::IDD) {
                ::SetDlgItemTextW(dialog, CSaveChannelName::kNewNameEdit, u"Walk");
                zephal::test::ClickDialogItem(dialog, IDOK);
                return true;
            }
            return false;
        });
    zephal::test::UseVirtualClock(false);
    EndFirmwareTransfer(TransferEnd::Abandoned);
}

// The cases: every stage of the read, and the wait for the upgrade mode. Idle and Quiet come before the
// connection's read only (the model not known yet, packets of an earlier read still coming): no request
// of the table is asked of a processor the console has not read there, and their rule is the one of
// every stage but InStep and GivenUp, which the other cases walk.
std::vector<WalkCase> WalkCases()
{
    std::vector<WalkCase> cases;
    for (const ReadStateEntry& entry : kReadStates)
        if (entry.state != ReadState::Idle && entry.state != ReadState::Quiet &&
            entry.state != ReadState::Failed)
            cases.push_back({entry.state, Moment::Read});
    cases.push_back({ReadState::InStep, Moment::UpgradeModeAwaited});
    return cases;
}

std::string WalkName(const testing::TestParamInfo<std::tuple<WalkCase, Link>>& info)
{
    const WalkCase c = std::get<0>(info.param);
    const std::string where =
        c.moment == Moment::UpgradeModeAwaited ? std::string("UpgradeModeAwaited") : ReadStateName(c.stage);
    return where + (std::get<1>(info.param) == Link::Hid ? "Usb" : "Tcp");
}

INSTANTIATE_TEST_SUITE_P(Stages, RequestWalk,
                         testing::Combine(testing::ValuesIn(WalkCases()),
                                          testing::Values(Link::Tcp, Link::Hid)),
                         WalkName);

}  // namespace
