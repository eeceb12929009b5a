// The synchronisation's chunk tables: which chunk a changed byte goes out in, worked out by hand from the
// tables (output chunk 0 = bytes 0..54, chunk i = 56 i - 1 .. 56 i + 54, chunk 56 = 3135..3162; routing
// chunk i = 56 i .. 56 i + 55, chunk 7 = 392..404).
#include "model/block_chunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(BlockChunks, AChangedByteGoesOutInTheChunkThatHoldsIt)
{
    const struct {
        bool output;
        std::vector<int> changed;
        int chunk;  // -1: nothing to send
        int offset, length;
        bool more;
    } cases[] = {
        {true, {}, -1, 0, 0, false},
        {true, {0}, 0, 0, 55, false},
        {true, {54}, 0, 0, 55, false},
        {true, {55}, 1, 55, 56, false},
        {true, {110}, 1, 55, 56, false},
        {true, {111}, 2, 111, 56, false},
        {true, {3134}, 55, 3079, 56, false},
        {true, {3135}, 56, 3135, 28, false},
        {true, {3162}, 56, 3135, 28, false},
        // Chunks 3 and 40 changed: chunk 3 first, and the tick knows another one waits.
        {true, {40 * 56 + 10, 3 * 56 + 10}, 3, 167, 56, true},
        {true, {54, 55}, 0, 0, 55, true},
        {false, {}, -1, 0, 0, false},
        {false, {55}, 0, 0, 56, false},
        {false, {56}, 1, 56, 56, false},
        {false, {391}, 6, 336, 56, false},
        {false, {392}, 7, 392, 13, false},
        {false, {400}, 7, 392, 13, false},
        {false, {404, 0}, 0, 0, 56, true},
    };
    for (const auto& c : cases) {
        const int size = c.output ? OUTPUT_BLOCK_SIZE : ROUTING_BLOCK_SIZE;
        SCOPED_TRACE(testing::Message() << (c.output ? "output" : "routing") << " changed at "
                                        << testing::PrintToString(c.changed));
        // One byte more than the block, changed too: nothing past the block's end is compared.
        std::vector<uint8_t> work(static_cast<size_t>(size) + 1, 0x11);
        std::vector<uint8_t> shadow = work;
        work.back() ^= 0xFF;
        for (int i : c.changed)
            work[static_cast<size_t>(i)] ^= 0xFF;
        const ChangedChunk found = c.output
                                       ? FindChangedChunk(work.data(), shadow.data(), kOutputSyncChunks)
                                       : FindChangedChunk(work.data(), shadow.data(), kRoutingSyncChunks);
        EXPECT_EQ(found.index, c.chunk);
        EXPECT_EQ(found.more, c.more);
        if (found.index < 0)
            continue;
        const BlockChunk chunk = c.output ? kOutputSyncChunks[found.index] : kRoutingSyncChunks[found.index];
        EXPECT_EQ(chunk.offset, c.offset);
        EXPECT_EQ(chunk.length, c.length);
    }
}

}  // namespace
