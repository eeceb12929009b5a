// The firmware transfer's owner: its stages and their table, the events that move it, the block builders
// it answers the processor with, and the image it sends.
#include "link/firmware_transfer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "app/ui_state.h"
#include "dialogs/load_percent.h"
#include "link/hid_transport.h"
#include "link/link_state.h"
#include "model/device_state.h"

uint8_t* g_FirmwareImage = nullptr;
uint64_t g_FirmwareSize = 0;
uint8_t g_FirmwareTrailer = 0;
uint8_t* g_NetFirmwareFrame = nullptr;
std::atomic<uint8_t> g_NetFirmwarePending{0};
std::atomic<uint8_t> g_UpgradeMode{0};
std::atomic<uint8_t> g_LastBlockSent{0};

namespace {

using S = TransferStage;
using E = TransferEvent;
using A = TransferAction;

// Rows: stages in the order of TransferStage; columns: events in the order of TransferEvent.
// clang-format off
constexpr TransferStep kTable[kTransferStageCount][kTransferEventCount] = {
    //                 AwaitImage                    Begin                      BlockRequest                    LastBlockRequest                EndRequest                     LinkLost             Stalled              Abandon
    /* Idle */          {{S::AwaitingImage, A::Enter}, {S::Started, A::SendStart}, {S::Idle, A::None},            {S::Idle, A::None},             {S::Idle, A::None},            {S::Idle, A::None},  {S::Idle, A::None},  {S::Idle, A::None}},
    /* AwaitingImage */ {{S::AwaitingImage, A::None},  {S::Started, A::SendStart}, {S::AwaitingImage, A::None},   {S::AwaitingImage, A::None},    {S::AwaitingImage, A::None},   {S::Idle, A::End},   {S::AwaitingImage, A::None}, {S::Idle, A::End}},
    /* Started */       {{S::Started, A::None},        {S::Started, A::None},     {S::SendingBlocks, A::SendBlock}, {S::LastBlockSent, A::SendBlock}, {S::Idle, A::SendDone},      {S::Idle, A::End},   {S::Idle, A::End},   {S::Idle, A::End}},
    /* SendingBlocks */ {{S::SendingBlocks, A::None},  {S::SendingBlocks, A::None}, {S::SendingBlocks, A::SendBlock}, {S::LastBlockSent, A::SendBlock}, {S::Idle, A::SendDone},  {S::Idle, A::End},   {S::Idle, A::End},   {S::SendingBlocks, A::None}},
    /* LastBlockSent */ {{S::LastBlockSent, A::None},  {S::LastBlockSent, A::None}, {S::TrailerSent, A::SendTrailer}, {S::TrailerSent, A::SendTrailer}, {S::TrailerSent, A::SendTrailer}, {S::Idle, A::End}, {S::Idle, A::End}, {S::LastBlockSent, A::None}},
    /* TrailerSent */   {{S::TrailerSent, A::None},    {S::TrailerSent, A::None}, {S::SendingBlocks, A::SendBlock}, {S::LastBlockSent, A::SendBlock}, {S::Idle, A::SendDone},  {S::Idle, A::End},   {S::Idle, A::End},   {S::TrailerSent, A::None}},
};
// clang-format on

bool Running(TransferStage stage)
{
    return stage != S::Idle && stage != S::AwaitingImage;
}

// The stage, written only under g_LinkLock by Enter.
std::atomic<TransferStage> g_Stage{S::Idle};
// Counts the starts, so that a reply thread that sent a block while the transfer ended and another began
// does not move the new one. Under g_LinkLock.
unsigned g_Serial = 0;
// The connection the transfer runs on (g_LinkGeneration at its start).
std::atomic<unsigned> g_TransferConnection{0};
// Moves with every start and every request that takes the transfer further in its current pass: a block
// of the image beyond every block asked for before in the pass, the pass's first trailer, or block 0
// asked for again after that (a new pass: the processor goes through the image once more). The watch
// takes a change for a processor at work; a processor asking again and again for what it had already,
// or for blocks past the image's end, moves nothing.
std::atomic<unsigned> g_Progress{0};
// The furthest block asked for in the current pass (-1: none yet), whether its trailer went out, and the
// passes begun since the start. Under g_LinkLock.
int g_FurthestBlock = -1;
bool g_TrailerAsked = false;
int g_Passes = 0;
std::atomic<bool> g_StallReport{false};
// Transfers that ended, by the reason they ended for.
std::atomic<unsigned> g_Ends[static_cast<size_t>(TransferEnd::Abandoned) + 1]{};

// With g_LinkLock held. The flags the rest of the console reads follow the stage.
void Enter(TransferStage stage)
{
    g_Stage.store(stage, std::memory_order_release);
    g_UpgradeMode.store(stage != S::Idle ? 1 : 0, std::memory_order_release);
    g_LastBlockSent.store(stage == S::LastBlockSent ? 1 : 0, std::memory_order_release);
}

void ReleaseImage()
{
    delete[] g_FirmwareImage;
    g_FirmwareImage = nullptr;
    g_FirmwareSize = 0;
}

void ReleaseNetFrame()
{
    g_NetFirmwarePending.store(0, std::memory_order_release);
    delete[] g_NetFirmwareFrame;
    g_NetFirmwareFrame = nullptr;
}

// The one recipe for "the transfer ended", with g_LinkLock held. A transfer that ran, however it ended,
// used up the upgrade the user chose: its image goes, so that nothing the processor sends later (another
// reply 254, a return waiting for an image) starts the same transfer again without the user choosing it;
// and nothing of its own stays queued for the next device waiting for an image.
void EndLocked(TransferEnd reason)
{
    const bool wasRunning = Running(g_Stage.load());
    Enter(S::Idle);
    // A frame not yet sent belongs to the transfer that ended.
    g_NetFirmwarePending.store(0, std::memory_order_release);
    if (reason == TransferEnd::Stalled)
        g_StallReport = true;
    if (!wasRunning)
        return;
    g_Ends[static_cast<size_t>(reason)].fetch_add(1, std::memory_order_release);
    CloseProgressWindow();
    g_FirmwarePath.Empty();
    ReleaseImage();
    ReleaseNetFrame();
    DropFirmwareReports();
}

TransferEvent EventOf(TransferEnd reason)
{
    switch (reason) {
    case TransferEnd::LinkLost:
        return E::LinkLost;
    case TransferEnd::Stalled:
        return E::Stalled;
    case TransferEnd::Done:
        return E::EndRequest;
    case TransferEnd::Abandoned:
        break;
    }
    return E::Abandon;
}

// Where block `block` of `blockSize` bytes starts in the image, how many image bytes it carries and
// whether it is the last one. The last image byte is the trailer and never travels in a block; a
// request at or past the last block takes what is left of the image, possibly nothing.
struct FirmwareBlock {
    uint64_t offset = 0;
    uint64_t count = 0;
    bool last = false;
    uint64_t progress = 0;
};

FirmwareBlock PlanFirmwareBlock(uint64_t imageSize, unsigned block, unsigned blockSize)
{
    FirmwareBlock plan;
    const uint64_t data = imageSize - 1;  // imageSize >= 1
    const uint64_t blocks = (data + blockSize - 1) / blockSize;
    plan.offset = static_cast<uint64_t>(block) * blockSize;
    plan.count = blockSize;
    if (block + 1 >= blocks) {
        plan.last = true;
        plan.count = plan.offset >= data ? 0 : std::min<uint64_t>(data - plan.offset, blockSize);
    }
    // An image without data blocks is complete as it stands; a request past the end shows the last.
    plan.progress = blocks == 0 ? 1000 : std::min<uint64_t>(block, blocks - 1) * 1000 / blocks;
    return plan;
}

// The number of data blocks of an image of `imageSize` bytes (the last byte travels as the trailer).
uint64_t BlockCount(uint64_t imageSize, unsigned blockSize)
{
    return imageSize == 0 ? 0 : (imageSize - 1 + blockSize - 1) / blockSize;
}

// Whether answering a request for `block` of an image of `blocks` data blocks with `action` takes the
// running transfer further, noting it if so. With g_LinkLock held.
bool TakesFurther(TransferAction action, int block, uint64_t blocks)
{
    if (action == A::SendTrailer && !g_TrailerAsked) {
        g_TrailerAsked = true;
        return true;
    }
    // A block past the image's end carries nothing of it.
    if (action != A::SendBlock || block < 0 || static_cast<uint64_t>(block) >= blocks)
        return false;
    const bool passBegun = g_FurthestBlock > 0 || g_TrailerAsked;
    if (block == 0 && passBegun) {
        // The image from the start once more: a new pass, as long as the processor has passes left. One
        // that goes through the image for ever gets no further credit, and the watch ends it as stalled.
        if (g_Passes >= kTransferPasses)
            return false;
        ++g_Passes;
        g_FurthestBlock = 0;
        g_TrailerAsked = false;
        return true;
    }
    if (block <= g_FurthestBlock)
        return false;
    g_FurthestBlock = block;
    return true;
}

unsigned BlockSize(TransferLink link)
{
    return link == TransferLink::Usb ? FW_BLOCK_SIZE_HID : FW_BLOCK_SIZE_NET;
}

}  // namespace

TransferStep StepTransfer(TransferStage stage, TransferEvent event)
{
    return kTable[static_cast<int>(stage)][static_cast<int>(event)];
}

TransferStage FirmwareTransferStage()
{
    return g_Stage.load(std::memory_order_acquire);
}

bool FirmwareTransferRunning()
{
    return Running(FirmwareTransferStage());
}

bool AwaitFirmwareImage()
{
    std::lock_guard lock(g_LinkLock);
    const TransferStep step = StepTransfer(g_Stage.load(), E::AwaitImage);
    if (step.action != A::Enter)
        return false;
    Enter(step.next);
    return true;
}

TransferBegin BeginFirmwareTransfer()
{
    unsigned serial = 0;
    {
        std::lock_guard lock(g_LinkLock);
        const TransferStep step = StepTransfer(g_Stage.load(), E::Begin);
        if (step.action != A::SendStart)
            return TransferBegin::AlreadyRunning;
        if (g_FirmwareImage == nullptr || g_FirmwareSize == 0)
            return TransferBegin::NoImage;
        // The counter starts before the processor hears of the transfer: a short image may be through
        // before the progress window opens, and its end must not be overwritten.
        g_TransferProgress = 0;
        g_TransferConnection.store(g_LinkGeneration.load(std::memory_order_acquire),
                                   std::memory_order_release);
        Enter(step.next);
        serial = ++g_Serial;
        g_FurthestBlock = -1;
        g_TrailerAsked = false;
        g_Passes = 1;
        g_Progress.fetch_add(1);
    }
    if (SendSimpleCommand(CMD_FIRMWARE_START))
        return TransferBegin::Started;
    // Nothing started (the send ring was full): no progress window that nothing would ever close.
    std::lock_guard lock(g_LinkLock);
    if (serial == g_Serial && StepTransfer(g_Stage.load(), E::Abandon).action == A::End)
        EndLocked(TransferEnd::Abandoned);
    return TransferBegin::NotSent;
}

void OnFirmwareBlockRequest(TransferLink link, uint8_t high, uint8_t low)
{
    const bool endRequest = high == 0xFF && low == 0xFF;
    TransferStage stage = S::Idle;
    TransferStep step{};
    unsigned serial = 0;
    {
        std::lock_guard lock(g_LinkLock);
        stage = g_Stage.load();
        TransferEvent event = E::EndRequest;
        if (!endRequest) {
            // Without an image there is nothing to answer with.
            if (g_FirmwareImage == nullptr || g_FirmwareSize == 0)
                return;
            const bool last = PlanFirmwareBlock(g_FirmwareSize, high * 256u + low, BlockSize(link)).last;
            event = last ? E::LastBlockRequest : E::BlockRequest;
        }
        step = StepTransfer(stage, event);
        serial = g_Serial;
        const uint64_t blocks = BlockCount(g_FirmwareSize, BlockSize(link));
        if (Running(stage) && TakesFurther(step.action, high * 256 + low, blocks))
            g_Progress.fetch_add(1);
    }

    bool sent = false;
    switch (step.action) {
    case A::SendBlock:
        sent = link == TransferLink::Usb ? SendFirmwareBlock(high, low) : SendNetFirmwareBlock(high, low);
        break;
    case A::SendTrailer:
        sent = SendFirmwareTrailer();
        break;
    case A::SendDone: {
        // The transfer ends first (what it left in the ring goes), then the confirmation is queued: the
        // processor has the image whether or not it gets through.
        {
            std::lock_guard lock(g_LinkLock);
            if (serial == g_Serial && g_Stage.load() == stage)
                EndLocked(TransferEnd::Done);
        }
        SendSimpleCommand(CMD_FIRMWARE_DONE);
        return;
    }
    default:
        return;
    }
    // A refused send leaves the stage: the processor asks again and gets the same answer.
    if (!sent)
        return;
    std::lock_guard lock(g_LinkLock);
    // The transfer may have ended meanwhile (link lost, stalled): a late answer does not bring it back.
    if (serial != g_Serial || g_Stage.load() != stage)
        return;
    if (step.next == S::LastBlockSent && g_FirmwareImage != nullptr)
        g_FirmwareTrailer = g_FirmwareImage[g_FirmwareSize - 1];
    Enter(step.next);
}

bool EndFirmwareTransfer(TransferEnd reason)
{
    std::lock_guard lock(g_LinkLock);
    const TransferStage stage = g_Stage.load();
    const TransferAction action = StepTransfer(stage, EventOf(reason)).action;
    if (action != A::End && action != A::SendDone)
        return false;
    EndLocked(reason);
    return true;
}

bool FirmwareTransferLinkLost(bool linkUp)
{
    return FirmwareTransferRunning() && (!linkUp || g_LinkGeneration.load(std::memory_order_acquire) !=
                                                        g_TransferConnection.load(std::memory_order_acquire));
}

std::optional<TransferEnd> WatchFirmwareTransfer(uint64_t nowMs, bool linkUp)
{
    // The user-interface thread's own record of the last time it saw the transfer get further.
    static unsigned seenProgress = 0;
    static uint64_t seenAt = 0;
    if (!FirmwareTransferRunning())
        return std::nullopt;
    if (FirmwareTransferLinkLost(linkUp)) {
        if (EndFirmwareTransfer(TransferEnd::LinkLost))
            return TransferEnd::LinkLost;
        return std::nullopt;
    }
    const unsigned progress = g_Progress.load();
    if (progress != seenProgress || nowMs < seenAt) {
        seenProgress = progress;
        seenAt = nowMs;
        return std::nullopt;
    }
    if (nowMs - seenAt < kTransferStallMs)
        return std::nullopt;
    if (EndFirmwareTransfer(TransferEnd::Stalled))
        return TransferEnd::Stalled;
    return std::nullopt;
}

bool TakeTransferStallReport()
{
    return g_StallReport.exchange(false);
}

unsigned FirmwareTransferEnds(TransferEnd reason)
{
    return g_Ends[static_cast<size_t>(reason)].load(std::memory_order_acquire);
}

bool InstallFirmwareImage(const CString& path, const uint8_t* bytes, uint64_t size)
{
    if (size == 0)
        return false;
    auto* image = new uint8_t[size];
    std::memcpy(image, bytes, size);
    std::lock_guard lock(g_LinkLock);
    if (Running(g_Stage.load())) {
        delete[] image;
        return false;
    }
    ReleaseImage();
    g_FirmwareImage = image;
    g_FirmwareSize = size;
    g_FirmwareTrailer = image[size - 1];
    g_FirmwarePath = path;
    return true;
}

bool DiscardFirmwareImage()
{
    std::lock_guard lock(g_LinkLock);
    if (Running(g_Stage.load()))
        return false;
    ReleaseImage();
    g_FirmwarePath.Empty();
    return true;
}

bool FirmwareImageChosen()
{
    std::lock_guard lock(g_LinkLock);
    return !g_FirmwarePath.IsEmpty() && g_FirmwareImage != nullptr;
}

void ReleaseFirmwareTransfer()
{
    std::lock_guard lock(g_LinkLock);
    ReleaseImage();
    ReleaseNetFrame();
}

// ---- the block builders -----------------------------------------------------------------------------

bool SendFirmwareBlock(uint8_t high, uint8_t low)
{
    const unsigned block = high * 256u + low;
    uint8_t payload[3 + FW_BLOCK_SIZE_HID];
    std::memset(payload, 0xFF, sizeof payload);
    payload[0] = CMD_FIRMWARE_BLOCK;
    payload[1] = high;
    payload[2] = low;
    FirmwareBlock plan;
    {
        std::lock_guard lock(g_LinkLock);
        if (g_FirmwareImage == nullptr || g_FirmwareSize == 0)
            return false;
        plan = PlanFirmwareBlock(g_FirmwareSize, block, FW_BLOCK_SIZE_HID);
        if (plan.count > 0)
            std::memcpy(payload + 3, g_FirmwareImage + plan.offset, plan.count);
    }
    const bool queued = SendCommand(sizeof payload, payload);
    ShowProgress(plan.progress);
    return queued;
}

bool SendNetFirmwareBlock(uint8_t high, uint8_t low)
{
    const unsigned block = high * 256u + low;
    FirmwareBlock plan;
    {
        std::lock_guard lock(g_LinkLock);
        if (g_FirmwareImage == nullptr || g_FirmwareSize == 0)
            return false;
        if (g_NetFirmwareFrame == nullptr)
            g_NetFirmwareFrame = new uint8_t[NET_FW_FRAME_SIZE];
        plan = PlanFirmwareBlock(g_FirmwareSize, block, FW_BLOCK_SIZE_NET);
        uint8_t* frame = g_NetFirmwareFrame;
        std::memset(frame, 0xFF, NET_FW_FRAME_SIZE);
        frame[0] = NET_TX_SYNC;
        frame[1] = 0xFF;  // stands for the length: the real payload (515 bytes) does not fit a byte
        frame[2] = CMD_FIRMWARE_BLOCK;
        frame[3] = high;
        frame[4] = low;
        if (plan.count > 0)
            std::memcpy(frame + 5, g_FirmwareImage + plan.offset, plan.count);
        frame[NET_FW_FRAME_SIZE - 1] = Sum8(frame + 2, NET_FW_FRAME_SIZE - 3);
    }
    // The frame is complete before the sender may see it.
    g_NetFirmwarePending.store(1, std::memory_order_release);
    WakeLinkThread(LinkWake::NetSend);
    ShowProgress(plan.progress);
    return true;
}

bool SendFirmwareTrailer()
{
    uint8_t payload[2] = {CMD_FIRMWARE_TRAILER, 0};
    {
        std::lock_guard lock(g_LinkLock);
        payload[1] = g_FirmwareTrailer;
    }
    return SendCommand(sizeof payload, payload);
}
