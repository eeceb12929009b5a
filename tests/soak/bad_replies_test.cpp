// Spoilt replies during the first read of both parameter blocks, on both links, against the in-process
// simulator: a packet of the output or the routing block is corrupted, sent with a wrong sum or a wrong
// length, sent twice, lost, or the link is cut while it goes out. Whatever the fault, the console takes no
// spoilt packet into its model (once the read was completed cleanly, by the watchdog's repeat or by the
// next connection's read, the model packs into exactly what the processor held all along, and the
// processor still holds it), it writes no block on a connection before both blocks of that connection were
// read back whole, and its main window keeps answering a message sent from another thread within a second
// (in the plain build).
// The link threads run until the process ends: one case per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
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

// How long the main window may take to serve a message. The bound that matters is the plain build's
// second; an instrumented build paints the response display and sets up its fonts several times slower,
// beside as many such tests as the machine has cores, and a repaint after the read took a second there
// with nothing waiting. A window held by the link is held for longer than either bound.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr unsigned kAnswerLimitMs = 4000;
#else
constexpr unsigned kAnswerLimitMs = 1000;
#endif

// A thread that sends the main window a message every 50 ms and keeps the longest time it waited for
// the answer; a call not served within the limit counts as a hang.
class Watchdog {
public:
    explicit Watchdog(HWND window)
        : m_thread([this, window] {
              while (!m_stop.load()) {
                  const auto start = std::chrono::steady_clock::now();
                  DWORD_PTR result = 0;
                  if (::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerLimitMs, &result) == 0)
                      ++m_hangs;
                  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count();
                  m_longest = std::max<long>(m_longest.load(), static_cast<long>(took));
                  ++m_calls;
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          })
    {
    }
    ~Watchdog() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int hangs() const { return m_hangs.load(); }
    int calls() const { return m_calls.load(); }
    long longestMs() const { return m_longest.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_hangs{0};
    std::atomic<int> m_calls{0};
    std::atomic<long> m_longest{0};
    std::thread m_thread;
};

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
    std::optional<Watchdog> watchdog;
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            hooks::SetModalResponder([&](HWND, UINT templateId) {
                if (templateId == hooks::kPickerTemplate && c.link == Link::Hid && !sim->hid().attached())
                    sim->hid().attach();  // the user plugs the processor back in when the picker asks
                return hooks::ClosesByItself(templateId);
            });
            watchdog.emplace(dlg.GetSafeHwnd());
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
            watchdog->Stop();
        },
        true);
    ASSERT_TRUE(watchdog.has_value());
    watchdog->Stop();
    EXPECT_GT(watchdog->calls(), 0);
    EXPECT_EQ(watchdog->hangs(), 0) << "the main window did not answer within " << kAnswerLimitMs
                                    << " ms; longest wait "
                                    << watchdog->longestMs() << " ms";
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
