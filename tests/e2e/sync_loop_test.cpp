// The main window's timer loop against the simulator, over the virtual USB device and TCP on loopback,
// started as the program starts it: the connection's full read of both blocks under the watchdog, edits
// reaching the processor as the chunk that holds them, a routing read that never completes, and many
// drops and reconnections with no block written before both blocks of that connection were read back.
// The link threads run until the process ends: one case per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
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
#include "platform/hid/hid_virtual.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/harness/main_window.h"

namespace {

using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::FaultKind;
using zephal::sim::FaultRule;
using zephal::sim::Link;
using zephal::sim::TranscriptEntry;
using zephal::test::PumpFor;
using zephal::test::PumpUntil;

constexpr UINT kProgressTemplate = 157;
constexpr UINT kPickerTemplate = 556;

class SyncLoop : public testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        zephal::test::ResetModelToStartValues();
        setenv("ZEPHAL_HID_BACKEND", "sim", 1);
        setenv("ZEPHAL_HID_POLL_MS", "20", 1);
        unsetenv("ZEPHAL_TEST_BARE_MAIN_WINDOW");
        zephal::test::AnswerMessageBoxes(u"", IDOK);
        link = GetParam();
        zephal::sim::SimOptions options;
        options.hidAttached = link == Link::Hid;
        sim = new zephal::sim::Simulator(options);  // outlives the test: the link threads keep talking
        zephal::hid::SetInProcessEndpoint(&sim->hidEndpoint());
        const std::string port = link == Link::Tcp ? std::to_string(sim->listenTcp("127.0.0.1", 0)) : "1";
        setenv("ZEPHAL_DEVICE_PORT", port.c_str(), 1);
    }

    // Runs the main window as the program does; the progress window and the model picker close
    // themselves (at the end of a read, when a processor answers).
    void Run(const std::function<void(CZephal_ConsoleDlg&)>& body)
    {
        zephal::test::RunMainWindow(
            [&](CZephal_ConsoleDlg& dlg) {
                zephal::test::SetModalResponder([](HWND, UINT templateId) {
                    return templateId == kProgressTemplate || templateId == kPickerTemplate;
                });
                body(dlg);
            },
            true);
    }

    // Both blocks as the model packs them equal what the console believes the processor holds, and the
    // processor holds exactly that.
    bool InStep(CZephal_ConsoleDlg& dlg) const
    {
        if (g_TransferProgress.load() != 1000)
            return false;
        const auto state = sim->state();
        std::lock_guard lock(g_LinkLock);
        dlg.PackOutputBlock();
        dlg.PackRoutingBlock();
        return std::memcmp(g_OutputBlock, g_OutputBlockShadow, OUTPUT_BLOCK_SIZE) == 0 &&
               std::memcmp(g_RoutingBlock, g_RoutingBlockShadow, ROUTING_BLOCK_SIZE) == 0 &&
               std::memcmp(g_OutputBlockShadow, state.output.data(), OUTPUT_BLOCK_SIZE) == 0 &&
               std::memcmp(g_RoutingBlockShadow, state.routing.data(), ROUTING_BLOCK_SIZE) == 0;
    }

    std::vector<std::vector<uint8_t>> Commands(uint8_t code, uint64_t fromSeq) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const TranscriptEntry& e : sim->transcript().since(fromSeq))
            if (e.kind == EntryKind::Frame && e.direction == Direction::ToDevice && e.code() == code)
                found.push_back(e.payload());
        return found;
    }

    Link link = Link::Tcp;
    zephal::sim::Simulator* sim = nullptr;
};

std::string Name(const testing::TestParamInfo<Link>& info)
{
    return info.param == Link::Hid ? "Usb" : "Tcp";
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
        for (const Edit& edit : edits) {
            SCOPED_TRACE(edit.what);
            const uint64_t from = sim->transcript().nextSeq();
            edit.apply();
            ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 3000));
            const auto writes = Commands(edit.command, from);
            ASSERT_EQ(writes.size(), 1u) << "one chunk, sent once";
            const Chunk chunk = edit.command == CMD_WRITE_OUTPUT_BLOCK ? OutputChunkOf(edit.byte)
                                                                       : RoutingChunkOf(edit.byte);
            EXPECT_EQ(writes[0][1] << 8 | writes[0][2], chunk.offset);
            EXPECT_EQ(writes[0][3], chunk.length);
            const uint8_t other = edit.command == CMD_WRITE_OUTPUT_BLOCK ? CMD_WRITE_ROUTING_BLOCK
                                                                         : CMD_WRITE_OUTPUT_BLOCK;
            EXPECT_TRUE(Commands(other, from).empty());
        }

        // A store asked for together with an edit leaves after the edit's chunk, to the latched slot.
        const uint64_t from = sim->transcript().nextSeq();
        dlg.RequestStoreMode(3);
        g_CurrentMode = 5;
        g_SystemVolume = g_SystemVolume == 30 ? 31 : 30;
        ASSERT_TRUE(PumpUntil([&] { return !Commands(CMD_STORE_MODE, from).empty(); }, 3000));
        std::vector<uint8_t> codes;
        for (const TranscriptEntry& e : sim->transcript().since(from))
            if (e.kind == EntryKind::Frame && e.direction == Direction::ToDevice &&
                (e.code() == CMD_WRITE_OUTPUT_BLOCK || e.code() == CMD_STORE_MODE))
                codes.push_back(e.code());
        EXPECT_EQ(codes, (std::vector<uint8_t>{CMD_WRITE_OUTPUT_BLOCK, CMD_STORE_MODE}));
        EXPECT_EQ(Commands(CMD_STORE_MODE, from)[0][1], 3);
    });
}

// Every routing packet is lost: the request goes out four times in all, then the read fails with the
// message and nothing is ever written to the processor on this connection.
TEST_P(SyncLoop, RoutingReadThatNeverCompletesIsRepeatedThreeTimesThenFails)
{
    sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_ROUTING_PACKET, .times = 0});
    zephal::test::ClearMessageBoxLog();
    Run([&](CZephal_ConsoleDlg& dlg) {
        auto failed = [] {
            for (const auto& box : zephal::test::MessageBoxLog())
                if (box.text.find(u"Import failed") != std::u16string::npos ||
                    box.text.find(u"导入失败") != std::u16string::npos)
                    return true;
            return false;
        };
        ASSERT_TRUE(PumpUntil(failed, 15000)) << "the read never gave up";
        EXPECT_EQ(Commands(CMD_GET_ROUTING_BLOCK, 0).size(), 4u);
        EXPECT_EQ(g_TransferProgress.load(), 1000u);
        // Given up: no synchronisation until the link drops, even once the packets come through.
        g_SystemVolume = 44;
        PumpFor(600);
        EXPECT_TRUE(Commands(CMD_WRITE_OUTPUT_BLOCK, 0).empty());
        EXPECT_TRUE(Commands(CMD_WRITE_ROUTING_BLOCK, 0).empty());
        EXPECT_EQ(Commands(CMD_READ_DEVICE, 0).size(), 1u);
        (void)dlg;
    });
}

// Drops and reconnections: after every one the console reads both blocks again before it writes
// anything, and an edit made while the link was down reaches the processor only after that read. A TCP
// reconnection takes a second or two, so the fifty cycles of each link run as five programs of ten.
class Reconnections : public SyncLoop {};

TEST_P(Reconnections, WriteNothingBeforeBothBlocksWereReadBack)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        for (int cycle = 0; cycle < 10; ++cycle) {
            SCOPED_TRACE("cycle " + std::to_string(cycle));
            ASSERT_TRUE(PumpUntil(
                [&] { return Commands(CMD_READ_DEVICE, 0).size() == size_t(cycle) + 1 && InStep(dlg); }, 8000));
            if (link == Link::Hid) {
                sim->hid().detach();
                ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 0; }, 3000));
            } else {
                sim->disconnectTcpClient();
                ASSERT_TRUE(PumpUntil([&] { return dlg.m_tcpClient.GetState() == 0; }, 3000));
            }
            PumpFor(30);  // a keep-alive tick sees the link down
            // Changed while no processor listens: must wait for the next read, not go out stale.
            g_BandGain[cycle % kChannelCount][cycle % kBandCount] = 150 + cycle % 7;
            if (link == Link::Hid)
                sim->hid().attach();
        }
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 8000));
    });

    // Per connection: no block write before the last output packet and the last routing packet of a read
    // of that connection went out.
    const int outputPackets = (GetOutputBlockSize() + OUTPUT_READ_PACKET_SIZE - 1) / OUTPUT_READ_PACKET_SIZE;
    bool outputRead = false;
    bool routingRead = false;
    int connections = 0;
    int writes = 0;
    for (const TranscriptEntry& e : sim->transcript().entries()) {
        if (e.kind == EntryKind::Event) {
            outputRead = routingRead = false;
            ++connections;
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
            ++writes;
            EXPECT_TRUE(outputRead && routingRead) << ToString(e);
        }
    }
    EXPECT_GE(connections, 10);
    EXPECT_GT(writes, 0) << "the edits made while the link was down never went out";
}

INSTANTIATE_TEST_SUITE_P(Links, SyncLoop, testing::Values(Link::Hid, Link::Tcp), Name);
// The same link five times over: each run is a program of its own with ten cycles.
INSTANTIATE_TEST_SUITE_P(TcpTimesFive, Reconnections, testing::Values(Link::Tcp, Link::Tcp, Link::Tcp, Link::Tcp,
                                                                      Link::Tcp));

}  // namespace
