// The network threads end to end against the simulator on loopback: connecting, frames out and in,
// bad frames dropped with the stream back in step, a cut connection that reconnects without the
// frames queued before the loss, the firmware frame ahead of queued commands, and USB precedence.
// Each case starts the link threads, which run until the process ends.
#include "link/net_transport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "platform/test/test_hooks.h"
#include "sim/simulator.h"
#include "tests/harness/main_window.h"
#include "tests/harness/request_grants.h"
#include "tests/link/support/firmware_image.h"
#include "tests/link/support/talking_deaf_peer.h"
#include "tests/link/support/transcript.h"

namespace {

using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::Link;
using zephal::sim::TranscriptEntry;
using zephal::test::PumpFor;
using zephal::test::PumpUntil;
using Bytes = std::vector<uint8_t>;

class NetTransport : public testing::Test {
protected:
    void SetUp() override
    {
        zephal::test::ResetModelToStartValues();
        g_NetTxRead = g_NetTxWrite = 0;
        g_NetRxRead = g_NetRxWrite = 0;
        g_NetFirmwarePending = 0;
        g_UpgradeMode = 0;
        zephal::sim::SimOptions options;
        options.hidAttached = false;
        // The simulator outlives the test: the link threads keep talking to it until the process ends.
        sim = new zephal::sim::Simulator(options);
        const uint16_t port = sim->listenTcp("127.0.0.1", 0);
        setenv("ZEPHAL_DEVICE_PORT", std::to_string(port).c_str(), 1);
        zephal::test::AnswerMessageBoxes(u"", IDOK);
    }

    // Well-formed frames on the TCP link in one direction, from `fromSeq` on.
    std::vector<TranscriptEntry> Frames(Direction direction, uint64_t fromSeq = 0) const
    {
        return zephal::test::TranscriptFrames(sim->transcript(), direction, Link::Tcp, fromSeq);
    }

    int CountCommands(const Bytes& payload, uint64_t fromSeq = 0) const
    {
        return zephal::test::CountCommands(sim->transcript(),
                                           {.payload = payload, .link = Link::Tcp, .fromSeq = fromSeq});
    }

    // The frames the parser published so far (fewer than a ring's worth in these cases).
    static int Published() { return g_NetRxWrite.load(); }

    static bool LinkUp(CZephal_ConsoleDlg& dlg) { return dlg.m_tcpClient.GetState() != 0; }

    // Lets the processor's paced replies arrive and the dispatcher handle them all before the window
    // goes away at the end of the case; the dispatcher talks to the window while it handles a frame.
    static void Settle()
    {
        PumpFor(300);
        EXPECT_TRUE(PumpUntil([] { return g_NetRxRead.load() == g_NetRxWrite.load(); }, 3000));
        PumpFor(50);
    }

    zephal::sim::Simulator* sim = nullptr;
};

// A command belongs to the processor the user was looking at: one queued while no processor was
// connected (a factory reset, a source) never goes to the one that connects later.
TEST_F(NetTransport, ConnectsWithoutWhatWasQueuedBeforeSendsAndPublishesTheReplies)
{
    g_AudioSource = 6;
    ASSERT_TRUE(
        SendAudioSource(zephal::test::GrantFor(UserRequest::AudioSource), 1));  // queued while no link is up
    ASSERT_TRUE(SendSimpleCommand(zephal::test::GrantFor(UserRequest::FactoryReset), CMD_FACTORY_RESET));
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            dlg.StartNetLink();
            ASSERT_TRUE(PumpUntil([&] { return LinkUp(dlg); }, 5000));
            g_AudioSource = 5;
            ASSERT_TRUE(SendAudioSource(zephal::test::GrantFor(UserRequest::AudioSource), 1));
            ASSERT_TRUE(PumpUntil([&] { return CountCommands({0x10, 0x05}) == 1; }, 2000));
            EXPECT_EQ(CountCommands({0x10, 0x06}), 0) << "a source chosen with no processor reached this one";
            EXPECT_EQ(CountCommands({CMD_FACTORY_RESET}), 0) << "a reset made with no processor reached this one";

            ASSERT_TRUE(dlg.RequestDeviceInfo());
            ASSERT_TRUE(PumpUntil([&] { return CountCommands({0x01, 0x13}) == 1; }, 2000));
            // Reply 1 and what follows it: every frame the processor sent reaches the receive ring.
            ASSERT_TRUE(PumpUntil(
                [&] {
                    const int sent = static_cast<int>(Frames(Direction::FromDevice).size());
                    return sent > 0 && Published() == sent;
                },
                3000));
            EXPECT_EQ(Frames(Direction::FromDevice)[0].code(), REPLY_DEVICE_INFO);
            EXPECT_TRUE(PumpUntil([&] { return g_DeviceInfoReceived.load() == 1; }, 2000));
            EXPECT_TRUE(sim->protocolErrors().empty());
            Settle();
        },
        true);
}

TEST_F(NetTransport, BadFramesAreDroppedAndTheStreamComesBackInStep)
{
    using zephal::sim::FaultKind;
    using zephal::sim::FaultRule;
    sim->addFault(FaultRule{.kind = FaultKind::WrongSum, .replyCode = REPLY_DEVICE_INFO});
    sim->addFault(FaultRule{.kind = FaultKind::BadLength, .replyCode = REPLY_MEDIA_VERSION, .value = 63});
    sim->addFault(FaultRule{.kind = FaultKind::Corrupt, .replyCode = REPLY_MODE_NAME, .index = 3});
    sim->addFault(FaultRule{.kind = FaultKind::BadLength, .replyCode = REPLY_MODE_NAME, .index = 5, .value = 0});
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            dlg.StartNetLink();
            ASSERT_TRUE(PumpUntil([&] { return LinkUp(dlg); }, 5000));
            ASSERT_TRUE(dlg.RequestDeviceInfo());
            // The eight mode names follow the first reply 1; wait until the last has gone out.
            auto invalid = [&] {
                int n = 0;
                for (const auto& e : sim->transcript().entries())
                    n += e.direction == Direction::FromDevice && e.kind == EntryKind::Invalid ? 1 : 0;
                return n;
            };
            ASSERT_TRUE(PumpUntil([&] { return invalid() == 4; }, 3000));
            ASSERT_TRUE(dlg.RequestDeviceInfo());
            ASSERT_TRUE(PumpUntil(
                [&] {
                    const auto good = Frames(Direction::FromDevice);
                    return !good.empty() && good.back().code() == REPLY_DEVICE_INFO;
                },
                3000));
            // Exactly the well-formed frames were published: none of the four bad ones, and the
            // good ones behind them were read in step.
            PumpFor(200);
            EXPECT_EQ(Published(), static_cast<int>(Frames(Direction::FromDevice).size()));
            EXPECT_EQ(Published(), 7);  // six mode names and the second reply 1
            Settle();
        },
        true);
}

TEST_F(NetTransport, CutMidFrameReconnectsAndReadsTheNewConnectionFromItsFirstByte)
{
    using zephal::sim::FaultKind;
    using zephal::sim::FaultRule;
    sim->addFault(FaultRule{.kind = FaultKind::CutConnection, .replyCode = REPLY_DEVICE_INFO, .value = 4});
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            dlg.StartNetLink();
            ASSERT_TRUE(PumpUntil([&] { return LinkUp(dlg); }, 5000));
            ASSERT_TRUE(dlg.RequestDeviceInfo());
            ASSERT_TRUE(PumpUntil([&] { return !LinkUp(dlg); }, 3000)) << "the processor's close went unseen";
            ASSERT_TRUE(PumpUntil([&] { return LinkUp(dlg); }, 5000)) << "no reconnection";
            const int before = Published();
            ASSERT_TRUE(dlg.RequestDeviceInfo());
            ASSERT_TRUE(PumpUntil([&] { return Published() > before; }, 3000));
            EXPECT_EQ(g_NetRxRing[before][1], REPLY_DEVICE_INFO);
            Settle();
        },
        true);
}

TEST_F(NetTransport, FramesQueuedBeforeALossNeverReachTheNewConnection)
{
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            dlg.StartNetLink();
            // Up on both ends: a connect the simulator has not accepted yet would survive its disconnect.
            ASSERT_TRUE(PumpUntil([&] { return LinkUp(dlg) && sim->tcpClientConnected(); }, 5000));
            // A full ring takes the sender about a quarter of a second; the loss comes at once.
            g_AudioSource = 6;
            int queued = 0;
            while (SendAudioSource(zephal::test::GrantFor(UserRequest::AudioSource), 1))
                ++queued;
            const uint64_t cutSeq = sim->transcript().nextSeq();
            sim->disconnectTcpClient();
            ASSERT_TRUE(PumpUntil([&] { return !LinkUp(dlg); }, 3000));
            EXPECT_EQ(g_NetTxRead.load(), g_NetTxWrite.load());
            // The simulator still reads what the old connection had in its buffers before it logs that
            // connection's end; whatever comes after that entry came on the new one.
            TranscriptEntry closed;
            ASSERT_TRUE(sim->transcript().waitFor(
                [](const TranscriptEntry& e) { return e.kind == EntryKind::Event && e.note == "client disconnected"; },
                std::chrono::milliseconds(3000), cutSeq, &closed));
            const uint64_t lossSeq = closed.seq + 1;
            ASSERT_TRUE(PumpUntil([&] { return LinkUp(dlg) && sim->tcpClientConnected(); }, 5000));
            // A frame queued now goes out on the new connection; the old ones do not.
            ASSERT_TRUE(RequestChannelNames());
            ASSERT_TRUE(PumpUntil([&] { return CountCommands({CMD_GET_CHANNEL_NAMES}, lossSeq) == 1; }, 2000));
            PumpFor(100);
            EXPECT_LT(CountCommands({0x10, 0x06}), queued);
            EXPECT_EQ(CountCommands({0x10, 0x06}, lossSeq), 0);
            Settle();
        },
        true);
}

TEST_F(NetTransport, FirmwareFrameGoesAheadOfQueuedCommands)
{
    const zephal::test::FirmwareImage image(600);
    g_AudioSource = 2;
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            dlg.StartNetLink();
            ASSERT_TRUE(PumpUntil([&] { return LinkUp(dlg); }, 5000));
            {
                // The sender is kept from the ring until both wait: the command queued first, the frame
                // after it. (The producers' lock is taken the way the sender takes it, ring last.)
                std::lock_guard ring(g_TxRingLock);
                const int write = g_NetTxWrite.load();
                const uint8_t frame[] = {NET_TX_SYNC, 2, CMD_SET_AUDIO_SOURCE, 2, CMD_SET_AUDIO_SOURCE + 2};
                std::memcpy(g_NetTxRing[write], frame, sizeof frame);
                g_NetTxLen[write] = sizeof frame;
                g_NetTxWrite = NextRingIndex(write);
                ASSERT_TRUE(SendNetFirmwareBlock(0, 1));
            }
            ASSERT_TRUE(PumpUntil([&] { return CountCommands({0x10, 0x02}) == 1; }, 5000));
            const auto all = sim->transcript().entries();
            const TranscriptEntry* firmware = nullptr;
            const TranscriptEntry* command = nullptr;
            for (const auto& e : all) {
                if (e.direction != Direction::ToDevice)
                    continue;
                if (e.kind == EntryKind::FirmwareFrame && !firmware)
                    firmware = &e;
                if (e.kind == EntryKind::Frame && e.payload() == Bytes{0x10, 0x02})
                    command = &e;
            }
            ASSERT_NE(firmware, nullptr);
            ASSERT_NE(command, nullptr);
            EXPECT_LT(firmware->seq, command->seq);
            ASSERT_EQ(firmware->bytes.size(), static_cast<size_t>(NET_FW_FRAME_SIZE));
            // Block 1 of a 600-byte image: bytes 512..598, then fill.
            EXPECT_EQ(Bytes(firmware->bytes.begin(), firmware->bytes.begin() + 5), (Bytes{0x5A, 0xFF, 0xFD, 0, 1}));
            EXPECT_EQ(firmware->bytes[5], image.bytes()[512]);
            EXPECT_EQ(firmware->bytes[5 + 86], image.bytes()[598]);
            EXPECT_EQ(firmware->bytes[5 + 87], 0xFF);
            EXPECT_EQ(g_NetFirmwarePending.load(), 0);
        },
        true);
}

// A processor that takes nothing more while it goes on talking: the console's frames pile up in the
// connection until a send no longer completes. That send ends the connection, as a lost link, and the
// console connects again; the bytes still arriving do not keep the dead connection up.
TEST_F(NetTransport, ASendThatNeverCompletesEndsTheConnectionThoughTheProcessorKeepsTalking)
{
    auto* peer = new zephal::test::TalkingDeafPeer;
    setenv("ZEPHAL_DEVICE_PORT", std::to_string(peer->port()).c_str(), 1);
    const zephal::test::FirmwareImage image(600);
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            dlg.StartNetLink();
            ASSERT_TRUE(PumpUntil([&] { return LinkUp(dlg) && peer->accepted() == 1; }, 5000));
            // Firmware frames, 518 bytes each, as fast as the sender takes them.
            const bool reconnected = PumpUntil(
                [&] {
                    if (g_NetFirmwarePending.load() == 0 && peer->accepted() == 1)
                        SendNetFirmwareBlock(0, 0);
                    return peer->accepted() >= 2;
                },
                30000);
            EXPECT_TRUE(reconnected) << "the connection whose sends never complete stayed up";
            g_NetFirmwarePending = 0;
        },
        true);
}

TEST_F(NetTransport, NoConnectionWhileTheUsbDeviceIsOpen)
{
    g_HidConnected = 1;
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            dlg.StartNetLink();
            PumpFor(1500);
            EXPECT_FALSE(sim->tcpClientConnected());
            EXPECT_EQ(dlg.m_tcpClient.GetState(), 0);
            g_HidConnected = 0;
            EXPECT_TRUE(PumpUntil([&] { return LinkUp(dlg) && sim->tcpClientConnected(); }, 5000));
        },
        true);
}

}  // namespace
