// The simulator's transcript over a long run: the entries a run has looked at can go, and what is left
// keeps its numbers, its searches and its waits.
#include "sim/transcript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using zephal::sim::EntryKind;
using zephal::sim::Transcript;
using zephal::sim::TranscriptEntry;

void AddEvent(Transcript& t, const std::string& note)
{
    TranscriptEntry e;
    e.kind = EntryKind::Event;
    e.note = note;
    t.add(e);
}

TEST(Transcript, DroppedEntriesGoAndTheRestKeepTheirNumbersAndWaits)
{
    Transcript t;
    for (int i = 0; i < 10; ++i)
        AddEvent(t, "e" + std::to_string(i));
    t.dropBefore(6);
    const auto left = t.entries();
    ASSERT_EQ(left.size(), 4u);
    EXPECT_EQ(left.front().seq, 6u);
    EXPECT_EQ(left.front().note, "e6");
    EXPECT_EQ(t.nextSeq(), 10u);
    EXPECT_EQ(t.since(8).size(), 2u);
    EXPECT_EQ(t.since(2).size(), 4u) << "what was dropped is not found again";

    // A wait that began before a drop finds the entry that comes after it, though the entries it had
    // looked at moved.
    std::thread writer([&] {
        t.dropBefore(7);
        AddEvent(t, "late");
        AddEvent(t, "later");
    });
    TranscriptEntry found;
    EXPECT_TRUE(t.waitFor([](const TranscriptEntry& e) { return e.note == "late"; }, std::chrono::seconds(10), 7,
                          &found));
    writer.join();
    EXPECT_EQ(found.seq, 10u);
    EXPECT_TRUE(t.waitFor([](const TranscriptEntry& e) { return e.note == "late"; }, std::chrono::seconds(0)));
    EXPECT_FALSE(t.waitFor([](const TranscriptEntry& e) { return e.note == "e6"; }, std::chrono::seconds(0)));
}

}  // namespace
