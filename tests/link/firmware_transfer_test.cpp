// The firmware transfer's owner: every event in every stage against a table written from the exchange
// the processor and the console go through, then the events driven on the owner itself (no link
// threads: the USB ring is read back as the writer would take it) and the watch that ends a transfer
// whose link went or whose processor stopped asking, or asks without taking the transfer further.
#include "link/firmware_transfer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "app/ui_state.h"
#include "dialogs/load_percent.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/request_grants.h"
#include "tests/link/support/firmware_image.h"
#include "tests/link/support/send_rings.h"

namespace {

using zephal::test::DrainSendRings;
using zephal::test::FirmwareImage;
using zephal::test::QueuedHidReports;
using Bytes = std::vector<uint8_t>;
using S = TransferStage;
using E = TransferEvent;
using A = TransferAction;

const char* Name(S s)
{
    static const char* const names[] = {"Idle",          "AwaitingImage", "Started",
                                        "SendingBlocks", "LastBlockSent", "TrailerSent"};
    return names[static_cast<int>(s)];
}
const char* Name(E e)
{
    static const char* const names[] = {"AwaitImage", "Begin",    "BlockRequest", "LastBlockRequest",
                                        "EndRequest", "LinkLost", "Stalled",      "Abandon"};
    return names[static_cast<int>(e)];
}

TEST(FirmwareTransferStages, EveryEventInEveryStage)
{
    struct Row {
        S stage;
        E event;
        TransferStep step;
    };
    // clang-format off
    const Row rows[] = {
        // Nothing runs: the processor's report of its upgrade mode makes the console wait for an image,
        // a chosen image starts the transfer, and stray replies of the processor change nothing.
        {S::Idle, E::AwaitImage,       {S::AwaitingImage, A::Enter}},
        {S::Idle, E::Begin,            {S::Started, A::SendStart}},
        {S::Idle, E::BlockRequest,     {S::Idle, A::None}},
        {S::Idle, E::LastBlockRequest, {S::Idle, A::None}},
        {S::Idle, E::EndRequest,       {S::Idle, A::None}},
        {S::Idle, E::LinkLost,         {S::Idle, A::None}},
        {S::Idle, E::Stalled,          {S::Idle, A::None}},
        {S::Idle, E::Abandon,          {S::Idle, A::None}},
        // Waiting for the user's image: nothing was sent, so nothing can stall yet.
        {S::AwaitingImage, E::AwaitImage,       {S::AwaitingImage, A::None}},
        {S::AwaitingImage, E::Begin,            {S::Started, A::SendStart}},
        {S::AwaitingImage, E::BlockRequest,     {S::AwaitingImage, A::None}},
        {S::AwaitingImage, E::LastBlockRequest, {S::AwaitingImage, A::None}},
        {S::AwaitingImage, E::EndRequest,       {S::AwaitingImage, A::None}},
        {S::AwaitingImage, E::LinkLost,         {S::Idle, A::End}},
        {S::AwaitingImage, E::Stalled,          {S::AwaitingImage, A::None}},
        {S::AwaitingImage, E::Abandon,          {S::Idle, A::End}},
        // Started: the processor asks for blocks; FF FF before any block still ends the transfer.
        {S::Started, E::AwaitImage,       {S::Started, A::None}},
        {S::Started, E::Begin,            {S::Started, A::None}},
        {S::Started, E::BlockRequest,     {S::SendingBlocks, A::SendBlock}},
        {S::Started, E::LastBlockRequest, {S::LastBlockSent, A::SendBlock}},
        {S::Started, E::EndRequest,       {S::Idle, A::SendDone}},
        {S::Started, E::LinkLost,         {S::Idle, A::End}},
        {S::Started, E::Stalled,          {S::Idle, A::End}},
        {S::Started, E::Abandon,          {S::Idle, A::End}},
        {S::SendingBlocks, E::AwaitImage,       {S::SendingBlocks, A::None}},
        {S::SendingBlocks, E::Begin,            {S::SendingBlocks, A::None}},
        {S::SendingBlocks, E::BlockRequest,     {S::SendingBlocks, A::SendBlock}},
        {S::SendingBlocks, E::LastBlockRequest, {S::LastBlockSent, A::SendBlock}},
        {S::SendingBlocks, E::EndRequest,       {S::Idle, A::SendDone}},
        {S::SendingBlocks, E::LinkLost,         {S::Idle, A::End}},
        {S::SendingBlocks, E::Stalled,          {S::Idle, A::End}},
        {S::SendingBlocks, E::Abandon,          {S::SendingBlocks, A::None}},
        // After the last block the next request, whatever it names, gets the trailer.
        {S::LastBlockSent, E::AwaitImage,       {S::LastBlockSent, A::None}},
        {S::LastBlockSent, E::Begin,            {S::LastBlockSent, A::None}},
        {S::LastBlockSent, E::BlockRequest,     {S::TrailerSent, A::SendTrailer}},
        {S::LastBlockSent, E::LastBlockRequest, {S::TrailerSent, A::SendTrailer}},
        {S::LastBlockSent, E::EndRequest,       {S::TrailerSent, A::SendTrailer}},
        {S::LastBlockSent, E::LinkLost,         {S::Idle, A::End}},
        {S::LastBlockSent, E::Stalled,          {S::Idle, A::End}},
        {S::LastBlockSent, E::Abandon,          {S::LastBlockSent, A::None}},
        // After the trailer: FF FF ends it; a block asked for is served again as a block.
        {S::TrailerSent, E::AwaitImage,       {S::TrailerSent, A::None}},
        {S::TrailerSent, E::Begin,            {S::TrailerSent, A::None}},
        {S::TrailerSent, E::BlockRequest,     {S::SendingBlocks, A::SendBlock}},
        {S::TrailerSent, E::LastBlockRequest, {S::LastBlockSent, A::SendBlock}},
        {S::TrailerSent, E::EndRequest,       {S::Idle, A::SendDone}},
        {S::TrailerSent, E::LinkLost,         {S::Idle, A::End}},
        {S::TrailerSent, E::Stalled,          {S::Idle, A::End}},
        {S::TrailerSent, E::Abandon,          {S::TrailerSent, A::None}},
    };
    // clang-format on
    ASSERT_EQ(std::size(rows), static_cast<size_t>(kTransferStageCount * kTransferEventCount));
    for (const Row& r : rows) {
        const TransferStep got = StepTransfer(r.stage, r.event);
        EXPECT_EQ(got.next, r.step.next)
            << Name(r.stage) << " + " << Name(r.event) << " -> " << Name(got.next);
        EXPECT_EQ(got.action, r.step.action) << Name(r.stage) << " + " << Name(r.event);
    }
}

// The owner driven by its events over the USB ring, no thread taking the ring.
class FirmwareTransferOwner : public testing::Test {
protected:
    void SetUp() override
    {
        EndFirmwareTransfer(TransferEnd::LinkLost);
        EndFirmwareTransfer(TransferEnd::Abandoned);
        TakeTransferStallReport();
        g_HidConnected = 1;
        zephal::test::EmptySendRings();
    }
    void TearDown() override
    {
        EndFirmwareTransfer(TransferEnd::LinkLost);
        g_HidConnected = 0;
    }
    // The codes of the reports queued since the last call.
    static Bytes SentCodes()
    {
        Bytes codes;
        for (const Bytes& r : QueuedHidReports())
            codes.push_back(r[2]);
        DrainSendRings();
        return codes;
    }
};

TEST_F(FirmwareTransferOwner, AWholeTransferLeavesUpgradeModeAndGivesUpItsImage)
{
    const FirmwareImage image(2 + 56 * 2);  // three blocks, the last with one image byte
    image.MarkOpened(u"/images/system_TarskF.img");
    ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
    EXPECT_EQ(g_UpgradeMode.load(), 1);
    EXPECT_EQ(g_TransferProgress.load(), 0u);
    EXPECT_EQ(SentCodes(), Bytes{CMD_FIRMWARE_START});

    struct Step {
        uint8_t high, low;
        uint8_t sent;
        S stage;
        uint8_t lastBlockSent;
    };
    const Step steps[] = {
        {0, 0, CMD_FIRMWARE_BLOCK, S::SendingBlocks, 0},
        {0, 1, CMD_FIRMWARE_BLOCK, S::SendingBlocks, 0},
        {0, 2, CMD_FIRMWARE_BLOCK, S::LastBlockSent, 1},
        {0xFF, 0xFF, CMD_FIRMWARE_TRAILER, S::TrailerSent, 0},  // the trailer first, whatever is named
        {0, 2, CMD_FIRMWARE_BLOCK, S::LastBlockSent, 1},        // asked again after the trailer
        {0, 0, CMD_FIRMWARE_TRAILER, S::TrailerSent, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << int(s.high) << " " << int(s.low));
        OnFirmwareBlockRequest(TransferLink::Usb, s.high, s.low);
        EXPECT_EQ(SentCodes(), Bytes{s.sent});
        EXPECT_EQ(FirmwareTransferStage(), s.stage);
        EXPECT_EQ(g_LastBlockSent.load(), s.lastBlockSent);
        EXPECT_EQ(g_UpgradeMode.load(), 1);
    }
    OnFirmwareBlockRequest(TransferLink::Usb, 0xFF, 0xFF);
    EXPECT_EQ(SentCodes(), Bytes{CMD_FIRMWARE_DONE});
    EXPECT_EQ(FirmwareTransferStage(), S::Idle);
    EXPECT_EQ(g_UpgradeMode.load(), 0);
    EXPECT_EQ(g_TransferProgress.load(), 1000u);
    EXPECT_FALSE(FirmwareImageChosen());
    EXPECT_TRUE(g_FirmwarePath.IsEmpty());
    EXPECT_FALSE(TakeTransferStallReport());

    // Over: a late request is not answered, and no upgrade mode comes back.
    OnFirmwareBlockRequest(TransferLink::Usb, 0, 0);
    EXPECT_TRUE(SentCodes().empty());
    EXPECT_EQ(g_UpgradeMode.load(), 0);
}

// A block request a link thread answers after the transfer's window was closed (a removal, a stall) must
// leave the window closed; the next transfer counts from 0 again.
TEST_F(FirmwareTransferOwner, ABlockSentAfterTheWindowClosedLeavesItClosed)
{
    const FirmwareImage image(2 + 512 * 4);
    for (const bool overNetwork : {false, true}) {
        SCOPED_TRACE(overNetwork ? "network" : "USB");
        const auto send = [&](uint8_t block) {
            return overNetwork ? SendNetFirmwareBlock(0, block) : SendFirmwareBlock(0, block);
        };
        g_TransferProgress = 0;
        ASSERT_TRUE(send(1));
        const uint64_t running = g_TransferProgress.load();
        EXPECT_GT(running, 0u);
        EXPECT_LT(running, 1000u);
        CloseProgressWindow();
        ASSERT_TRUE(send(2));
        EXPECT_EQ(g_TransferProgress.load(), 1000u);
        g_TransferProgress = 0;
        ASSERT_TRUE(send(1));
        EXPECT_EQ(g_TransferProgress.load(), running);
        DrainSendRings();
        g_NetFirmwarePending = 0;
    }
}

TEST_F(FirmwareTransferOwner, ARefusedTrailerIsSentAgainAtTheNextRequest)
{
    const FirmwareImage image(1 + 56);  // one full block
    ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
    OnFirmwareBlockRequest(TransferLink::Usb, 0, 0);
    EXPECT_EQ(FirmwareTransferStage(), S::LastBlockSent);
    // The ring is full: the trailer cannot go out, and the stage stays where it was.
    zephal::test::EmptySendRings();
    for (int i = 0; i < RING_SLOTS - 1; ++i)
        ASSERT_TRUE(SendSimpleCommand(CMD_FIRMWARE_START));
    OnFirmwareBlockRequest(TransferLink::Usb, 0xFF, 0xFF);
    EXPECT_EQ(FirmwareTransferStage(), S::LastBlockSent);
    DrainSendRings();
    OnFirmwareBlockRequest(TransferLink::Usb, 0xFF, 0xFF);
    EXPECT_EQ(SentCodes(), Bytes{CMD_FIRMWARE_TRAILER});
    EXPECT_EQ(FirmwareTransferStage(), S::TrailerSent);
}

TEST_F(FirmwareTransferOwner, NoImageNoStartAndAnImageStaysWhileTheTransferRuns)
{
    EXPECT_EQ(BeginFirmwareTransfer(), TransferBegin::NoImage);
    EXPECT_EQ(g_UpgradeMode.load(), 0);
    EXPECT_TRUE(SentCodes().empty());

    const Bytes first{1, 2, 3};
    const Bytes second{4, 5, 9};
    ASSERT_TRUE(InstallFirmwareImage(u"/a/system_TarskF.img", first.data(), first.size()));
    ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
    EXPECT_EQ(BeginFirmwareTransfer(), TransferBegin::AlreadyRunning);
    EXPECT_FALSE(AwaitFirmwareImage());
    EXPECT_FALSE(InstallFirmwareImage(u"/b/system_TarskF.img", second.data(), second.size()));
    EXPECT_FALSE(DiscardFirmwareImage());
    {
        std::lock_guard lock(g_LinkLock);
        EXPECT_EQ(Bytes(g_FirmwareImage, g_FirmwareImage + g_FirmwareSize), first);
        EXPECT_EQ(g_FirmwarePath, CString(u"/a/system_TarskF.img"));
    }
    // A lost link ends the transfer, which gives up the image: a processor coming back asking for one
    // has the user choose it again.
    EXPECT_TRUE(EndFirmwareTransfer(TransferEnd::LinkLost));
    EXPECT_FALSE(EndFirmwareTransfer(TransferEnd::LinkLost));
    EXPECT_EQ(g_TransferProgress.load(), 1000u);
    EXPECT_FALSE(FirmwareImageChosen());
    EXPECT_EQ(BeginFirmwareTransfer(), TransferBegin::NoImage);
}

TEST_F(FirmwareTransferOwner, TheWaitForAnImageEndsWithoutTouchingAProgressWindow)
{
    ASSERT_TRUE(AwaitFirmwareImage());
    EXPECT_EQ(g_UpgradeMode.load(), 1);
    EXPECT_FALSE(FirmwareTransferRunning());
    g_TransferProgress = 400;  // a read's window, say
    EXPECT_TRUE(EndFirmwareTransfer(TransferEnd::Abandoned));
    EXPECT_EQ(g_UpgradeMode.load(), 0);
    EXPECT_EQ(g_TransferProgress.load(), 400u);
}

TEST_F(FirmwareTransferOwner, AProcessorSilentForThirtySecondsWhileItsLinkIsUpEndsTheTransfer)
{
    struct Case {
        const char* what;
        std::vector<uint64_t> requestsAt;  // ms after the start
        uint64_t quietUntil;               // the last watch that must leave the transfer running
        uint64_t endsAt;                   // the watch that ends it
    };
    const Case cases[] = {
        {"no block ever asked for", {}, 29999, 30000},
        {"silent after the second block", {100, 200}, 30199, 30200},
        {"each request starts the thirty seconds again", {20000, 45000}, 74999, 75000},
    };
    const uint64_t t0 = 1'000'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each transfer its own choice of the image: an ended one gives it up.
        const FirmwareImage image(1 + 56 * 4);
        image.MarkOpened(u"/images/system_TarskF.img");
        EndFirmwareTransfer(TransferEnd::LinkLost);
        ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
        DrainSendRings();
        uint8_t block = 0;
        size_t next = 0;
        // The watch every 50 ms, as the progress window's; each request lands between two watches.
        for (uint64_t t = 0; t <= c.quietUntil; t += 50) {
            while (next < c.requestsAt.size() && c.requestsAt[next] <= t) {
                OnFirmwareBlockRequest(TransferLink::Usb, 0, block++);
                ++next;
            }
            ASSERT_FALSE(WatchFirmwareTransfer(t0 + t, true).has_value()) << "ended at " << t;
        }
        // The last quiet moment itself, then the end.
        EXPECT_FALSE(WatchFirmwareTransfer(t0 + c.quietUntil, true).has_value());
        EXPECT_TRUE(FirmwareTransferRunning());
        EXPECT_EQ(WatchFirmwareTransfer(t0 + c.endsAt, true), TransferEnd::Stalled);
        EXPECT_EQ(g_UpgradeMode.load(), 0);
        EXPECT_EQ(g_TransferProgress.load(), 1000u);
        EXPECT_FALSE(FirmwareImageChosen()) << "the stalled transfer kept its image";
        EXPECT_TRUE(TakeTransferStallReport());
        EXPECT_FALSE(TakeTransferStallReport()) << "told once";
        EXPECT_FALSE(WatchFirmwareTransfer(t0 + c.endsAt + 50, true).has_value());
    }
}

// A processor that keeps asking while the transfer gets no further holds it as surely as a silent one:
// thirty seconds after the last request that took the transfer further it ends as stalled. A request
// asked again now and then, with the transfer going on, is no such processor.
TEST_F(FirmwareTransferOwner, AProcessorAskingWithoutTheTransferGettingFurtherEndsItAfterThirtySeconds)
{
    struct Request {
        uint64_t at;  // ms after the start
        uint8_t high, low;
    };
    struct Case {
        const char* what;
        std::vector<Request> requests;
        std::vector<Request> loop;  // asked in turn every 100 ms after the requests, for good
        uint64_t lastProgress;      // -1: the transfer must still run after 60 s
    };
    const Case cases[] = {
        {"the same block for ever", {{100, 0, 0}, {200, 0, 1}}, {{0, 0, 1}}, 200},
        {"block 0 for ever from the start", {}, {{0, 0, 0}}, 100},
        // The last block and the trailer in turn: the trailer's first time is the last step forward.
        {"the trailer over and over", {{100, 0, 0}, {200, 0, 1}, {300, 0, 2}, {400, 0, 3}},
         {{0, 0, 2}, {0, 0, 3}}, 400},
        {"a block asked again now and then", {{100, 0, 0}, {200, 0, 0}, {25000, 0, 1}, {40000, 0, 1},
                                                {50000, 0, 1}, {54000, 0, 2}, {59000, 0, 2}},
         {}, uint64_t(-1)},
    };
    const uint64_t t0 = 2'000'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FirmwareImage image(1 + 56 * 3);  // blocks 0..2
        image.MarkOpened(u"/images/system_TarskF.img");
        EndFirmwareTransfer(TransferEnd::LinkLost);
        TakeTransferStallReport();
        ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
        DrainSendRings();
        const uint64_t loopFrom = c.requests.empty() ? 100 : c.requests.back().at + 100;
        const uint64_t until = c.lastProgress == uint64_t(-1) ? 60000 : c.lastProgress + kTransferStallMs - 50;
        size_t next = 0;
        size_t turn = 0;
        // The watch every 50 ms, as the progress window's; the requests land just before a watch.
        for (uint64_t t = 0; t <= until; t += 50) {
            while (next < c.requests.size() && c.requests[next].at <= t) {
                OnFirmwareBlockRequest(TransferLink::Usb, c.requests[next].high, c.requests[next].low);
                ++next;
            }
            if (!c.loop.empty() && t >= loopFrom && (t - loopFrom) % 100 == 0) {
                const Request& r = c.loop[turn++ % c.loop.size()];
                OnFirmwareBlockRequest(TransferLink::Usb, r.high, r.low);
            }
            DrainSendRings();
            ASSERT_FALSE(WatchFirmwareTransfer(t0 + t, true).has_value()) << "ended at " << t;
        }
        if (c.lastProgress == uint64_t(-1)) {
            EXPECT_TRUE(FirmwareTransferRunning());
            continue;
        }
        EXPECT_EQ(WatchFirmwareTransfer(t0 + c.lastProgress + kTransferStallMs, true), TransferEnd::Stalled)
            << "still running " << kTransferStallMs << " ms after the last step forward";
        EXPECT_EQ(g_UpgradeMode.load(), 0);
        EXPECT_EQ(g_TransferProgress.load(), 1000u);
        EXPECT_FALSE(FirmwareImageChosen()) << "the stalled transfer kept its image";
        EXPECT_TRUE(TakeTransferStallReport());
    }
}

// Progress is the transfer getting further in its current pass. A processor that asks for the image
// again from block 0 (a request after the trailer is served as a block) begins a new pass and is at work
// while it goes through it; requests for blocks past the image's end take nothing further; and a
// processor that goes through the image again and again is ended as stalled after its third pass.
TEST_F(FirmwareTransferOwner, ProgressIsTheCurrentPassGettingFurther)
{
    struct Request {
        uint64_t at;  // ms after the start
        int block;
    };
    // Blocks `from`..`to` asked for `every` ms apart, from `at` on.
    auto run = [](uint64_t at, int from, int to, uint64_t every) {
        std::vector<Request> requests;
        for (int b = from; b <= to; ++b, at += every)
            requests.push_back({at, b});
        return requests;
    };
    auto join = [](std::vector<std::vector<Request>> parts) {
        std::vector<Request> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case {
        const char* what;
        size_t imageSize;
        std::vector<Request> requests;
        uint64_t lastProgress;  // the transfer ends as stalled kTransferStallMs after it
    };
    const Case cases[] = {
        // Ten blocks and the trailer (asked as block 10), then block 0 again and the image once more, a
        // block every five seconds, and its trailer: the second pass is work, not a stall.
        {"a second pass from block 0, slowly", 1 + 56 * 10,
         join({run(100, 0, 10, 100), run(2000, 0, 0, 0), run(7000, 1, 10, 5000)}), 52000},
        // Blocks 0..2 of four, then blocks past the image's end every second: the one after the first of
        // them gets the trailer (the last step forward), the others take nothing further.
        {"blocks past the image's end", 1 + 56 * 4, join({run(100, 0, 2, 100), run(1000, 10, 80, 1000)}), 2000},
        // The whole image and its trailer every second, for good: three passes, then no more credit.
        {"the image again and again", 1 + 56 * 4,
         join({run(100, 0, 4, 200), run(1100, 0, 4, 200), run(2100, 0, 4, 200), run(3100, 0, 4, 200),
               run(4100, 0, 4, 200), run(5100, 0, 4, 200), run(6100, 0, 4, 200)}),
         2900},
    };
    const uint64_t t0 = 3'000'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FirmwareImage image(c.imageSize);
        image.MarkOpened(u"/images/system_TarskF.img");
        EndFirmwareTransfer(TransferEnd::LinkLost);
        TakeTransferStallReport();
        ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
        DrainSendRings();
        const uint64_t endsAt = c.lastProgress + kTransferStallMs;
        size_t next = 0;
        uint64_t endedAt = 0;
        // The watch every 50 ms, as the progress window's; the requests land just before a watch.
        for (uint64_t t = 0; t <= endsAt + 30000 && endedAt == 0; t += 50) {
            while (next < c.requests.size() && c.requests[next].at <= t) {
                const int b = c.requests[next].block;
                OnFirmwareBlockRequest(TransferLink::Usb, static_cast<uint8_t>(b >> 8), static_cast<uint8_t>(b));
                ++next;
            }
            DrainSendRings();
            if (WatchFirmwareTransfer(t0 + t, true) == TransferEnd::Stalled)
                endedAt = t;
        }
        EXPECT_EQ(endedAt, endsAt) << "0: still running " << endsAt + 30000 << " ms after the start";
        EXPECT_TRUE(TakeTransferStallReport());
    }
}

// One upgrade the user chose is one transfer: however it ends, it gives up its image, so that nothing
// starts it again without the user choosing an image anew, and leaves none of its own frames in the USB
// send ring, where the next device waiting for an image would be sent them. Its end's own confirmation
// goes out, and so do ordinary reports queued before the transfer began.
TEST_F(FirmwareTransferOwner, AnEndedTransferKeepsNoImageAndNoFrameOfItsOwn)
{
    struct Case {
        const char* what;
        std::function<void()> end;
        Bytes left;  // the codes still queued after the end
    };
    const Case cases[] = {
        {"done",
         [] { OnFirmwareBlockRequest(TransferLink::Usb, 0xFF, 0xFF); },
         {CMD_SET_AUDIO_SOURCE, CMD_FIRMWARE_DONE}},
        {"stalled", [] { EndFirmwareTransfer(TransferEnd::Stalled); }, {CMD_SET_AUDIO_SOURCE}},
        {"link lost", [] { EndFirmwareTransfer(TransferEnd::LinkLost); }, {CMD_SET_AUDIO_SOURCE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FirmwareImage image(1 + 56 * 4);
        image.MarkOpened(u"/images/system_TarskF.img");
        g_AudioSource = 3;
        ASSERT_TRUE(SendAudioSource(zephal::test::GrantFor(UserRequest::AudioSource),
                                    1));  // queued before the transfer, not yet taken by the device
        ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
        OnFirmwareBlockRequest(TransferLink::Usb, 0, 0);
        OnFirmwareBlockRequest(TransferLink::Usb, 0, 1);
        c.end();
        EXPECT_EQ(FirmwareTransferStage(), S::Idle);
        EXPECT_FALSE(FirmwareImageChosen());
        EXPECT_TRUE(g_FirmwarePath.IsEmpty());
        EXPECT_EQ(SentCodes(), c.left);
        // Nothing starts the same transfer again.
        EXPECT_EQ(BeginFirmwareTransfer(), TransferBegin::NoImage);
        EXPECT_TRUE(SentCodes().empty());
        TakeTransferStallReport();
    }
}

TEST_F(FirmwareTransferOwner, TheWatchEndsATransferWhoseLinkIsDownAsLost)
{
    const FirmwareImage image(1 + 56 * 4);
    ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
    EXPECT_FALSE(WatchFirmwareTransfer(5000, true).has_value());
    EXPECT_EQ(WatchFirmwareTransfer(5050, false), TransferEnd::LinkLost);
    EXPECT_EQ(g_UpgradeMode.load(), 0);
    EXPECT_EQ(g_TransferProgress.load(), 1000u);
    EXPECT_FALSE(TakeTransferStallReport());
    // Nothing runs: the watch has nothing to end.
    EXPECT_FALSE(WatchFirmwareTransfer(90000, true).has_value());
}

// The link that dropped and came back between two looks of the watch (the connect thread is back within
// a second or so; a busy user-interface thread, or a progress window slow to open, looks less often) is a
// new connection: the processor on it knows nothing of the transfer and answers nothing. The watch ends
// the transfer as lost all the same, as the keep-alive tick forgets such a connection, instead of holding
// the progress window for the thirty seconds of a stall. A connection made before the start is the one
// the transfer runs on.
TEST_F(FirmwareTransferOwner, TheWatchEndsATransferWhoseLinkWasReplacedAsLost)
{
    struct Case {
        const char* what;
        bool reconnectBeforeTheStart;
        bool reconnectAfterTheStart;
        bool ends;
    };
    const Case cases[] = {
        {"dropped and back after the start", false, true, true},
        {"dropped and back before the start", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FirmwareImage image(1 + 56 * 4);
        image.MarkOpened(u"/images/system_TarskF.img");
        if (c.reconnectBeforeTheStart)
            g_LinkGeneration.fetch_add(1);
        ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
        DrainSendRings();
        EXPECT_FALSE(WatchFirmwareTransfer(5000, true).has_value());
        if (c.reconnectAfterTheStart)
            g_LinkGeneration.fetch_add(1);
        const std::optional<TransferEnd> end = WatchFirmwareTransfer(5050, true);
        EXPECT_EQ(end.has_value(), c.ends);
        if (c.ends) {
            EXPECT_EQ(end, TransferEnd::LinkLost);
            EXPECT_EQ(g_UpgradeMode.load(), 0);
            EXPECT_EQ(g_TransferProgress.load(), 1000u);
            EXPECT_FALSE(FirmwareImageChosen()) << "the lost transfer kept its image";
        } else {
            EXPECT_TRUE(FirmwareTransferRunning());
        }
        EXPECT_FALSE(TakeTransferStallReport());
        EndFirmwareTransfer(TransferEnd::LinkLost);
    }
}

}  // namespace
