// The read of the processor's setting, from the request for the output block to the synchronisation, as
// one state machine. It knows no window and no link: each event returns what the caller has to do, and
// the caller does it in the order `ReadActions` lists (the two modal actions last, since the ticks go on
// inside their loops and find the machine already in its new state).
//
// Every way out of every state is in read_cycle.cpp's event functions; the table test in
// tests/model/read_cycle_test.cpp walks each event through each state. A read that gave up is tried
// again after its box was answered, and when every try failed the processor counts as not connected
// and is asked again quietly until it answers, then read as after a reconnection (docs/read-cycle.md).
#pragma once

#include <cstddef>
#include <cstdint>

enum class ReadState : uint8_t {
    // No read runs and none is due to wait for: the connection's read starts at the first keep-alive tick
    // once the processor's model is known (its first device information, or the model picked by hand
    // when the device information does not come). Where a fresh program starts.
    Idle,
    // No read runs, but output packets of an earlier read (one cut off by a lost link, one that was given
    // up, or one nobody asked for) may still be on their way and would count for a new one: the read
    // waits for `kQuietTicks` keep-alive ticks without an output packet, and gives the read up (as the
    // watchdog does) when packets keep it waiting for `kQuietGiveUpTicks`.
    Quiet,
    // The output block was asked for (the connection's read or a recall); the watchdog counts its ticks
    // since the last output packet that added an index the read did not hold yet, asks again at 1, 2 and
    // 3 s and gives up above 7 s. Packets the read holds already take it no further and count for
    // nothing: a processor that sends packet 0 again and again is given up as a silent one. Four requests
    // in all: the last one gets 4.1 s whether packets keep coming or not.
    AwaitingOutput,
    // The output block was loaded and its load asked for the routing block; the watchdog asks again every
    // second, three times, then gives up.
    AwaitingRouting,
    // Both blocks of this connection were read: the synchronisation tick compares and writes.
    InStep,
    // The read was given up and "Import failed" is shown: nothing is read or written until the user has
    // answered it (or the link drops, or the user recalls a stored mode).
    Failed,
    // The user answered "Import failed" and a try is left: the connection's read is tried again, with its
    // progress window and its bounds, `kRetryDelayTicks` keep-alive ticks later and once no output packet
    // came for `kQuietTicks`. An event of kCopyEvents that keeps the link (a factory reset, a transfer's
    // end) and a processor given up that answered both quiet questions enter it without the delay.
    // Nothing is written meanwhile: an edit gives way to the read, as during a link loss, so the window
    // ends showing what the processor holds.
    Retrying,
    // Every try failed and was answered, or a firmware transfer that stalled left the processor in its
    // upgrade mode: the processor counts as not connected (its link pictures, the status caption, the
    // commands that need a processor), so that no edit looks as if it reached it. Nothing is loaded or
    // written. While a read could start it is asked quietly, every `kProbeIntervalTicks`, for both
    // blocks in turn, without a window or a box; once both came it is read as after a reconnection
    // (`Retrying` without the delay, every try again). A lost link or a recall leaves it too; a transfer's
    // end or a factory reset has it read again at once.
    GivenUp,
};

// Every state with its name, in the order above: the names are read from here, and so is every walk
// of all the states.
struct ReadStateEntry {
    ReadState state;
    const char* name;
};
inline constexpr ReadStateEntry kReadStates[] = {
    {ReadState::Idle, "Idle"},
    {ReadState::Quiet, "Quiet"},
    {ReadState::AwaitingOutput, "AwaitingOutput"},
    {ReadState::AwaitingRouting, "AwaitingRouting"},
    {ReadState::InStep, "InStep"},
    {ReadState::Failed, "Failed"},
    {ReadState::Retrying, "Retrying"},
    {ReadState::GivenUp, "GivenUp"},
};

const char* ReadStateName(ReadState state);

// Every event after which the console's copy of the processor's setting may no longer be what the
// processor holds: the processor's setting changed, or the link now reaches another processor (or the same
// one after a time away). After any of them nothing of the old copy is written: the processor is read
// again by itself, with the progress window as after a reconnection, or, where it cannot answer a read,
// it counts as not connected (`GivenUp`, every request told) and is asked quietly until it answers. The
// timer loop hands each one to `CopyUntrusted`; the walks of tests/model/read_cycle_test.cpp and
// tests/e2e/copy_trust_test.cpp take the events from this list.
enum class CopyEvent : uint8_t {
    LinkUp,            // a link came up with none carrying the commands before it (or dropped and came
                       // back between two keep-alive ticks): a new connection
    LinkDown,          // a link went: none is left, or one that did not carry the commands went
    LinkSwitched,      // the link that carries the commands changed while another stayed up (USB gone
                       // with the network up, or USB up beside the network)
    FactoryReset,      // the processor was told to take its factory setting (the link may stay up)
    TransferDone,      // a firmware transfer ended with the processor out of its upgrade mode
    TransferFailed,    // a transfer stalled or was abandoned: the processor stays in its upgrade mode
    UpgradeModeBound,  // the processor asked into its upgrade mode did not report it within the bound:
                       // it may be in it, answering no read
    Recall,            // the processor switched to a stored mode
    LastEvent = Recall,  // an event added after it gets a row in kCopyEvents and moves this along
};

// What follows each event of the list.
enum class CopyRenewal : uint8_t {
    NextConnection,  // the connection's read of the link up next, once the processor told its model
    ReadAgain,       // the connection's read on this link, as soon as no packet of an earlier read comes
    WhenItAnswers,   // the processor counts as not connected and is asked quietly until it answers
    RecalledMode,    // the recalled mode's read, which the recall itself asks for
};

struct CopyEventEntry {
    CopyEvent event;
    const char* name;
    CopyRenewal renewal;
};
inline constexpr CopyEventEntry kCopyEvents[static_cast<size_t>(CopyEvent::LastEvent) + 1] = {
    {CopyEvent::LinkUp, "LinkUp", CopyRenewal::NextConnection},
    {CopyEvent::LinkDown, "LinkDown", CopyRenewal::NextConnection},
    {CopyEvent::LinkSwitched, "LinkSwitched", CopyRenewal::NextConnection},
    {CopyEvent::FactoryReset, "FactoryReset", CopyRenewal::ReadAgain},
    {CopyEvent::TransferDone, "TransferDone", CopyRenewal::ReadAgain},
    {CopyEvent::TransferFailed, "TransferFailed", CopyRenewal::WhenItAnswers},
    {CopyEvent::UpgradeModeBound, "UpgradeModeBound", CopyRenewal::WhenItAnswers},
    {CopyEvent::Recall, "Recall", CopyRenewal::RecalledMode},
};
// The entry of `event` (every member has one: the list is in the enum's order, read_cycle.cpp checks it).
const CopyEventEntry& CopyEventOf(CopyEvent event);

// What an event asks of the caller, as bits, listed in the order the caller performs them.
enum ReadAction : uint16_t {
    kStopWatchdog = 1 << 0,        // KillTimer of the read watchdog
    kStopSync = 1 << 1,            // the synchronisation tick stops
    kDropStore = 1 << 2,           // a store still due belongs to the setting being replaced
    kCloseProgress = 1 << 3,       // the progress to 1000: the progress window closes itself
    kRestartProgress = 1 << 4,     // the progress to 0 and the channel names due again with the next block
    kSendReadRequest = 1 << 5,     // ask for the processor's current settings (the output block first)
    kSendRecallRequest = 1 << 6,   // switch the processor to the recalled slot and ask for it
    kSendRoutingRequest = 1 << 7,  // ask for the routing block again
    kLoadBlock = 1 << 8,           // the block that arrived belongs to this read: its loader runs (the
                                   // output loader stops the watchdog and asks for the routing block, the
                                   // routing loader starts the synchronisation)
    kStartWatchdog = 1 << 9,       // (re)start the read watchdog's 100 ms ticks; after the load, so that it
                                   // watches the routing request the output block's load made
    kOpenProgress = 1 << 10,       // modal: the progress window of the connection's read
    kShowImportFailed = 1 << 11,   // modal: "Import failed"
};

struct ReadActions {
    uint16_t bits = 0;
    bool has(ReadAction a) const { return (bits & a) != 0; }
    bool none() const { return bits == 0; }
    friend bool operator==(ReadActions a, ReadActions b) { return a.bits == b.bits; }
};

class ReadCycle {
public:
    // The periods of the timer loop's two ticks its counts are in: the keep-alive tick and the read
    // watchdog's. The timer loop sets its timers from these.
    static constexpr unsigned kKeepAliveTickMs = 10;
    static constexpr unsigned kWatchdogTickMs = 100;
    // Keep-alive ticks without an output packet before a read may be asked for: packets of an earlier
    // read still on their way would otherwise count for the new one. Counted from the tick that saw the
    // last packet, so a read waits between 190 and 200 ms.
    static constexpr int kQuietTicks = 20;
    // The quiet wait has an end too: output packets that keep coming at least every 200 ms (a processor
    // that streams them unasked) would hold it for ever. Keep-alive ticks it may last while a read could
    // start, as long as the output read's silence before it is given up; then the read is given up.
    static constexpr int kQuietGiveUpTicks = 710;
    // Output read: watchdog ticks (100 ms) since the last output packet at which the request is repeated,
    // and the count above which the read is given up.
    static constexpr int kOutputRepeatTicks[3] = {10, 20, 30};
    static constexpr int kOutputGiveUpTicks = 70;
    // The output block is asked for four times in all (the first request and the three repeats), however
    // many packets come in between: the packets of every answer reset the silence count, so a processor
    // that never delivers one packet of the block would otherwise be asked every two seconds for ever.
    // After the fourth request the read has the time the silent watchdog gives it, packets or not.
    static constexpr int kOutputRequests = 4;
    static constexpr int kOutputLastRequestTicks = kOutputGiveUpTicks - kOutputRepeatTicks[2];
    // Routing read: asked again after every 10 watchdog ticks, three times, then given up.
    static constexpr int kRoutingRepeatTicks = 10;
    static constexpr int kRoutingRepeats = 3;
    // A read that was given up is tried again this many times on the same connection, each try this many
    // keep-alive ticks after the user answered the last "Import failed".
    static constexpr int kReadRetries = 3;
    static constexpr int kRetryDelayTicks = 300;
    // A processor given up is asked again quietly after this many keep-alive ticks in which a read could
    // start, and each question has until the next one for its answer.
    static constexpr int kProbeIntervalTicks = 500;

    ReadState state() const { return state_; }
    // A read was started on this connection (the connection's own or a recall): the read phase the main
    // window shows as 8.
    bool ReadStarted() const { return state_ != ReadState::Idle && state_ != ReadState::Quiet; }
    bool InStep() const { return state_ == ReadState::InStep; }
    // Every try to read the processor of this connection failed, or a transfer left it in its upgrade
    // mode: it counts as not connected.
    bool GivenUp() const { return state_ == ReadState::GivenUp; }

    // ---- events ----
    // A fresh program: no connection, nothing in flight.
    void Reset();
    // The keep-alive tick found no link up, or a connection other than the one it saw last. Given at
    // every such tick; everything decided for the old connection is dropped.
    ReadActions LinkLost();
    // The link set its output-packet mark since the caller last looked (keep-alive or watchdog tick).
    // `addsIndex`: one of those packets added an index the running read did not hold yet. Any packet
    // keeps a new read waiting (it may belong to an earlier one); only one that adds an index keeps the
    // running read from being asked again or given up.
    ReadActions OutputPacket(bool addsIndex);
    // A keep-alive tick (10 ms), after LinkLost and OutputPacket of that tick. `canRead`: a link is up,
    // the processor's model is known on this connection (its first device information was handled, or
    // the model was picked by hand and the device information does not come) and nothing holds a read
    // back. `canRetry`: a link is up and nothing holds a read back; a read of this connection was asked
    // for already, so the model is known (told or picked by hand) whether or not the device information
    // came. The tries of a read that gave up and the quiet questions to a processor given up go by it.
    ReadActions KeepAliveTick(bool canRead, bool canRetry);
    // A read watchdog tick (100 ms), whether or not the processor's device information is in: a recall
    // may be asked for without it.
    // `held`: a firmware transfer holds the link, and the processor answers no read until it ends; the
    // tick counts for nothing.
    ReadActions WatchdogTick(bool held = false);
    // A firmware transfer ended without the processor leaving its upgrade mode (it stalled) while the
    // link stayed up: the processor answers no read on this connection. A read that was waiting ends
    // without a box, as at a lost link (the transfer's own "Import failed" tells the user), and the
    // processor counts as not connected (`GivenUp`) until it answers again or the link drops.
    ReadActions LeftInUpgradeMode();
    // The user answered the "Import failed" of a read that was given up.
    ReadActions FailureAnswered();
    // The link completed a block; kLoadBlock in the answer says whether it may be loaded.
    ReadActions OutputBlockRead();
    ReadActions RoutingBlockRead();
    // The user recalls a stored mode: the processor switches to it, so it is read back whatever the
    // state, without a progress window of its own.
    ReadActions Recall();
    // An event of kCopyEvents: the copy is no longer trusted; what follows is the event's renewal (the
    // recall's request is the caller's, who knows the slot).
    ReadActions CopyUntrusted(CopyEvent event);

private:
    ReadActions StartConnectionRead();
    ReadActions RetryTick();
    ReadActions ProbeTick();
    void EnterGivenUp();
    ReadActions ReadAgain();
    ReadActions GiveUp();
    // Ends a running read without a box: what it started stops, and its progress window closes.
    uint16_t EndReadWithoutABox();

    // Where a link loss or a stray packet leaves the cycle when no read runs.
    ReadState Waiting() const { return quietTicks_ >= kQuietTicks ? ReadState::Idle : ReadState::Quiet; }

    ReadState state_ = ReadState::Idle;
    // Keep-alive ticks since the tick that saw the last output packet, counted in every state (up to
    // kQuietTicks) so that a link lost in the middle of a read knows whether its packets could still come.
    int quietTicks_ = kQuietTicks;
    int quietWaitTicks_ = 0;     // Quiet: keep-alive ticks spent in it while a read could start;
                                 // Retrying: after the delay, while a try could start
    int watchTicks_ = 0;         // AwaitingOutput: watchdog ticks since the last output packet that
                                 // added an index;
                                 // AwaitingRouting: since the routing block was last asked for
    int outputRequests_ = 0;     // AwaitingOutput: output requests sent for this read (the recall's too)
    int lastRequestTicks_ = 0;   // AwaitingOutput: watchdog ticks since the last of them
    int routingRepeats_ = 0;     // AwaitingRouting: repeated routing requests
    int retryTicks_ = 0;         // Retrying: keep-alive ticks since the answer while a read could start
    int failures_ = 0;           // reads given up on this connection since it was last in step or the
                                 // user last recalled a mode
    int probeTicks_ = 0;         // GivenUp: keep-alive ticks since it was entered or last asked, while
                                 // a read could start
    // GivenUp: which block of the quiet question is awaited (none asked yet, or the answer is late).
    enum class Probe : uint8_t { None, Output, Routing } probe_ = Probe::None;
    bool progressOpen_ = false;  // the connection's read shows its progress window until the output
                                 // block is in (the link sets the progress to 1000 with its last packet)
};
