// The main window's timer loop against the simulator, over the virtual USB device and TCP on loopback,
// started as the program starts it: the connection's full read of both blocks under the watchdog, edits
// reaching the processor as the chunk that holds them, reads that never complete, many drops and
// reconnections with no block written before both blocks of that connection were read back, the model
// picker standing in for a removed USB device, a drag on the response display and the status labels.
// The link threads run until the process ends: one case per process.
//
// The device comes back the way a user brings it back: never from the test body while the body is
// pumping below the picker's modal loop (the picker waits for the processor, and a body that would
// re-attach it only after its pump returned would wait for the picker in turn). The picker's own
// scripted answer plugs the device in, as the user does while the picker asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/control_ids.h"
#include "app/layout_model.h"
#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/device_model.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "model/routing_block.h"
#include "platform/hid/hid_virtual.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/request_grants.h"

namespace {

using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::FaultKind;
using zephal::sim::FaultRule;
using zephal::sim::Link;
using zephal::sim::TranscriptEntry;
using zephal::test::DlgItemText;
using zephal::test::PumpFor;
using zephal::test::PumpUntil;

int OutputPacketCount()
{
    return (GetOutputBlockSize() + OUTPUT_READ_PACKET_SIZE - 1) / OUTPUT_READ_PACKET_SIZE;
}

using zephal::test::kPickerTemplate;
using zephal::test::kProgressTemplate;

class SyncLoop : public testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        zephal::test::PrepareConsoleRun(20, IDOK);
        link = GetParam();
        zephal::sim::SimOptions options;
        options.hidAttached = link == Link::Hid;
        sim = zephal::test::StartSimulator(options, link);
    }

    // Runs the main window as the program does; the progress window and the model picker close
    // themselves (at the end of a read, when a processor answers). A picker shown while the virtual
    // device is out has it plugged back in (after `onPicker`, which sees the console still without it).
    void Run(const std::function<void(CZephal_ConsoleDlg&)>& body)
    {
        zephal::test::RunMainWindow(
            [&](CZephal_ConsoleDlg& dlg) {
                zephal::test::SetModalResponder([this](HWND, UINT templateId) {
                    if (templateId == kProgressTemplate) {
                        ++progressShown;
                        if (onProgress)
                            onProgress();
                        return true;
                    }
                    if (templateId != kPickerTemplate)
                        return false;
                    ++pickersShown;
                    if (onPicker)
                        onPicker();
                    if (link == Link::Hid && !sim->hid().attached())
                        sim->hid().attach();
                    return true;
                });
                body(dlg);
            },
            true);
    }

    bool InStep(CZephal_ConsoleDlg& dlg) const { return zephal::test::InStep(*sim, dlg); }

    std::vector<std::vector<uint8_t>> Commands(uint8_t code, uint64_t fromSeq) const
    {
        return zephal::test::CommandsSent(*sim, code, fromSeq);
    }

    // Waits in real time, without pumping, for the link threads to pass on what the ticks already queued:
    // under the virtual clock nothing new is queued meanwhile.
    static bool Arrives(const std::function<bool()>& done, int timeoutMs = 3000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end)
                return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // How many times the processor has sent the last packet of a block (reply `code`) since `fromSeq`.
    size_t LastPacketsSent(uint8_t code, int lastIndex, uint64_t fromSeq = 0) const
    {
        size_t found = 0;
        for (const TranscriptEntry& e : sim->transcript().since(fromSeq)) {
            if (e.kind != EntryKind::Frame || e.direction != Direction::FromDevice)
                continue;
            const auto p = e.payload();
            found += p.size() >= 2 && p[0] == code && p[1] == lastIndex;
        }
        return found;
    }

    // Every command of one code since `fromSeq`, counted once the send thread has had time to pass on
    // what the UI thread queued; the UI thread is not pumped meanwhile, so nothing new is queued.
    size_t SettledCount(uint8_t code, uint64_t fromSeq) const
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return Commands(code, fromSeq).size();
    }

    // Per connection (each link event of the transcript starts the next one): no block write before the
    // last output packet and the last routing packet of a read of that connection went out. Returns the
    // connections and the writes seen, so that a caller can tell the check checked something.
    struct WriteOrder {
        int connections = 0;
        int writes = 0;
    };
    WriteOrder ExpectNoWriteBeforeBothBlocksWereRead() const
    {
        const int outputPackets = OutputPacketCount();
        bool outputRead = false;
        bool routingRead = false;
        WriteOrder seen;
        for (const TranscriptEntry& e : sim->transcript().entries()) {
            if (e.kind == EntryKind::Event) {
                outputRead = routingRead = false;
                ++seen.connections;
                continue;
            }
            if (e.kind != EntryKind::Frame)
                continue;
            const auto p = e.payload();
            if (e.direction == Direction::FromDevice && p.size() >= 2) {
                outputRead |= p[0] == REPLY_OUTPUT_PACKET && p[1] == outputPackets - 1;
                routingRead |= p[0] == REPLY_ROUTING_PACKET && p[1] == ROUTING_READ_PACKETS - 1;
            }
            if (e.direction == Direction::ToDevice &&
                (e.code() == CMD_WRITE_OUTPUT_BLOCK || e.code() == CMD_WRITE_ROUTING_BLOCK)) {
                ++seen.writes;
                EXPECT_TRUE(outputRead && routingRead) << ToString(e);
            }
        }
        return seen;
    }

    Link link = Link::Tcp;
    zephal::sim::Simulator* sim = nullptr;
    int pickersShown = 0;
    int progressShown = 0;
    std::function<void()> onPicker;
    std::function<void()> onProgress;
};

// A label of the main window shows one of the two language versions of a string.
bool Shows(CZephal_ConsoleDlg& dlg, int id, const char* english, const char* chinese)
{
    const std::string text = DlgItemText(dlg, id);
    return text == english || text == chinese;
}

bool ImportFailedShown()
{
    for (const auto& box : zephal::test::MessageBoxLog())
        if (box.text.find(u"Import failed") != std::u16string::npos ||
            box.text.find(u"调用失败") != std::u16string::npos)
            return true;
    return false;
}

int RoutingLinkMask(const zephal::sim::DeviceState& state, int channel)
{
    const int at = routing_block::LinkMaskOffset(channel);
    return state.routing[at] << 8 | state.routing[at + 1];
}

// The chunk of a block that holds byte `offset`, as the synchronisation writes it.
struct Chunk {
    int offset;
    int length;
};
Chunk OutputChunkOf(int offset)
{
    if (offset < 55)
        return {0, 55};
    const int start = (offset + 1) / 56 * 56 - 1;
    return {start, std::min(56, OUTPUT_BLOCK_SIZE - start)};
}
Chunk RoutingChunkOf(int offset)
{
    const int start = offset / 56 * 56;
    return {start, std::min(56, ROUTING_BLOCK_SIZE - start)};
}

TEST_P(SyncLoop, ConnectsReadsBothBlocksAndSendsEachEditAsTheChunkHoldingIt)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 15000)) << "never in step after the first read";
        EXPECT_EQ(Commands(CMD_READ_DEVICE, 0).size(), 1u);
        EXPECT_EQ(Commands(CMD_GET_ROUTING_BLOCK, 0).size(), 1u);

        struct Edit {
            const char* what;
            std::function<void()> apply;
            uint8_t command;
            int byte;  // a byte of the block the edit changes
        };
        const Edit edits[] = {
            {"system volume", [] { g_SystemVolume = g_SystemVolume == 20 ? 21 : 20; }, CMD_WRITE_OUTPUT_BLOCK,
             output_block::kSystemVolumeOffset},
            {"CH12 band 31 gain", [] { g_BandGain[11][30] = g_BandGain[11][30] == 100 ? 101 : 100; },
             CMD_WRITE_OUTPUT_BLOCK, output_block::BandGainOffset(11, 30)},
            {"CH12 link group", [] { g_LinkMask[11] ^= 0x0800; }, CMD_WRITE_ROUTING_BLOCK,
             routing_block::LinkMaskOffset(11) + 1},
        };
        // From here on the ticks run on the virtual clock: a pump of 100 ms runs exactly one synchronisation
        // tick, and the link threads get real time to pass on what it queued.
        zephal::test::UseVirtualClock(true);
        PumpFor(100);
        ASSERT_TRUE(Arrives([&] { return InStep(dlg); }));
        for (const Edit& edit : edits) {
            SCOPED_TRACE(edit.what);
            const uint64_t from = sim->transcript().nextSeq();
            edit.apply();
            PumpFor(200);  // two synchronisation ticks
            ASSERT_TRUE(Arrives([&] { return !Commands(edit.command, from).empty() && InStep(dlg); }))
                << "not at the processor within two ticks";
            const auto writes = Commands(edit.command, from);
            ASSERT_EQ(writes.size(), 1u) << "one chunk, sent once";
            const Chunk chunk =
                edit.command == CMD_WRITE_OUTPUT_BLOCK ? OutputChunkOf(edit.byte) : RoutingChunkOf(edit.byte);
            EXPECT_EQ(writes[0][1] << 8 | writes[0][2], chunk.offset);
            EXPECT_EQ(writes[0][3], chunk.length);
            const uint8_t other =
                edit.command == CMD_WRITE_OUTPUT_BLOCK ? CMD_WRITE_ROUTING_BLOCK : CMD_WRITE_OUTPUT_BLOCK;
            EXPECT_TRUE(Commands(other, from).empty());
        }

        // A store asked for together with an edit leaves in the same tick as the edit's chunk, after it, to
        // the latched slot: both are out after exactly one tick.
        const uint64_t from = sim->transcript().nextSeq();
        dlg.RequestStoreMode(zephal::test::GrantFor(UserRequest::StoreMode), 3);
        g_CurrentMode = 5;
        g_SystemVolume = g_SystemVolume == 30 ? 31 : 30;
        PumpFor(100);
        ASSERT_TRUE(Arrives([&] { return !Commands(CMD_STORE_MODE, from).empty(); }))
            << "the store did not leave in the edit's tick";
        std::vector<uint8_t> codes;
        for (const TranscriptEntry& e : sim->transcript().since(from))
            if (e.kind == EntryKind::Frame && e.direction == Direction::ToDevice &&
                (e.code() == CMD_WRITE_OUTPUT_BLOCK || e.code() == CMD_STORE_MODE))
                codes.push_back(e.code());
        EXPECT_EQ(codes, (std::vector<uint8_t>{CMD_WRITE_OUTPUT_BLOCK, CMD_STORE_MODE}));
        EXPECT_EQ(Commands(CMD_STORE_MODE, from)[0][1], 3);
        zephal::test::UseVirtualClock(false);

        // An output block nobody's read waits for (the processor answers a request the timer loop did not
        // make) is not loaded: the read it would belong to does not go on to the routing block.
        const uint64_t stray = sim->transcript().nextSeq();
        RequestDeviceRead(false);
        ASSERT_TRUE(PumpUntil(
            [&] { return LastPacketsSent(REPLY_OUTPUT_PACKET, OutputPacketCount() - 1, stray) == 1; }, 5000));
        PumpFor(300);
        EXPECT_TRUE(Commands(CMD_GET_ROUTING_BLOCK, stray).empty()) << "a stray output block was loaded";
    });
}

// A fresh program has no earlier read in flight: its first read starts at the first keep-alive tick after
// the processor's first device information, not after the quiet time a reconnection waits for. The clock
// is virtual and advanced a millisecond at a time until the read starts.
TEST_P(SyncLoop, FirstReadStartsAtTheFirstTickAfterTheDeviceInformation)
{
    uint64_t infoSeenAt = 0;
    uint64_t readAt = 0;
    onProgress = [&] {
        if (progressShown != 1)
            return;
        readAt = zephal::test::ClockMs();
        zephal::test::UseVirtualClock(false);
    };
    zephal::test::UseVirtualClock(true);
    Run([&](CZephal_ConsoleDlg& dlg) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (readAt == 0 && std::chrono::steady_clock::now() < end) {
            if (infoSeenAt == 0 && g_DeviceInfoReceived.load() == 1)
                infoSeenAt = zephal::test::ClockMs();
            PumpFor(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_NE(readAt, 0u) << "the first read never started";
        // Seen only after the tick that started the read: no time passed between them.
        if (infoSeenAt != 0)
            EXPECT_LE(readAt - infoSeenAt, 10u) << "the first read waited after the device information";
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 15000));
        EXPECT_EQ(Commands(CMD_READ_DEVICE, 0).size(), 1u);
    });
    zephal::test::UseVirtualClock(false);
}

// The processor holds levels the console has no value for (CH1 at 700, CH9 at 2047, CH1 inverted): the
// read loads them as OFF, muted, and the synchronisation that follows leaves the processor at OFF, never
// at 0 dB; the phase and the delays stay as they were.
TEST_P(SyncLoop, LevelAboveOffInTheProcessorIsReadAsOffAndStaysSilent)
{
    struct Planted {
        int channel;
        int level;
        bool inverted;
        int delay;
    };
    const Planted planted[] = {{0, 700, true, 0x123}, {8, 2047, false, 0x0A5}};
    const auto levelOf = [](const zephal::sim::OutputBlock& block, int c) {
        return (block[output_block::LevelDelayOffset(c)] >> 4) * 128 +
               (block[output_block::LevelLowOffset(c)] & 0x7F);
    };
    sim->updateState([&](zephal::sim::DeviceState& state) {
        for (const Planted& p : planted) {
            state.output[output_block::LevelDelayOffset(p.channel)] =
                static_cast<uint8_t>((p.level >> 7) << 4 | p.delay >> 8);
            state.output[output_block::DelayLowOffset(p.channel)] = static_cast<uint8_t>(p.delay);
            state.output[output_block::LevelLowOffset(p.channel)] =
                static_cast<uint8_t>((p.level & 0x7F) | (p.inverted ? 0x80 : 0));
        }
    });
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 15000)) << "never in step after the first read";
        const zephal::sim::DeviceState state = sim->state();
        for (const Planted& p : planted) {
            SCOPED_TRACE(testing::Message() << "CH" << p.channel + 1);
            EXPECT_EQ(levelOf(state.output, p.channel), kMutedLevel);
            EXPECT_EQ((state.output[output_block::LevelLowOffset(p.channel)] & 0x80) != 0, p.inverted);
            EXPECT_EQ((state.output[output_block::LevelDelayOffset(p.channel)] & 0x0F) << 8 |
                          state.output[output_block::DelayLowOffset(p.channel)],
                      p.delay);
            EXPECT_EQ(g_ChannelGain[p.channel], kMutedLevel);
            EXPECT_EQ(DlgItemText(dlg, kGainEditIds[p.channel]), "OFF");
            EXPECT_NE(g_MuteBits & MuteBitOfChannel(p.channel), 0);
            EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[p.channel]), "静音");
        }
    });
}

// The routing block's last packet is held back by the processor: the request goes out four times in all,
// then the read fails with the message. While the box stands the held packets come through, and every
// routing block they complete is late: none is loaded over the user's edits, and nothing is written. Once
// the box is answered both blocks are read again, and the edits give way to what the processor holds.
TEST_P(SyncLoop, RoutingReadThatNeverCompletesIsRepeatedThreeTimesThenFails)
{
    sim->addFault(FaultRule{
        .kind = FaultKind::Stall, .replyCode = REPLY_ROUTING_PACKET, .index = ROUTING_READ_PACKETS - 1});
    zephal::test::ClearMessageBoxLog();
    bool answered = false;
    int editedMask = 0;
    zephal::test::SetMessageBoxResponder([&](const std::u16string& text, const std::u16string&, UINT) {
        if (answered || (text != u"Import failed" && text != u"调用失败"))
            return 0;
        answered = true;
        EXPECT_EQ(Commands(CMD_GET_ROUTING_BLOCK, 0).size(), 4u);
        EXPECT_EQ(g_TransferProgress.load(), 1000u);
        EXPECT_EQ(LastPacketsSent(REPLY_ROUTING_PACKET, ROUTING_READ_PACKETS - 1), 0u);

        editedMask = RoutingLinkMask(sim->state(), 11) ^ 0x0800;
        g_LinkMask[11] = editedMask;
        const int editedVolume = g_SystemVolume == 44 ? 45 : 44;
        g_SystemVolume = editedVolume;
        sim->clearFaults();
        sim->resume(link);
        EXPECT_TRUE(PumpUntil(
            [&] { return LastPacketsSent(REPLY_ROUTING_PACKET, ROUTING_READ_PACKETS - 1) == 4; }, 10000))
            << "the held routing packets never came";
        PumpFor(600);  // the late blocks reach the window, and several synchronisation ticks could run
        EXPECT_EQ(g_LinkMask[11], editedMask) << "a late routing block was loaded";
        EXPECT_EQ(g_SystemVolume, editedVolume);
        EXPECT_TRUE(Commands(CMD_WRITE_OUTPUT_BLOCK, 0).empty());
        EXPECT_TRUE(Commands(CMD_WRITE_ROUTING_BLOCK, 0).empty());
        EXPECT_EQ(Commands(CMD_READ_DEVICE, 0).size(), 1u);
        EXPECT_EQ(Commands(CMD_GET_ROUTING_BLOCK, 0).size(), 4u);
        return IDOK;
    });
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return answered; }, 15000)) << "the read never gave up";
        ASSERT_TRUE(PumpUntil([&] { return Commands(CMD_READ_DEVICE, 0).size() == 2 && InStep(dlg); }, 15000))
            << "not read again after the box";
        EXPECT_EQ(g_LinkMask[11], RoutingLinkMask(sim->state(), 11));
        EXPECT_NE(g_LinkMask[11], editedMask) << "the edit went to the processor";
        EXPECT_EQ(progressShown, 2);
        EXPECT_EQ(zephal::test::MessageBoxLog().size(), 1u);
    });
    zephal::test::SetMessageBoxResponder(nullptr);
}

// A read was given up; the user then recalls a stored mode. The processor switches to it, and the console
// reads both of its blocks back (the routing read is held once more on the way and asked for again), then
// synchronises from them, all without a progress window.
TEST_P(SyncLoop, RecallAfterAFailedReadLoadsTheModeAndSynchronisesAgain)
{
    constexpr int kSlot = 2;
    sim->addFault(FaultRule{
        .kind = FaultKind::Stall, .replyCode = REPLY_ROUTING_PACKET, .index = ROUTING_READ_PACKETS - 1});
    zephal::test::ClearMessageBoxLog();
    int recalledVolume = 0;
    int recalledMask = 0;
    sim->updateState([&](zephal::sim::DeviceState& state) {
        state.storedOutput[kSlot] = state.output;
        state.storedRouting[kSlot] = state.routing;
        recalledVolume = state.output[output_block::kSystemVolumeOffset] == 33 ? 34 : 33;
        state.storedOutput[kSlot][output_block::kSystemVolumeOffset] = static_cast<uint8_t>(recalledVolume);
        // A group the recall brings: CH12 owning CH11 and itself, or alone.
        recalledMask = RoutingLinkMask(state, 11) == 0x0C00 ? 0x0800 : 0x0C00;
        const int at = routing_block::LinkMaskOffset(11);
        state.storedRouting[kSlot][at] = static_cast<uint8_t>(recalledMask >> 8);
        state.storedRouting[kSlot][at + 1] = static_cast<uint8_t>(recalledMask);
    });
    // The held packets come through while the box stands; the user recalls the mode once it is answered,
    // before the read is tried again.
    bool answered = false;
    zephal::test::SetMessageBoxResponder([&](const std::u16string&, const std::u16string&, UINT) {
        answered = true;
        sim->clearFaults();
        sim->resume(link);
        EXPECT_TRUE(PumpUntil(
            [&] { return LastPacketsSent(REPLY_ROUTING_PACKET, ROUTING_READ_PACKETS - 1) == 4; }, 10000));
        PumpFor(300);
        return IDOK;
    });
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return answered; }, 15000)) << "the first read never gave up";
        zephal::test::SetMessageBoxResponder(nullptr);
        ASSERT_NE(g_SystemVolume, recalledVolume);

        // The recall's routing read loses its first answer too: the watchdog asks again.
        sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_ROUTING_PACKET, .index = 3});
        const uint64_t from = sim->transcript().nextSeq();
        g_CurrentMode = kSlot;
        dlg.BeginRecallRead(zephal::test::GrantFor(UserRequest::RecallMode), kSlot);
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 10000)) << "the recalled mode was never loaded";
        const auto reads = Commands(CMD_READ_DEVICE, from);
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0][2], kSlot);
        EXPECT_EQ(Commands(CMD_GET_ROUTING_BLOCK, from).size(), 2u);
        EXPECT_EQ(g_SystemVolume, recalledVolume);
        EXPECT_EQ(g_LinkMask[11], recalledMask);
        EXPECT_EQ(progressShown, 1) << "a recall opened a progress window";

        // Synchronising again: an edit reaches the processor.
        const uint64_t edited = sim->transcript().nextSeq();
        g_SystemVolume = recalledVolume + 2;
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 3000));
        EXPECT_EQ(Commands(CMD_WRITE_OUTPUT_BLOCK, edited).size(), 1u);
        EXPECT_EQ(sim->state().output[output_block::kSystemVolumeOffset], recalledVolume + 2);
    });
}

// A recall whose output block never comes: asked for again (as the current settings, the processor has
// switched already) at 1, 2 and 3 s, then given up with the message; no progress window, and no
// synchronisation from then on.
TEST_P(SyncLoop, RecallWhoseOutputBlockNeverComesGivesUpWithTheMessage)
{
    constexpr int kSlot = 3;
    zephal::test::ClearMessageBoxLog();
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 15000));
        sim->addFault(FaultRule{.kind = FaultKind::Stall, .replyCode = REPLY_OUTPUT_PACKET, .index = 0});
        const uint64_t from = sim->transcript().nextSeq();
        zephal::test::UseVirtualClock(true);
        g_CurrentMode = kSlot;
        dlg.BeginRecallRead(zephal::test::GrantFor(UserRequest::RecallMode), kSlot);
        ASSERT_TRUE(PumpUntil(ImportFailedShown, 15000)) << "the recall never gave up";
        ASSERT_TRUE(Arrives([&] { return Commands(CMD_READ_DEVICE, from).size() >= 4; }));
        std::vector<int> modes;
        for (const auto& read : Commands(CMD_READ_DEVICE, from))
            modes.push_back(read[2]);
        EXPECT_EQ(modes, (std::vector<int>{kSlot, 0xFF, 0xFF, 0xFF}));
        EXPECT_EQ(progressShown, 1) << "a recall opened a progress window";
        g_SystemVolume = g_SystemVolume == 40 ? 41 : 40;
        PumpFor(500);
        zephal::test::UseVirtualClock(false);
        EXPECT_EQ(SettledCount(CMD_WRITE_OUTPUT_BLOCK, from), 0u) << "synchronising after a given-up recall";
    });
}

// The processor goes away after half the output block of the first read (the network connection closes
// in the middle of a packet; the USB device leaves instead of sending it) and is back a second later. A
// lost link is no failed import: no box, the progress window closes, and the next connection reads both
// blocks in full with one request each; nothing is written before they are in.
TEST_P(SyncLoop, LinkCutHalfWayThroughTheFirstReadIsReadInFullOnceBackWithoutABox)
{
    const int half = OutputPacketCount() / 2;
    sim->addFault(FaultRule{.kind = FaultKind::CutConnection,
                            .replyCode = REPLY_OUTPUT_PACKET,
                            .index = static_cast<uint8_t>(half)});
    zephal::test::ClearMessageBoxLog();
    // On USB the picker may ask for the device (once the status tick had shown it connected): the user
    // plugs it in a second later.
    onPicker = [] { PumpFor(1000); };
    Run([&](CZephal_ConsoleDlg& dlg) {
        auto cut = [&] {
            for (const TranscriptEntry& e : sim->transcript().entries())
                if (e.note.find("fault cut") != std::string::npos)
                    return true;
            return false;
        };
        ASSERT_TRUE(PumpUntil(cut, 15000)) << "the first read never reached the cut";
        EXPECT_EQ(LastPacketsSent(REPLY_OUTPUT_PACKET, OutputPacketCount() - 1), 0u);
        if (link == Link::Hid) {
            PumpFor(1000);
            if (!sim->hid().attached())
                sim->hid().attach();
        }
        // Over the network the console's connect thread tries again after its one-second pause.
        ASSERT_TRUE(PumpUntil([&] { return progressShown == 2 && InStep(dlg); }, 15000))
            << "reads " << progressShown << ", never in step after the link came back";
        EXPECT_TRUE(zephal::test::MessageBoxLog().empty()) << "a box was shown";
        EXPECT_EQ(Commands(CMD_READ_DEVICE, 0).size(), 2u) << "one read per connection";
        EXPECT_EQ(Commands(CMD_GET_ROUTING_BLOCK, 0).size(), 1u);
        EXPECT_EQ(LastPacketsSent(REPLY_OUTPUT_PACKET, OutputPacketCount() - 1), 1u);
        EXPECT_EQ(dlg.m_readPhase, 8);

        // Synchronising: an edit reaches the processor, so the order check below has writes to check.
        const uint64_t edited = sim->transcript().nextSeq();
        g_SystemVolume = g_SystemVolume == 44 ? 45 : 44;
        ASSERT_TRUE(PumpUntil(
            [&] { return !Commands(CMD_WRITE_OUTPUT_BLOCK, edited).empty() && InStep(dlg); }, 3000));
    });
    const WriteOrder seen = ExpectNoWriteBeforeBothBlocksWereRead();
    EXPECT_GT(seen.writes, 0);
}

// Drops and reconnections: after every one the console reads both blocks again before it writes
// anything, so an edit made while the link was down never goes out stale: the read replaces it. On
// USB the device comes back either at once (before the status tick noticed, or while the picker is
// still on its way) or only once the model picker asks for it.
class Reconnections : public SyncLoop {};

TEST_P(Reconnections, FiftyCyclesWriteNothingBeforeBothBlocksWereReadBack)
{
    constexpr int kCycles = 50;
    // Every wait below is for the event it names; the deadlines only end a run that went wrong, and are
    // generous for a loaded machine.
    enum class Replug { AtOnce, WhenThePickerAsks };
    Run([&](CZephal_ConsoleDlg& dlg) {
        // Where the transcript stood at the last cut: a read of the connection after it is sent later.
        uint64_t cutAt = 0;
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            SCOPED_TRACE("cycle " + std::to_string(cycle));
            // A read of this connection and the console in step after it. A loaded machine may have the
            // read watchdog start a read again, so the reads are not counted.
            ASSERT_TRUE(
                PumpUntil([&] { return !Commands(CMD_READ_DEVICE, cutAt).empty() && InStep(dlg); }, 20000))
                << Commands(CMD_READ_DEVICE, cutAt).size() << " reads since the cut, USB connected "
                << g_HidConnected.load() << ", network state " << dlg.m_tcpClient.GetState();
            const Replug replug = cycle % 2 == 0 ? Replug::AtOnce : Replug::WhenThePickerAsks;
            const int pickers = pickersShown;
            cutAt = sim->transcript().nextSeq();
            if (link == Link::Hid) {
                sim->hid().detach();
                ASSERT_TRUE(
                    PumpUntil([&] { return g_HidConnected.load() == 0 || pickersShown > pickers; }, 20000));
            } else {
                sim->disconnectTcpClient();
                ASSERT_TRUE(PumpUntil([&] { return dlg.m_tcpClient.GetState() == 0; }, 20000));
            }
            // Changed while no processor listens: must wait for the next read, not go out stale.
            g_BandGain[cycle % kChannelCount][cycle % kBandCount] = 150 + cycle % 7;
            if (link == Link::Hid) {
                if (replug == Replug::AtOnce && !sim->hid().attached())
                    sim->hid().attach();
                else
                    ASSERT_TRUE(PumpUntil([&] { return pickersShown > pickers; }, 20000))
                        << "no picker; USB connected " << g_HidConnected.load() << ", a picker open "
                        << ModelPickerOpen();
            }
        }
        ASSERT_TRUE(
            PumpUntil([&] { return !Commands(CMD_READ_DEVICE, cutAt).empty() && InStep(dlg); }, 20000));
        if (link == Link::Hid)
            EXPECT_GE(pickersShown, kCycles / 2);
    });

    // Per connection: no block write before both blocks of a read of that connection were sent.
    const WriteOrder seen = ExpectNoWriteBeforeBothBlocksWereRead();
    EXPECT_GE(seen.connections, kCycles);
    EXPECT_GT(seen.writes, 0) << "no block was written on any connection: the order check checked nothing";
}

// The output read stalls before its first packet: the request goes out at the start and again at 1, 2
// and 3 s, and the read fails with "Import failed" at the 71st watchdog tick, counted on the layer's
// virtual clock from the moment the progress window opened. While the box stands the held packets of all
// four requests come through, and none of the blocks they complete is loaded over the user's edit or
// leads to a write. Once it is answered the read is made again, and the edit gives way to it.
TEST_P(SyncLoop, OutputReadThatStallsIsAskedFourTimesThenFailsAtTheSeventyFirstTick)
{
    sim->addFault(FaultRule{.kind = FaultKind::Stall, .replyCode = REPLY_OUTPUT_PACKET, .index = 0});
    zephal::test::ClearMessageBoxLog();
    uint64_t failedAt = 0;
    int edited = 0;
    zephal::test::SetMessageBoxResponder([&](const std::u16string& text, const std::u16string&, UINT) {
        if (failedAt != 0 || (text != u"Import failed" && text != u"调用失败"))
            return 0;
        failedAt = zephal::test::ClockMs();
        // The processor answers again while the box stands, on the system's clock (the layer's would run
        // ahead and heap up keep-alives the processor then answers one by one): the late blocks change
        // nothing.
        zephal::test::UseVirtualClock(false);
        edited = g_SystemVolume == 40 ? 41 : 40;
        g_SystemVolume = edited;
        sim->resume(link);
        EXPECT_TRUE(PumpUntil(
            [&] { return LastPacketsSent(REPLY_OUTPUT_PACKET, OutputPacketCount() - 1) == 4; }, 15000))
            << "the held output packets never came";
        PumpFor(600);  // the late blocks reach the window, and several synchronisation ticks could run
        EXPECT_EQ(g_SystemVolume, edited) << "a late output block was loaded";
        EXPECT_EQ(Commands(CMD_READ_DEVICE, 0).size(), 4u);
        EXPECT_TRUE(Commands(CMD_GET_ROUTING_BLOCK, 0).empty());
        EXPECT_TRUE(Commands(CMD_WRITE_OUTPUT_BLOCK, 0).empty());
        EXPECT_TRUE(Commands(CMD_WRITE_ROUTING_BLOCK, 0).empty());
        return IDOK;
    });
    onProgress = [&] {
        if (progressShown != 1)
            return;
        const uint64_t from = 0;
        zephal::test::UseVirtualClock(true);
        const uint64_t start = zephal::test::ClockMs();
        auto pumpTo = [&](uint64_t at) { PumpFor(static_cast<int>(start + at - zephal::test::ClockMs())); };
        struct Step {
            uint64_t at;      // virtual ms after the progress window opened
            size_t requests;  // read requests sent by then
        };
        const Step steps[] = {{950, 1}, {1050, 2}, {1950, 2}, {2050, 3}, {2950, 3}, {3050, 4}, {7050, 4}};
        for (const Step& step : steps) {
            pumpTo(step.at);
            EXPECT_EQ(SettledCount(CMD_READ_DEVICE, from), step.requests) << "at " << step.at << " ms";
        }
        EXPECT_EQ(failedAt, 0u) << "gave up before the 71st tick";
        pumpTo(7100);
        EXPECT_EQ(failedAt, start + 7100);
        EXPECT_EQ(g_TransferProgress.load(), 1000u);
        PumpFor(100);  // the progress window sees 1000 and closes
        zephal::test::UseVirtualClock(false);
    };
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return failedAt != 0; }, 15000)) << "the read never gave up";
        EXPECT_TRUE(ImportFailedShown());
        EXPECT_EQ(dlg.m_readPhase, 8);
        ASSERT_TRUE(PumpUntil([&] { return Commands(CMD_READ_DEVICE, 0).size() == 5 && InStep(dlg); }, 15000))
            << "not read again after the box: " << Commands(CMD_READ_DEVICE, 0).size() << " requests, "
            << progressShown << " progress windows, " << zephal::test::MessageBoxLog().size() << " boxes";
        EXPECT_EQ(g_SystemVolume, sim->state().output[output_block::kSystemVolumeOffset]);
        EXPECT_NE(g_SystemVolume, edited) << "the edit went to the processor";
        EXPECT_EQ(progressShown, 2);
    });
    zephal::test::SetMessageBoxResponder(nullptr);
}

// The processor never delivers one packet of the output block: every request brings the rest of it, and
// each packet restarts the watchdog's silence count. The block is asked for four times in all, then the
// read fails as the watchdog's does: the progress window closes and "Import failed" says why. Nothing is
// asked for or written after that.
TEST_P(SyncLoop, OutputReadMissingOnePacketForEverFailsAfterItsFourRequests)
{
    sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_OUTPUT_PACKET, .index = 20, .times = 0});
    zephal::test::ClearMessageBoxLog();
    // Waited for inside the progress window's loop, which a read that never ends never leaves: a fifth
    // request has the processor deliver the whole block, so that the window closes all the same.
    onProgress = [&] {
        if (progressShown != 1)
            return;
        PumpUntil([&] { return ImportFailedShown() || Commands(CMD_READ_DEVICE, 0).size() > 4; }, 40000);
        if (!ImportFailedShown())
            sim->clearFaults();
    };
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_TRUE(PumpUntil(
            [&] { return ImportFailedShown() || Commands(CMD_READ_DEVICE, 0).size() > 4; }, 45000));
        ASSERT_TRUE(ImportFailedShown())
            << "the read never gave up; " << Commands(CMD_READ_DEVICE, 0).size() << " requests";
        EXPECT_EQ(Commands(CMD_READ_DEVICE, 0).size(), 4u);
        EXPECT_EQ(g_TransferProgress.load(), 1000u) << "the progress window was not closed";
        EXPECT_EQ(progressShown, 1);
        EXPECT_GE(LastPacketsSent(REPLY_OUTPUT_PACKET, OutputPacketCount() - 1), 3u)
            << "the processor did not answer the requests";

        // Given up: the processor's answers to the last request change nothing, and nothing more is asked
        // before the read is tried again, three seconds after the box.
        const uint64_t after = sim->transcript().nextSeq();
        PumpFor(2500);
        EXPECT_EQ(SettledCount(CMD_READ_DEVICE, after), 0u);
        EXPECT_TRUE(Commands(CMD_GET_ROUTING_BLOCK, 0).empty());
        EXPECT_TRUE(Commands(CMD_WRITE_OUTPUT_BLOCK, 0).empty());
        EXPECT_FALSE(InStep(dlg));
    });
}

// Cases run on the virtual USB device only.
class SyncLoopUsb : public SyncLoop {};

// The device is pulled: the label says so and the model picker opens; an edit made while the picker
// waits, or after the device came back but before its read, is not sent; the picker closes by itself and
// the connection starts with a fresh read, after which the model holds what the processor holds.
TEST_P(SyncLoopUsb, LostLinkShowsThePickerThenReadsAfreshAndSendsNothingStale)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 15000));
        EXPECT_TRUE(Shows(dlg, 1463, "Connected", "已连接"));
        const int volumeHeld = g_SystemVolume;
        const int edited = volumeHeld == 50 ? 51 : 50;
        uint64_t pulled = 0;
        onPicker = [&] {
            EXPECT_EQ(g_HidConnected.load(), 0);
            EXPECT_TRUE(Shows(dlg, 1463, "Disconnect", "未连接"));
            g_SystemVolume = edited;
            PumpFor(300);  // several synchronisation ticks while no processor listens
            EXPECT_TRUE(Commands(CMD_WRITE_OUTPUT_BLOCK, pulled).empty());
            // Plugged in again, and edited once more before the new connection's read is done.
            sim->hid().attach();
            ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 1; }, 3000));
            g_SystemVolume = edited + 2;
        };
        pulled = sim->transcript().nextSeq();
        sim->hid().detach();
        ASSERT_TRUE(PumpUntil([&] { return pickersShown == 1 && InStep(dlg); }, 15000))
            << "picker never closed, or no read after it";
        EXPECT_EQ(pickersShown, 1);
        EXPECT_EQ(Commands(CMD_READ_DEVICE, pulled).size(), 1u);
        EXPECT_TRUE(Commands(CMD_WRITE_OUTPUT_BLOCK, pulled).empty()) << "a stale edit reached the processor";
        EXPECT_TRUE(Commands(CMD_WRITE_ROUTING_BLOCK, pulled).empty());
        EXPECT_EQ(g_SystemVolume, volumeHeld) << "the model does not show what the processor holds";
        EXPECT_EQ(sim->state().output[output_block::kSystemVolumeOffset],
                  g_OutputBlockShadow[output_block::kSystemVolumeOffset]);
        PumpFor(400);
        EXPECT_TRUE(Shows(dlg, 1463, "Connected", "已连接"));
    });
}

// The device is pulled again after it came back but before the status tick saw it back: the console
// shows the picker for that loss as for any other, though the tick read "not connected" both times.
// The status ticks run here only when the test sends them.
TEST_P(SyncLoopUsb, PulledAgainBetweenTwoStatusTicksStillShowsThePicker)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 15000));
        ASSERT_TRUE(dlg.KillTimer(TIMER_STATUS));
        const auto statusTick = [&] { dlg.SendMessage(WM_TIMER, TIMER_STATUS, 0); };
        statusTick();
        ASSERT_TRUE(Shows(dlg, 1463, "Connected", "已连接"));

        // Pulled; the tick sees it gone, the picker plugs it back in and closes once it answers.
        sim->hid().detach();
        ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 0; }, 10000));
        statusTick();
        ASSERT_TRUE(PumpUntil([&] { return pickersShown == 1 && InStep(dlg); }, 20000))
            << "no picker for the first removal, or no read after it";
        ASSERT_EQ(g_HidConnected.load(), 1);

        // Pulled again before the next tick.
        sim->hid().detach();
        ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 0; }, 10000));
        statusTick();
        EXPECT_TRUE(PumpUntil([&] { return pickersShown == 2 && InStep(dlg); }, 20000))
            << "the second removal showed no picker";
        EXPECT_EQ(g_HidConnected.load(), 1);
        EXPECT_TRUE(Shows(dlg, 1463, "Disconnect", "未连接"));
        statusTick();
        EXPECT_TRUE(Shows(dlg, 1463, "Connected", "已连接"));
    });
}

// The device is pulled while the first read runs, under the progress window: the read ends without a
// message (the label says "Disconnect"), the picker asks for the device, and once it is back the picker
// and the progress window are gone and a second read brings the console in step; nothing was written
// before it.
TEST_P(SyncLoopUsb, PulledDuringTheReadEndsItSilentlyThenReadsAfreshOnceBack)
{
    zephal::test::ClearMessageBoxLog();
    // The read is held half-way, so that the device surely goes while it runs.
    sim->addFault(FaultRule{.kind = FaultKind::Stall, .replyCode = REPLY_OUTPUT_PACKET, .index = 10});
    Run([&](CZephal_ConsoleDlg& dlg) {
        onProgress = [&] {
            if (progressShown != 1)
                return;
            // The status tick must have seen the device before it can see it go.
            ASSERT_TRUE(PumpUntil([&] { return Shows(dlg, 1463, "Connected", "已连接"); }, 3000));
            sim->hid().detach();
        };
        onPicker = [&] {
            sim->clearFaults();
            sim->resume(Link::Hid);
        };
        ASSERT_TRUE(PumpUntil([&] { return pickersShown >= 1 && progressShown >= 2 && InStep(dlg); }, 20000))
            << "pickers " << pickersShown << ", reads " << progressShown;
        EXPECT_FALSE(ImportFailedShown()) << "a lost link is no failed import";
        uint64_t secondRead = 0;
        for (const TranscriptEntry& e : sim->transcript().entries())
            if (e.kind == EntryKind::Event)
                secondRead = e.seq;
        ASSERT_GT(secondRead, 0u);
        const auto readsBefore = sim->transcript().entries();
        for (const TranscriptEntry& e : readsBefore) {
            if (e.seq >= secondRead)
                break;
            EXPECT_FALSE(e.direction == Direction::ToDevice &&
                         (e.code() == CMD_WRITE_OUTPUT_BLOCK || e.code() == CMD_WRITE_ROUTING_BLOCK))
                << ToString(e);
        }
        EXPECT_GE(Commands(CMD_READ_DEVICE, secondRead).size(), 1u);
        EXPECT_TRUE(Commands(CMD_WRITE_OUTPUT_BLOCK, secondRead).empty());
    });
}

// A drag of CH3's band 10 point on the response display, through the layer's mouse input: the curve tick
// writes it into the model for CH3 and CH7 (one link group, which wins over the group mode's CH1..CH4),
// the gain field follows, and the synchronisation tick sends both channels' bytes to the processor.
TEST_P(SyncLoopUsb, DragOnTheDisplayReachesCoupledChannelsAndTheProcessor)
{
    constexpr int kBand = 9;
    Run([&](CZephal_ConsoleDlg& dlg) {
        g_CurChannel = 2;
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 15000));
        g_LinkMask[0] = 1 << 2 | 1 << 6;
        g_GroupMode = 1;
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 3000));
        PumpFor(600);  // the display takes CH3's curve
        const int before[kChannelCount] = {
            g_BandGain[0][kBand], g_BandGain[1][kBand], g_BandGain[2][kBand],  g_BandGain[3][kBand],
            g_BandGain[4][kBand], g_BandGain[5][kBand], g_BandGain[6][kBand],  g_BandGain[7][kBand],
            g_BandGain[8][kBand], g_BandGain[9][kBand], g_BandGain[10][kBand], g_BandGain[11][kBand]};
        ASSERT_EQ(static_cast<int>(std::trunc(150.0 - 10.0 * dlg.m_spectrum.GetBandGains()[kBand])),
                  before[2]);

        const HWND display = dlg.m_spectrum.GetSafeHwnd();
        const CPoint centre = dlg.m_spectrum.GetBandCentre(kBand);
        const uint64_t from = sim->transcript().nextSeq();
        zephal::test::SimulateMouseMove(display, centre.x, centre.y);
        zephal::test::SimulateMouseDown(display, centre.x, centre.y);
        zephal::test::SimulateMouseMove(display, centre.x, centre.y - 20);
        zephal::test::SimulateMouseMove(display, centre.x, centre.y - 40);
        zephal::test::SimulateMouseUp(display, centre.x, centre.y - 40);
        ASSERT_NE(static_cast<int>(std::trunc(150.0 - 10.0 * dlg.m_spectrum.GetBandGains()[kBand])),
                  before[2])
            << "the drag did not move the band";

        ASSERT_TRUE(PumpUntil([&] { return g_BandGain[2][kBand] != before[2]; }, 2000));
        const int dragged = g_BandGain[2][kBand];
        EXPECT_LT(dragged, before[2]) << "dragged up: more gain, a smaller code";
        for (int c = 0; c < kChannelCount; ++c) {
            SCOPED_TRACE("CH" + std::to_string(c + 1));
            EXPECT_EQ(g_BandGain[c][kBand], c == 2 || c == 6 ? dragged : before[c]);
        }
        EXPECT_EQ(g_CurveBandGain[6][kBand], dragged);

        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 3000));
        const auto state = sim->state();
        for (int c : {2, 6}) {
            const int offset = output_block::BandGainOffset(c, kBand);
            EXPECT_EQ(std::memcmp(&state.output[offset], &g_OutputBlock[offset], 2), 0) << "CH" << c + 1;
            bool sent = false;
            const Chunk chunk = OutputChunkOf(offset);
            for (const auto& write : Commands(CMD_WRITE_OUTPUT_BLOCK, from))
                sent |= (write[1] << 8 | write[2]) == chunk.offset;
            EXPECT_TRUE(sent) << "no chunk write for CH" << c + 1;
        }
        EXPECT_NE(DlgItemText(dlg, kBandGainEditIds[kBand]), "");
    });
}

// The status tick: the firmware label shows "Updating" while an upgrade runs, "Updated" from the first
// tick after it ends, and is emptied 14 ticks later; counted on the virtual clock.
TEST_P(SyncLoopUsb, StatusTickShowsTheUpgradeAndClearsItFourteenTicksLater)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 15000));
        EXPECT_TRUE(Shows(dlg, 1463, "Connected", "已连接"));
        zephal::test::UseVirtualClock(true);
        constexpr int kTick = 300;
        g_UpgradeMode = 1;
        PumpFor(kTick);
        EXPECT_TRUE(Shows(dlg, 1277, "Updating", "正在升级"));
        g_UpgradeMode = 0;
        PumpFor(kTick);
        EXPECT_TRUE(Shows(dlg, 1277, "Updated", "升级完成"));
        PumpFor(13 * kTick);
        EXPECT_TRUE(Shows(dlg, 1277, "Updated", "升级完成")) << "removed too early";
        PumpFor(kTick);
        EXPECT_EQ(DlgItemText(dlg, 1277), "");
        zephal::test::UseVirtualClock(false);
    });
}

INSTANTIATE_TEST_SUITE_P(Links, SyncLoop, testing::Values(Link::Hid, Link::Tcp), zephal::test::LinkName);
INSTANTIATE_TEST_SUITE_P(Links, Reconnections, testing::Values(Link::Hid, Link::Tcp), zephal::test::LinkName);
INSTANTIATE_TEST_SUITE_P(Links, SyncLoopUsb, testing::Values(Link::Hid), zephal::test::LinkName);

}  // namespace
