// The ring rule over a ring of the test's own: where the indices wrap, what a full ring does, and one
// producer and one consumer thread handing over entries whose bytes must arrive whole and in order (run
// under the thread sanitizer as well).
#include "link/ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kSlot = 8;

struct TestRing {
    uint8_t slots[RING_SLOTS][kSlot]{};
    std::atomic<int> write{0};
    std::atomic<int> read{0};
    Ring<kSlot> ring{slots, write, read};
};

// Entry `n`: its number in the first four bytes, then bytes derived from it, so a torn slot shows.
void FillEntry(uint8_t* slot, uint32_t n)
{
    std::memcpy(slot, &n, sizeof n);
    for (int i = 4; i < kSlot; ++i)
        slot[i] = static_cast<uint8_t>(n * 7 + i);
}

bool EntryIsWhole(const uint8_t* slot, uint32_t* n)
{
    std::memcpy(n, slot, sizeof *n);
    for (int i = 4; i < kSlot; ++i)
        if (slot[i] != static_cast<uint8_t>(*n * 7 + i))
            return false;
    return true;
}

TEST(Ring, IndicesWrapFromFortyNineToZero)
{
    TestRing t;
    std::vector<int> pushedAt;
    std::vector<int> takenAt;
    for (uint32_t n = 0; n < 120; ++n) {
        ASSERT_TRUE(t.ring.TryPush([&](uint8_t* slot, int index) {
            FillEntry(slot, n);
            pushedAt.push_back(index);
        }));
        uint32_t got = 0;
        ASSERT_TRUE(t.ring.TryTake([&](const uint8_t* slot, int index) {
            ASSERT_TRUE(EntryIsWhole(slot, &got));
            takenAt.push_back(index);
        }));
        EXPECT_EQ(got, n);
        EXPECT_TRUE(t.ring.Empty());
    }
    // Entry n sits in slot n mod 50: 49 is followed by 0.
    for (int n = 0; n < 120; ++n) {
        EXPECT_EQ(pushedAt[n], n % 50) << n;
        EXPECT_EQ(takenAt[n], n % 50) << n;
    }
    EXPECT_EQ(t.write.load(), 120 % 50);
    EXPECT_EQ(t.read.load(), 120 % 50);
}

TEST(Ring, FullRingRefusesTheNewEntryAndKeepsTheOldOnes)
{
    for (int start : {0, 30, 49}) {  // where the indices stand when the filling begins
        SCOPED_TRACE(start);
        TestRing t;
        t.write = start;
        t.read = start;
        EXPECT_TRUE(t.ring.Empty());
        for (uint32_t n = 0; n < RING_SLOTS - 1; ++n)
            ASSERT_TRUE(t.ring.TryPush([&](uint8_t* slot, int) { FillEntry(slot, n); })) << n;
        EXPECT_TRUE(t.ring.Full());
        bool filled = false;
        EXPECT_FALSE(t.ring.TryPush([&](uint8_t*, int) { filled = true; }));
        EXPECT_FALSE(filled) << "a refused entry must not touch a slot";
        // Built in place, the 50th is not published either.
        FillEntry(t.ring.FreeSlot(), 999);
        EXPECT_FALSE(t.ring.Publish());

        // The 49 come out unchanged, in order; then the ring is empty and takes entries again.
        for (uint32_t n = 0; n < RING_SLOTS - 1; ++n) {
            uint32_t got = 0;
            bool whole = false;
            ASSERT_TRUE(t.ring.TryTake([&](const uint8_t* slot, int) { whole = EntryIsWhole(slot, &got); }));
            EXPECT_TRUE(whole);
            EXPECT_EQ(got, n);
        }
        EXPECT_TRUE(t.ring.Empty());
        EXPECT_FALSE(t.ring.TryTake([](const uint8_t*, int) { FAIL() << "taken from an empty ring"; }));
        EXPECT_TRUE(t.ring.TryPush([&](uint8_t* slot, int) { FillEntry(slot, 50); }));
    }
}

TEST(Ring, ReleaseFreesOnlyTheEntryTheConsumerLookedAt)
{
    TestRing t;
    for (uint32_t n = 0; n < 3; ++n)
        ASSERT_TRUE(t.ring.TryPush([&](uint8_t* slot, int) { FillEntry(slot, n); }));
    int index = -1;
    ASSERT_NE(t.ring.OldestSlot(&index), nullptr);
    EXPECT_EQ(index, 0);
    // Emptied meanwhile (a reset or a drop under the users' lock): the late release changes nothing.
    t.ring.DropAll();
    EXPECT_TRUE(t.ring.Empty());
    EXPECT_FALSE(t.ring.Release(index));
    EXPECT_EQ(t.read.load(), 3);
    t.ring.Reset();
    EXPECT_FALSE(t.ring.Release(0));
    EXPECT_EQ(t.read.load(), 0);
    EXPECT_EQ(t.write.load(), 0);
}

TEST(Ring, OneProducerAndOneConsumerThreadHandOverEveryEntryWholeAndInOrder)
{
    // A thousand times round the ring. A side that finds it full (the producer) or empty (the consumer)
    // waits for the other to move its index, as the link's threads wait for their wake, rather than
    // yielding: every handover costs the other thread's turn on a busy machine (a yield a whole round of
    // the scheduler), so the run's length goes with the number of rounds, not with the work.
    constexpr uint32_t kEntries = 1000 * RING_SLOTS;
    TestRing t;
    std::thread producer([&] {
        for (uint32_t n = 0; n < kEntries;) {
            const int read = t.read.load();
            if (t.ring.TryPush([&](uint8_t* slot, int) { FillEntry(slot, n); })) {
                ++n;
                t.write.notify_one();
            } else {
                t.read.wait(read);
            }
        }
    });
    uint32_t expected = 0;
    uint32_t torn = 0;
    uint32_t outOfOrder = 0;
    while (expected < kEntries) {
        uint32_t got = 0;
        bool whole = false;
        const int write = t.write.load();
        if (!t.ring.TryTake([&](const uint8_t* slot, int) { whole = EntryIsWhole(slot, &got); })) {
            t.write.wait(write);
            continue;
        }
        t.read.notify_one();
        torn += whole ? 0 : 1;
        outOfOrder += got == expected ? 0 : 1;
        expected = got + 1;
    }
    producer.join();
    EXPECT_EQ(torn, 0u);
    EXPECT_EQ(outOfOrder, 0u);
    EXPECT_TRUE(t.ring.Empty());
}

}  // namespace
