// Every wait of the console for the processor, against a processor that keeps talking without taking
// the wait any further: the simulator's chatter fault sends a frame it sent before (output packet 0,
// routing packet 0, the firmware block it asked for last) before every step of the console's clock. Each
// wait ends within its bound with its message, whatever the chatter. The console runs on the layer's
// virtual clock, one step per chatter frame, so the waits of several seconds take a fraction of that.
//
// The waits walked, in the order one connection after another reaches them: the quiet wait before the
// connection's read, the connection's output read (under its progress window), a recall, the routing
// read, the USB write (its deadline on the system's clock, against a device that takes no report while
// it talks) and the firmware transfer. The network send has its own case with a processor that takes
// nothing while it talks and a receive buffer small enough to fill (net_transport_test): here the
// console's few bytes would never fill the connection. The link threads run until the process ends: one
// case per process.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/zephal_consoledlg.h"
#include "dialogs/load_percent.h"
#include "layer.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "model/device_model.h"
#include "model/device_state.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"

namespace {

using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::FaultKind;
using zephal::sim::FaultRule;
using zephal::sim::Link;
using zephal::test::PumpFor;
using zephal::test::PumpUntil;

constexpr uint8_t kChatterIndex = 0;
// The chatter on the system's clock: often, so that a step of the console's clock never waits long.
constexpr int kChatterRealMs = 10;

int OutputPacketCount()
{
    return (GetOutputBlockSize() + OUTPUT_READ_PACKET_SIZE - 1) / OUTPUT_READ_PACKET_SIZE;
}

bool IsImportFailed(const std::u16string& text)
{
    return text == u"Import failed" || text == u"调用失败";
}

class TalkingProcessor : public testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        zephal::test::PrepareConsoleRun(20, IDOK);
        link = GetParam();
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

    // Waits on the system's clock for one more chatter frame (reply `code`) to reach the console and be
    // handled there, while the console's clock stands still: an output packet since the last step has
    // left its mark for the next tick, a block request has its answer.
    void AwaitChatter(uint8_t code)
    {
        const bool firmware = code == REPLY_FIRMWARE_REQUEST;
        const uint64_t from = sim->transcript().nextSeq();
        auto ringEmpty = [&] {
            return link == Link::Tcp ? g_NetRxRead.load() == g_NetRxWrite.load()
                                     : g_HidRxRead.load() == g_HidRxWrite.load();
        };
        auto handled = [&](const Seen& seen) {
            if (code == REPLY_OUTPUT_PACKET)
                return g_ReadWatchdogTicks.load() == 0;
            return !firmware || seen.blocks > 0;
        };
        // Whatever else the processor had queued (the answer to a request) is through as well: on the
        // console's clock an answer takes no time, only the chatter goes on.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            const Seen seen = SeenSince(from, code, firmware ? -1 : kChatterIndex);
            if (seen.chatter > 0 && sim->pendingReplies(link) == 0 && ringEmpty() && handled(seen))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Steps the console's clock `stepMs` at a time, a chatter frame before each step, until `over` holds
    // or `limitMs` passed. The console's time it took.
    uint64_t StepUntil(const std::function<bool()>& over, uint8_t code, int stepMs, uint64_t limitMs)
    {
        zephal::test::UseVirtualClock(true);
        const uint64_t start = zephal::test::ClockMs();
        while (!over() && zephal::test::ClockMs() - start < limitMs) {
            AwaitChatter(code);
            PumpFor(stepMs);
        }
        const uint64_t took = zephal::test::ClockMs() - start;
        PumpFor(200);  // a progress window sees the end and closes
        zephal::test::UseVirtualClock(false);
        return took;
    }

    void Chatter(uint8_t code, int periodMs = kChatterRealMs)
    {
        FaultRule rule{.kind = FaultKind::Chatter, .index = kChatterIndex, .durationMs = periodMs};
        if (code == REPLY_ROUTING_PACKET)
            rule.replyCode = code;
        sim->addFault(rule);
    }

    Link link = Link::Tcp;
    zephal::sim::Simulator* sim = nullptr;
    uint64_t endedAt = 0;             // the console's clock when "Import failed" was shown
    std::function<void()> inProgress;  // runs once inside the next progress window
};

TEST_P(TalkingProcessor, EveryWaitEndsWithinItsBoundWithItsMessage)
{
    struct Row {
        const char* wait;
        uint8_t chatter;   // the reply the processor repeats
        int stepMs;        // the console's clock between two of them
        uint64_t boundMs;  // the wait's end at the latest, on the console's clock from its beginning
        bool inWindow;     // the wait runs inside its progress window
        // Brings the console to the wait (on the system's clock) and adds what keeps the processor from
        // ending it by itself.
        std::function<void(CZephal_ConsoleDlg&)> start;
        // What the wait's end left behind, besides the box.
        std::function<void(CZephal_ConsoleDlg&)> check;
        // Waits with their deadline on the system's clock: the end that stands for the box, on this link
        // only, the processor chattering on the system's clock.
        std::function<bool()> ended = {};
        std::optional<Link> only = std::nullopt;
    };
    const uint8_t lastOutput = static_cast<uint8_t>(OutputPacketCount() - 1);
    auto neverComplete = [&] {
        sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_OUTPUT_PACKET, .index = lastOutput,
                                .times = 0});
    };
    size_t readsBefore = 0;
    unsigned connections = 0;
    // An output read answered at once but for its last packet: asked four times, each time one second
    // after the last packet that added an index, the fourth with 4.1 s; two steps of slack.
    constexpr uint64_t kOutputReadBound = 3 * 1300 + 4100 + 600;
    const Row rows[] = {
        // Output packets every 150 ms from the first connection on: the read is never asked for, and the
        // quiet wait lasts 710 keep-alive ticks once the device information is in.
        {"quiet wait", REPLY_OUTPUT_PACKET, 150, 7100 + 150, false,
         [&](CZephal_ConsoleDlg&) {
             ASSERT_TRUE(PumpUntil([] { return g_DeviceInfoReceived.load() == 1; }, 15000));
         },
         [&](CZephal_ConsoleDlg&) {
             EXPECT_TRUE(zephal::test::CommandsSent(*sim, CMD_READ_DEVICE).empty()) << "a read started";
         }},
        // The next connection's read, its last packet never sent and packet 0 again every 300 ms: asked
        // four times and given up, its progress window closed.
        {"output read", REPLY_OUTPUT_PACKET, 300, kOutputReadBound, true,
         [&](CZephal_ConsoleDlg&) {
             neverComplete();
             readsBefore = zephal::test::CommandsSent(*sim, CMD_READ_DEVICE).size();
             // On USB the model picker asks for the device, and the responder plugs it in.
             if (link == Link::Tcp)
                 sim->disconnectTcpClient();
             else
                 sim->hid().detach();
         },
         [&](CZephal_ConsoleDlg&) {
             EXPECT_EQ(zephal::test::CommandsSent(*sim, CMD_READ_DEVICE).size() - readsBefore, 4u);
             EXPECT_EQ(g_TransferProgress.load(), 1000u) << "the progress window stays open";
         }},
        // A recall on the same connection: the same bound, without a window.
        {"recall", REPLY_OUTPUT_PACKET, 300, kOutputReadBound, false,
         [&](CZephal_ConsoleDlg& dlg) {
             neverComplete();
             readsBefore = zephal::test::CommandsSent(*sim, CMD_READ_DEVICE).size();
             dlg.BeginRecallRead(2);
         },
         [&](CZephal_ConsoleDlg&) {
             EXPECT_EQ(zephal::test::CommandsSent(*sim, CMD_READ_DEVICE).size() - readsBefore, 4u);
         }},
        // A recall whose output block comes whole and whose routing block lacks its last packet, while
        // routing packet 0 comes again and again: asked three more times, given up after four seconds.
        {"routing read", REPLY_ROUTING_PACKET, 300, 4000 + 300, false,
         [&](CZephal_ConsoleDlg& dlg) {
             sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_ROUTING_PACKET,
                                     .index = ROUTING_READ_PACKETS - 1, .times = 0});
             const size_t asked = zephal::test::CommandsSent(*sim, CMD_GET_ROUTING_BLOCK).size();
             dlg.BeginRecallRead(1);
             ASSERT_TRUE(PumpUntil(
                 [&] { return zephal::test::CommandsSent(*sim, CMD_GET_ROUTING_BLOCK).size() > asked; }, 10000));
         },
         {}},
        // The device takes no report any more and goes on sending: the report at the head of the ring ends
        // the connection as a removal does, five seconds after it began to wait.
        {"USB write", REPLY_OUTPUT_PACKET, 300, 5000 + 3000, false,
         [&](CZephal_ConsoleDlg&) {
             connections = g_HidConnections.load();
             sim->addFault(FaultRule{.kind = FaultKind::Deaf});
         },
         [&](CZephal_ConsoleDlg& dlg) {
             // The user mends the device (the model picker, when the status tick saw the device gone,
             // has it mended already); it is found again as a new connection.
             sim->hid().setDeaf(false);
             EXPECT_TRUE(PumpUntil([&] { return dlg.AnyLinkUp(); }, 10000)) << "never back";
             // The device found again is read as a new connection before the next wait.
             EXPECT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 15000))
                 << "not read again: progress " << g_TransferProgress.load() << ", read phase " << dlg.m_readPhase
                 << ", boxes " << zephal::test::MessageBoxLog().size() << ", USB " << g_HidConnected.load();
         },
         [&] { return g_HidConnections.load() != connections || g_HidConnected.load() == 0; }, Link::Hid},
        // The transfer's processor takes block 0 and then only asks for it again: thirty seconds after the
        // transfer last got further it ends as stalled. Over the network it runs in its progress window.
        {"firmware transfer", REPLY_FIRMWARE_REQUEST, 300, kTransferStallMs + 600, link == Link::Tcp,
         [&](CZephal_ConsoleDlg&) {
             const auto image = zephal::test::FirmwareImage(1 + 56 * 20);
             ASSERT_TRUE(InstallFirmwareImage(u"/images/system_TarskF.img", image.data(), image.size()));
             SendSimpleCommand(CMD_ENTER_UPGRADE);
         },
         [&](CZephal_ConsoleDlg&) { EXPECT_EQ(g_UpgradeMode.load(), 0); }},
    };

    zephal::test::SetMessageBoxResponder([&](const std::u16string& text, const std::u16string&, UINT) {
        if (endedAt == 0 && IsImportFailed(text))
            endedAt = zephal::test::ClockMs();
        return IDOK;
    });
    // The first row's chatter is on before the first connection.
    Chatter(rows[0].chatter);
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            zephal::test::SetModalResponder([&](HWND, UINT templateId) {
                if (templateId == zephal::test::kPickerTemplate) {
                    // The user plugs the device in, or mends the one that took nothing.
                    sim->hid().setDeaf(false);
                    if (link == Link::Hid && !sim->hid().attached())
                        sim->hid().attach();
                    return true;
                }
                if (templateId != zephal::test::kProgressTemplate)
                    return false;
                if (auto run = std::move(inProgress)) {
                    inProgress = nullptr;
                    run();
                }
                return true;
            });
            for (size_t r = 0; r < std::size(rows); ++r) {
                const Row& row = rows[r];
                SCOPED_TRACE(row.wait);
                if (row.only && *row.only != link)
                    continue;
                if (row.ended) {
                    Chatter(row.chatter, row.stepMs);
                    const auto began = std::chrono::steady_clock::now();
                    row.start(dlg);
                    EXPECT_TRUE(PumpUntil(row.ended, static_cast<int>(row.boundMs) + 10000));
                    const auto took = std::chrono::steady_clock::now() - began;
                    EXPECT_LE(took, std::chrono::milliseconds(row.boundMs)) << "still waiting after its bound";
                    if (row.check)
                        row.check(dlg);
                    sim->clearFaults();
                    continue;
                }
                endedAt = 0;
                const bool firmware = row.chatter == REPLY_FIRMWARE_REQUEST;
                // The wait is over with its box, or (a transfer in its window, whose box follows the
                // window) once the transfer has ended.
                auto over = [&] { return endedAt != 0 || (firmware && !FirmwareTransferRunning()); };
                const uint64_t limit = row.boundMs + 10000;
                uint64_t took = 0;
                bool stepped = false;
                // The chatter begins with the wait; the connection's read begins only once nothing has
                // come for a while, so its chatter waits for its window.
                const bool chatterInWindow = row.inWindow && !firmware;
                if (r > 0 && !chatterInWindow)
                    Chatter(row.chatter);
                auto step = [&] {
                    if (chatterInWindow)
                        Chatter(row.chatter);
                    if (firmware)
                        ASSERT_TRUE(PumpUntil([] { return FirmwareTransferRunning(); }, 10000));
                    stepped = true;
                    took = StepUntil(over, row.chatter, row.stepMs, limit);
                    // A wait that never ends would hold its progress window, and this case, for good: the
                    // window is closed for it, and the case reports the wait.
                    if (row.inWindow && !over())
                        CloseProgressWindow();
                };
                if (row.inWindow)
                    inProgress = step;
                row.start(dlg);
                if (row.inWindow)
                    ASSERT_TRUE(PumpUntil([&] { return stepped && (endedAt != 0 || !over()); }, 30000))
                        << "the progress window never opened, or no box after it";
                else
                    step();
                EXPECT_NE(endedAt, 0u) << "no \"Import failed\"";
                EXPECT_LE(took, row.boundMs) << "still waiting after its bound";
                if (row.check)
                    row.check(dlg);
                sim->clearFaults();
            }
        },
        true);
}

INSTANTIATE_TEST_SUITE_P(BothLinks, TalkingProcessor, testing::Values(Link::Tcp, Link::Hid),
                         zephal::test::LinkName);

}  // namespace
