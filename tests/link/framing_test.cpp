// The framing of commands on both links, the builders' payloads, the send rings' limits and the
// firmware block arithmetic, with the expected bytes written out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/request_grants.h"
#include "tests/link/support/firmware_image.h"
#include "tests/link/support/send_rings.h"

namespace {

using zephal::test::EmptySendRings;
using zephal::test::FirmwareImage;
using zephal::test::QueuedHidReports;
using zephal::test::QueuedNetFrames;
using Bytes = std::vector<uint8_t>;

CZephal_ConsoleDlg& Dialog()
{
    static auto* dlg = new CZephal_ConsoleDlg;  // never shown: the builders only read the model
    return *dlg;
}

Bytes Payload(int length, uint8_t code)
{
    Bytes p(length);
    for (int i = 0; i < length; ++i)
        p[i] = static_cast<uint8_t>(i * 3 + 1);
    p[0] = code;
    return p;
}

class Framing : public testing::Test {
protected:
    void SetUp() override
    {
        EmptySendRings();
        g_HidConnected = 0;
        g_UpgradeMode = 0;
        g_LastBlockSent = 0;
        g_StoreModeRequest = 0;
        g_NetFirmwarePending = 0;
        g_CurrentMode = 0;
        g_AudioSource = 1;
        g_NoSignalMute = 0;
        g_TransferProgress = 0;
        zephal::test::ResetScripts();
        zephal::test::AnswerMessageBoxes(u"", IDOK);
    }
    void TearDown() override { zephal::test::ResetScripts(); }
};

TEST_F(Framing, BuildersQueueTheirNetworkFrames)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<bool()> build;
        Bytes frame;
    };
    const Case cases[] = {
        {"device info", [] {}, [] { return Dialog().RequestDeviceInfo(); }, {0x5A, 0x02, 0x01, 0x13, 0x14}},
        {"read current",
         [] { g_CurrentMode = 5; },
         [] { return RequestDeviceRead(false); },
         {0x5A, 0x03, 0x0F, 0x63, 0xFF, 0x71}},
        {"read stored mode",
         [] { g_CurrentMode = 5; },
         [] { return RequestDeviceRead(true); },
         {0x5A, 0x03, 0x0F, 0x63, 0x05, 0x77}},
        {"audio source",
         [] { g_AudioSource = 9; },
         [] { return SendAudioSource(zephal::test::GrantFor(UserRequest::AudioSource), 1); },
         {0x5A, 0x02, 0x10, 0x09, 0x19}},
        {"audio source, flag 0",
         [] { g_AudioSource = 9; },
         [] { return SendAudioSource(zephal::test::GrantFor(UserRequest::AudioSource), 0); },
         {0x5A, 0x02, 0x10, 0x00, 0x10}},
        {"routing block", [] {}, [] { return RequestRoutingBlock(); }, {0x5A, 0x01, 0x13, 0x13}},
        {"channel names", [] {}, [] { return RequestChannelNames(); }, {0x5A, 0x01, 0x1A, 0x1A}},
        {"mute toggle on",
         [] { g_NoSignalMute = 0; },
         [] { return SendNoSignalMuteToggle(zephal::test::GrantFor(UserRequest::NoSignalMute)); },
         {0x5A, 0x02, 0x1B, 0x01, 0x1C}},
        {"mute toggle off",
         [] { g_NoSignalMute = 1; },
         [] { return SendNoSignalMuteToggle(zephal::test::GrantFor(UserRequest::NoSignalMute)); },
         {0x5A, 0x02, 0x1B, 0x00, 0x1B}},
        {"factory reset",
         [] {},
         [] {
             return SendSimpleCommand(zephal::test::GrantFor(UserRequest::FactoryReset), CMD_FACTORY_RESET);
         },
         {0x5A, 0x01, 0x17, 0x17}},
        {"trailer",
         [] {
             std::lock_guard lock(g_LinkLock);
             g_FirmwareTrailer = 0xF3;
         },
         [] { return SendFirmwareTrailer(); },
         {0x5A, 0x02, 0xFE, 0xF3, 0xF1}},
        {"store mode",
         [] {
             g_CurrentMode = 3;
             Dialog().RequestStoreMode(zephal::test::GrantFor(UserRequest::StoreMode));
         },
         [] { return SendStoreMode(); },
         {0x5A, 0x02, 0x0D, 0x03, 0x10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptySendRings();
        c.setUp();
        EXPECT_TRUE(c.build());
        ASSERT_EQ(QueuedNetFrames().size(), 1u);
        EXPECT_EQ(QueuedNetFrames()[0], c.frame);
    }
}

TEST_F(Framing, OpenUsbDeviceTakesTheReportAndLeavesTheRestOfTheSlot)
{
    std::memset(g_HidTxRing[0], 0xEE, HID_REPORT_SIZE);
    g_HidConnected = 1;
    EXPECT_TRUE(Dialog().RequestDeviceInfo());
    EXPECT_TRUE(QueuedNetFrames().empty());
    const Bytes head(g_HidTxRing[0], g_HidTxRing[0] + 5);
    EXPECT_EQ(head, (Bytes{0x00, 0x02, 0x01, 0x13, 0x14}));
    for (int i = 5; i < HID_REPORT_SIZE; ++i)
        ASSERT_EQ(g_HidTxRing[0][i], 0xEE) << "byte " << i;

    // The removal hands the next command to the network ring.
    g_HidConnected = 0;
    EXPECT_TRUE(Dialog().RequestDeviceInfo());
    EXPECT_EQ(QueuedHidReports().size(), 1u);
    EXPECT_EQ(QueuedNetFrames().size(), 1u);
}

TEST_F(Framing, PayloadLimitOfEachLink)
{
    struct Case {
        bool usb;
        int length;
        bool queued;
        std::u16string box;
    };
    const Case cases[] = {
        {true, 62, true, u""},
        {true, 63, false, u"USB发送buff越界!"},
        {false, 131, true, u""},
        {false, 132, false, u"串口发送buff越界： 1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.usb ? "usb " : "net ") + std::to_string(c.length));
        EmptySendRings();
        zephal::test::ClearMessageBoxLog();
        g_HidConnected = c.usb ? 1 : 0;
        const Bytes p = Payload(c.length, 0x11);
        EXPECT_EQ(SendCommand(static_cast<uint8_t>(c.length), p.data()), c.queued);
        const auto boxes = zephal::test::MessageBoxLog();
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
        }
        unsigned sum = 0;
        for (uint8_t b : p)
            sum += b;
        if (!c.queued) {
            EXPECT_TRUE(QueuedHidReports().empty());
            EXPECT_TRUE(QueuedNetFrames().empty());
        } else if (c.usb) {
            ASSERT_EQ(QueuedHidReports().size(), 1u);
            const Bytes r = QueuedHidReports()[0];
            EXPECT_EQ(r[0], 0x00);
            EXPECT_EQ(r[1], c.length);
            EXPECT_EQ(Bytes(r.begin() + 2, r.end() - 1), p);
            EXPECT_EQ(r.back(), static_cast<uint8_t>(sum));  // byte 64: the last of the report
        } else {
            ASSERT_EQ(QueuedNetFrames().size(), 1u);
            const Bytes f = QueuedNetFrames()[0];
            ASSERT_EQ(f.size(), 134u);
            EXPECT_EQ(f[0], 0x5A);
            EXPECT_EQ(f[1], c.length);
            EXPECT_EQ(Bytes(f.begin() + 2, f.end() - 1), p);
            EXPECT_EQ(f.back(), static_cast<uint8_t>(sum));
        }
    }
}

TEST_F(Framing, TransferLetsOnlyFirmwareCommandsThroughOnBothLinks)
{
    struct Case {
        uint8_t code;
        bool passes;
    };
    const Case cases[] = {{CMD_GET_DEVICE_INFO, false},   {CMD_READ_DEVICE, false},
                          {CMD_GET_CHANNEL_NAMES, false}, {CMD_FIRMWARE_START, true},
                          {CMD_FIRMWARE_BLOCK, true},     {CMD_FIRMWARE_TRAILER, true},
                          {CMD_FIRMWARE_DONE, true}};
    g_UpgradeMode = 1;
    for (int usb = 0; usb < 2; ++usb) {
        g_HidConnected = usb;
        for (const Case& c : cases) {
            SCOPED_TRACE((usb ? "usb code " : "net code ") + std::to_string(c.code));
            EmptySendRings();
            const uint8_t payload[2] = {c.code, 0};
            EXPECT_EQ(SendCommand(2, payload), c.passes);
            EXPECT_EQ(QueuedHidReports().size() + QueuedNetFrames().size(), c.passes ? 1u : 0u);
        }
    }
    // The store request survives its refusal and goes out once the transfer has ended.
    g_HidConnected = 0;
    EmptySendRings();
    Dialog().RequestStoreMode(zephal::test::GrantFor(UserRequest::StoreMode));
    EXPECT_FALSE(SendStoreMode());
    g_UpgradeMode = 0;
    EXPECT_TRUE(SendStoreMode());
    EXPECT_TRUE(SendStoreMode());  // nothing due any more
    EXPECT_EQ(QueuedNetFrames().size(), 1u);
}

// A store's new name and the store go out together or not at all: with room in the ring for the name
// only, neither is queued and the slot keeps its name in the model; a store dropped then leaves the
// processor's slot as it was. It used to queue the name alone, the store staying due: a read or a recall
// that dropped it left the processor's slot renamed over contents it never stored.
TEST_F(Framing, StoreNameWithoutRoomForItsStoreQueuesNeither)
{
    for (int usb = 0; usb < 2; ++usb) {
        SCOPED_TRACE(usb ? "usb" : "net");
        EmptySendRings();
        g_HidConnected = usb;
        for (int i = 0; i < RING_SLOTS - 2; ++i)
            ASSERT_TRUE(SendAudioSource(zephal::test::GrantFor(UserRequest::AudioSource), 1))
                << "command " << i;
        char before[kNameBytes];
        std::memcpy(before, g_ModeNames[5], kNameBytes);
        char name[kNameBytes] = "Probe";
        Dialog().RequestStoreMode(zephal::test::GrantFor(UserRequest::StoreMode), 5, name);
        EXPECT_FALSE(SendStoreMode());
        const auto queued = usb ? QueuedHidReports() : QueuedNetFrames();
        EXPECT_EQ(queued.size(), static_cast<size_t>(RING_SLOTS - 2)) << "the name went without its store";
        EXPECT_EQ(std::memcmp(before, g_ModeNames[5], kNameBytes), 0);

        // Room for both: the name, then its store.
        (usb ? g_HidTxRead : g_NetTxRead) = 2;
        EXPECT_TRUE(SendStoreMode());
        const auto both = usb ? QueuedHidReports() : QueuedNetFrames();
        ASSERT_EQ(both.size(), static_cast<size_t>(RING_SLOTS - 2));
        EXPECT_EQ(both[both.size() - 2][2], CMD_SET_MODE_NAME);
        EXPECT_EQ(both.back()[2], CMD_STORE_MODE);
        EXPECT_EQ(std::memcmp(name, g_ModeNames[5], kNameBytes), 0);
        std::memcpy(g_ModeNames[5], before, kNameBytes);
    }
}

TEST_F(Framing, FullRingRefusesWithoutOverwritingAndTakesAgainOnceASlotIsFree)
{
    for (int usb = 0; usb < 2; ++usb) {
        SCOPED_TRACE(usb ? "usb" : "net");
        EmptySendRings();
        g_HidConnected = usb;
        g_AudioSource = 0;
        for (int i = 0; i < RING_SLOTS - 1; ++i) {
            g_AudioSource = i;
            ASSERT_TRUE(SendAudioSource(zephal::test::GrantFor(UserRequest::AudioSource), 1))
                << "command " << i;
        }
        g_AudioSource = 0x77;
        EXPECT_FALSE(SendAudioSource(zephal::test::GrantFor(UserRequest::AudioSource), 1));
        auto queued = usb ? QueuedHidReports() : QueuedNetFrames();
        ASSERT_EQ(queued.size(), static_cast<size_t>(RING_SLOTS - 1));
        for (int i = 0; i < RING_SLOTS - 1; ++i)
            ASSERT_EQ(queued[i][usb ? 3 : 3], i) << "slot " << i << " was overwritten";

        // The consumer takes the oldest: exactly one more fits.
        (usb ? g_HidTxRead : g_NetTxRead) = 1;
        EXPECT_TRUE(SendAudioSource(zephal::test::GrantFor(UserRequest::AudioSource), 1));
        EXPECT_FALSE(SendAudioSource(zephal::test::GrantFor(UserRequest::AudioSource), 1));
        queued = usb ? QueuedHidReports() : QueuedNetFrames();
        EXPECT_EQ(queued.back()[3], 0x77);
        EXPECT_EQ(queued.front()[3], 1);
    }
}

TEST_F(Framing, BlockChunksCarryTheirBytesAndStayInsideTheBlock)
{
    for (int i = 0; i < OUTPUT_BLOCK_SIZE; ++i)
        g_OutputBlock[i] = static_cast<uint8_t>(i * 7);
    for (int i = 0; i < ROUTING_BLOCK_SIZE; ++i)
        g_RoutingBlock[i] = static_cast<uint8_t>(i * 5 + 2);
    struct Case {
        const char* name;
        bool output;
        int offset;
        unsigned count;
        bool queued;
    };
    const Case cases[] = {
        {"output, 58 bytes", true, 0x0123, 58, true},
        {"output, 59 bytes", true, 0, 59, false},
        {"output, last 28 bytes", true, OUTPUT_BLOCK_SIZE - 28, 28, true},
        {"output, past the end", true, OUTPUT_BLOCK_SIZE - 27, 28, false},
        {"output, negative offset", true, -1, 10, false},
        {"routing, 56 bytes", false, 336, 56, true},
        {"routing, last 13 bytes", false, 392, 13, true},
        {"routing, past the end", false, 392, 14, false},
        {"routing, 59 bytes", false, 0, 59, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptySendRings();
        const bool queued =
            c.output ? SendOutputChunk(c.offset, c.count) : SendRoutingChunk(c.offset, c.count);
        EXPECT_EQ(queued, c.queued);
        const auto frames = QueuedNetFrames();
        ASSERT_EQ(frames.size(), c.queued ? 1u : 0u);
        if (!c.queued)
            continue;
        const Bytes& f = frames[0];
        ASSERT_EQ(f.size(), c.count + 7);
        EXPECT_EQ(f[1], c.count + 4);
        EXPECT_EQ(f[2], c.output ? 0x11 : 0x16);
        EXPECT_EQ(f[3] * 256 + f[4], c.offset);
        EXPECT_EQ(f[5], c.count);
        const uint8_t* block = c.output ? g_OutputBlock : g_RoutingBlock;
        EXPECT_EQ(Bytes(f.begin() + 6, f.end() - 1), Bytes(block + c.offset, block + c.offset + c.count));
    }
    // 0x11 0x01 0x23 0x3A and the 58 bytes from 0x0123: a whole 62-byte payload on USB too.
    EmptySendRings();
    g_HidConnected = 1;
    EXPECT_TRUE(SendOutputChunk(0x0123, 58));
    const auto reports = QueuedHidReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0][1], 62);
    EXPECT_EQ(Bytes(reports[0].begin() + 2, reports[0].begin() + 6), (Bytes{0x11, 0x01, 0x23, 0x3A}));
}

TEST_F(Framing, NamesGoOutWholeAndInChannelOrder)
{
    for (int c = 0; c < kChannelCount; ++c)
        std::snprintf(g_ChannelNames[c], kNameBytes, "Speaker %d", c + 1);
    std::memcpy(g_ChannelNames[11], "twenty-byte-name-xyz", 20);  // no terminating zero
    std::memcpy(g_ModeNames[6], "Club", 5);

    EXPECT_TRUE(SendAllChannelNames(zephal::test::GrantFor(UserRequest::ChannelName), g_ChannelNames));
    auto frames = QueuedNetFrames();
    ASSERT_EQ(frames.size(), 12u);
    for (int c = 0; c < kChannelCount; ++c) {
        SCOPED_TRACE(c);
        ASSERT_EQ(frames[c].size(), 25u);
        EXPECT_EQ(frames[c][1], 22);
        EXPECT_EQ(frames[c][2], 0x19);
        EXPECT_EQ(frames[c][3], c);
        EXPECT_EQ(Bytes(frames[c].begin() + 4, frames[c].begin() + 24),
                  Bytes(g_ChannelNames[c], g_ChannelNames[c] + 20));
    }

    EmptySendRings();
    EXPECT_FALSE(SendChannelName(zephal::test::GrantFor(UserRequest::ChannelName), 12));
    // A user's command goes only with the grant of its own request, and never through the plain door.
    EXPECT_FALSE(SendChannelName(zephal::test::GrantFor(UserRequest::AudioSource), 0));
    const uint8_t name[2 + kNameBytes] = {CMD_SET_CHANNEL_NAME, 0};
    EXPECT_FALSE(SendCommand(sizeof name, name));
    EXPECT_TRUE(QueuedNetFrames().empty());
}

// ---- firmware blocks --------------------------------------------------------------------------------

// The image bytes a block should carry, then 0xFF up to the block size.
Bytes ExpectedBlock(const FirmwareImage& image, size_t first, size_t count, size_t blockSize)
{
    Bytes b(blockSize, 0xFF);
    std::copy_n(image.bytes().begin() + first, count, b.begin());
    return b;
}

// A trailer the image's is not, so only the link's own copy of it passes the check.
void SpoilTrailer(const FirmwareImage& image)
{
    std::lock_guard lock(g_LinkLock);
    g_FirmwareTrailer = static_cast<uint8_t>(~image.Trailer());
}

// The processor asks for block `block` of a transfer of the loaded image, just started, as the reply
// threads pass the request on; the transfer's start is not among the frames read back. The transfer
// before has been ended before the image was loaded: its end gives up the image it had.
void RequestBlockOfNewTransfer(TransferLink link, unsigned block)
{
    ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
    EmptySendRings();
    OnFirmwareBlockRequest(link, static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block));
}

TEST_F(Framing, UsbFirmwareBlocksCoverTheImageButItsLastByte)
{
    struct Case {
        const char* name;
        size_t size;
        unsigned block;
        size_t imageBytes;  // bytes of the image the block carries
        bool last;
        uint64_t progress;
    };
    const Case cases[] = {
        // S = 1 + 56 * 3: three full blocks.
        {"first of three", 169, 0, 56, false, 0},
        {"last of three, full", 169, 2, 56, true, 666},
        // S = 2 + 56 * 3: a fourth block with one image byte.
        {"one byte in the last", 170, 3, 1, true, 750},
        {"past the last", 170, 9, 0, true, 750},
        {"far past the last", 170, 0xFFFE, 0, true, 750},  // FF FF would be the end itself
        // An image of one byte has no data blocks at all.
        {"one-byte image", 1, 0, 0, true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptySendRings();
        g_LastBlockSent = 0;
        EndFirmwareTransfer(TransferEnd::LinkLost);
        FirmwareImage image(c.size);
        SpoilTrailer(image);
        RequestBlockOfNewTransfer(TransferLink::Usb, c.block);
        const auto frames = QueuedNetFrames();
        ASSERT_EQ(frames.size(), 1u);
        const Bytes& f = frames[0];
        ASSERT_EQ(f.size(), 62u);
        EXPECT_EQ(Bytes(f.begin(), f.begin() + 5),
                  (Bytes{0x5A, 59, 0xFD, static_cast<uint8_t>(c.block >> 8), static_cast<uint8_t>(c.block)}));
        const size_t first = std::min<size_t>(c.block * 56u, c.size);
        EXPECT_EQ(Bytes(f.begin() + 5, f.end() - 1), ExpectedBlock(image, first, c.imageBytes, 56));
        EXPECT_EQ(g_LastBlockSent.load(), c.last ? 1 : 0);
        EXPECT_EQ(g_TransferProgress.load(), c.progress);
        if (c.last) {
            std::lock_guard lock(g_LinkLock);
            EXPECT_EQ(g_FirmwareTrailer, image.Trailer());
        }
    }
    EndFirmwareTransfer(TransferEnd::LinkLost);
}

TEST_F(Framing, NetworkFirmwareBlockFillsTheFrameOutsideTheRing)
{
    struct Case {
        const char* name;
        size_t size;
        unsigned block;
        size_t first;
        size_t imageBytes;
        bool last;
        uint64_t progress;
    };
    const Case cases[] = {
        {"1025 bytes, block 0", 1025, 0, 0, 512, false, 0},
        {"1025 bytes, block 1", 1025, 1, 512, 512, true, 500},
        {"1026 bytes, block 2", 1026, 2, 1024, 1, true, 666},
        {"1025 bytes, past the end", 1025, 5, 0, 0, true, 500},
        {"one-byte image", 1, 0, 0, 0, true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptySendRings();
        g_LastBlockSent = 0;
        g_NetFirmwarePending = 0;
        EndFirmwareTransfer(TransferEnd::LinkLost);
        FirmwareImage image(c.size);
        SpoilTrailer(image);
        RequestBlockOfNewTransfer(TransferLink::Network, c.block);
        EXPECT_TRUE(QueuedNetFrames().empty());
        EXPECT_EQ(g_NetFirmwarePending.load(), 1);
        std::lock_guard lock(g_LinkLock);
        ASSERT_NE(g_NetFirmwareFrame, nullptr);
        const Bytes f(g_NetFirmwareFrame, g_NetFirmwareFrame + NET_FW_FRAME_SIZE);
        EXPECT_EQ(
            Bytes(f.begin(), f.begin() + 5),
            (Bytes{0x5A, 0xFF, 0xFD, static_cast<uint8_t>(c.block >> 8), static_cast<uint8_t>(c.block)}));
        EXPECT_EQ(Bytes(f.begin() + 5, f.begin() + 517), ExpectedBlock(image, c.first, c.imageBytes, 512));
        unsigned sum = 0;
        for (int i = 2; i < 517; ++i)
            sum += f[i];
        EXPECT_EQ(f[517], static_cast<uint8_t>(sum));
        EXPECT_EQ(g_LastBlockSent.load(), c.last ? 1 : 0);
        EXPECT_EQ(g_TransferProgress.load(), c.progress);
        if (c.last)
            EXPECT_EQ(g_FirmwareTrailer, image.Trailer());
    }
    EndFirmwareTransfer(TransferEnd::LinkLost);
}

TEST_F(Framing, NoImageNoBlock)
{
    g_NetFirmwarePending = 0;
    EXPECT_FALSE(SendFirmwareBlock(0, 0));
    EXPECT_FALSE(SendNetFirmwareBlock(0, 0));
    EXPECT_TRUE(QueuedNetFrames().empty());
    EXPECT_EQ(g_NetFirmwarePending.load(), 0);
    EXPECT_EQ(g_LastBlockSent.load(), 0);
}

}  // namespace
