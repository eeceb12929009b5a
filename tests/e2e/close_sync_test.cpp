// Closing the main window right after an edit, against the simulator over TCP on loopback and the virtual
// USB device: the close lets the synchronisation pass on every change already made, so the processor holds
// what the window showed, the reset of everything included, and a value typed into a field that still had
// the focus. With the link down nothing is waited for. The link threads run until the process ends: one
// case per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::sim::Link;
using zephal::test::Bytes;

HWND Item(CZephal_ConsoleDlg& dlg, int id)
{
    return ::GetDlgItem(dlg.GetSafeHwnd(), id);
}

void ClickControl(CZephal_ConsoleDlg& dlg, int id)
{
    zephal::test::ClickAlternating(Item(dlg, id), 3);
}

// A click into the field (its text selected whole) and `text` typed over it; no Enter, no Tab.
void TypeWithoutLeaving(CZephal_ConsoleDlg& dlg, int id, const std::u16string& text)
{
    ClickControl(dlg, id);
    ASSERT_EQ(::GetFocus(), Item(dlg, id));
    for (char16_t ch : text)
        zephal::test::SimulateChar(ch);
}

// CH1..CH6 keep their level bits 10..7 with the delay in the header: level at 2c and 12 + c, delay at 2c
// and 2c + 1.
int LevelOf(const Bytes& block, int c)
{
    return (block[2 * c] >> 4) << 7 | (block[12 + c] & 0x7F);
}

int DelayOf(const Bytes& block, int c)
{
    return (block[2 * c] & 0x0F) << 8 | block[2 * c + 1];
}

struct Blocks {
    Bytes output;
    Bytes routing;
};

// What the console packs from its model now; the working copies are left as they were.
Blocks Packed(CZephal_ConsoleDlg& dlg)
{
    std::lock_guard lock(g_LinkLock);
    const Bytes output(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE);
    const Bytes routing(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE);
    dlg.PackOutputBlock();
    dlg.PackRoutingBlock();
    Blocks packed{{g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE},
                  {g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE}};
    std::memcpy(g_OutputBlock, output.data(), OUTPUT_BLOCK_SIZE);
    std::memcpy(g_RoutingBlock, routing.data(), ROUTING_BLOCK_SIZE);
    return packed;
}

// How many of the 56-byte stretches of `a` and `b` differ somewhere.
int DifferingStretches(const Bytes& a, const Bytes& b)
{
    int count = 0;
    for (size_t from = 0; from < a.size(); from += 56)
        count += std::memcmp(a.data() + from, b.data() + from, std::min<size_t>(56, a.size() - from)) != 0;
    return count;
}

// Waits in real time, the window gone, for the link threads and the simulator to take what was queued.
bool Arrives(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The synchronisation's writes still queued in the send ring of `link` (the keep-alive's requests for
// the device information are none of them).
int WritesQueued(Link link)
{
    std::lock_guard lock(g_TxRingLock);
    const bool usb = link == Link::Hid;
    const int write = usb ? g_HidTxWrite.load() : g_NetTxWrite.load();
    int writes = 0;
    for (int index = usb ? g_HidTxRead.load() : g_NetTxRead.load(); index != write;
         index = NextRingIndex(index)) {
        const uint8_t code = usb ? g_HidTxRing[index][2] : g_NetTxRing[index][2];
        writes += code == CMD_WRITE_OUTPUT_BLOCK || code == CMD_WRITE_ROUTING_BLOCK;
    }
    return writes;
}

struct CloseCase {
    const char* name;
    std::function<void(CZephal_ConsoleDlg&)> edit;
    bool closeButton;  // else the system's close command, which moves no focus
    std::function<void(const Bytes& output)> check;
};

const CloseCase kCases[] = {
    {"ResetAllThenTheCloseButton", [](auto& dlg) { ClickControl(dlg, IDC_RESET_ALL); }, true, {}},
    {"ResetAllThenTheCloseCommand", [](auto& dlg) { ClickControl(dlg, IDC_RESET_ALL); }, false, {}},
    {"TypedDelayThenTheCloseButton", [](auto& dlg) { TypeWithoutLeaving(dlg, kDelayEditIds[0], u"5"); }, true,
     [](const Bytes& output) { EXPECT_EQ(DelayOf(output, 0), 240) << "5 ms"; }},
    {"TypedDelayThenTheCloseCommand", [](auto& dlg) { TypeWithoutLeaving(dlg, kDelayEditIds[0], u"5"); },
     false, [](const Bytes& output) { EXPECT_EQ(DelayOf(output, 0), 240) << "5 ms"; }},
    {"TypedLevelThenTheCloseCommand", [](auto& dlg) { TypeWithoutLeaving(dlg, kGainEditIds[1], u"-20"); },
     false, [](const Bytes& output) { EXPECT_EQ(LevelOf(output, 1), 200) << "-20 dB"; }},
};

class CloseAtOnce : public testing::TestWithParam<std::tuple<Link, int>> {
protected:
    void SetUp() override { zephal::test::PrepareConsoleRun(20, IDYES); }
};

TEST_P(CloseAtOnce, TheProcessorHoldsEveryChangeMadeBeforeTheClose)
{
    const auto [link, index] = GetParam();
    const CloseCase& test = kCases[index];
    zephal::sim::SimOptions options;
    options.hidAttached = link == Link::Hid;
    zephal::sim::Simulator* sim = zephal::test::StartSimulator(options, link);

    CZephal_ConsoleDlg* window = nullptr;
    Bytes processorBefore;
    int queuedAtTheClose = -1;
    zephal::test::RunInStep(*sim, [&](CZephal_ConsoleDlg& dlg) {
        window = &dlg;
        const auto before = sim->state().output;
        processorBefore.assign(before.begin(), before.begin() + OUTPUT_BLOCK_SIZE);
        test.edit(dlg);
        if (test.closeButton)
            ClickControl(dlg, IDC_CLOSE_BUTTON);
        else
            ::SendMessageW(dlg.GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        queuedAtTheClose = WritesQueued(link);
    });
    ASSERT_NE(window, nullptr);
    // The close has waited for the link to take every write: none is left for the link threads, which
    // live on after the window, to send later.
    EXPECT_EQ(queuedAtTheClose, 0) << "writes still queued when the close returned";

    // The model the window showed last, the field's commit at the close included.
    const Blocks shown = Packed(*window);
    EXPECT_GE(DifferingStretches(shown.output, processorBefore), 1) << "the edit changed nothing";
    auto processor = [&] {
        const auto state = sim->state();
        return Blocks{{state.output.begin(), state.output.begin() + OUTPUT_BLOCK_SIZE},
                      {state.routing.begin(), state.routing.begin() + ROUTING_BLOCK_SIZE}};
    };
    const bool arrived = Arrives([&] {
        const Blocks held = processor();
        return held.output == shown.output && held.routing == shown.routing;
    });
    const Blocks held = processor();
    EXPECT_TRUE(arrived) << DifferingStretches(held.output, shown.output) << " of "
                         << DifferingStretches(processorBefore, shown.output)
                         << " changed stretches of the output block and "
                         << DifferingStretches(held.routing, shown.routing)
                         << " of the routing block never reached the processor";
    if (test.check)
        test.check(held.output);
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Link, int>>& info)
{
    return std::string(std::get<0>(info.param) == Link::Tcp ? "Tcp" : "Usb") + "_" +
           kCases[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(Links, CloseAtOnce,
                         testing::Combine(testing::Values(Link::Tcp, Link::Hid),
                                          testing::Range(0, static_cast<int>(std::size(kCases)))),
                         CaseName);

// The network link goes down with changes still to send: nothing can take them, and the close does not
// wait for it.
TEST(CloseWithTheLinkDown, EndsAtOnce)
{
    zephal::test::PrepareConsoleRun(20, IDYES);
    zephal::sim::SimOptions options;
    options.hidAttached = false;
    zephal::sim::Simulator* sim = zephal::test::StartSimulator(options, Link::Tcp);
    std::chrono::milliseconds took{};
    zephal::test::RunInStep(*sim, [&](CZephal_ConsoleDlg& dlg) {
        ClickControl(dlg, IDC_RESET_ALL);
        sim->disconnectTcpClient();
        ASSERT_TRUE(zephal::test::PumpUntil([&] { return !zephal::test::LinkUp(dlg, Link::Tcp); }, 5000));
        const auto start = std::chrono::steady_clock::now();
        ::SendMessageW(dlg.GetSafeHwnd(), WM_CLOSE, 0, 0);
        took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    });
    // A wait for the link would have lasted its whole bound, seconds.
    EXPECT_LT(took.count(), 1500);
}

// A USB device that takes no report while it goes on sending: the close waits for the link to take the
// writes it owes, and ends at the close's own bound (3 s) all the same.
TEST(CloseAgainstADeviceThatTakesNothing, EndsWithinItsBound)
{
    zephal::test::PrepareConsoleRun(20, IDYES);
    zephal::sim::SimOptions options;
    options.hidAttached = true;
    zephal::sim::Simulator* sim = zephal::test::StartSimulator(options, Link::Hid);
    std::chrono::milliseconds took{};
    zephal::test::RunInStep(*sim, [&](CZephal_ConsoleDlg& dlg) {
        sim->addFault(zephal::sim::FaultRule{.kind = zephal::sim::FaultKind::Deaf});
        ClickControl(dlg, IDC_RESET_ALL);
        const auto start = std::chrono::steady_clock::now();
        ::SendMessageW(dlg.GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    });
    EXPECT_GE(WritesQueued(Link::Hid), 1) << "the device took the writes: nothing was waited for";
    EXPECT_LT(took.count(), 3000 + 1000);
    sim->clearFaults();
}

// The processor never sends its routing block: the read never ends, nothing of the model may be compared
// with what it holds, and the close neither writes nor waits.
TEST(CloseBeforeTheBlocksWereRead, EndsAtOnceAndWritesNothing)
{
    zephal::test::PrepareConsoleRun(20, IDYES);
    zephal::sim::SimOptions options;
    options.hidAttached = false;
    zephal::sim::Simulator* sim = zephal::test::StartSimulator(options, Link::Tcp);
    zephal::sim::FaultRule noRouting;
    noRouting.kind = zephal::sim::FaultKind::Drop;
    noRouting.replyCode = 14;
    noRouting.times = 0;
    sim->addFault(noRouting);
    std::chrono::milliseconds took{};
    uint64_t from = 0;
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            zephal::test::SetModalResponder(
                [](HWND, UINT templateId) { return zephal::test::ClosesByItself(templateId); });
            // The routing block is asked for once the output block is in.
            ASSERT_TRUE(zephal::test::PumpUntil(
                [&] { return !zephal::test::CommandsSent(*sim, 0x13).empty(); }, 15000))
                << "the output block was never read";
            ASSERT_TRUE(zephal::test::LinkUp(dlg, Link::Tcp));
            from = sim->transcript().nextSeq();
            ClickControl(dlg, IDC_RESET_ALL);
            const auto start = std::chrono::steady_clock::now();
            ::SendMessageW(dlg.GetSafeHwnd(), WM_CLOSE, 0, 0);
            took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                         start);
        },
        true);
    EXPECT_LT(took.count(), 1500);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(zephal::test::CommandsSent(*sim, 0x11, from).empty()) << "an output chunk went out";
    EXPECT_TRUE(zephal::test::CommandsSent(*sim, 0x16, from).empty()) << "a routing chunk went out";
}

}  // namespace
