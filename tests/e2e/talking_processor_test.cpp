// Every wait of the console for the processor, taken from the console's own table of waits (link/waits.h,
// the one docs/read-cycle.md shows), against processors that never take it further:
//   silent    answers nothing the wait waits for;
//   chatter   keeps talking without taking the wait further: the simulator's chatter fault sends a frame
//             it sent before (output packet 0, routing packet 0, the firmware block it asked for last)
//             before every step of the console's clock;
//   other tag answers the device information under another tag (the console never learns the model and
//             reads the processor with the one picked by hand, once a few requests for it went
//             unanswered), and otherwise as the silent one;
//   unasked   sends replies nobody asked for (10, and over USB 254) all the time, and otherwise as the
//             silent one. Over the network a reply 254 is how a processor reports that it waits for an
//             image, which the console answers by asking the user for one: it is nobody's fault there.
// The network send waits on a processor that reads nothing, which the simulator cannot be: a peer of the
// walk's own stands in for it, whichever processor the walk plays. Each wait ends within its bound with
// its message, and no box opens that nothing asked for. The walk fails on a wait of the table it has no
// case for, and walks every case itself. A read that gave up is tried three times more once its
// box is answered: the walk follows the tries (each within its bound, with its box) until the processor
// shows as not connected, then drops the link and brings it back for the next wait.
//
// The read's waits and the transfer run on the layer's virtual clock, one step after the processor's
// answers (and its chatter) are through, so waits of several seconds take a fraction of that; the USB
// write has its deadline on the system's clock. The link threads run until the process ends: one link and
// one processor per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/zephal_consoledlg.h"
#include "dialogs/dialog_logo.h"
#include "dialogs/load_percent.h"
#include "layer.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "link/waits.h"
#include "model/device_model.h"
#include "model/device_state.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/request_grants.h"
#include "tests/link/support/talking_deaf_peer.h"

namespace {

using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::FaultKind;
using zephal::sim::FaultRule;
using zephal::sim::Link;
using zephal::test::PumpFor;
using zephal::test::PumpUntil;

constexpr uint8_t kChatterIndex = 0;
// The chatter and the unasked replies on the system's clock: often, so that a step of the console's clock
// never waits long for the next and every wait sees many.
constexpr int kChatterRealMs = 10;
constexpr int kUnaskedRealMs = 100;
// One try of a read that gave up: the delay after its box was answered and the quiet wait (given up at
// its bound, or over whenever the packets let it be), then the connection's read (the output block, the
// routing block) under its progress window.
constexpr uint64_t kTryDelayMs = ReadCycle::kRetryDelayTicks * ReadCycle::kKeepAliveTickMs;
constexpr uint64_t kTryReadBoundMs = WaitBoundMs(Wait::OutputRead) + WaitBoundMs(Wait::RoutingRead);
constexpr uint64_t kTryBoundMs = kTryDelayMs + WaitBoundMs(Wait::QuietWait) + kTryReadBoundMs;

enum class Processor { Silent, Chatter, OtherTag, Unasked };

const char* ProcessorName(Processor processor)
{
    switch (processor) {
        case Processor::Silent:
            return "Silent";
        case Processor::Chatter:
            return "Chatter";
        case Processor::OtherTag:
            return "OtherTag";
        case Processor::Unasked:
            return "Unasked";
    }
    return "?";
}

int OutputPacketCount()
{
    return (GetOutputBlockSize() + OUTPUT_READ_PACKET_SIZE - 1) / OUTPUT_READ_PACKET_SIZE;
}

bool IsImportFailed(const std::u16string& text)
{
    return text == u"Import failed" || text == u"调用失败";
}

// A processor on loopback that talks and reads nothing; it lives as long as the link threads that talk to it.
zephal::test::TalkingDeafPeer& DeafPeer()
{
    static auto* peer = new zephal::test::TalkingDeafPeer;
    return *peer;
}

// Firmware frames to the processor that reads nothing, as fast as the link takes them, on a timer of the
// user-interface thread: it keeps them coming inside any window's loop (the read the console begins on a
// connection that tells it nothing runs in one).
std::atomic<bool> g_FeedingDeafPeer{false};

void CALLBACK FeedDeafPeer(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!g_FeedingDeafPeer.load()) {
        ::KillTimer(nullptr, id);
        return;
    }
    if (g_NetFirmwarePending.load() == 0)
        SendNetFirmwareBlock(0, 0);
}

FaultRule DropEvery(uint8_t code, std::optional<uint8_t> index = std::nullopt)
{
    return FaultRule{.kind = FaultKind::Drop, .replyCode = code, .index = index, .times = 0};
}

class TalkingProcessor : public testing::TestWithParam<std::tuple<Link, Processor>> {
protected:
    void SetUp() override
    {
        zephal::test::PrepareConsoleRun(20, IDOK);
        std::tie(link, processor) = GetParam();
        zephal::sim::SimOptions options;
        options.hidAttached = link == Link::Hid;
        // Block packets as fast as the console's dispatcher takes them (one per 5 ms): each step of the
        // console's clock waits for the answers queued before it.
        options.pacing.bulk = std::chrono::milliseconds(7);
        sim = zephal::test::StartSimulator(options, link);
    }

    // Frames with reply code `code` (and packet `index`, unless it is negative) the processor has sent,
    // and firmware blocks the console has sent, since transcript entry `fromSeq`.
    struct Seen {
        size_t chatter = 0;
        size_t blocks = 0;
    };
    Seen SeenSince(uint64_t fromSeq, uint8_t code, int index) const
    {
        Seen seen;
        for (const auto& e : sim->transcript().since(fromSeq)) {
            if (e.direction == Direction::ToDevice)
                seen.blocks += e.kind == EntryKind::FirmwareFrame ||
                               (e.kind == EntryKind::Frame && e.code() == CMD_FIRMWARE_BLOCK);
            if (e.kind != EntryKind::Frame || e.direction != Direction::FromDevice)
                continue;
            const auto p = e.payload();
            seen.chatter += !p.empty() && p[0] == code && (index < 0 || (p.size() > 1 && p[1] == index));
        }
        return seen;
    }

    // Nothing is on its way between the two: the console's requests taken by the link, the processor's
    // answers through its dispatcher.
    bool RingsEmpty() const
    {
        return link == Link::Tcp
                   ? g_NetRxRead.load() == g_NetRxWrite.load() && g_NetTxRead.load() == g_NetTxWrite.load()
                   : g_HidRxRead.load() == g_HidRxWrite.load() && g_HidTxRead.load() == g_HidTxWrite.load();
    }

    // Waits on the system's clock, the console's clock standing still, until the console's requests are
    // taken and what the processor had queued (their answers) is through and handled; with chatter, also
    // one more chatter frame
    // (reply `code`): an output packet since the last step has left its mark for the next tick, a block
    // request has its answer.
    void AwaitProcessor(std::optional<uint8_t> code)
    {
        const bool firmware = code == REPLY_FIRMWARE_REQUEST;
        const uint64_t from = sim->transcript().nextSeq();
        auto handled = [&](const Seen& seen) {
            if (!code)
                return true;
            if (*code == REPLY_OUTPUT_PACKET)
                return seen.chatter > 0 && g_ReadWatchdogTicks.load() == 0;
            return seen.chatter > 0 && (!firmware || seen.blocks > 0);
        };
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        while (std::chrono::steady_clock::now() < end) {
            const Seen seen = SeenSince(from, code.value_or(0), firmware ? -1 : kChatterIndex);
            if (sim->pendingReplies(link) == 0 && RingsEmpty() && handled(seen))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The processor answered a request for the output block since transcript entry `fromSeq`: it sent an
    // output packet other than the one it chatters, which the next tick takes as the read getting further.
    bool AnsweredOutputRequest(uint64_t fromSeq) const
    {
        for (const auto& e : sim->transcript().since(fromSeq)) {
            if (e.kind != EntryKind::Frame || e.direction != Direction::FromDevice)
                continue;
            const auto p = e.payload();
            if (p.size() > 1 && p[0] == REPLY_OUTPUT_PACKET && p[1] != kChatterIndex)
                return true;
        }
        return false;
    }

    // Steps the console's clock `stepMs` at a time until `over` holds or `limitMs` passed. The console's
    // time it took.
    uint64_t StepUntil(const std::function<bool()>& over, std::optional<uint8_t> chatter, int stepMs,
                       uint64_t limitMs)
    {
        zephal::test::UseVirtualClock(true);
        const uint64_t start = zephal::test::ClockMs();
        lastAnswerMs = 0;
        uint64_t from = sim->transcript().nextSeq();
        while (!over() && zephal::test::ClockMs() - start < limitMs) {
            AwaitProcessor(chatter);
            if (AnsweredOutputRequest(from))
                lastAnswerMs = zephal::test::ClockMs() - start;
            from = sim->transcript().nextSeq();
            PumpFor(stepMs);
        }
        const uint64_t took = zephal::test::ClockMs() - start;
        PumpFor(200);  // a progress window sees the end and closes
        zephal::test::UseVirtualClock(false);
        return took;
    }

    // Inside a progress window, while the walk steps the console's clock: steps it on until the window's
    // read is in or given up (the window closes itself at both) or `limitMs` passed, then closes a window
    // still open, which would otherwise hold the walk for good.
    void StepInWindow(std::optional<uint8_t> chatter, int stepMs, uint64_t limitMs)
    {
        const uint64_t start = zephal::test::ClockMs();
        while (g_TransferProgress.load() < 1000 && zephal::test::ClockMs() - start < limitMs) {
            AwaitProcessor(chatter);
            PumpFor(stepMs);
        }
        if (g_TransferProgress.load() < 1000)
            CloseProgressWindow();
    }

    // The console knows the processor's model: told by the processor, or (under the other tag) picked by
    // hand and taken once a few requests for the device information went unanswered.
    bool ModelKnown() const
    {
        if (processor != Processor::OtherTag)
            return g_DeviceInfoReceived.load() == 1;
        return zephal::test::CommandsSent(*sim, CMD_GET_DEVICE_INFO).size() >= 3;
    }

    // What the processor does besides holding the wait, from the walk's beginning and again in place of
    // every wait's faults (Simulator::setFaults: at once, so that the processor is never for a moment
    // another one; the other-tag processor would tell its own tag to a request then, and lose the model
    // picked by hand).
    std::vector<FaultRule> Behaviour() const
    {
        std::vector<FaultRule> rules;
        if (processor == Processor::OtherTag)
            rules.push_back(FaultRule{.kind = FaultKind::OtherTag});
        if (processor == Processor::Unasked) {
            std::vector<uint8_t> codes = {REPLY_SAVE_DONE};
            if (link == Link::Hid)
                codes.push_back(REPLY_UPGRADE_READY);
            for (const uint8_t code : codes)
                rules.push_back(FaultRule{
                    .kind = FaultKind::Unasked, .replyCode = code, .times = 0, .durationMs = kUnaskedRealMs});
        }
        return rules;
    }

    // The processor's device information under the console's tag since the walk began: none from the
    // processor that answers under another.
    size_t InfoUnderOwnTag() const
    {
        size_t told = 0;
        for (const auto& e : sim->transcript().since(0)) {
            if (e.kind != EntryKind::Frame || e.direction != Direction::FromDevice)
                continue;
            const auto p = e.payload();
            told += p.size() > 1 && p[0] == REPLY_DEVICE_INFO && p[1] == INFO_TAG;
        }
        return told;
    }

    static FaultRule ChatterRule(uint8_t code, int periodMs = kChatterRealMs)
    {
        FaultRule rule{.kind = FaultKind::Chatter, .index = kChatterIndex, .durationMs = periodMs};
        if (code == REPLY_ROUTING_PACKET)
            rule.replyCode = code;
        return rule;
    }
    void Chatter(uint8_t code, int periodMs = kChatterRealMs) { sim->addFault(ChatterRule(code, periodMs)); }

    Link link = Link::Tcp;
    Processor processor = Processor::Silent;
    zephal::sim::Simulator* sim = nullptr;
    std::vector<std::u16string> boxes;  // every box shown since the wait began
    uint64_t endedAt = 0;               // the console's clock when "Import failed" was shown
    // The console's time into the last StepUntil when the processor had last answered a request for the
    // output block (0: never): an output wait's bound counts from the last packet that took it further.
    uint64_t lastAnswerMs = 0;
    std::vector<uint64_t> failedAt;     // the console's clock at every "Import failed" since the wait began
    std::function<void()> inProgress;   // runs once inside the next progress window
    std::function<void()> inEveryProgress;  // runs inside every progress window while it is set
    // The network send's own processor, the console's window while it sends to it, the connections it had
    // taken once the console was connected to it, and the simulator's port meanwhile.
    CZephal_ConsoleDlg* sendingTo = nullptr;
    int peerConnections = 0;
    std::string simPort;
};

using Faults = std::vector<FaultRule>;

// One wait of the table, as the walk brings the console to it and holds it.
struct WaitCase {
    Wait wait;
    int stepMs;  // the console's clock between two steps (and two chatter frames)
    // The reply the chattering processor repeats; the faults that keep the processor from taking the wait
    // further, when it chatters and otherwise.
    uint8_t chatter;
    std::function<Faults()> holdChattering;
    std::function<Faults()> hold;
    // Brings the console to the wait (on the system's clock) once its hold is on.
    std::function<void(CZephal_ConsoleDlg&)> start;
    // What the wait's end left behind, besides its message.
    std::function<void(CZephal_ConsoleDlg&)> check = {};
    // A read that gave up: once its box is answered the console tries it again, each try with its own
    // box, and after the last shows the processor as not connected until the link drops.
    bool triedAgain = false;
    // A wait of this link only; one on the system's clock, its end shown by this rather than a box.
    std::optional<Link> only = std::nullopt;
    std::function<bool()> ended = {};
};

TEST_P(TalkingProcessor, EveryWaitOfTheTableEndsWithinItsBoundWithItsMessage)
{
    const uint8_t lastOutput = static_cast<uint8_t>(OutputPacketCount() - 1);
    size_t readsBefore = 0;
    unsigned connections = 0;
    uint64_t deafFrom = 0;  // the transcript when the device stopped taking reports
    auto readsSince = [&] { return zephal::test::CommandsSent(*sim, CMD_READ_DEVICE).size() - readsBefore; };
    auto reconnect = [&] {
        // On USB the model picker asks for the device, and the responder plugs it in.
        if (link == Link::Tcp)
            sim->disconnectTcpClient();
        else
            sim->hid().detach();
    };

    // In the order one connection after another reaches them.
    const WaitCase cases[] = {
        // Output packets every 150 ms from the first connection on: the read is never asked for, and
        // the quiet wait lasts 710 keep-alive ticks once the model is known. Only traffic holds it, so
        // every processor streams them.
        {Wait::QuietWait, 150, REPLY_OUTPUT_PACKET, [] { return Faults{ChatterRule(REPLY_OUTPUT_PACKET)}; },
         [] { return Faults{ChatterRule(REPLY_OUTPUT_PACKET)}; },
         [&](CZephal_ConsoleDlg&) {
             readsBefore = zephal::test::CommandsSent(*sim, CMD_READ_DEVICE).size();
             ASSERT_TRUE(PumpUntil([&] { return ModelKnown(); }, zephal::test::kNoBoundMs));
         },
         [&](CZephal_ConsoleDlg&) { EXPECT_EQ(readsSince(), 0u) << "a read started"; }, true},
        // The next connection's read, never answered whole: asked four times and given up, its progress
        // window closed. The chattering processor answers all but the last packet and then sends packet 0
        // again and again.
        {Wait::OutputRead, 300, REPLY_OUTPUT_PACKET,
         [&] { return Faults{DropEvery(REPLY_OUTPUT_PACKET, lastOutput)}; },
         [&] { return Faults{DropEvery(REPLY_OUTPUT_PACKET)}; },
         [&](CZephal_ConsoleDlg& dlg) {
             readsBefore = zephal::test::CommandsSent(*sim, CMD_READ_DEVICE).size();
             const unsigned before = g_LinkGeneration.load();
             reconnect();
             // Without the device information the read waits for a few requests to go unanswered.
             if (processor == Processor::OtherTag)
                 ASSERT_TRUE(PumpUntil([&] { return g_LinkGeneration.load() != before && dlg.AnyLinkUp(); },
                                       zephal::test::kNoBoundMs))
                     << "never connected again";
         },
         [&](CZephal_ConsoleDlg&) {
             EXPECT_EQ(readsSince(), 4u);
             EXPECT_EQ(g_TransferProgress.load(), 1000u) << "the progress window stays open";
         },
         true},
        // A recall on the same connection: the same bound, without a window.
        {Wait::Recall, 300, REPLY_OUTPUT_PACKET,
         [&] { return Faults{DropEvery(REPLY_OUTPUT_PACKET, lastOutput)}; },
         [&] { return Faults{DropEvery(REPLY_OUTPUT_PACKET)}; },
         [&](CZephal_ConsoleDlg& dlg) {
             readsBefore = zephal::test::CommandsSent(*sim, CMD_READ_DEVICE).size();
             dlg.BeginRecallRead(zephal::test::GrantFor(UserRequest::RecallMode), 2);
         },
         [&](CZephal_ConsoleDlg&) { EXPECT_EQ(readsSince(), 4u); }, true},
        // A recall whose output block comes whole and whose routing block never does: asked three more
        // times, given up after four seconds. The chattering processor lacks the last packet only and
        // sends routing packet 0 again and again.
        {Wait::RoutingRead, 300, REPLY_ROUTING_PACKET,
         [&] { return Faults{DropEvery(REPLY_ROUTING_PACKET, ROUTING_READ_PACKETS - 1)}; },
         [&] { return Faults{DropEvery(REPLY_ROUTING_PACKET)}; },
         [&](CZephal_ConsoleDlg& dlg) {
             const size_t asked = zephal::test::CommandsSent(*sim, CMD_GET_ROUTING_BLOCK).size();
             dlg.BeginRecallRead(zephal::test::GrantFor(UserRequest::RecallMode), 1);
             ASSERT_TRUE(PumpUntil(
                 [&] { return zephal::test::CommandsSent(*sim, CMD_GET_ROUTING_BLOCK).size() > asked; },
                 zephal::test::kNoBoundMs))
                 << "the routing block was never asked for";
         },
         {},
         true},
        // The device takes no report any more and goes on sending: the report at the head of the ring ends
        // the connection as a removal does, five seconds after it began to wait.
        {Wait::UsbWrite, 300, REPLY_OUTPUT_PACKET, [] { return Faults{}; }, [] { return Faults{}; },
         [&](CZephal_ConsoleDlg&) {
             connections = g_HidConnections.load();
             deafFrom = sim->transcript().nextSeq();
             sim->addFault(FaultRule{.kind = FaultKind::Deaf});
         },
         [&](CZephal_ConsoleDlg& dlg) {
             // The user mends the device (the model picker, when the status tick saw the device gone,
             // has it mended already); it is found again as a new connection, and read again.
             sim->hid().setDeaf(false);
             EXPECT_TRUE(PumpUntil([&] { return dlg.AnyLinkUp(); }, zephal::test::kNoBoundMs))
                 << "never back";
             EXPECT_TRUE(PumpUntil(
                 [&] {
                     return !zephal::test::CommandsSent(*sim, CMD_READ_DEVICE, deafFrom).empty() &&
                            zephal::test::InStep(*sim, dlg);
                 },
                 zephal::test::kNoBoundMs))
                     << "not read again: progress " << g_TransferProgress.load() << ", read phase "
                     << dlg.m_readPhase << ", USB " << g_HidConnected.load();
         },
         false, Link::Hid,
         [&] { return g_HidConnections.load() != connections || g_HidConnected.load() == 0; }},
        // The user's image, and a processor that takes it no further: thirty seconds after the transfer
        // last got further it ends as stalled. The chattering processor takes block 0 and then only asks
        // for it again. Over the network it runs in its progress window.
        {Wait::FirmwareTransfer, 300, REPLY_FIRMWARE_REQUEST, [] { return Faults{}; },
         [&] { return Faults{DropEvery(REPLY_FIRMWARE_REQUEST)}; },
         [&](CZephal_ConsoleDlg& dlg) {
             ASSERT_TRUE(PumpUntil([&] { return dlg.AnyLinkUp(); }, zephal::test::kNoBoundMs));
             const auto image = zephal::test::FirmwareImage(1 + 56 * 20);
             ASSERT_TRUE(InstallFirmwareImage(u"/images/system_TarskF.img", image.data(), image.size()));
             SendSimpleCommand(zephal::test::GrantFor(UserRequest::FirmwareImport), CMD_ENTER_UPGRADE);
         },
         [&](CZephal_ConsoleDlg&) {
             EXPECT_EQ(g_UpgradeMode.load(), 0);
             // One upgrade chosen, one transfer: whatever the processor sends now starts none again.
             PumpFor(300);
             EXPECT_FALSE(FirmwareTransferRunning()) << "a transfer started again";
             EXPECT_FALSE(FirmwareImageChosen()) << "the ended transfer kept its image";
         }},
        // The user's image chosen and the processor asked into its upgrade mode, whose report never comes:
        // ten seconds later "Import failed", the image given up. A processor in that mode sends nothing
        // further, the chattering one included, so its steps are long.
        {Wait::UpgradeMode, 2500, REPLY_OUTPUT_PACKET,
         [&] { return Faults{DropEvery(REPLY_UPGRADE_READY)}; },
         [&] { return Faults{DropEvery(REPLY_UPGRADE_READY)}; },
         [&](CZephal_ConsoleDlg& dlg) {
             ASSERT_TRUE(PumpUntil([&] { return dlg.AnyLinkUp(); }, zephal::test::kNoBoundMs));
             const auto image = zephal::test::FirmwareImage(1 + 56 * 20);
             ASSERT_TRUE(InstallFirmwareImage(u"/images/system_TarskF.img", image.data(), image.size()));
             dlg.AwaitReply(Wait::UpgradeMode);
             ASSERT_TRUE(
                 SendSimpleCommand(zephal::test::GrantFor(UserRequest::FirmwareImport), CMD_ENTER_UPGRADE));
         },
         [&](CZephal_ConsoleDlg&) {
             EXPECT_FALSE(FirmwareImageChosen()) << "a late report of the upgrade mode would start a transfer";
             EXPECT_FALSE(FirmwareTransferRunning());
         }},
        // The network send against a processor that talks and reads nothing, its receive buffer so small
        // that the console's frames (those of an image, as fast as the link takes them) fill the connection
        // until a send no longer completes: five seconds later the connection ends as a lost link, though
        // bytes keep arriving. The simulator reads all the console sends, so this processor is a peer of
        // its own on loopback that talks (a few bytes the console skips) whichever processor the walk
        // plays; the console meets it at the port it connects to, and the simulator again after.
        {.wait = Wait::NetworkSend,
         .stepMs = 300,
         .chatter = REPLY_OUTPUT_PACKET,
         .holdChattering = [] { return Faults{}; },
         .hold = [] { return Faults{}; },
         .start =
             [&](CZephal_ConsoleDlg& dlg) {
                 sendingTo = &dlg;
                 simPort = std::getenv("ZEPHAL_DEVICE_PORT");
                 setenv("ZEPHAL_DEVICE_PORT", std::to_string(DeafPeer().port()).c_str(), 1);
                 const int accepted = DeafPeer().accepted();
                 sim->disconnectTcpClient();
                 ASSERT_TRUE(PumpUntil(
                     [&] { return DeafPeer().accepted() > accepted && zephal::test::LinkUp(dlg, Link::Tcp); },
                     zephal::test::kNoBoundMs))
                     << "never connected to the processor that reads nothing";
                 peerConnections = DeafPeer().accepted();
                 const auto image = zephal::test::FirmwareImage(1 + 512 * 4);
                 ASSERT_TRUE(InstallFirmwareImage(u"/images/system_TarskF.img", image.data(), image.size()));
                 g_FeedingDeafPeer = true;
                 ::SetTimer(nullptr, 0, 5, FeedDeafPeer);
             },
         .check =
             [&](CZephal_ConsoleDlg& dlg) {
                 g_FeedingDeafPeer = false;
                 PumpFor(50);
                 g_NetFirmwarePending = 0;
                 EXPECT_TRUE(DiscardFirmwareImage());
                 // Back to the simulator: the next connection is the processor's again, and reads it.
                 setenv("ZEPHAL_DEVICE_PORT", simPort.c_str(), 1);
                 const uint64_t back = sim->transcript().nextSeq();
                 EXPECT_TRUE(PumpUntil(
                     [&] {
                         return sim->tcpClientConnected() && zephal::test::LinkUp(dlg, Link::Tcp) &&
                                !zephal::test::CommandsSent(*sim, CMD_GET_DEVICE_INFO, back).empty();
                     },
                     zephal::test::kNoBoundMs))
                     << "never connected to the simulator again";
             },
         .only = Link::Tcp,
         .ended =
             [&] {
                 return sendingTo->m_tcpClient.GetState() == 0 || DeafPeer().accepted() > peerConnections;
             }},
    };

    // Every wait of the table has its case.
    for (const WaitBound& row : kWaits) {
        const WaitCase* found = nullptr;
        for (const WaitCase& c : cases)
            if (c.wait == row.wait)
                found = &c;
        if (found == nullptr)
            ADD_FAILURE() << "no case for the wait \"" << row.name << "\"";
    }

    zephal::test::SetMessageBoxResponder([&](const std::u16string& text, const std::u16string&, UINT) {
        boxes.push_back(text);
        if (IsImportFailed(text))
            failedAt.push_back(zephal::test::ClockMs());
        if (endedAt == 0 && IsImportFailed(text))
            endedAt = zephal::test::ClockMs();
        return IDOK;
    });
    // Without the processor's device information the user picks its model at start-up.
    if (processor == Processor::OtherTag)
        zephal::test::SetStartPicker(zephal::sim::SimOptions{}.modelCode);
    // The processor's behaviour and a wait's hold, set together: a reply that goes out between the two
    // (an unasked one is sent at once) would be under the one and not the other.
    auto holdOn = [&](const WaitCase& c) {
        Faults rules = Behaviour();
        for (const FaultRule& rule : processor == Processor::Chatter ? c.holdChattering() : c.hold())
            rules.push_back(rule);
        sim->setFaults(rules);
    };
    // The first wait's hold is on before the first connection.
    holdOn(cases[0]);
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            zephal::test::SetModalResponder([&](HWND dialog, UINT templateId) {
                if (templateId == zephal::test::kPickerTemplate) {
                    // The user plugs the device in, or mends the one that took nothing; without the
                    // processor's model the user picks one by hand.
                    sim->hid().setDeaf(false);
                    if (link == Link::Hid && !sim->hid().attached())
                        sim->hid().attach();
                    if (processor == Processor::OtherTag)
                        zephal::test::ClickDialogItem(dialog, IDC_LOGO_ENTER);
                    return true;
                }
                if (templateId != zephal::test::kProgressTemplate)
                    return false;
                if (auto run = std::move(inProgress)) {
                    inProgress = nullptr;
                    run();
                } else if (inEveryProgress) {
                    inEveryProgress();
                }
                return true;
            });
            for (size_t i = 0; i < std::size(cases); ++i) {
                const WaitCase& c = cases[i];
                const WaitBound& bound = WaitOf(c.wait);
                SCOPED_TRACE(bound.name);
                if (c.only && *c.only != link)
                    continue;
                boxes.clear();
                failedAt.clear();
                endedAt = 0;
                if (i > 0)
                    holdOn(c);
                const bool chatters = processor == Processor::Chatter;
                // The quiet wait is held by traffic alone: every processor's steps wait for its frames.
                const std::optional<uint8_t> chatter =
                    chatters || c.wait == Wait::QuietWait ? std::optional<uint8_t>(c.chatter) : std::nullopt;

                if (c.ended) {
                    // A wait on the system's clock, ended by the link.
                    if (chatters)
                        Chatter(c.chatter, c.stepMs);
                    c.start(dlg);
                    if (HasFatalFailure())
                        return;
                    // Counted from the last entry the link got off its send ring, the device or the
                    // connection taking it: the deadline runs from what was last taken, not from when
                    // the walk began to fill them, which lasts as long as the machine lets the threads run.
                    auto sendRead = [&] { return link == Link::Tcp ? g_NetTxRead.load() : g_HidTxRead.load(); };
                    auto lastRead = sendRead();
                    auto lastTaken = std::chrono::steady_clock::now();
                    EXPECT_TRUE(PumpUntil(
                        [&] {
                            if (sendRead() != lastRead) {
                                lastRead = sendRead();
                                lastTaken = std::chrono::steady_clock::now();
                            }
                            return c.ended();
                        },
                        static_cast<int>(bound.boundMs) + zephal::test::kNoBoundMs));
                    const auto took = std::chrono::steady_clock::now() - lastTaken;
                    // Its deadline, then the removal's own way to the window.
                    EXPECT_LE(took, std::chrono::milliseconds(bound.boundMs + 3000))
                        << "still waiting after its bound";
                    if (c.check)
                        c.check(dlg);
                    for (const auto& box : boxes)
                        ADD_FAILURE() << "a box nothing asked for: " << CString(box.c_str()).ToUtf8();
                    continue;
                }

                const bool firmware = c.wait == Wait::FirmwareTransfer;
                const bool inWindow =
                    c.wait == Wait::OutputRead || (firmware && link == Link::Tcp);
                // The wait is over with its box, or (a transfer in its window, whose box follows the
                // window) once the transfer has ended.
                auto over = [&] {
                    return endedAt != 0 || (firmware && !FirmwareTransferRunning());
                };
                // Two steps of the clock, and a second for a loaded machine: a frame of the chattering
                // processor that reaches the console a step late holds the quiet wait that much longer (seen
                // at 270-380 ms past the bound with the machine busy). A wait with no bound overruns by far.
                const uint64_t slack = 2 * static_cast<uint64_t>(c.stepMs) + 1000;
                const uint64_t limit = bound.boundMs + 10000;
                uint64_t took = 0;
                bool stepped = false;
                // The chatter begins with the wait; the connection's read begins only once nothing has
                // come for a while, so its chatter waits for its window.
                const bool chatterInWindow = inWindow && !firmware && chatters;
                if (i > 0 && chatters && !chatterInWindow)
                    Chatter(c.chatter);
                auto step = [&] {
                    if (chatterInWindow)
                        Chatter(c.chatter);
                    if (firmware)
                        ASSERT_TRUE(PumpUntil([] { return FirmwareTransferRunning(); }, zephal::test::kNoBoundMs))
                            << "the transfer never began";
                    stepped = true;
                    took = StepUntil(over, chatter, c.stepMs, limit);
                    // A wait that never ends would hold its progress window, and this case, for good: the
                    // window is closed for it, and the case reports the wait.
                    if (inWindow && !over())
                        CloseProgressWindow();
                };
                if (inWindow)
                    inProgress = step;
                c.start(dlg);
                if (inWindow)
                    ASSERT_TRUE(PumpUntil([&] { return stepped && (endedAt != 0 || !over()); },
                                          zephal::test::kNoBoundMs))
                        << "the progress window never opened, or no box after it: processor in state "
                        << zephal::sim::UpgradeStateName(sim->upgradeState()) << ", "
                        << zephal::test::CommandsSent(*sim, CMD_ENTER_UPGRADE).size()
                        << " requests to enter it, "
                        << "transfer stage " << static_cast<int>(FirmwareTransferStage());
                else
                    step();
                PumpFor(100);
                std::vector<std::u16string> expected;
                EXPECT_NE(endedAt, 0u) << "no \"Import failed\"";
                // Counted from the last thing that took the wait further: the answers of a processor that
                // lacks one packet of the output block only.
                const uint64_t further =
                    c.wait == Wait::OutputRead || c.wait == Wait::Recall ? lastAnswerMs : 0;
                EXPECT_LE(took - further, bound.boundMs + slack) << "still waiting after its bound";
                expected.push_back(u"Import failed");
                if (c.check)
                    c.check(dlg);
                // The user answered the box of a read that gave up: the console reads the processor again
                // a few seconds later, each try within its bound and with its box, the processor taking
                // none of them further, and after the last try shows the processor as not connected.
                if (c.triedAgain) {
                    // The console's clock when each try's read opened its progress window: the quiet wait
                    // before it and the read after it each keep their own bound.
                    std::vector<uint64_t> readAt;
                    inEveryProgress = [&] {
                        readAt.push_back(zephal::test::ClockMs());
                        StepInWindow(chatter, c.stepMs, kTryReadBoundMs + slack);
                    };
                    StepUntil([&] { return dlg.ProcessorGivenUp(); }, chatter, c.stepMs,
                              ReadCycle::kReadRetries * (kTryBoundMs + slack) + 10000);
                    inEveryProgress = nullptr;
                    EXPECT_TRUE(dlg.ProcessorGivenUp()) << "still trying after " << failedAt.size() << " boxes";
                    for (size_t b = 1; b < failedAt.size(); ++b) {
                        const auto read = std::find_if(readAt.begin(), readAt.end(), [&](uint64_t at) {
                            return at > failedAt[b - 1] && at <= failedAt[b];
                        });
                        const uint64_t quietEnd = read == readAt.end() ? failedAt[b] : *read;
                        EXPECT_LE(quietEnd - failedAt[b - 1], kTryDelayMs + WaitBoundMs(Wait::QuietWait) + slack)
                            << "try " << b << " still waiting for the quiet time after its bound";
                        if (read != readAt.end())
                            EXPECT_LE(failedAt[b] - *read, kTryReadBoundMs + slack)
                                << "try " << b << " still reading after its bound";
                    }
                    expected.insert(expected.end(), ReadCycle::kReadRetries, u"Import failed");
                }
                // No box but the wait's own: no "saved" box for a store nobody sent, nothing asked of
                // the user for an upgrade nobody chose.
                EXPECT_EQ(boxes.size(), expected.size());
                for (size_t b = 0; b < boxes.size(); ++b)
                    EXPECT_TRUE(b < expected.size() && IsImportFailed(boxes[b]))
                        << "a box nothing asked for: " << CString(boxes[b].c_str()).ToUtf8();
                EXPECT_EQ(g_UpgradeMode.load(), 0) << "an upgrade nobody chose";
                if (c.triedAgain) {
                    // The link drops and comes back: the next wait begins on a connection of its own, the
                    // processor read afresh (without its device information, with the model picked by hand).
                    sim->setFaults(Behaviour());
                    // The new connection is the console's once its keep-alive tick asks it for the device
                    // information; a processor that tells it is read before the next wait begins.
                    const uint64_t dropped = sim->transcript().nextSeq();
                    reconnect();
                    ASSERT_TRUE(PumpUntil(
                        [&] {
                            return dlg.AnyLinkUp() && !dlg.ProcessorGivenUp() &&
                                   !zephal::test::CommandsSent(*sim, CMD_GET_DEVICE_INFO, dropped).empty() &&
                                   !zephal::test::CommandsSent(*sim, CMD_READ_DEVICE, dropped).empty() &&
                                   zephal::test::InStep(*sim, dlg);
                        },
                        zephal::test::kNoBoundMs))
                        << "never connected again: transfer stage " << static_cast<int>(FirmwareTransferStage())
                        << ", read phase " << dlg.m_readPhase << ", given up " << dlg.ProcessorGivenUp()
                        << ", link up " << dlg.AnyLinkUp();
                }
            }
            if (processor == Processor::OtherTag)
                EXPECT_EQ(InfoUnderOwnTag(), 0u) << "the processor that answers under another tag told its own";
            sim->clearFaults();
        },
        true);
    EXPECT_TRUE(sim->protocolErrors().empty()) << sim->protocolErrors().front();
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Link, Processor>>& info)
{
    return std::string(std::get<0>(info.param) == Link::Tcp ? "Tcp" : "Usb") + "_" +
           ProcessorName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Processors, TalkingProcessor,
                         testing::Combine(testing::Values(Link::Tcp, Link::Hid),
                                          testing::Values(Processor::Silent, Processor::Chatter,
                                                          Processor::OtherTag, Processor::Unasked)),
                         CaseName);

}  // namespace
