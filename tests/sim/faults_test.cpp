// Each fault knob does what its name says, seen from a console reading an output block over TCP.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sim/simulator.h"
#include "support/fast_pacing.h"
#include "support/wire.h"

using namespace std::chrono_literals;
using simtest::Bytes;
using simtest::NetClient;
using zephal::sim::FaultKind;
using zephal::sim::FaultRule;
using zephal::sim::Simulator;
using zephal::sim::SimOptions;

namespace {

SimOptions Fast()
{
    SimOptions o = simtest::FastPacing();
    o.hidAttached = false;
    return o;
}

FaultRule OnPacket(FaultKind kind, uint8_t index)
{
    FaultRule r;
    r.kind = kind;
    r.replyCode = 0x04;
    r.index = index;
    return r;
}

constexpr int kLastPacket = 98;

// Indices of the good output packets the console receives for one read: until the block's last packet,
// or until nothing more comes for `quiet` (a read that a fault cut short). The pause is long enough that
// a loaded machine's scheduling gaps do not end a whole read early.
std::vector<int> ReadIndices(NetClient& c, std::chrono::milliseconds quiet = 3000ms)
{
    c.sendPayload({0x0F, 0x63, 0xFF});
    std::vector<int> indices;
    while (auto p = c.next(quiet)) {
        if ((*p)[0] != 0x04)
            continue;
        indices.push_back((*p)[1]);
        if (indices.back() == kLastPacket)
            break;
    }
    return indices;
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

}  // namespace

TEST(Faults, PacketFaultsShapeWhatTheConsoleReceives)
{
    struct Case {
        const char* name;
        FaultKind kind;
        std::vector<int> expected;
        bool garbage;  // the console's parser sees bytes that are no good frame
    };
    std::vector<int> dropped = Range(0, 49);
    auto rest = Range(51, 98);
    dropped.insert(dropped.end(), rest.begin(), rest.end());
    std::vector<int> duplicated = Range(0, 50);
    duplicated.insert(duplicated.end(), rest.begin(), rest.end());
    duplicated.insert(duplicated.begin() + 51, 50);
    std::vector<int> reordered = Range(0, 98);
    std::swap(reordered[50], reordered[51]);

    const Case cases[] = {
        {"drop", FaultKind::Drop, dropped, false},
        {"duplicate", FaultKind::Duplicate, duplicated, false},
        {"reorder", FaultKind::Reorder, reordered, false},
        {"corrupt", FaultKind::Corrupt, dropped, true},
        {"wrong sum", FaultKind::WrongSum, dropped, true},
    };
    for (const auto& k : cases) {
        Simulator sim(Fast());
        NetClient c(sim.listenTcp());
        sim.addFault(OnPacket(k.kind, 50));
        EXPECT_EQ(ReadIndices(c), k.expected) << k.name;
        EXPECT_EQ(!c.skipped.empty(), k.garbage) << k.name;
        // A fault fires once unless told otherwise: the next read is whole.
        EXPECT_EQ(ReadIndices(c), Range(0, 98)) << k.name;
    }
}

TEST(Faults, BadLengthFrameIsRefusedByTheConsolesRules)
{
    for (int length : {0, 63}) {
        Simulator sim(Fast());
        NetClient c(sim.listenTcp());
        FaultRule r = OnPacket(FaultKind::BadLength, 10);
        r.value = length;
        sim.addFault(r);
        const auto got = ReadIndices(c);
        EXPECT_EQ(std::count(got.begin(), got.end(), 10), 0) << length;
        ASSERT_FALSE(got.empty()) << length;
        EXPECT_EQ(got.back(), kLastPacket);
        ASSERT_GE(c.skipped.size(), 2u);
        EXPECT_EQ(c.skipped[0], 0xA5);
        EXPECT_EQ(c.skipped[1], length);
    }
}

TEST(Faults, FirstPacketMissingAndFaultsThatRepeat)
{
    Simulator sim(Fast());
    NetClient c(sim.listenTcp());
    FaultRule r = OnPacket(FaultKind::Drop, 0);
    r.times = 0;  // every read starts at index 1
    sim.addFault(r);
    EXPECT_EQ(ReadIndices(c), Range(1, 98));
    EXPECT_EQ(ReadIndices(c), Range(1, 98));
    sim.clearFaults();
    EXPECT_EQ(ReadIndices(c), Range(0, 98));

    FaultRule skip;
    skip.kind = FaultKind::Drop;
    skip.replyCode = 0x01;
    skip.skip = 1;  // the first reply 1 passes, the second is lost
    sim.addFault(skip);
    for (int i = 0; i < 2; ++i) c.sendPayload({0x01, 0x13});
    int infos = 0;
    while (auto p = c.next(200ms)) infos += (*p)[0] == 0x01;
    EXPECT_EQ(infos, 1);
}

TEST(Faults, CutClosesTheConnectionMidRead)
{
    Simulator sim(Fast());
    NetClient c(sim.listenTcp());
    FaultRule r = OnPacket(FaultKind::CutConnection, 40);
    r.value = 10;
    sim.addFault(r);
    const auto got = ReadIndices(c, 500ms);
    EXPECT_EQ(got, Range(0, 39));
    EXPECT_TRUE(c.closed());
    EXPECT_EQ(c.skipped.size(), 10u);  // the frame's first ten bytes, then nothing
    EXPECT_TRUE(simtest::Eventually([&] { return !sim.tcpClientConnected(); }));
    // The processor accepts the console again.
    NetClient again(sim.tcpPort());
    EXPECT_EQ(ReadIndices(again), Range(0, 98));
}

TEST(Faults, StallHoldsEveryLaterReplyUntilItEnds)
{
    Simulator sim(Fast());
    NetClient c(sim.listenTcp());
    FaultRule r = OnPacket(FaultKind::Stall, 20);  // durationMs 0: until resumed
    sim.addFault(r);
    c.sendPayload({0x0F, 0x63, 0xFF});
    auto before = c.until(0x04, 19);
    EXPECT_EQ(before.size(), 20u);
    c.sendPayload({0x01, 0x13});
    EXPECT_FALSE(c.next(300ms)) << "nothing may come while stalled";
    sim.resume(zephal::sim::Link::Tcp);
    auto after = c.until(0x01);
    ASSERT_EQ(after.size(), 79u + 1u);  // packets 20..98, then reply 1
    EXPECT_EQ(after.front()[1], 20);

    FaultRule timed = OnPacket(FaultKind::Stall, 5);
    timed.durationMs = 200;
    sim.addFault(timed);
    EXPECT_EQ(ReadIndices(c), Range(0, 98));  // a timed stall ends by itself
}

TEST(Faults, SlowReplyComesLateButInOrder)
{
    Simulator sim(Fast());
    NetClient c(sim.listenTcp());
    FaultRule r = OnPacket(FaultKind::Slow, 30);
    r.durationMs = 400;
    r.times = 0;
    sim.addFault(r);
    c.sendPayload({0x0F, 0x63, 0xFF});
    EXPECT_EQ(c.until(0x04, 29).size(), 30u);
    EXPECT_FALSE(c.next(150ms)) << "packet 30 is held back";
    auto rest = c.until(0x04, 98, 3000ms);
    ASSERT_EQ(rest.size(), 69u);
    EXPECT_EQ(rest.front()[1], 30);
}

TEST(Faults, UsbCutRemovesTheDevice)
{
    SimOptions o = Fast();
    o.hidAttached = true;
    Simulator sim(o);
    simtest::HidClient h(sim.hidEndpoint());
    ASSERT_TRUE(h.open());
    FaultRule r = OnPacket(FaultKind::CutConnection, 3);
    r.link = zephal::sim::Link::Hid;
    sim.addFault(r);
    h.sendPayload({0x0F, 0x63, 0xFF});
    // Reports the host had not read yet go with the device, so fewer than three may arrive, but none
    // from the cut on.
    const auto got = h.until(0x04, 98, 2000ms);
    EXPECT_LE(got.size(), 3u);
    for (const auto& p : got)
        EXPECT_LT(p[1], 3);
    EXPECT_TRUE(h.removed());
    EXPECT_FALSE(sim.hidEndpoint().Attached(nullptr));
}

TEST(Faults, TranscriptNamesTheFaultOnTheFrameItShaped)
{
    Simulator sim(Fast());
    NetClient c(sim.listenTcp());
    sim.addFault(OnPacket(FaultKind::WrongSum, 7));
    ReadIndices(c);
    zephal::sim::TranscriptEntry e;
    ASSERT_TRUE(sim.transcript().waitFor(
        [](const auto& x) { return x.kind == zephal::sim::EntryKind::Invalid; }, 1000ms, 0, &e));
    EXPECT_EQ(e.direction, zephal::sim::Direction::FromDevice);
    EXPECT_EQ(e.bytes[3], 7);
    EXPECT_NE(e.note.find("wrong-sum"), std::string::npos);
    EXPECT_TRUE(sim.protocolErrors().empty());  // faults of the processor are no console error
}

// The chatter fault: a processor that keeps sending frames that take nothing further, each `ms` apart:
// output packet 0 again, or a routing packet with code 14, whether asked for anything or not; it stops
// with the faults.
TEST(Faults, ChatterRepeatsAFrameItSentBeforeUntilCleared)
{
    struct Case {
        std::optional<uint8_t> code;
        uint8_t reply;
        uint8_t index;
        size_t length;  // payload bytes
    };
    const Case cases[] = {{std::nullopt, 0x04, 0, 2 + 32}, {0x0E, 0x0E, 3, 2 + 56}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.reply));
        Simulator sim(Fast());
        NetClient c(sim.listenTcp());
        ASSERT_TRUE(simtest::Eventually([&] { return sim.tcpClientConnected(); }));
        FaultRule r;
        r.kind = FaultKind::Chatter;
        r.replyCode = k.code;
        r.index = k.index;
        r.durationMs = 50;
        sim.addFault(r);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 4; ++i) {
            auto p = c.next(2000ms);
            ASSERT_TRUE(p) << "frame " << i;
            ASSERT_EQ(p->size(), k.length);
            EXPECT_EQ((*p)[0], k.reply);
            EXPECT_EQ((*p)[1], k.index);
        }
        // Four frames take three periods at least.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
        sim.clearFaults();
        while (c.next(200ms)) {
        }
        EXPECT_FALSE(c.next(300ms)) << "still chattering after the faults were cleared";
    }
}

// The other-tag fault: the processor's device information and second version come under a tag the
// console does not take, on the links it names, until the faults are cleared.
TEST(Faults, OtherTagPutsTheDeviceInformationUnderAnotherTag)
{
    struct Case {
        int value;
        uint8_t tag;
    };
    for (const Case& k : {Case{-1, 0x12}, Case{0x55, 0x55}}) {
        SCOPED_TRACE(k.value);
        SimOptions o = Fast();
        Simulator sim(o);
        NetClient c(sim.listenTcp());
        FaultRule r;
        r.kind = FaultKind::OtherTag;
        r.value = k.value;
        sim.addFault(r);
        c.sendPayload({0x01, 0x13});
        const auto info = c.until(0x01, std::nullopt, 2000ms);
        ASSERT_FALSE(info.empty());
        EXPECT_EQ(info.back()[1], k.tag);
        const auto media = c.until(0x02, std::nullopt, 2000ms);
        ASSERT_FALSE(media.empty());
        EXPECT_EQ(media.back()[1], k.tag);
        sim.clearFaults();
        c.sendPayload({0x01, 0x13});
        const auto again = c.until(0x01, std::nullopt, 2000ms);
        ASSERT_FALSE(again.empty());
        EXPECT_EQ(again.back()[1], 0x13);
    }
}

// Faults replaced at once (setFaults) leave no moment without them: a processor that answers under
// another tag, its faults replaced again and again while the device information is asked for, never
// answers under its own.
TEST(Faults, ReplacedAtOnceTheyLeaveNoMomentWithoutThem)
{
    Simulator sim(Fast());
    NetClient c(sim.listenTcp());
    const std::vector<FaultRule> otherTag = {FaultRule{.kind = FaultKind::OtherTag}};
    sim.setFaults(otherTag);
    std::atomic<bool> asking{true};
    std::thread replacing([&] {
        while (asking.load())
            sim.setFaults(otherTag);
    });
    size_t answers = 0;
    for (int i = 0; i < 200; ++i) {
        c.sendPayload({0x01, 0x13});
        for (const Bytes& reply : c.until(0x01, std::nullopt, 2000ms)) {
            if (reply[0] != 0x01)
                continue;
            ++answers;
            EXPECT_EQ(reply[1], 0x12) << "answer " << answers << " under the processor's own tag";
        }
    }
    asking = false;
    replacing.join();
    EXPECT_EQ(answers, 200u);
}

// The unasked fault: a reply nobody asked for, as often as it is told (once by default, for ever with
// times=0) and a period apart, until the faults are cleared; the processor's own state stays as it was.
TEST(Faults, UnaskedRepliesComeAsOftenAsToldAndStopWithTheFaults)
{
    struct Case {
        std::optional<uint8_t> code;
        uint8_t reply;
        int times;
        size_t expected;  // replies seen before the faults are cleared (0: for ever, a few looked at)
    };
    const Case cases[] = {{std::nullopt, 0x0A, 1, 1}, {0xFE, 0xFE, 3, 3}, {0x0A, 0x0A, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.reply) << " x " << k.times);
        Simulator sim(Fast());
        NetClient c(sim.listenTcp());
        ASSERT_TRUE(simtest::Eventually([&] { return sim.tcpClientConnected(); }));
        FaultRule r;
        r.kind = FaultKind::Unasked;
        r.replyCode = k.code;
        r.times = k.times;
        r.durationMs = 50;
        sim.addFault(r);
        size_t seen = 0;
        const size_t look = k.expected == 0 ? 5 : k.expected;
        while (seen < look) {
            auto p = c.next(2000ms);
            ASSERT_TRUE(p) << "reply " << seen;
            EXPECT_EQ(*p, Bytes{k.reply});
            ++seen;
        }
        if (k.expected != 0)
            EXPECT_FALSE(c.next(300ms)) << "more than " << k.expected;
        sim.clearFaults();
        while (c.next(200ms)) {
        }
        EXPECT_FALSE(c.next(300ms)) << "still sent after the faults were cleared";
        EXPECT_EQ(sim.upgradeState(), zephal::sim::UpgradeState::Normal);
    }
}
