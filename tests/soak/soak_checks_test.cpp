// The soak's own checks on fixtures small enough to show what they catch: the order of block writes per
// connection of a transcript, and the watchdog that tells a UI thread that stopped answering from a busy one.
#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "link/link_state.h"
#include "platform/test/test_hooks.h"
#include "sim/transcript.h"
#include "tests/platform/support/window_fixture.h"
#include "tests/soak/support/soak_support.h"

namespace {

using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::Link;
using zephal::sim::TranscriptEntry;

constexpr int kOutputPackets = 3;
constexpr int kRoutingPackets = 2;

// A short script of a transcript: "up" a connection, "read-out"/"read-rt" the console's requests,
// "out N"/"rt N" a packet from the processor, "bad out N" the same packet corrupted, "w-out"/"w-rt" a
// block write, "drop" a reply not sent (an event that is no connection).
std::vector<TranscriptEntry> Script(const std::vector<std::string>& steps, Link link = Link::Tcp)
{
    std::vector<TranscriptEntry> entries;
    auto frame = [&](Direction d, std::vector<uint8_t> payload, EntryKind kind = EntryKind::Frame) {
        TranscriptEntry e;
        e.seq = entries.size();
        e.link = link;
        e.direction = d;
        e.kind = kind;
        // A network frame: sync, length, payload, sum.
        e.bytes = {static_cast<uint8_t>(d == Direction::ToDevice ? 0x5A : 0xA5), static_cast<uint8_t>(payload.size())};
        uint8_t sum = 0;
        for (uint8_t b : payload) {
            e.bytes.push_back(b);
            sum = static_cast<uint8_t>(sum + b);
        }
        e.bytes.push_back(sum);
        entries.push_back(e);
    };
    auto event = [&](const std::string& note) {
        TranscriptEntry e;
        e.seq = entries.size();
        e.link = link;
        e.kind = EntryKind::Event;
        e.note = note;
        entries.push_back(e);
    };
    for (const std::string& s : steps) {
        if (s == "up")
            event(link == Link::Tcp ? "client connected" : "device attached");
        else if (s == "down")
            event(link == Link::Tcp ? "client disconnected" : "device detached");
        else if (s == "drop")
            event("fault drop: not sent");
        else if (s == "read-out")
            frame(Direction::ToDevice, {CMD_READ_DEVICE});
        else if (s == "read-rt")
            frame(Direction::ToDevice, {CMD_GET_ROUTING_BLOCK});
        else if (s == "w-out")
            frame(Direction::ToDevice, {CMD_WRITE_OUTPUT_BLOCK, 0, 0, 1, 7});
        else if (s == "w-rt")
            frame(Direction::ToDevice, {CMD_WRITE_ROUTING_BLOCK, 0, 0, 1, 7});
        else if (s.rfind("out ", 0) == 0)
            frame(Direction::FromDevice, {REPLY_OUTPUT_PACKET, static_cast<uint8_t>(std::stoi(s.substr(4)))});
        else if (s.rfind("rt ", 0) == 0)
            frame(Direction::FromDevice, {REPLY_ROUTING_PACKET, static_cast<uint8_t>(std::stoi(s.substr(3)))});
        else if (s.rfind("bad out ", 0) == 0)
            frame(Direction::FromDevice, {REPLY_OUTPUT_PACKET, static_cast<uint8_t>(std::stoi(s.substr(8)))},
                  EntryKind::Invalid);
        else
            ADD_FAILURE() << "unknown step " << s;
    }
    return entries;
}

const std::vector<std::string> kFullRead = {"read-out", "out 0", "out 1", "out 2", "read-rt", "rt 0", "rt 1"};

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(SoakWriteOrder, WritesAreAllowedOnlyAfterTheConnectionsFullReadOfBothBlocks)
{
    const struct {
        const char* name;
        std::vector<std::string> steps;
        int early;
    } cases[] = {
        {"writes after the full read", Join({{"up"}, kFullRead, {"w-out", "w-rt"}}), 0},
        {"a write before any read", {"up", "w-out"}, 1},
        {"the routing block not read yet", {"up", "read-out", "out 0", "out 1", "out 2", "w-out"}, 1},
        {"a packet missing", {"up", "read-out", "out 0", "out 2", "read-rt", "rt 0", "rt 1", "w-rt"}, 1},
        {"a corrupted packet does not count",
         {"up", "read-out", "out 0", "bad out 1", "out 2", "read-rt", "rt 0", "rt 1", "w-out"}, 1},
        {"packets before the request do not count",
         {"up", "out 0", "out 1", "out 2", "read-out", "read-rt", "rt 0", "rt 1", "w-out"}, 1},
        {"a retried request keeps the packets already in",
         {"up", "read-out", "out 0", "out 1", "read-out", "out 2", "read-rt", "rt 0", "read-rt", "rt 1", "w-out"},
         0},
        {"a new connection must read again", Join({{"up"}, kFullRead, {"w-out", "down", "up", "w-out"}}), 1},
        {"a dropped reply is no new connection", Join({{"up"}, kFullRead, {"drop", "w-out"}}), 0},
        {"a later recall read does not matter", Join({{"up"}, kFullRead, {"read-out", "out 0", "w-out"}}), 0},
        {"the packets in any order, duplicated",
         {"up", "read-out", "out 2", "out 0", "out 0", "out 1", "read-rt", "rt 1", "rt 0", "w-rt"}, 0},
    };
    for (const auto& c : cases) {
        const auto order = zephal::soak::CheckWritesFollowFullReads(Script(c.steps), Link::Tcp, kOutputPackets,
                                                                    kRoutingPackets);
        EXPECT_EQ(static_cast<int>(order.early.size()), c.early) << c.name;
        EXPECT_GT(order.writes, 0) << c.name;
        // Taken in two stretches (a long walk lets go of what it has checked), cut anywhere: the same.
        const auto entries = Script(c.steps);
        for (size_t cut = 0; cut <= entries.size(); ++cut) {
            zephal::soak::WriteOrderCheck pieces(Link::Tcp, kRoutingPackets);
            pieces.Add({entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(cut)}, kOutputPackets);
            pieces.Add({entries.begin() + static_cast<std::ptrdiff_t>(cut), entries.end()}, kOutputPackets);
            EXPECT_EQ(pieces.Seen().early, order.early) << c.name << ", cut before entry " << cut;
            EXPECT_EQ(pieces.Seen().writes, order.writes) << c.name << ", cut before entry " << cut;
        }
    }
    // Only the link asked for counts: a USB transcript says nothing of the network.
    const auto other = zephal::soak::CheckWritesFollowFullReads(Script({"up", "w-out"}, Link::Hid), Link::Tcp,
                                                                kOutputPackets, kRoutingPackets);
    EXPECT_EQ(other.writes, 0);
    const auto usb = zephal::soak::CheckWritesFollowFullReads(Script({"up", "w-out"}, Link::Hid), Link::Hid,
                                                              kOutputPackets, kRoutingPackets);
    EXPECT_EQ(usb.connections, 1);
    EXPECT_EQ(usb.early.size(), 1u);
}

// The soak's limits on the console's resident memory, on walks of minute-by-minute samples: the first
// visits may raise it (caches filled, images decoded), a walk past them must keep under the ceiling and
// not grow in its last ten minutes, by a steady climb or by a late jump.
TEST(SoakMemory, TheLimitsCatchAClimbOrAJumpInTheLastTenMinutesAndNotTheFirstVisits)
{
    using zephal::soak::MemorySample;
    // `minutes` samples, one a minute; the first minutes climb from 45 MB as the walk first opens things.
    auto walk = [](int minutes, const std::function<long(int minute)>& after) {
        std::vector<MemorySample> samples;
        for (int m = 0; m <= minutes; ++m)
            samples.push_back({static_cast<double>(m), m == 0 ? 45000 : m < 3 ? 55000 + 4000 * m : after(m)});
        return samples;
    };
    const struct {
        const char* name;
        std::vector<MemorySample> samples;
        size_t over;
    } cases[] = {
        {"settled after the first visits", walk(30, [](int m) { return 64000 + (m % 3) * 300; }), 0},
        {"a steady climb of 0.3 MB a minute", walk(30, [](int m) { return 60000 + 300 * m; }), 1},
        {"a climb over the first twenty minutes, then none", walk(30, [](int m) { return 60000 + 500 * std::min(m, 20); }), 0},
        {"a jump of 3 MB in the last ten minutes", walk(30, [](int m) { return m < 25 ? 64000 : 67000; }), 1},
        {"a jump of 1.5 MB in the last ten minutes", walk(30, [](int m) { return m < 25 ? 64000 : 65500; }), 0},
        {"above the ceiling", walk(30, [](int m) { return m == 12 ? 79000 : 64000; }), 1},
        {"a short walk still filling its caches", walk(8, [](int m) { return 60000 + 1000 * m; }), 0},
        {"a short walk above the ceiling", walk(8, [](int m) { return 60000 + 3000 * m; }), 1},
        {"no sample", {}, 0},
    };
    for (const auto& c : cases) {
        const auto over = zephal::soak::MemoryOverLimits(c.samples);
        EXPECT_EQ(over.size(), c.over) << c.name << (over.empty() ? "" : ": " + over.front());
    }
}

class SoakWatchdog : public testing::Test, public wintest::Fixture {};

TEST_F(SoakWatchdog, ABusyButAnsweringUiThreadPassesAndAStuckOneIsCaught)
{
    HWND window = Keep(wintest::Top(0, 0, 50, 50));
    std::atomic<int> hangs{0};
    std::atomic<uint64_t> hungAt{0};
    {
        zephal::soak::UiWatchdog watchdog(window, 300, [&](uint64_t step) {
            hungAt = step;
            ++hangs;
        }, 50);
        // Steps that pump between short pieces of work are answered.
        for (uint64_t step = 1; step <= 10; ++step) {
            watchdog.Beat(step);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            zephal::test::PumpFor(20);
        }
        EXPECT_EQ(hangs.load(), 0);
        EXPECT_GT(watchdog.Sends(), 5u);

        // A step that computes past the limit (a repaint on a busy machine) keeps the thread awake: no hold.
        watchdog.Beat(11);
        const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
        while (std::chrono::steady_clock::now() < spinUntil) {
        }
        zephal::test::PumpFor(20);
        EXPECT_EQ(hangs.load(), 0);

        // A step that holds the UI thread asleep past the limit.
        watchdog.Beat(12);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        zephal::test::PumpFor(20);
    }
    EXPECT_GE(hangs.load(), 1);
    EXPECT_EQ(hungAt.load(), 12u);
}

TEST(SoakCorruption, EveryHurtCopyDiffersAndSaysHow)
{
    const std::string text = "line one 12\nline two 34\nline three 56\n";
    const zephal::soak::Bytes original(text.begin(), text.end());
    std::mt19937_64 rng(7);
    int changed = 0;
    for (int i = 0; i < 60; ++i) {
        std::string how;
        const auto hurt = zephal::soak::Corrupt(original, rng, &how);
        EXPECT_FALSE(how.empty());
        changed += hurt != original;
    }
    // A flip may put back the byte it found only by chance; nearly every copy is hurt.
    EXPECT_GE(changed, 55);
}

}  // namespace
