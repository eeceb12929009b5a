// Spoilt replies during the first read of both parameter blocks, on both links, against the in-process
// simulator: a packet of the output or the routing block is corrupted, sent with a wrong sum or a wrong
// length, sent twice, lost, or the link is cut while it goes out. Whatever the fault, the console takes no
// spoilt packet into its model (once the read was completed cleanly, by the watchdog's repeat or by the
// next connection's read, the model packs into exactly what the processor held all along, and the
// processor still holds it), it writes no block on a connection before both blocks of that connection were
// read back whole, and its main window is never held a second with a message of another thread waiting.
// The link threads run until the process ends: one case per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/device_model.h"
#include "model/device_state.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "model/routing_block.h"
#include "platform/test/test_hooks.h"
#include "sim/faults.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/soak/support/soak_support.h"

namespace {

namespace hooks = zephal::test;
using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::FaultKind;
using zephal::sim::FaultRule;
using zephal::sim::Link;
using zephal::sim::TranscriptEntry;
using Bytes = std::vector<uint8_t>;

constexpr int kLastOutputPacket = 98;  // the processor of these cases has the long output block
constexpr int kLastRoutingPacket = ROUTING_READ_PACKETS - 1;

struct FaultCase {
    const char* name;
    Link link;
    FaultKind kind;
    uint8_t replyCode;
    uint8_t index;
    int value = -1;
    int times = 1;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

// The offsets where `block` and `now` differ, with both bytes; empty when they are the same.
std::string Differing(const Bytes& block, const uint8_t* now)
{
    std::string out;
    for (size_t i = 0; i < block.size(); ++i)
        if (block[i] != now[i])
            out +=
                std::to_string(i) + ": " + std::to_string(block[i]) + " -> " + std::to_string(now[i]) + "; ";
    return out;
}

const FaultCase kCases[] = {
    {"UsbCorruptOutputPacket", Link::Hid, FaultKind::Corrupt, REPLY_OUTPUT_PACKET, 40},
    {"TcpCorruptOutputPacketTwice", Link::Tcp, FaultKind::Corrupt, REPLY_OUTPUT_PACKET, 40, -1, 2},
    {"UsbWrongSumRoutingPacket", Link::Hid, FaultKind::WrongSum, REPLY_ROUTING_PACKET, 3},
    {"TcpWrongSumLastOutputPacket", Link::Tcp, FaultKind::WrongSum, REPLY_OUTPUT_PACKET, kLastOutputPacket},
    {"UsbTooLongFirstOutputPacket", Link::Hid, FaultKind::BadLength, REPLY_OUTPUT_PACKET, 0},
    {"UsbShortLengthRoutingPacket", Link::Hid, FaultKind::BadLength, REPLY_ROUTING_PACKET, 2, 20},
    {"TcpTooLongOutputPacket", Link::Tcp, FaultKind::BadLength, REPLY_OUTPUT_PACKET, 10},
    // Longer than the packet but within what a frame may hold: the next frame is swallowed with it.
    {"TcpLongerLengthOutputPacket", Link::Tcp, FaultKind::BadLength, REPLY_OUTPUT_PACKET, 20, 50},
    {"TcpShortLengthLastRoutingPacket", Link::Tcp, FaultKind::BadLength, REPLY_ROUTING_PACKET,
     kLastRoutingPacket, 7},
    {"UsbDuplicateLastOutputPacket", Link::Hid, FaultKind::Duplicate, REPLY_OUTPUT_PACKET, kLastOutputPacket},
    {"TcpDuplicateRoutingPacket", Link::Tcp, FaultKind::Duplicate, REPLY_ROUTING_PACKET, 0},
    {"UsbDropLastRoutingPacket", Link::Hid, FaultKind::Drop, REPLY_ROUTING_PACKET, kLastRoutingPacket},
    {"TcpDropFirstOutputPacket", Link::Tcp, FaultKind::Drop, REPLY_OUTPUT_PACKET, 0},
    {"UsbCutAtOutputPacket", Link::Hid, FaultKind::CutConnection, REPLY_OUTPUT_PACKET, 50},
    {"TcpCutInRoutingPacket", Link::Tcp, FaultKind::CutConnection, REPLY_ROUTING_PACKET, 4},
};

// How long the main window may be held, asleep with a message waiting. A window held by the link sleeps
// on it; painting on a machine busy with other tests is not a hold.
constexpr int kAnswerLimitMs = 1000;
// A message of another thread every 50 ms.
constexpr int kWatchPeriodMs = 50;

class BadReplies : public testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override
    {
        hooks::PrepareConsoleRun(20, IDOK);
        const FaultCase& c = GetParam();
        zephal::sim::SimOptions options;
        options.hidAttached = c.link == Link::Hid;
        sim = hooks::StartSimulator(options, c.link);
        // A setting of the processor unlike the console's defaults, so that the read shows in the model.
        // The curve selection and the bridges are the console's own, which it writes back after a read:
        // here the processor holds what the console starts with.
        sim->updateState([](zephal::sim::DeviceState& s) {
            s.output[output_block::kSystemVolumeOffset] = 23;
            const int at = routing_block::LinkMaskOffset(11);
            s.routing[at] = 0x08;
            s.routing[at + 1] = 0x01;
            s.routing[routing_block::kCurveMaskOffset] = 0;
            s.routing[routing_block::kCurveMaskOffset + 1] = 0;
            s.routing[routing_block::kBridgeBitsOffset] = 0;
        });
        const auto state = sim->state();
        output = Bytes(state.output.begin(), state.output.end());
        routing = Bytes(state.routing.begin(), state.routing.end());
        FaultRule rule;
        rule.kind = c.kind;
        rule.replyCode = c.replyCode;
        rule.index = c.index;
        rule.link = c.link;
        rule.value = c.value;
        rule.times = c.times;
        sim->addFault(rule);
    }
    void TearDown() override { hooks::ResetScripts(); }

    bool FaultFired() const
    {
        const std::string note = std::string("fault ") + zephal::sim::FaultName(GetParam().kind);
        for (const TranscriptEntry& e : sim->transcript().entries())
            if (e.note.rfind(note, 0) == 0)
                return true;
        return false;
    }

    // Per connection of the link (from each "client connected" / "device attached" on): no block write
    // before every packet of both blocks came from the processor whole in that connection. Returns the
    // writes seen.
    int ExpectNoWriteBeforeBothBlocksWereRead() const
    {
        const Link link = GetParam().link;
        std::set<int> outputGot;
        std::set<int> routingGot;
        int writes = 0;
        for (const TranscriptEntry& e : sim->transcript().entries()) {
            if (e.link != link)
                continue;
            if (e.kind == EntryKind::Event && (e.note == "client connected" || e.note == "device attached")) {
                outputGot.clear();
                routingGot.clear();
                continue;
            }
            if (e.kind != EntryKind::Frame)
                continue;  // a spoilt frame carries no packet
            const Bytes p = e.payload();
            if (e.direction == Direction::FromDevice && p.size() >= 2) {
                if (p[0] == REPLY_OUTPUT_PACKET)
                    outputGot.insert(p[1]);
                if (p[0] == REPLY_ROUTING_PACKET)
                    routingGot.insert(p[1]);
            }
            if (e.direction == Direction::ToDevice &&
                (e.code() == CMD_WRITE_OUTPUT_BLOCK || e.code() == CMD_WRITE_ROUTING_BLOCK)) {
                ++writes;
                EXPECT_EQ(outputGot.size(), size_t(kLastOutputPacket + 1)) << ToString(e);
                EXPECT_EQ(routingGot.size(), size_t(ROUTING_READ_PACKETS)) << ToString(e);
            }
        }
        return writes;
    }

    zephal::sim::Simulator* sim = nullptr;
    Bytes output;
    Bytes routing;
};

TEST_P(BadReplies, NoSpoiltPacketReachesTheModelAndNothingIsWrittenBeforeBothBlocksAreIn)
{
    const FaultCase& c = GetParam();
    hooks::ClearMessageBoxLog();
    std::atomic<int> hangs{0};
    std::optional<zephal::soak::UiWatchdog> watchdog;
    uint64_t sends = 0;
    long longestAsleepMs = 0;
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            hooks::SetModalResponder([&](HWND, UINT templateId) {
                if (templateId == hooks::kPickerTemplate && c.link == Link::Hid && !sim->hid().attached())
                    sim->hid().attach();  // the user plugs the processor back in when the picker asks
                return hooks::ClosesByItself(templateId);
            });
            watchdog.emplace(dlg.GetSafeHwnd(), kAnswerLimitMs, [&](uint64_t) { ++hangs; }, kWatchPeriodMs);
            ASSERT_TRUE(hooks::PumpUntil([&] { return FaultFired(); }, 10000)) << "the fault never fired";
            // The console completes the read itself: the watchdog's repeat, or the next connection's read.
            if (c.link == Link::Hid && c.kind == FaultKind::CutConnection)
                hooks::PumpUntil([&] { return sim->hid().attached(); }, 3000);
            if (c.link == Link::Hid && !sim->hid().attached())
                sim->hid().attach();
            ASSERT_TRUE(hooks::PumpUntil([&] { return hooks::InStep(*sim, dlg); }, 12000))
                << "never in step after the fault";
            EXPECT_EQ(dlg.m_readPhase, 8);

            // The model packs into exactly what the processor held from the start, and it still holds it.
            {
                const auto state = sim->state();
                EXPECT_EQ(Differing(output, state.output.data()), "")
                    << "the processor's output block changed";
                EXPECT_EQ(Differing(routing, state.routing.data()), "")
                    << "the processor's routing block changed";
            }
            EXPECT_EQ(g_SystemVolume, 23);
            EXPECT_EQ(g_LinkMask[11], 0x0801);

            // An edit goes out, so that the order check below has writes to check.
            const uint64_t edited = sim->transcript().nextSeq();
            g_SystemVolume = 31;
            ASSERT_TRUE(hooks::PumpUntil(
                [&] {
                    return !hooks::CommandsSent(*sim, CMD_WRITE_OUTPUT_BLOCK, edited).empty() &&
                           hooks::InStep(*sim, dlg);
                },
                3000));
            output[output_block::kSystemVolumeOffset] = 31;
            EXPECT_EQ(Differing(output, sim->state().output.data()), "")
                << "the edit wrote more than its byte";
            sends = watchdog->Sends();
            longestAsleepMs = watchdog->LongestAsleepMs();
            watchdog.reset();
        },
        true);
    EXPECT_GT(sends, 0u);
    EXPECT_EQ(hangs.load(), 0) << "the main window was held longer than " << kAnswerLimitMs
                               << " ms; longest " << longestAsleepMs << " ms";
    EXPECT_GT(ExpectNoWriteBeforeBothBlocksWereRead(), 0);
    for (const std::string& text : hooks::MessageBoxTexts())
        ADD_FAILURE() << "box shown: " << text;
    EXPECT_TRUE(sim->protocolErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, BadReplies, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
