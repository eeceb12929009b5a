// The read cycle without a window: every event in every state, then the counts of the watchdog and of the
// quiet time, written from the timer loop's rules (repeats at 1, 2 and 3 s, failure at the 71st tick; the
// routing block asked again every second, three times; 20 keep-alive ticks without an output packet).
#include "model/read_cycle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

enum class Event {
    LinkLost,
    OutputPacket,
    TickWithoutDevice,  // keep-alive tick, no link or no device information yet
    TickWithDevice,     // keep-alive tick, link up and the device information in
    Watchdog,
    OutputBlock,
    RoutingBlock,
    Recall,
};

const char* EventName(Event e)
{
    switch (e) {
        case Event::LinkLost:
            return "LinkLost";
        case Event::OutputPacket:
            return "OutputPacket";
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
        case Event::TickWithoutDevice:
            return cycle.KeepAliveTick(false);
        case Event::TickWithDevice:
            return cycle.KeepAliveTick(true);
        case Event::Watchdog:
            return cycle.WatchdogTick();
        case Event::OutputBlock:
            return cycle.OutputBlockRead();
        case Event::RoutingBlock:
            return cycle.RoutingBlockRead();
        case Event::Recall:
            return cycle.Recall();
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
        {kIdle, E::TickWithoutDevice, S::Idle, kNothing},
        {kIdle, E::TickWithDevice, S::AwaitingOutput, kStartRead},
        {kIdle, E::Watchdog, S::Idle, kStopWatch},
        {kIdle, E::OutputBlock, S::Idle, kNothing},
        {kIdle, E::RoutingBlock, S::Idle, kNothing},
        {kIdle, E::Recall, S::AwaitingOutput, kStartRecall},
        // Quiet: a packet just came; no read starts, whatever the link says.
        {kQuiet, E::LinkLost, S::Quiet, kForget},
        {kQuiet, E::OutputPacket, S::Quiet, kNothing},
        {kQuiet, E::TickWithoutDevice, S::Quiet, kNothing},
        {kQuiet, E::TickWithDevice, S::Quiet, kNothing},
        {kQuiet, E::Watchdog, S::Quiet, kStopWatch},
        {kQuiet, E::OutputBlock, S::Quiet, kNothing},
        {kQuiet, E::RoutingBlock, S::Quiet, kNothing},
        {kQuiet, E::Recall, S::AwaitingOutput, kStartRecall},
        // Awaiting the output block of the connection's read, under its progress window. A lost link ends
        // it without the failure box: the window closes, and with no packet for a while nothing is left
        // to wait for.
        {kReading, E::LinkLost, S::Idle, Acts(kStopWatchdog | kStopSync | kDropStore | kCloseProgress)},
        {kReadingPackets, E::LinkLost, S::Quiet,
         Acts(kStopWatchdog | kStopSync | kDropStore | kCloseProgress)},
        {kReading, E::OutputPacket, S::AwaitingOutput, kNothing},
        {kReading, E::TickWithoutDevice, S::AwaitingOutput, kNothing},
        {kReading, E::TickWithDevice, S::AwaitingOutput, kNothing},
        {kReading, E::Watchdog, S::AwaitingOutput, kNothing},
        {kReading, E::OutputBlock, S::AwaitingRouting, Acts(kStartWatchdog | kLoadBlock)},
        {kReading, E::RoutingBlock, S::AwaitingOutput, kNothing},
        {kReading, E::Recall, S::AwaitingOutput, kStartRecall},
        // Awaiting a recalled mode's output block: no progress window to close.
        {kRecalling, E::LinkLost, S::Idle, Acts(kStopWatchdog | kStopSync | kDropStore)},
        {kRecalling, E::OutputPacket, S::AwaitingOutput, kNothing},
        {kRecalling, E::TickWithDevice, S::AwaitingOutput, kNothing},
        {kRecalling, E::Watchdog, S::AwaitingOutput, kNothing},
        {kRecalling, E::OutputBlock, S::AwaitingRouting, Acts(kStartWatchdog | kLoadBlock)},
        {kRecalling, E::RoutingBlock, S::AwaitingOutput, kNothing},
        {kRecalling, E::Recall, S::AwaitingOutput, kStartRecall},
        // Awaiting the routing block: the output block's window has closed with its last packet.
        {kRouting, E::LinkLost, S::Idle, Acts(kStopWatchdog | kStopSync | kDropStore)},
        {kRouting, E::OutputPacket, S::AwaitingRouting, kNothing},
        {kRouting, E::TickWithoutDevice, S::AwaitingRouting, kNothing},
        {kRouting, E::TickWithDevice, S::AwaitingRouting, kNothing},
        {kRouting, E::Watchdog, S::AwaitingRouting, kNothing},
        {kRouting, E::OutputBlock, S::AwaitingRouting, kNothing},
        {kRouting, E::RoutingBlock, S::InStep, Acts(kStopWatchdog | kLoadBlock)},
        {kRouting, E::Recall, S::AwaitingOutput, kStartRecall},
        // In step: only a lost link or a recall leaves it; stray blocks are not loaded.
        {kInStep, E::LinkLost, S::Idle, kForget},
        {kInStep, E::OutputPacket, S::InStep, kNothing},
        {kInStep, E::TickWithoutDevice, S::InStep, kNothing},
        {kInStep, E::TickWithDevice, S::InStep, kNothing},
        {kInStep, E::Watchdog, S::InStep, kStopWatch},
        {kInStep, E::OutputBlock, S::InStep, kNothing},
        {kInStep, E::RoutingBlock, S::InStep, kNothing},
        {kInStep, E::Recall, S::AwaitingOutput, kStartRecall},
        // Failed: no new read and no late block until the link drops or a mode is recalled.
        {kFailed, E::LinkLost, S::Idle, kForget},
        {kFailed, E::OutputPacket, S::Failed, kNothing},
        {kFailed, E::TickWithoutDevice, S::Failed, kNothing},
        {kFailed, E::TickWithDevice, S::Failed, kNothing},
        {kFailed, E::Watchdog, S::Failed, kStopWatch},
        {kFailed, E::OutputBlock, S::Failed, kNothing},
        {kFailed, E::RoutingBlock, S::Failed, kNothing},
        {kFailed, E::Recall, S::AwaitingOutput, kStartRecall},
    };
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

// The defect this cycle was built against: a link lost during the connection's read showed "Import
// failed", and no read started while nobody answered it. Now the read ends without a box and the next
// connection reads as soon as no packet of the cut read can still come.
TEST(ReadCycle, LinkLostDuringTheReadEndsItSilentlyAndTheNextConnectionReadsAfterTheQuietTime)
{
    ReadCycle cycle = CycleAt(kReadingPackets);
    ReadActions all = cycle.LinkLost();
    for (int i = 0; i < 5; ++i)  // the link stays down a few ticks
        all.bits |= cycle.LinkLost().bits | cycle.KeepAliveTick(false).bits;
    EXPECT_FALSE(all.has(kShowImportFailed));
    EXPECT_TRUE(all.has(kCloseProgress));
    EXPECT_FALSE(cycle.ReadStarted());

    // Back, with the device information in: the read starts at the 20th keep-alive tick after the last
    // packet, five of which passed while the link was down.
    std::vector<Event> up(14, Event::TickWithDevice);
    EXPECT_TRUE(Answers(cycle, up).empty());
    EXPECT_EQ(cycle.state(), ReadState::Quiet);
    EXPECT_EQ(Describe(cycle.KeepAliveTick(true)), Describe(kStartRead));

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
    EXPECT_EQ(Describe(stalled.KeepAliveTick(true)), Describe(kStartRead));
}

}  // namespace
