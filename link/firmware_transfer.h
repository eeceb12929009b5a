// The firmware transfer, with one owner. The processor asks for the image block by block; the console
// answers each request, sends the trailer after the last block and ends the transfer when the processor
// says so, when the link goes or when the processor stops taking it further.
//
// Everything a transfer changes (its stage, g_UpgradeMode and g_LastBlockSent as the rest of the console
// reads them, the chosen image and its trailer, the network firmware frame, the progress window) is
// written here and nowhere else, and only through the events below. Stage changes, the image and the
// frame are under g_LinkLock; the stage itself may be read without it.
#pragma once

#include <cstdint>
#include <optional>

#include "layer.h"
#include "link/waits.h"

// The stages of a transfer, in the order a good one goes through them. Every way out of each stage is in
// the table of StepTransfer (firmware_transfer.cpp).
enum class TransferStage : uint8_t {
    Idle,           // no transfer: ordinary commands flow
    AwaitingImage,  // the processor waits in its upgrade mode, the console has not started: the upgrade
                    // start may be asking the user for an image. Ordinary commands are already dropped.
    Started,        // CMD_FIRMWARE_START went out; no block asked for yet
    SendingBlocks,  // answering the processor's block requests
    LastBlockSent,  // the block with the image's last data byte went out: the next request gets the trailer
    TrailerSent,    // waiting for the end (a request for a block is served again as a block)
};
inline constexpr int kTransferStageCount = 6;

enum class TransferEvent : uint8_t {
    AwaitImage,        // the processor reports its upgrade mode to the window
    Begin,             // an image is chosen: the console starts the transfer
    BlockRequest,      // reply 255 naming a block before the image's last one
    LastBlockRequest,  // reply 255 naming the last block, or one past it
    EndRequest,        // reply 255 FF FF: the processor has the image
    LinkLost,          // the link the transfer runs on went away
    Stalled,           // the transfer got no further for kTransferStallMs while the link stayed up
    Abandon,           // no image after all, or the start could not be queued
};
inline constexpr int kTransferEventCount = 8;

// Why a transfer ended.
enum class TransferEnd : uint8_t { Done, LinkLost, Stalled, Abandoned };

enum class TransferAction : uint8_t {
    None,         // the event changes nothing in this stage
    Enter,        // only the stage changes
    SendStart,    // CMD_FIRMWARE_START
    SendBlock,    // the block asked for (56 bytes through the USB ring, 512 in the network frame)
    SendTrailer,  // CMD_FIRMWARE_TRAILER with the image's last byte
    SendDone,     // CMD_FIRMWARE_DONE, then the transfer ends as done
    End,          // the transfer ends for the event's reason
};

struct TransferStep {
    TransferStage next;
    TransferAction action;
    bool operator==(const TransferStep&) const = default;
};

// The transition table: what `event` does in `stage`. A send that the link refuses (a full ring) leaves
// the stage as it was, so the processor's repeated request gets the same answer.
TransferStep StepTransfer(TransferStage stage, TransferEvent event);

// The processor that takes the transfer no further this long while its link stays up has given up on
// it: whether it fell silent or keeps asking for what it already had (the same block again, the trailer
// over and over, blocks past the image's end). Further is the current pass getting further: a block of
// the image beyond every block asked for before in the pass, or the pass's first trailer. Block 0 asked
// for again after that begins a new pass (a processor that found the image damaged asks for it again).
inline constexpr uint64_t kTransferStallMs = WaitBoundMs(Wait::FirmwareTransfer);
// Passes a transfer may make through the image; a processor that keeps starting again after them is
// taken no further and ends as stalled.
inline constexpr int kTransferPasses = 3;

enum class TransferLink : uint8_t { Usb, Network };

enum class TransferBegin : uint8_t {
    Started,         // CMD_FIRMWARE_START is queued
    NoImage,         // nothing chosen to send: nothing changed
    AlreadyRunning,  // a transfer runs: nothing changed
    NotSent,         // the start could not be queued: the transfer ended as abandoned
};

// ---- events ----
TransferStage FirmwareTransferStage();
// A transfer runs from its start to its end (Started .. TrailerSent).
bool FirmwareTransferRunning();
// The processor waits for an image (upgrade start, user-interface thread). False, with nothing changed,
// unless no transfer was under way.
bool AwaitFirmwareImage();
// Starts the transfer of the chosen image: the progress counter to 0, ordinary commands off, then
// CMD_FIRMWARE_START (the USB reply 254 on the USB reply thread, the upgrade start on the user-interface
// thread).
TransferBegin BeginFirmwareTransfer();
// Reply 255 on either reply thread.
void OnFirmwareBlockRequest(TransferLink link, uint8_t high, uint8_t low);
// Ends the transfer (or the wait for an image) for `reason`; false when there was none. Every end leaves
// upgrade mode; the end of a transfer, however it ended, also closes the progress window, gives up the
// image (one upgrade the user chose starts at most one transfer: a new one needs the image chosen again)
// and drops the firmware commands still queued in the USB send ring.
bool EndFirmwareTransfer(TransferEnd reason);
// A transfer runs and its link is gone: down (`linkUp`, whether a link is up now, false), or dropped and
// connected again since the start. A new connection is another conversation with the processor, which
// knows nothing of the transfer, however quickly it came.
bool FirmwareTransferLinkLost(bool linkUp);
// Looks at a running transfer (user-interface thread, at least every few hundred milliseconds): one whose
// link is lost (FirmwareTransferLinkLost) ends as lost, one that got no further for kTransferStallMs ends
// as stalled. `nowMs` is the layer's clock. Returns the reason when it ended the transfer now.
std::optional<TransferEnd> WatchFirmwareTransfer(uint64_t nowMs, bool linkUp);
// True once after a transfer ended as stalled: whoever tells the user takes it.
bool TakeTransferStallReport();
// Transfers that ended for `reason` since the program started. Every end changes what the processor holds
// or whether it answers a read (one that stalled leaves it in its upgrade mode): the timer loop watches
// these counts and hands each end to the read cycle.
unsigned FirmwareTransferEnds(TransferEnd reason);

// ---- the image ----
// Makes `bytes` the chosen image; false, with nothing changed, while a transfer runs (the reply threads
// read the image under the same lock).
bool InstallFirmwareImage(const CString& path, const uint8_t* bytes, uint64_t size);
// Forgets the chosen image; false, with nothing changed, while a transfer runs.
bool DiscardFirmwareImage();
bool FirmwareImageChosen();
// The main window closes: image and network frame go.
void ReleaseFirmwareTransfer();
