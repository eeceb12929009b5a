// The read cycle without a window: every event in every state, then the counts of the watchdog and of the
// quiet time, written from the timer loop's rules (repeats at 1, 2 and 3 s, failure at the 71st tick; the
// routing block asked again every second, three times; 20 keep-alive ticks without an output packet).
#include "model/read_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

enum class Event {
    LinkLost,
    OutputPacket,
    TickWithoutLink,    // keep-alive tick, no link (or a model picker or a firmware transfer in the way)
    TickWithoutDevice,  // keep-alive tick, link up, no device information yet
    TickWithDevice,     // keep-alive tick, link up and the device information in
    Watchdog,
    OutputBlock,
    RoutingBlock,
    Recall,
    FailureAnswered,
    LeftInUpgradeMode,  // a firmware transfer stalled and left the processor in its upgrade mode
    // (the last: the walk of every event goes up to it)
};

const char* EventName(Event e)
{
    switch (e) {
        case Event::LinkLost:
            return "LinkLost";
        case Event::OutputPacket:
            return "OutputPacket";
        case Event::TickWithoutLink:
            return "TickWithoutLink";
        case Event::TickWithoutDevice:
            return "TickWithoutDevice";
        case Event::TickWithDevice:
            return "TickWithDevice";
        case Event::Watchdog:
            return "Watchdog";
        case Event::OutputBlock:
            return "OutputBlock";
        case Event::RoutingBlock:
            return "RoutingBlock";
        case Event::Recall:
            return "Recall";
        case Event::FailureAnswered:
            return "FailureAnswered";
        case Event::LeftInUpgradeMode:
            return "LeftInUpgradeMode";
    }
    return "?";
}

ReadActions Send(ReadCycle& cycle, Event e)
{
    switch (e) {
        case Event::LinkLost:
            return cycle.LinkLost();
        case Event::OutputPacket:
            return cycle.OutputPacket(true);
        case Event::TickWithoutLink:
            return cycle.KeepAliveTick(false, false);
        case Event::TickWithoutDevice:
            return cycle.KeepAliveTick(false, true);
        case Event::TickWithDevice:
            return cycle.KeepAliveTick(true, true);
        case Event::Watchdog:
            return cycle.WatchdogTick();
        case Event::OutputBlock:
            return cycle.OutputBlockRead();
        case Event::RoutingBlock:
            return cycle.RoutingBlockRead();
        case Event::Recall:
            return cycle.Recall();
        case Event::FailureAnswered:
            return cycle.FailureAnswered();
        case Event::LeftInUpgradeMode:
            return cycle.LeftInUpgradeMode();
    }
    return {};
}

std::string Describe(ReadActions a)
{
    static const std::pair<ReadAction, const char*> names[] = {
        {kStopWatchdog, "StopWatchdog"},
        {kStopSync, "StopSync"},
        {kDropStore, "DropStore"},
        {kCloseProgress, "CloseProgress"},
        {kRestartProgress, "RestartProgress"},
        {kSendReadRequest, "SendReadRequest"},
        {kSendRecallRequest, "SendRecallRequest"},
        {kSendRoutingRequest, "SendRoutingRequest"},
        {kStartWatchdog, "StartWatchdog"},
        {kLoadBlock, "LoadBlock"},
        {kOpenProgress, "OpenProgress"},
        {kShowImportFailed, "ShowImportFailed"},
    };
    std::string text;
    for (const auto& [bit, name] : names)
        if (a.has(bit))
            text += std::string(text.empty() ? "" : "|") + name;
    return text.empty() ? "none" : text;
}

ReadActions Acts(uint16_t bits)
{
    return ReadActions{bits};
}

// The answers the cycle gives most often.
const ReadActions kNothing{};
const ReadActions kForget = Acts(kStopSync | kDropStore);
const ReadActions kStartRead =
    Acts(kStopSync | kDropStore | kRestartProgress | kSendReadRequest | kStartWatchdog | kOpenProgress);
const ReadActions kStartRecall = Acts(kStopSync | kDropStore | kSendRecallRequest | kStartWatchdog);
const ReadActions kStopWatch = Acts(kStopWatchdog);

// Each starting point reached through events only, from a fresh program.
struct Start {
    const char* name;
    std::vector<Event> path;
    ReadState state;
};

std::vector<Event> Repeat(std::vector<Event> path, Event e, int times)
{
    path.insert(path.end(), static_cast<size_t>(times), e);
    return path;
}

const Start kIdle{"Idle", {}, ReadState::Idle};
const Start kQuiet{"Quiet", {Event::OutputPacket}, ReadState::Quiet};
const Start kReading{"connection read", {Event::TickWithDevice}, ReadState::AwaitingOutput};
const Start kReadingPackets{"connection read, packets coming",
                            {Event::TickWithDevice, Event::OutputPacket},
                            ReadState::AwaitingOutput};
const Start kRecalling{"recall", {Event::Recall}, ReadState::AwaitingOutput};
const Start kRouting{"routing read", {Event::TickWithDevice, Event::OutputBlock}, ReadState::AwaitingRouting};
const Start kInStep{
    "in step", {Event::TickWithDevice, Event::OutputBlock, Event::RoutingBlock}, ReadState::InStep};
const Start kFailed{"failed", Repeat({Event::TickWithDevice}, Event::Watchdog, 71), ReadState::Failed};

// The connection's read given up `failures` times, each "Import failed" answered, each try after the first
// started when its delay was over.
std::vector<Event> FailedTries(int failures)
{
    std::vector<Event> path{Event::TickWithDevice};
    for (int f = 0; f < failures; ++f) {
        if (f > 0)
            path = Repeat(path, Event::TickWithDevice, ReadCycle::kRetryDelayTicks + 1);
        path = Repeat(path, Event::Watchdog, 71);
        path.push_back(Event::FailureAnswered);
    }
    return path;
}
const Start kRetrying{"retrying", FailedTries(1), ReadState::Retrying};
const Start kGivenUp{"given up", FailedTries(1 + ReadCycle::kReadRetries), ReadState::GivenUp};
// Given up, a quiet question out: the output block asked for, then the routing block.
const Start kAsked{
    "given up, asked",
    Repeat(FailedTries(1 + ReadCycle::kReadRetries), Event::TickWithDevice, ReadCycle::kProbeIntervalTicks),
    ReadState::GivenUp};
const Start kAskedRouting{"given up, routing asked",
                          [] {
                              auto path = kAsked.path;
                              path.push_back(Event::OutputBlock);
                              return path;
                          }(),
                          ReadState::GivenUp};
const Start kLeftInUpgradeMode{
    "left in upgrade mode", {Event::TickWithDevice, Event::LeftInUpgradeMode}, ReadState::GivenUp};

ReadCycle CycleAt(const Start& start)
{
    ReadCycle cycle;
    for (Event e : start.path)
        Send(cycle, e);
    EXPECT_EQ(cycle.state(), start.state) << "could not reach " << start.name;
    return cycle;
}

struct Row {
    const Start& from;
    Event event;
    ReadState to;
    ReadActions actions;
};

TEST(ReadCycle, EveryEventInEveryState)
{
    using S = ReadState;
    using E = Event;
    const Row rows[] = {
        // Idle: the connection's read starts with the first tick that has the device information.
        {kIdle, E::LinkLost, S::Idle, kForget},
        {kIdle, E::OutputPacket, S::Quiet, kNothing},
        {kIdle, E::TickWithoutLink, S::Idle, kNothing},
        {kIdle, E::TickWithoutDevice, S::Idle, kNothing},
        {kIdle, E::TickWithDevice, S::AwaitingOutput, kStartRead},
        {kIdle, E::Watchdog, S::Idle, kStopWatch},
        {kIdle, E::OutputBlock, S::Idle, kNothing},
        {kIdle, E::RoutingBlock, S::Idle, kNothing},
        {kIdle, E::Recall, S::AwaitingOutput, kStartRecall},
        {kIdle, E::FailureAnswered, S::Idle, kNothing},
        // Quiet: a packet just came; no read starts, whatever the link says.
        {kQuiet, E::LinkLost, S::Quiet, kForget},
        {kQuiet, E::OutputPacket, S::Quiet, kNothing},
        {kQuiet, E::TickWithoutLink, S::Quiet, kNothing},
        {kQuiet, E::TickWithoutDevice, S::Quiet, kNothing},
        {kQuiet, E::TickWithDevice, S::Quiet, kNothing},
        {kQuiet, E::Watchdog, S::Quiet, kStopWatch},
        {kQuiet, E::OutputBlock, S::Quiet, kNothing},
        {kQuiet, E::RoutingBlock, S::Quiet, kNothing},
        {kQuiet, E::Recall, S::AwaitingOutput, kStartRecall},
        {kQuiet, E::FailureAnswered, S::Quiet, kNothing},
        // Awaiting the output block of the connection's read, under its progress window. A lost link ends
        // it without the failure box: the window closes, and with no packet for a while nothing is left
        // to wait for.
        {kReading, E::LinkLost, S::Idle, Acts(kStopWatchdog | kStopSync | kDropStore | kCloseProgress)},
        {kReadingPackets, E::LinkLost, S::Quiet,
         Acts(kStopWatchdog | kStopSync | kDropStore | kCloseProgress)},
        {kReading, E::OutputPacket, S::AwaitingOutput, kNothing},
        {kReading, E::TickWithoutLink, S::AwaitingOutput, kNothing},
        {kReading, E::TickWithoutDevice, S::AwaitingOutput, kNothing},
        {kReading, E::TickWithDevice, S::AwaitingOutput, kNothing},
        {kReading, E::Watchdog, S::AwaitingOutput, kNothing},
        {kReading, E::OutputBlock, S::AwaitingRouting, Acts(kStartWatchdog | kLoadBlock)},
        {kReading, E::RoutingBlock, S::AwaitingOutput, kNothing},
        {kReading, E::Recall, S::AwaitingOutput, kStartRecall},
        {kReading, E::FailureAnswered, S::AwaitingOutput, kNothing},
        // Awaiting a recalled mode's output block: no progress window to close.
        {kRecalling, E::LinkLost, S::Idle, Acts(kStopWatchdog | kStopSync | kDropStore)},
        {kRecalling, E::OutputPacket, S::AwaitingOutput, kNothing},
        {kRecalling, E::TickWithDevice, S::AwaitingOutput, kNothing},
        {kRecalling, E::Watchdog, S::AwaitingOutput, kNothing},
        {kRecalling, E::OutputBlock, S::AwaitingRouting, Acts(kStartWatchdog | kLoadBlock)},
        {kRecalling, E::RoutingBlock, S::AwaitingOutput, kNothing},
        {kRecalling, E::Recall, S::AwaitingOutput, kStartRecall},
        {kRecalling, E::FailureAnswered, S::AwaitingOutput, kNothing},
        // Awaiting the routing block: the output block's window has closed with its last packet.
        {kRouting, E::LinkLost, S::Idle, Acts(kStopWatchdog | kStopSync | kDropStore)},
        {kRouting, E::OutputPacket, S::AwaitingRouting, kNothing},
        {kRouting, E::TickWithoutLink, S::AwaitingRouting, kNothing},
        {kRouting, E::TickWithoutDevice, S::AwaitingRouting, kNothing},
        {kRouting, E::TickWithDevice, S::AwaitingRouting, kNothing},
        {kRouting, E::Watchdog, S::AwaitingRouting, kNothing},
        {kRouting, E::OutputBlock, S::AwaitingRouting, kNothing},
        {kRouting, E::RoutingBlock, S::InStep, Acts(kStopWatchdog | kLoadBlock)},
        {kRouting, E::Recall, S::AwaitingOutput, kStartRecall},
        {kRouting, E::FailureAnswered, S::AwaitingRouting, kNothing},
        // In step: only a lost link or a recall leaves it; stray blocks are not loaded.
        {kInStep, E::LinkLost, S::Idle, kForget},
        {kInStep, E::OutputPacket, S::InStep, kNothing},
        {kInStep, E::TickWithoutLink, S::InStep, kNothing},
        {kInStep, E::TickWithoutDevice, S::InStep, kNothing},
        {kInStep, E::TickWithDevice, S::InStep, kNothing},
        {kInStep, E::Watchdog, S::InStep, kStopWatch},
        {kInStep, E::OutputBlock, S::InStep, kNothing},
        {kInStep, E::RoutingBlock, S::InStep, kNothing},
        {kInStep, E::Recall, S::AwaitingOutput, kStartRecall},
        {kInStep, E::FailureAnswered, S::InStep, kNothing},
        // Failed, its box standing: no new read and no late block until the box is answered, the link
        // drops or a mode is recalled.
        {kFailed, E::LinkLost, S::Idle, kForget},
        {kFailed, E::OutputPacket, S::Failed, kNothing},
        {kFailed, E::TickWithoutLink, S::Failed, kNothing},
        {kFailed, E::TickWithoutDevice, S::Failed, kNothing},
        {kFailed, E::TickWithDevice, S::Failed, kNothing},
        {kFailed, E::Watchdog, S::Failed, kStopWatch},
        {kFailed, E::OutputBlock, S::Failed, kNothing},
        {kFailed, E::RoutingBlock, S::Failed, kNothing},
        {kFailed, E::Recall, S::AwaitingOutput, kStartRecall},
        {kFailed, E::FailureAnswered, S::Retrying, kNothing},
        // Retrying: the box answered, the next try waits for its delay; nothing is loaded or written.
        {kRetrying, E::LinkLost, S::Idle, kForget},
        {kRetrying, E::OutputPacket, S::Retrying, kNothing},
        {kRetrying, E::TickWithoutLink, S::Retrying, kNothing},
        {kRetrying, E::TickWithoutDevice, S::Retrying, kNothing},
        {kRetrying, E::TickWithDevice, S::Retrying, kNothing},
        {kRetrying, E::Watchdog, S::Retrying, kStopWatch},
        {kRetrying, E::OutputBlock, S::Retrying, kNothing},
        {kRetrying, E::RoutingBlock, S::Retrying, kNothing},
        {kRetrying, E::Recall, S::AwaitingOutput, kStartRecall},
        {kRetrying, E::FailureAnswered, S::Retrying, kNothing},
        // GivenUp: every try failed; only a lost link (or a recall, which asks anew) leaves it.
        {kGivenUp, E::LinkLost, S::Idle, kForget},
        {kGivenUp, E::OutputPacket, S::GivenUp, kNothing},
        {kGivenUp, E::TickWithoutLink, S::GivenUp, kNothing},
        {kGivenUp, E::TickWithoutDevice, S::GivenUp, kNothing},
        {kGivenUp, E::TickWithDevice, S::GivenUp, kNothing},
        {kGivenUp, E::Watchdog, S::GivenUp, kStopWatch},
        {kGivenUp, E::OutputBlock, S::GivenUp, kNothing},
        {kGivenUp, E::RoutingBlock, S::GivenUp, kNothing},
        {kGivenUp, E::Recall, S::AwaitingOutput, kStartRecall},
        {kGivenUp, E::FailureAnswered, S::GivenUp, kNothing},
        // GivenUp with a quiet question out: its blocks are not loaded; the answer to both has the
        // processor read as after a reconnection, at the next tick once its packets have stopped.
        {kAsked, E::OutputPacket, S::GivenUp, kNothing},
        {kAsked, E::OutputBlock, S::GivenUp, Acts(kSendRoutingRequest)},
        {kAsked, E::RoutingBlock, S::GivenUp, kNothing},
        {kAsked, E::LinkLost, S::Idle, kForget},
        {kAsked, E::Recall, S::AwaitingOutput, kStartRecall},
        {kAskedRouting, E::OutputBlock, S::GivenUp, kNothing},
        {kAskedRouting, E::RoutingBlock, S::Retrying, kNothing},
        {kAskedRouting, E::LinkLost, S::Idle, kForget},
        {kAskedRouting, E::Watchdog, S::GivenUp, kStopWatch},
        // A transfer that stalled left the processor in its upgrade mode, where it answers no read: a
        // read waiting for it ends without a box (the transfer's own tells the user), as at a lost link,
        // and from every state the processor counts as not connected until the link drops.
        {kIdle, E::LeftInUpgradeMode, S::GivenUp, kForget},
        {kQuiet, E::LeftInUpgradeMode, S::GivenUp, kForget},
        {kReading, E::LeftInUpgradeMode, S::GivenUp,
         Acts(kStopWatchdog | kStopSync | kDropStore | kCloseProgress)},
        {kRecalling, E::LeftInUpgradeMode, S::GivenUp, Acts(kStopWatchdog | kStopSync | kDropStore)},
        {kRouting, E::LeftInUpgradeMode, S::GivenUp, Acts(kStopWatchdog | kStopSync | kDropStore)},
        {kInStep, E::LeftInUpgradeMode, S::GivenUp, kForget},
        {kFailed, E::LeftInUpgradeMode, S::GivenUp, kForget},
        {kRetrying, E::LeftInUpgradeMode, S::GivenUp, kForget},
        {kGivenUp, E::LeftInUpgradeMode, S::GivenUp, kForget},
    };
    // Every state of the cycle's own table meets every event in some row.
    for (const ReadStateEntry& entry : kReadStates)
        for (int e = 0; e <= static_cast<int>(E::LeftInUpgradeMode); ++e)
            EXPECT_TRUE(std::any_of(std::begin(rows), std::end(rows),
                                    [&](const Row& row) {
                                        return row.from.state == entry.state &&
                                               row.event == static_cast<E>(e);
                                    }))
                << "no case for " << entry.name << " + " << EventName(static_cast<E>(e));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.from.name) + " + " + EventName(row.event));
        ReadCycle cycle = CycleAt(row.from);
        const ReadActions actions = Send(cycle, row.event);
        EXPECT_EQ(ReadStateName(cycle.state()), std::string(ReadStateName(row.to)));
        EXPECT_EQ(Describe(actions), Describe(row.actions));
    }
}

// What a run of events answered at each step, by step number (1-based), where anything was answered.
std::vector<std::pair<int, std::string>> Answers(ReadCycle& cycle, const std::vector<Event>& events)
{
    std::vector<std::pair<int, std::string>> found;
    for (size_t i = 0; i < events.size(); ++i) {
        const ReadActions a = Send(cycle, events[i]);
        if (!a.none())
            found.emplace_back(static_cast<int>(i) + 1, Describe(a));
    }
    return found;
}

// What a processor given up is answered with over `ticks` keep-alive ticks in which a read could start,
// none of its questions answered: a quiet request for the output block at every interval.
std::vector<std::pair<int, std::string>> QuietQuestions(int ticks)
{
    std::vector<std::pair<int, std::string>> found;
    for (int t = ReadCycle::kProbeIntervalTicks; t <= ticks; t += ReadCycle::kProbeIntervalTicks)
        found.emplace_back(t, Describe(Acts(kSendReadRequest)));
    return found;
}

TEST(ReadCycle, OutputReadIsAskedAgainAtOneTwoAndThreeSecondsAndGivenUpAtTheSeventyFirstTick)
{
    const std::string repeat = Describe(Acts(kRestartProgress | kSendReadRequest));
    const std::string failed = Describe(Acts(kStopWatchdog | kStopSync | kCloseProgress | kShowImportFailed));
    ReadCycle cycle = CycleAt(kReading);
    EXPECT_EQ(Answers(cycle, std::vector<Event>(80, Event::Watchdog)),
              (std::vector<std::pair<int, std::string>>{{10, repeat},
                                                        {20, repeat},
                                                        {30, repeat},
                                                        {71, failed},
                                                        {72, Describe(kStopWatch)},
                                                        {73, Describe(kStopWatch)},
                                                        {74, Describe(kStopWatch)},
                                                        {75, Describe(kStopWatch)},
                                                        {76, Describe(kStopWatch)},
                                                        {77, Describe(kStopWatch)},
                                                        {78, Describe(kStopWatch)},
                                                        {79, Describe(kStopWatch)},
                                                        {80, Describe(kStopWatch)}}));
    EXPECT_EQ(cycle.state(), ReadState::Failed);

    // Every output packet starts the count again, whichever tick took it.
    ReadCycle packets = CycleAt(kReading);
    std::vector<Event> events(9, Event::Watchdog);
    events.push_back(Event::OutputPacket);
    events.insert(events.end(), 70, Event::Watchdog);
    events.push_back(Event::Watchdog);
    EXPECT_EQ(Answers(packets, events), (std::vector<std::pair<int, std::string>>{
                                            {20, repeat}, {30, repeat}, {40, repeat}, {81, failed}}));
}

TEST(ReadCycle, RecallIsAskedAgainAsTheCurrentSettingsAndFailsWithoutAProgressWindow)
{
    const std::string repeat = Describe(Acts(kSendReadRequest));
    ReadCycle cycle = CycleAt(kRecalling);
    EXPECT_EQ(Answers(cycle, std::vector<Event>(71, Event::Watchdog)),
              (std::vector<std::pair<int, std::string>>{
                  {10, repeat},
                  {20, repeat},
                  {30, repeat},
                  {71, Describe(Acts(kStopWatchdog | kStopSync | kShowImportFailed))}}));

    // A recall that takes over the connection's read keeps its progress window, and closes it if it ends.
    ReadCycle takeover = CycleAt(kReading);
    takeover.Recall();
    EXPECT_EQ(Describe(takeover.LinkLost()),
              Describe(Acts(kStopWatchdog | kStopSync | kDropStore | kCloseProgress)));
}

// A processor that never delivers one packet of the output block answers every request with the rest of
// it: each answer resets the silence count, and the request used to go out every two seconds for ever. The
// block is asked for four times in all, and the fourth request gets the time the silent watchdog gives it
// (41 ticks), whether packets keep coming or not. A connection's read and a recall alike.
TEST(ReadCycle, OutputReadThatNeverCompletesIsAskedFourTimesThoughPacketsKeepComing)
{
    // One second of packets (one before each watchdog tick), then one without, in which the tenth tick
    // since the last packet asks again. The fourth request goes out at step 89, and the round that ends at
    // step 150 holds its 41st watchdog tick.
    std::vector<Event> answered;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 10; ++i) {
            answered.push_back(Event::OutputPacket);
            answered.push_back(Event::Watchdog);
        }
        answered.insert(answered.end(), 10, Event::Watchdog);
    }

    struct Case {
        const Start& from;
        ReadActions repeat;
        ReadActions failed;
    };
    const Case cases[] = {
        {kReading, Acts(kRestartProgress | kSendReadRequest),
         Acts(kStopWatchdog | kStopSync | kCloseProgress | kShowImportFailed)},
        {kRecalling, Acts(kSendReadRequest), Acts(kStopWatchdog | kStopSync | kShowImportFailed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.name);
        ReadCycle cycle = CycleAt(c.from);
        EXPECT_EQ(Answers(cycle, answered), (std::vector<std::pair<int, std::string>>{{29, Describe(c.repeat)},
                                                                                      {59, Describe(c.repeat)},
                                                                                      {89, Describe(c.repeat)},
                                                                                      {150, Describe(c.failed)}}));
        EXPECT_EQ(cycle.state(), ReadState::Failed);
    }

    // A block completed within the fourth request's time is loaded as ever.
    ReadCycle late = CycleAt(kReading);
    std::vector<Event> events(answered.begin(), answered.begin() + 149);
    events.push_back(Event::OutputBlock);
    const auto answers = Answers(late, events);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back(), (std::pair<int, std::string>{150, Describe(Acts(kStartWatchdog | kLoadBlock))}));
    EXPECT_EQ(late.state(), ReadState::AwaitingRouting);
}

// A processor that sends a packet of the block every 300 ms, a packet the read holds already (packet 0
// again, say), used to hold the read and its progress window open for ever: every packet set the silence
// count back to 0. Only a packet that adds an index the read does not hold yet counts now; the others
// change nothing, and the read is asked again and given up as a silent one is. A recall alike.
TEST(ReadCycle, PacketsTheReadHoldsAlreadyDoNotHoldItOpen)
{
    struct Case {
        const Start& from;
        ReadActions repeat;
        ReadActions failed;
    };
    const Case cases[] = {
        {kReading, Acts(kRestartProgress | kSendReadRequest),
         Acts(kStopWatchdog | kStopSync | kCloseProgress | kShowImportFailed)},
        {kRecalling, Acts(kSendReadRequest), Acts(kStopWatchdog | kStopSync | kShowImportFailed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.name);
        ReadCycle cycle = CycleAt(c.from);
        // Thirty seconds of watchdog ticks, a packet held already before every third one.
        std::vector<std::pair<int, std::string>> answers;
        for (int tick = 1; tick <= 300; ++tick) {
            if (tick % 3 == 0)
                EXPECT_TRUE(cycle.OutputPacket(false).none());
            const ReadActions a = cycle.WatchdogTick();
            if (!a.none() && !(a == kStopWatch))
                answers.emplace_back(tick, Describe(a));
        }
        EXPECT_EQ(answers, (std::vector<std::pair<int, std::string>>{{10, Describe(c.repeat)},
                                                                     {20, Describe(c.repeat)},
                                                                     {30, Describe(c.repeat)},
                                                                     {71, Describe(c.failed)}}));
        EXPECT_EQ(cycle.state(), ReadState::Failed);
    }

    // A packet that adds an index still starts the silence count again: a slow processor that gets the
    // block through is not given up.
    ReadCycle slow = CycleAt(kReading);
    for (int tick = 1; tick <= 200; ++tick) {
        if (tick % 9 == 0)
            slow.OutputPacket(true);
        ASSERT_FALSE(slow.WatchdogTick().has(kShowImportFailed)) << "at tick " << tick;
    }
    EXPECT_EQ(slow.state(), ReadState::AwaitingOutput);
}

// Output packets that keep coming at least every 200 ms (a processor streaming them unasked) used to hold
// the quiet wait before a read for ever. It lasts 710 keep-alive ticks in which a read could start; the
// next one gives the read up as the watchdog does. Ticks without a link or device information do not count.
TEST(ReadCycle, QuietWaitThatPacketsNeverEndIsGivenUpAfterSevenSeconds)
{
    std::vector<Event> events;
    int ticks = 0;
    int failedAt = 0;
    while (failedAt == 0) {
        events.push_back(Event::OutputPacket);
        events.push_back(Event::TickWithoutDevice);  // no device information yet: not counted
        for (int i = 0; i < 15; ++i) {
            events.push_back(Event::TickWithDevice);
            if (++ticks == ReadCycle::kQuietGiveUpTicks + 1) {
                failedAt = static_cast<int>(events.size());
                break;
            }
        }
    }
    ReadCycle cycle = CycleAt(kQuiet);
    EXPECT_EQ(ReadCycle::kQuietGiveUpTicks, 710);
    EXPECT_EQ(Answers(cycle, events),
              (std::vector<std::pair<int, std::string>>{
                  {failedAt, Describe(Acts(kStopWatchdog | kStopSync | kShowImportFailed))}}));
    EXPECT_EQ(cycle.state(), ReadState::Failed);

    // The count is of one wait: a wait that ended (or a lost link) starts the next one from nothing.
    ReadCycle again = CycleAt(kQuiet);
    std::vector<Event> first(events.begin(), events.begin() + failedAt - 32);
    EXPECT_TRUE(Answers(again, first).empty());
    again.LinkLost();
    again.OutputPacket(true);
    EXPECT_TRUE(Answers(again, std::vector<Event>(events.begin(), events.begin() + failedAt - 32)).empty());
    EXPECT_EQ(again.state(), ReadState::Quiet);
}

TEST(ReadCycle, RoutingReadIsAskedAgainEverySecondThreeTimesThenGivenUp)
{
    const std::string repeat = Describe(Acts(kSendRoutingRequest));
    ReadCycle cycle = CycleAt(kRouting);
    // Output packets of an earlier request still coming change nothing here.
    std::vector<Event> events(40, Event::Watchdog);
    events.insert(events.begin() + 5, Event::OutputPacket);
    EXPECT_EQ(Answers(cycle, events),
              (std::vector<std::pair<int, std::string>>{
                  {11, repeat},
                  {21, repeat},
                  {31, repeat},
                  {41, Describe(Acts(kStopWatchdog | kStopSync | kShowImportFailed))}}));
    EXPECT_EQ(cycle.state(), ReadState::Failed);
}

// A firmware transfer holds the link: the processor answers no read meanwhile, so a read that was running
// when the transfer began neither asks again nor gives up however long the transfer lasts, and goes on
// counting from where it was once the transfer has ended.
TEST(ReadCycle, ReadWaitsWithoutCountingWhileAFirmwareTransferHoldsTheLink)
{
    const std::string repeat = Describe(Acts(kRestartProgress | kSendReadRequest));
    ReadCycle cycle = CycleAt(kReading);
    std::vector<std::pair<int, std::string>> answers;
    for (int tick = 1; tick <= 5; ++tick)
        EXPECT_TRUE(cycle.WatchdogTick().none()) << "at tick " << tick;
    // A transfer far longer than the read's bound.
    for (int tick = 1; tick <= 600; ++tick)
        if (const ReadActions a = cycle.WatchdogTick(true); !a.none())
            answers.emplace_back(tick, Describe(a));
    EXPECT_TRUE(answers.empty()) << "answered " << answers.front().second << " at held tick "
                                 << answers.front().first;
    EXPECT_EQ(cycle.state(), ReadState::AwaitingOutput);
    // The five ticks before the transfer count: asked again at the tenth.
    EXPECT_EQ(Answers(cycle, std::vector<Event>(5, Event::Watchdog)),
              (std::vector<std::pair<int, std::string>>{{5, repeat}}));

    ReadCycle routing = CycleAt(kRouting);
    answers.clear();
    for (int tick = 1; tick <= 600; ++tick)
        if (const ReadActions a = routing.WatchdogTick(true); !a.none())
            answers.emplace_back(tick, Describe(a));
    EXPECT_TRUE(answers.empty()) << "answered " << answers.front().second << " at held tick "
                                 << answers.front().first;
    EXPECT_EQ(routing.state(), ReadState::AwaitingRouting);
}

// A transfer that stalls leaves the processor in its upgrade mode, where it answers no read. The read
// that the transfer held, or the connection's read that was due when it began, used to go on once it had
// ended and give up seven seconds later with an "Import failed" of its own behind the transfer's. Now
// no read starts on that connection, however long the ticks go on: the processor is only asked quietly,
// and the next connection reads.
TEST(ReadCycle, TransferThatLeftTheProcessorInItsUpgradeModeEndsTheReadsOfTheConnectionWithoutABox)
{
    for (const Start* start : {&kIdle, &kReading, &kRouting}) {
        SCOPED_TRACE(start->name);
        ReadCycle cycle = CycleAt(*start);
        EXPECT_FALSE(cycle.LeftInUpgradeMode().has(kShowImportFailed));
        std::vector<std::pair<int, std::string>> answers;
        for (int tick = 1; tick <= 2000; ++tick) {
            ReadActions a = cycle.KeepAliveTick(true, true);
            if (tick % 10 == 0)
                a.bits |= cycle.WatchdogTick().bits & ~kStopWatchdog;
            if (!a.none())
                answers.emplace_back(tick, Describe(a));
        }
        EXPECT_EQ(answers, QuietQuestions(2000));
        EXPECT_TRUE(cycle.GivenUp());
        cycle.LinkLost();
        EXPECT_EQ(Describe(cycle.KeepAliveTick(true, true)), Describe(kStartRead)) << "the next connection";
    }
}

// A read that was given up used to stay given up until the link dropped: the window went on showing every
// later edit while nothing was read or written. Once "Import failed" is answered the connection's read is
// tried again three seconds later, with its progress window, three times at most; when every try failed
// the processor counts as not connected until the link drops. The tries need no device information (a
// recall asked for none) and wait for the packets of the failed read to stop.
TEST(ReadCycle, GivenUpReadIsTriedAgainThreeTimesThenTheProcessorCountsAsNotConnected)
{
    const std::string failed = Describe(Acts(kStopWatchdog | kStopSync | kCloseProgress | kShowImportFailed));
    ReadCycle cycle = CycleAt(kFailed);
    for (int retry = 1; retry <= ReadCycle::kReadRetries; ++retry) {
        SCOPED_TRACE("try " + std::to_string(retry));
        EXPECT_TRUE(cycle.FailureAnswered().none());
        ASSERT_EQ(cycle.state(), ReadState::Retrying);
        EXPECT_FALSE(cycle.GivenUp());
        // Ticks without a link (a firmware transfer, a model picker) do not count; ticks without the
        // device information do.
        std::vector<Event> delay(50, Event::TickWithoutLink);
        delay.insert(delay.end(), ReadCycle::kRetryDelayTicks, Event::TickWithoutDevice);
        delay.push_back(Event::TickWithoutDevice);
        EXPECT_EQ(Answers(cycle, delay), (std::vector<std::pair<int, std::string>>{
                                             {50 + ReadCycle::kRetryDelayTicks + 1, Describe(kStartRead)}}));
        std::vector<Event> silent(71, Event::Watchdog);
        EXPECT_EQ(Answers(cycle, silent), (std::vector<std::pair<int, std::string>>{
                                              {10, Describe(Acts(kRestartProgress | kSendReadRequest))},
                                              {20, Describe(Acts(kRestartProgress | kSendReadRequest))},
                                              {30, Describe(Acts(kRestartProgress | kSendReadRequest))},
                                              {71, failed}}));
    }
    EXPECT_TRUE(cycle.FailureAnswered().none());
    EXPECT_EQ(cycle.state(), ReadState::GivenUp);
    EXPECT_TRUE(cycle.GivenUp());
    EXPECT_EQ(Answers(cycle, std::vector<Event>(2000, Event::TickWithDevice)), QuietQuestions(2000))
        << "tried a fifth time";
    // The link drops and comes back: a new connection, read at once, with every try again.
    cycle.LinkLost();
    EXPECT_FALSE(cycle.GivenUp());
    EXPECT_EQ(Describe(cycle.KeepAliveTick(true, true)), Describe(kStartRead));
    for (int i = 0; i < 71; ++i)
        cycle.WatchdogTick();
    cycle.FailureAnswered();
    EXPECT_EQ(cycle.state(), ReadState::Retrying);

    // Packets of the given-up read still coming hold the try back until none came for the quiet time.
    ReadCycle late = CycleAt(kRetrying);
    std::vector<Event> events(ReadCycle::kRetryDelayTicks - 5, Event::TickWithDevice);
    events.push_back(Event::OutputPacket);
    events.insert(events.end(), 25, Event::TickWithDevice);
    EXPECT_EQ(Answers(late, events), (std::vector<std::pair<int, std::string>>{
                                         {ReadCycle::kRetryDelayTicks - 4 + 20, Describe(kStartRead)}}));

    // A read that gets through starts the count again: the next failure has every try.
    ReadCycle mended = CycleAt(kRetrying);
    Answers(mended, std::vector<Event>(ReadCycle::kRetryDelayTicks + 1, Event::TickWithDevice));
    mended.OutputBlockRead();
    mended.RoutingBlockRead();
    ASSERT_EQ(mended.state(), ReadState::InStep);
    mended.Recall();
    for (int f = 0; f < ReadCycle::kReadRetries; ++f) {
        for (int i = 0; i < 71; ++i)
            mended.WatchdogTick();
        mended.FailureAnswered();
        ASSERT_EQ(mended.state(), ReadState::Retrying) << "after failure " << f + 1;
        Answers(mended, std::vector<Event>(ReadCycle::kRetryDelayTicks + 1, Event::TickWithDevice));
    }
}

// A processor given up used to stay given up for as long as its link stood: over the network its
// keep-alives are answered, so the link never drops, and nothing was read or written again however well
// the processor answered. It is now asked quietly (no window, no box) every five seconds of ticks in which
// a read could start: the output block, then the routing block once that is in. When both came it is read
// as after a reconnection, with its progress window and every try. A processor that answers half, or
// nothing, is asked again at the next interval and stays given up meanwhile.
TEST(ReadCycle, ProcessorGivenUpIsAskedAgainQuietlyAndReadOnceItAnswers)
{
    const std::string probe = Describe(Acts(kSendReadRequest));
    for (const Start* start : {&kGivenUp, &kLeftInUpgradeMode}) {
        SCOPED_TRACE(start->name);
        ReadCycle cycle = CycleAt(*start);
        // Ticks in which no read could start (no link, a transfer, a picker) do not count.
        std::vector<Event> events(50, Event::TickWithoutLink);
        events.insert(events.end(), ReadCycle::kProbeIntervalTicks, Event::TickWithoutDevice);
        events.insert(events.end(), ReadCycle::kProbeIntervalTicks, Event::TickWithDevice);
        const int first = 50 + ReadCycle::kProbeIntervalTicks;
        EXPECT_EQ(Answers(cycle, events),
                  (std::vector<std::pair<int, std::string>>{
                      {first, probe}, {first + ReadCycle::kProbeIntervalTicks, probe}}));
        EXPECT_TRUE(cycle.GivenUp()) << "an unanswered question changes nothing";
        // Half an answer: the output block in, the routing block asked for, never in.
        EXPECT_EQ(Describe(cycle.OutputBlockRead()), Describe(Acts(kSendRoutingRequest)));
        EXPECT_TRUE(cycle.OutputBlockRead().none()) << "asked for the routing block twice";
        EXPECT_EQ(Answers(cycle, std::vector<Event>(ReadCycle::kProbeIntervalTicks, Event::TickWithDevice)),
                  (std::vector<std::pair<int, std::string>>{{ReadCycle::kProbeIntervalTicks, probe}}));
        EXPECT_TRUE(cycle.RoutingBlockRead().none()) << "a routing block of the question before";
        EXPECT_TRUE(cycle.GivenUp());
        // The whole answer: read as after a reconnection, once its packets have stopped.
        EXPECT_EQ(Describe(cycle.OutputBlockRead()), Describe(Acts(kSendRoutingRequest)));
        EXPECT_TRUE(cycle.RoutingBlockRead().none()) << "the answer is loaded by the read, not here";
        EXPECT_FALSE(cycle.GivenUp());
        EXPECT_EQ(Describe(cycle.KeepAliveTick(true, true)), Describe(kStartRead));
        for (int f = 0; f < ReadCycle::kReadRetries; ++f) {
            for (int i = 0; i < 71; ++i)
                cycle.WatchdogTick();
            cycle.FailureAnswered();
            ASSERT_EQ(cycle.state(), ReadState::Retrying) << "every try again, failure " << f + 1;
            Answers(cycle, std::vector<Event>(ReadCycle::kRetryDelayTicks + 1, Event::TickWithDevice));
        }
    }

    // Blocks that come while no question is out are not an answer.
    ReadCycle stray = CycleAt(kGivenUp);
    EXPECT_TRUE(stray.OutputBlockRead().none());
    EXPECT_TRUE(stray.RoutingBlockRead().none());
    EXPECT_TRUE(stray.GivenUp());
}

// The defect this cycle was built against: a link lost during the connection's read showed "Import
// failed", and no read started while nobody answered it. Now the read ends without a box and the next
// connection reads as soon as no packet of the cut read can still come.
TEST(ReadCycle, LinkLostDuringTheReadEndsItSilentlyAndTheNextConnectionReadsAfterTheQuietTime)
{
    ReadCycle cycle = CycleAt(kReadingPackets);
    ReadActions all = cycle.LinkLost();
    for (int i = 0; i < 5; ++i)  // the link stays down a few ticks
        all.bits |= cycle.LinkLost().bits | cycle.KeepAliveTick(false, false).bits;
    EXPECT_FALSE(all.has(kShowImportFailed));
    EXPECT_TRUE(all.has(kCloseProgress));
    EXPECT_FALSE(cycle.ReadStarted());

    // Back, with the device information in: the read starts at the 20th keep-alive tick after the last
    // packet, five of which passed while the link was down.
    std::vector<Event> up(14, Event::TickWithDevice);
    EXPECT_TRUE(Answers(cycle, up).empty());
    EXPECT_EQ(cycle.state(), ReadState::Quiet);
    EXPECT_EQ(Describe(cycle.KeepAliveTick(true, true)), Describe(kStartRead));

    // A late packet of the cut read restarts the quiet time.
    ReadCycle late = CycleAt(kReadingPackets);
    late.LinkLost();
    std::vector<Event> events(10, Event::TickWithDevice);
    events.push_back(Event::OutputPacket);
    events.insert(events.end(), 20, Event::TickWithDevice);
    EXPECT_EQ(Answers(late, events), (std::vector<std::pair<int, std::string>>{{31, Describe(kStartRead)}}));

    // A read that had no packet for the quiet time when the link went starts again with the first tick.
    ReadCycle stalled = CycleAt(kReading);
    stalled.LinkLost();
    EXPECT_EQ(Describe(stalled.KeepAliveTick(true, true)), Describe(kStartRead));
}

}  // namespace

// Every event of the list that ends the console's trust in its copy, from every state: nothing of the old
// copy is written afterwards (the synchronisation stops and a store still due goes), no box opens, and
// what follows is the event's renewal: the connection's read of the next connection, the connection's
// read on this link as soon as no packet of an earlier read comes (with its progress window and every
// try), the quiet questions to a processor that counts as not connected, or the recalled mode's read. The
// walk fails on an event it has no case for.
TEST(ReadCycle, EveryEventThatEndsTheTrustInTheCopyStopsTheWritesAndRenewsTheCopy)
{
    const Start* starts[] = {&kIdle,   &kQuiet,    &kReading, &kRecalling, &kRouting,           &kInStep,
                             &kFailed, &kRetrying, &kGivenUp, &kAsked,     &kLeftInUpgradeMode};
    // What the keep-alive ticks start once no packet of an earlier read can come; `modelKnown` as told.
    auto firstRead = [](ReadCycle& cycle, bool modelKnown) {
        ReadActions read;
        for (int t = 0; t <= ReadCycle::kQuietTicks && read.none(); ++t)
            read = cycle.KeepAliveTick(modelKnown, true);
        return read;
    };
    for (const CopyEventEntry& entry : kCopyEvents) {
        for (const Start* start : starts) {
            SCOPED_TRACE(std::string(start->name) + " + " + entry.name);
            ReadCycle cycle = CycleAt(*start);
            const ReadActions actions = cycle.CopyUntrusted(entry.event);
            EXPECT_TRUE(actions.has(kStopSync)) << Describe(actions);
            EXPECT_TRUE(actions.has(kDropStore)) << Describe(actions);
            EXPECT_FALSE(actions.has(kShowImportFailed)) << Describe(actions);
            EXPECT_FALSE(cycle.InStep());
            switch (entry.event) {
                case CopyEvent::LinkUp:
                case CopyEvent::LinkDown:
                case CopyEvent::LinkSwitched: {
                    // The next connection's read, once its processor told its model.
                    EXPECT_FALSE(cycle.ReadStarted());
                    EXPECT_EQ(Describe(firstRead(cycle, true)), Describe(kStartRead));
                    break;
                }
                case CopyEvent::FactoryReset:
                case CopyEvent::TransferDone: {
                    // Read again on this link by itself, whether or not the device information comes.
                    EXPECT_FALSE(cycle.GivenUp());
                    EXPECT_EQ(Describe(firstRead(cycle, false)), Describe(kStartRead));
                    break;
                }
                case CopyEvent::TransferFailed:
                case CopyEvent::UpgradeModeBound: {
                    // Not connected until it answers the quiet questions.
                    EXPECT_TRUE(cycle.GivenUp());
                    std::vector<Event> ticks(ReadCycle::kProbeIntervalTicks, Event::TickWithDevice);
                    EXPECT_EQ(Answers(cycle, ticks), QuietQuestions(ReadCycle::kProbeIntervalTicks));
                    break;
                }
                case CopyEvent::Recall:
                    EXPECT_EQ(Describe(actions), Describe(kStartRecall));
                    EXPECT_EQ(ReadStateName(cycle.state()), std::string("AwaitingOutput"));
                    break;
                default:
                    ADD_FAILURE() << "no case for " << entry.name;
            }
        }
    }
}
