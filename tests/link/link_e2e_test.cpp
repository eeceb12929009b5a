// The whole device link against the simulator, over the virtual USB device and over TCP on loopback,
// with the real main window and its handlers: connecting, the device information, a full read of both
// blocks with the channel names, the firmware transfer, removal and return, USB before TCP, and the
// simulator's injected faults with nothing loaded from an incomplete block. Both links are started as
// the application starts them; their threads run until the process ends, one case per process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "model/device_model.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "platform/hid/hid_virtual.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/harness/main_window.h"
#include "tests/harness/request_grants.h"
#include "tests/link/support/firmware_image.h"
#include "tests/link/support/recorded_messages.h"
#include "tests/link/support/transcript.h"

namespace {

using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::FaultKind;
using zephal::sim::FaultRule;
using zephal::sim::Link;
using zephal::sim::TranscriptEntry;
using zephal::test::FirmwareImage;
using zephal::test::MessageRecorder;
using zephal::test::PumpFor;
using zephal::test::PumpUntil;
using Bytes = std::vector<uint8_t>;

const char* Name(Link link)
{
    return link == Link::Hid ? "Usb" : "Tcp";
}

constexpr const char16_t* kImagePath = u"/tmp/zephal-test-image.bin";

class LinkEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        zephal::test::ResetModelToStartValues();
        setenv("ZEPHAL_HID_BACKEND", "sim", 1);
        setenv("ZEPHAL_HID_POLL_MS", "50", 1);
        zephal::test::AnswerMessageBoxes(u"", IDOK);
    }

    // The simulator outlives the test: the link threads keep talking to it until the process ends.
    // With `tcp` it listens on loopback and the console is pointed at it; otherwise the console's
    // port is one where nobody listens.
    void Start(zephal::sim::SimOptions options, bool tcp)
    {
        sim = new zephal::sim::Simulator(options);
        zephal::hid::SetInProcessEndpoint(&sim->hidEndpoint());
        const std::string port = tcp ? std::to_string(sim->listenTcp("127.0.0.1", 0)) : "1";
        setenv("ZEPHAL_DEVICE_PORT", port.c_str(), 1);
    }
    void Start(Link link)
    {
        zephal::sim::SimOptions options;
        options.hidAttached = link == Link::Hid;
        Start(options, link == Link::Tcp);
    }

    // Starts both links as the main window's initialisation does and waits for `link` to come up.
    static void StartLinks(CZephal_ConsoleDlg& dlg, Link link)
    {
        dlg.StartNetLink();
        dlg.StartHidLink();
        ASSERT_TRUE(PumpUntil([&] { return LinkUp(dlg, link); }, 8000))
            << Name(link) << " link did not come up";
    }
    static bool LinkUp(CZephal_ConsoleDlg& dlg, Link link)
    {
        return link == Link::Hid ? g_HidConnected.load() == 1 : dlg.m_tcpClient.GetState() != 0;
    }

    // Asks for the device information and waits for the first one of the connection.
    static void Identify(CZephal_ConsoleDlg& dlg, MessageRecorder& recorder, int expectedInfos = 1)
    {
        ASSERT_TRUE(dlg.RequestDeviceInfo());
        ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_DEVICE_INFO) == expectedInfos; }, 5000));
    }

    int Commands(uint8_t code, uint64_t fromSeq = 0) const
    {
        return zephal::test::CountCommands(sim->transcript(), {.code = code, .fromSeq = fromSeq});
    }
    void ExpectShadowsHoldTheProcessorsBlocks() const
    {
        const auto state = sim->state();
        std::lock_guard lock(g_LinkLock);
        EXPECT_EQ(std::memcmp(g_OutputBlockShadow, state.output.data(), OUTPUT_BLOCK_SIZE), 0);
        EXPECT_EQ(std::memcmp(g_RoutingBlockShadow, state.routing.data(), ROUTING_BLOCK_SIZE), 0);
        for (int c = 0; c < kChannelCount; ++c)
            EXPECT_EQ(std::memcmp(g_ChannelNames[c], state.channelNames[c].data(), kNameBytes), 0)
                << "CH" << c + 1;
    }

    void ExpectTransferDone(const Bytes& image, Link link) const
    {
        const auto result = sim->firmware();
        EXPECT_EQ(result.link, link);
        EXPECT_TRUE(result.started);
        EXPECT_TRUE(result.trailerReceived);
        EXPECT_TRUE(result.sumOk);
        EXPECT_EQ(result.image, Bytes(image.begin(), image.end() - 1));
        EXPECT_EQ(g_UpgradeMode.load(), 0);
        EXPECT_EQ(g_TransferProgress.load(), 1000u);
        std::lock_guard lock(g_LinkLock);
        EXPECT_EQ(g_FirmwareImage, nullptr);
        EXPECT_EQ(g_NetFirmwareFrame, nullptr);
        EXPECT_TRUE(g_FirmwarePath.IsEmpty());
    }

    zephal::sim::Simulator* sim = nullptr;
};

class LinkEndToEndOn : public LinkEndToEnd, public testing::WithParamInterface<Link> {};

TEST_P(LinkEndToEndOn, ConnectsIdentifiesAndReadsBothBlocksAndTheNames)
{
    const Link link = GetParam();
    Start(link);
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/false);
            StartLinks(dlg, link);
            Identify(dlg, recorder);
            EXPECT_EQ(std::string(g_DeviceVersion, 14), std::string(sim->state().version.data(), 14));
            EXPECT_EQ(zephal::test::DlgItemText(dlg, IDC_DEVICE_VERSION),
                      std::string(sim->state().version.data(), 14));
            EXPECT_EQ(g_ModelCode.load(), sim->state().modelCode());
            EXPECT_EQ(g_FirmwareNumber.load(), sim->state().firmwareNumber());
            ASSERT_TRUE(PumpUntil([] { return g_MediaVersionReceived.load() == 1; }, 3000));

            // The output block's handler asks for the routing block and the names itself.
            ASSERT_TRUE(RequestDeviceRead(false));
            ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_ROUTING_BLOCK_READ) == 1; }, 10000));
            ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_CHANNEL_NAME) == kChannelCount; }, 5000));
            EXPECT_EQ(recorder.Count(WM_OUTPUT_BLOCK_READ), 1);
            EXPECT_EQ(g_TransferProgress.load(), 1000u);
            EXPECT_EQ(g_NamesRequested, 1);
            EXPECT_EQ(Commands(CMD_GET_CHANNEL_NAMES), 1);
            ExpectShadowsHoldTheProcessorsBlocks();
        },
        true);
    EXPECT_TRUE(sim->protocolErrors().empty());
}

TEST_P(LinkEndToEndOn, OldModelOneFirmwareCompletesItsShortRead)
{
    const Link link = GetParam();
    zephal::sim::SimOptions options;
    options.hidAttached = link == Link::Hid;
    options.modelCode = 1;
    options.firmwareDate = "190820";
    Start(options, link == Link::Tcp);
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/true);
            StartLinks(dlg, link);
            Identify(dlg, recorder);
            ASSERT_EQ(GetOutputBlockSize(), OUTPUT_BLOCK_SIZE_SHORT);
            ASSERT_TRUE(RequestDeviceRead(false));
            ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_OUTPUT_BLOCK_READ) == 1; }, 10000));
            std::lock_guard lock(g_LinkLock);
            EXPECT_EQ(std::memcmp(g_OutputBlockShadow, sim->state().output.data(), OUTPUT_BLOCK_SIZE_SHORT),
                      0);
        },
        true);
}

INSTANTIATE_TEST_SUITE_P(, LinkEndToEndOn, testing::Values(Link::Hid, Link::Tcp),
                         [](const auto& info) { return std::string(Name(info.param)); });

// ---- faults ---------------------------------------------------------------------------------------

struct FaultCase {
    Link link;
    FaultKind kind;
    const char* name;
};

class LinkFaults : public LinkEndToEnd, public testing::WithParamInterface<FaultCase> {};

// One output packet is lost or spoilt on the wire: the frames after it are taken, the read never
// completes and nothing is loaded; the watchdog's repeat then completes it.
TEST_P(LinkFaults, ReadWithASpoiltPacketNeverCompletesAndTheRepeatDoes)
{
    const FaultCase c = GetParam();
    Start(c.link);
    FaultRule rule;
    rule.kind = c.kind;
    rule.replyCode = REPLY_OUTPUT_PACKET;
    rule.index = 50;
    rule.link = c.link;
    sim->addFault(rule);
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/false);
            StartLinks(dlg, c.link);
            Identify(dlg, recorder);
            ASSERT_TRUE(RequestDeviceRead(false));
            // The stream is back in step: the packets after the spoilt one arrive whole, the last one too.
            const auto packetLanded = [&](int index) {
                const int length = index == 98 ? 27 : 32;
                std::lock_guard lock(g_LinkLock);
                return std::memcmp(g_OutputBlockShadow + index * 32, sim->state().output.data() + index * 32,
                                   length) == 0;
            };
            ASSERT_TRUE(PumpUntil([&] { return packetLanded(98); }, 8000));
            EXPECT_TRUE(packetLanded(51));
            PumpFor(100);
            EXPECT_EQ(recorder.Count(WM_OUTPUT_BLOCK_READ), 0);
            EXPECT_LT(g_TransferProgress.load(), 1000u);
            EXPECT_EQ(Commands(CMD_GET_ROUTING_BLOCK), 0);  // the handler never ran

            ASSERT_TRUE(RequestDeviceRead(false));
            ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_ROUTING_BLOCK_READ) == 1; }, 10000));
            EXPECT_EQ(recorder.Count(WM_OUTPUT_BLOCK_READ), 1);
        },
        true);
    EXPECT_TRUE(sim->protocolErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(, LinkFaults,
                         testing::Values(FaultCase{Link::Hid, FaultKind::Drop, "UsbDrop"},
                                         FaultCase{Link::Hid, FaultKind::WrongSum, "UsbWrongSum"},
                                         FaultCase{Link::Hid, FaultKind::BadLength, "UsbBadLength"},
                                         FaultCase{Link::Hid, FaultKind::Corrupt, "UsbCorrupt"},
                                         FaultCase{Link::Tcp, FaultKind::Drop, "TcpDrop"},
                                         FaultCase{Link::Tcp, FaultKind::WrongSum, "TcpWrongSum"},
                                         FaultCase{Link::Tcp, FaultKind::BadLength, "TcpBadLength"},
                                         FaultCase{Link::Tcp, FaultKind::Corrupt, "TcpCorrupt"}),
                         [](const auto& info) { return std::string(info.param.name); });

class LinkHarmlessFaults : public LinkEndToEnd, public testing::WithParamInterface<FaultCase> {};

// Packets that come twice or out of order still make one whole block: the read completes once, also
// when the last packet comes again after the block was loaded.
TEST_P(LinkHarmlessFaults, ReadCompletesOnceWithRepeatedOrSwappedPackets)
{
    const FaultCase c = GetParam();
    Start(c.link);
    FaultRule rule;
    rule.kind = c.kind;
    rule.replyCode = REPLY_OUTPUT_PACKET;
    rule.index = c.kind == FaultKind::Duplicate ? 98 : 0;
    rule.link = c.link;
    sim->addFault(rule);
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/true);
            StartLinks(dlg, c.link);
            Identify(dlg, recorder);
            ASSERT_TRUE(RequestDeviceRead(false));
            ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_OUTPUT_BLOCK_READ) == 1; }, 10000));
            PumpFor(300);
            EXPECT_EQ(recorder.Count(WM_OUTPUT_BLOCK_READ), 1);
            std::lock_guard lock(g_LinkLock);
            EXPECT_EQ(std::memcmp(g_OutputBlockShadow, sim->state().output.data(), OUTPUT_BLOCK_SIZE), 0);
        },
        true);
}

INSTANTIATE_TEST_SUITE_P(, LinkHarmlessFaults,
                         testing::Values(FaultCase{Link::Hid, FaultKind::Duplicate, "UsbDuplicate"},
                                         FaultCase{Link::Hid, FaultKind::Reorder, "UsbReorder"},
                                         FaultCase{Link::Tcp, FaultKind::Duplicate, "TcpDuplicate"},
                                         FaultCase{Link::Tcp, FaultKind::Reorder, "TcpReorder"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkEndToEnd, CutTcpConnectionReconnectsAndAnswersAgain)
{
    Start(Link::Tcp);
    FaultRule rule;
    rule.kind = FaultKind::CutConnection;
    rule.replyCode = REPLY_DEVICE_INFO;
    rule.link = Link::Tcp;
    sim->addFault(rule);
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/false);
            StartLinks(dlg, Link::Tcp);
            ASSERT_TRUE(dlg.RequestDeviceInfo());
            // Half a reply, then the processor is gone: the console notices and closes.
            ASSERT_TRUE(PumpUntil([&] { return dlg.m_tcpClient.GetState() == 0; }, 5000));
            EXPECT_EQ(g_DeviceInfoReceived.load(), 0);
            ASSERT_TRUE(PumpUntil(
                [&] { return dlg.m_tcpClient.GetState() != 0 && sim->tcpClientConnected(); }, 8000));
            Identify(dlg, recorder);
            EXPECT_EQ(std::string(g_DeviceVersion, 14), std::string(sim->state().version.data(), 14));
        },
        true);
    EXPECT_TRUE(sim->protocolErrors().empty());
}

// ---- removal and precedence -------------------------------------------------------------------------

TEST_F(LinkEndToEnd, UsbRemovalDuringAReadEndsItAndTheReturnedDeviceIsReadAfresh)
{
    Start(Link::Hid);
    zephal::sim::Pacing slow;
    slow.bulk = std::chrono::milliseconds(20);
    sim->setPacing(slow);
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/false);
            StartLinks(dlg, Link::Hid);
            Identify(dlg, recorder);
            ASSERT_TRUE(RequestDeviceRead(false));
            ASSERT_TRUE(
                PumpUntil([] { return g_TransferProgress.load() > 0; }, 5000));  // the read is under way
            sim->hid().detach();
            ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 0; }, 5000));
            EXPECT_EQ(g_TransferProgress.load(), 1000u);
            EXPECT_EQ(g_DeviceInfoReceived.load(), 0);
            PumpFor(200);
            EXPECT_EQ(recorder.Count(WM_OUTPUT_BLOCK_READ), 0);

            sim->setPacing(zephal::sim::Pacing{});
            sim->hid().attach();
            ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 1; }, 5000));
            Identify(dlg, recorder, 2);
            ASSERT_TRUE(RequestDeviceRead(false));
            ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_ROUTING_BLOCK_READ) == 1; }, 10000));
            EXPECT_EQ(recorder.Count(WM_OUTPUT_BLOCK_READ), 1);
        },
        true);
}

TEST_F(LinkEndToEnd, UsbTakesPrecedenceAndAnOpenTcpConnectionIsKept)
{
    zephal::sim::SimOptions options;
    options.hidAttached = true;
    Start(options, /*tcp=*/true);
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            StartLinks(dlg, Link::Hid);
            // The connect thread stays away while the device is open.
            PumpFor(2500);
            EXPECT_FALSE(sim->tcpClientConnected());
            EXPECT_EQ(dlg.m_tcpClient.GetState(), 0);

            // Without the device, TCP comes up; a device plugged in then is not searched for.
            sim->hid().detach();
            ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 0; }, 5000));
            ASSERT_TRUE(PumpUntil([&] { return dlg.m_tcpClient.GetState() != 0; }, 8000));
            sim->hid().attach();
            PumpFor(600);
            EXPECT_EQ(g_HidConnected.load(), 0);
            EXPECT_NE(dlg.m_tcpClient.GetState(), 0);

            // The processor closes the connection: the device is found at once and TCP stays down.
            sim->disconnectTcpClient();
            ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 1; }, 5000));
            PumpFor(2500);
            EXPECT_FALSE(sim->tcpClientConnected());
        },
        true);
}

// ---- firmware transfer ------------------------------------------------------------------------------

TEST_F(LinkEndToEnd, UsbTransferStartedByTheProcessorsReadyReplyRunsToTheEnd)
{
    zephal::sim::SimOptions options;
    options.usbUpgradeEntry = zephal::sim::UsbUpgradeEntry::Reply254;
    options.reenumerateAfterUpgrade = false;
    Start(options, /*tcp=*/false);
    const FirmwareImage firmware(2 + 56 * 5);  // six blocks, the last with one image byte
    firmware.MarkOpened(kImagePath);
    const Bytes& image = firmware.bytes();
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/true);
            StartLinks(dlg, Link::Hid);
            ASSERT_TRUE(
                SendSimpleCommand(zephal::test::GrantFor(UserRequest::FirmwareImport), CMD_ENTER_UPGRADE));
            ASSERT_TRUE(PumpUntil([&] { return sim->firmware().done; }, 15000));
            PumpFor(50);
            EXPECT_EQ(sim->firmware().blocks, 6);
            ExpectTransferDone(image, Link::Hid);
            EXPECT_EQ(recorder.Count(WM_DEVICE_UPGRADE_MODE), 0);  // the console started it itself
        },
        true);
    EXPECT_TRUE(sim->protocolErrors().empty());
}

TEST_F(LinkEndToEnd, UsbDeviceReturningWithTheUpgradeIdIsAnnouncedToTheWindow)
{
    zephal::sim::SimOptions options;
    options.usbUpgradeEntry = zephal::sim::UsbUpgradeEntry::Reenumerate;
    Start(options, /*tcp=*/false);
    const FirmwareImage firmware(200);
    firmware.MarkOpened(kImagePath);
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/true);
            StartLinks(dlg, Link::Hid);
            ASSERT_TRUE(
                SendSimpleCommand(zephal::test::GrantFor(UserRequest::FirmwareImport), CMD_ENTER_UPGRADE));
            ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_DEVICE_UPGRADE_MODE) == 1; }, 8000));
            EXPECT_EQ(g_HidConnected.load(), 1);
            EXPECT_EQ(sim->hid().productId(), sim->options().hidProductIdUpgrade);
        },
        true);
}

TEST_F(LinkEndToEnd, TcpReadyReplyIsPostedAndTheTransferRunsInFirmwareFrames)
{
    Start(Link::Tcp);
    const FirmwareImage firmware(1025);  // two network blocks
    firmware.MarkOpened(kImagePath);
    const Bytes& image = firmware.bytes();
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/true);
            StartLinks(dlg, Link::Tcp);
            g_NetFirmwarePending = 0;
            ASSERT_TRUE(
                SendSimpleCommand(zephal::test::GrantFor(UserRequest::FirmwareImport), CMD_ENTER_UPGRADE));
            ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_DEVICE_UPGRADE_MODE) == 1; }, 8000));
            EXPECT_EQ(g_UpgradeMode.load(), 0);  // the window's upgrade start sets it

            // What the upgrade start does with the message.
            ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
            ASSERT_TRUE(PumpUntil([&] { return sim->firmware().done; }, 15000));
            PumpFor(50);
            EXPECT_EQ(sim->firmware().blocks, 2);
            ExpectTransferDone(image, Link::Tcp);
        },
        true);
    EXPECT_TRUE(sim->protocolErrors().empty());
}

}  // namespace
