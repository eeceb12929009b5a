// Every wait of the console for the processor, with its bound: what it waits for, how long it waits at
// most when nothing takes it further, what counts as further, and how it ends. A processor that keeps
// talking without taking a wait further cannot extend it; each ends with its message.
//
// The table is the one docs/read-cycle.md shows. The link's own waits take their bounds from it; the
// read's waits are counted by model/read_cycle.h in ticks of the timer loop, and their rows here are
// made from its constants, so the two cannot part. The console's other waits for a reply are begun only
// with a row (CZephal_ConsoleDlg::AwaitReply, the one way the synchronisation stops for a reply), so a
// wait without a bound cannot be written: a new one needs its member of `Wait`, and that its row.
#pragma once

#include <cstdint>
#include <iterator>

#include "model/read_cycle.h"

enum class Wait : uint8_t {
    QuietWait,         // before the connection's read, while packets of an earlier read may still come
    OutputRead,        // the connection's read of the output block, under its progress window
    Recall,            // the output block of a recalled mode, without a window
    RoutingRead,       // the routing block the output block's load asked for
    UpgradeMode,       // the processor's report of its upgrade mode, after the user chose an image
    FirmwareTransfer,  // the processor taking the image block by block
    UsbWrite,          // the report at the head of the USB send ring
    NetworkSend,       // the frame being sent on the network connection
};

enum class WaitEnd : uint8_t {
    ImportFailed,              // "Import failed"
    ImportFailedWindowClosed,  // its progress window (where one is open) closed, then "Import failed"
    Removal,                   // the USB connection ends as a removal of the device
    LostLink,                  // the network connection ends as a lost link
};

// Who counts a wait against its bound.
enum class WaitCounter : uint8_t {
    ReadCycle,  // the read cycle, in ticks of the timer loop (model/read_cycle.h)
    Console,    // the main window's awaited reply, on the layer's clock (AwaitedReply below)
    Link,       // the link or the firmware transfer, on its own deadline
};

struct WaitBound {
    Wait wait;
    const char* name;
    WaitCounter counter;
    // How long the wait lasts at most, from its beginning or from the last thing that took it further,
    // on the clock it is counted on (the layer's timers for the read and the transfer, the system's for
    // the two writes).
    uint64_t boundMs;
    const char* bound;    // the same in words
    const char* further;  // what takes the wait further (and only that)
    WaitEnd end;
};

// clang-format off
inline constexpr WaitBound kWaits[] = {
    {Wait::QuietWait, "quiet wait before the connection's read", WaitCounter::ReadCycle,
     ReadCycle::kQuietGiveUpTicks * uint64_t{ReadCycle::kKeepAliveTickMs},
     "710 keep-alive ticks while a read could start",
     "nothing: packets only keep it waiting", WaitEnd::ImportFailed},
    {Wait::OutputRead, "output read", WaitCounter::ReadCycle,
     (ReadCycle::kOutputGiveUpTicks + 1) * uint64_t{ReadCycle::kWatchdogTickMs},
     "a request at 1, 2 and 3 s without a packet that adds an index the read does not hold yet, 4.1 s after "
     "the fourth",
     "an output packet with a new index", WaitEnd::ImportFailedWindowClosed},
    {Wait::Recall, "recall", WaitCounter::ReadCycle,
     (ReadCycle::kOutputGiveUpTicks + 1) * uint64_t{ReadCycle::kWatchdogTickMs},
     "as the output read's",
     "an output packet with a new index", WaitEnd::ImportFailed},
    {Wait::RoutingRead, "routing read", WaitCounter::ReadCycle,
     ReadCycle::kRoutingRepeatTicks * (ReadCycle::kRoutingRepeats + 1) * uint64_t{ReadCycle::kWatchdogTickMs},
     "a request every second, three times, then given up",
     "nothing", WaitEnd::ImportFailed},
    {Wait::UpgradeMode, "upgrade mode", WaitCounter::Console,
     10000,
     "10 s after the request to enter it",
     "nothing: the report itself (reply 254, or the device back with the upgrade product id) ends it",
     WaitEnd::ImportFailed},
    {Wait::FirmwareTransfer, "firmware transfer", WaitCounter::Link,
     30000,
     "30 s without the current pass getting further; three passes",
     "a block of the image beyond the pass's furthest, the pass's first trailer, block 0 after them (a new "
     "pass)", WaitEnd::ImportFailedWindowClosed},
    {Wait::UsbWrite, "USB write", WaitCounter::Link,
     5000,
     "5 s for the report at the head of the ring",
     "the device taking it", WaitEnd::Removal},
    {Wait::NetworkSend, "network send", WaitCounter::Link,
     5000,
     "5 s for the frame being sent",
     "the connection taking it", WaitEnd::LostLink},
};
// clang-format on

constexpr const WaitBound& WaitOf(Wait wait)
{
    for (const WaitBound& row : kWaits)
        if (row.wait == wait)
            return row;
    return kWaits[0];  // not reached: every wait has its row (see the check below)
}

constexpr uint64_t WaitBoundMs(Wait wait)
{
    return WaitOf(wait).boundMs;
}

// Every wait has exactly one row, in the order of the enumeration.
constexpr bool EveryWaitHasItsRow()
{
    for (int i = 0; i < static_cast<int>(std::size(kWaits)); ++i)
        if (static_cast<int>(kWaits[i].wait) != i)
            return false;
    return static_cast<int>(std::size(kWaits)) == static_cast<int>(Wait::NetworkSend) + 1;
}
static_assert(EveryWaitHasItsRow());

// The main window's wait for a reply it counts itself (a row counted by the console): one at a time, from
// its beginning to the reply, or to its bound on the layer's clock.
class AwaitedReply {
public:
    void Begin(const WaitBound& row, uint64_t nowMs)
    {
        row_ = &row;
        since_ = nowMs;
    }
    const WaitBound* Current() const { return row_; }
    void End() { row_ = nullptr; }
    // The wait's bound has passed at `nowMs`. A clock that went back begins the count again.
    bool Expired(uint64_t nowMs)
    {
        if (row_ == nullptr)
            return false;
        if (nowMs < since_)
            since_ = nowMs;
        return nowMs - since_ >= row_->boundMs;
    }

private:
    const WaitBound* row_ = nullptr;
    uint64_t since_ = 0;
};
