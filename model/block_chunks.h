// The chunks in which the synchronisation tick compares a parameter block with what the processor holds
// and sends it: at most one chunk of each block per tick, the first one whose working bytes differ.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/parameter_model.h"

struct BlockChunk {
    int offset;
    int length;
};

inline constexpr int OUTPUT_SYNC_CHUNKS = 57;
inline constexpr int ROUTING_SYNC_CHUNKS = 8;

// Output chunk 0 is one byte short of the others (bytes 0..54), so chunk i starts at 56 i - 1 and the last
// one holds the block's final 28 bytes. The routing block splits evenly but for its 13-byte tail.
inline constexpr auto kOutputSyncChunks = [] {
    std::array<BlockChunk, OUTPUT_SYNC_CHUNKS> chunks{};
    chunks[0] = {0, 55};
    for (int i = 1; i < OUTPUT_SYNC_CHUNKS; ++i) {
        const int offset = 56 * i - 1;
        chunks[i] = {offset, OUTPUT_BLOCK_SIZE - offset < 56 ? OUTPUT_BLOCK_SIZE - offset : 56};
    }
    return chunks;
}();

inline constexpr auto kRoutingSyncChunks = [] {
    std::array<BlockChunk, ROUTING_SYNC_CHUNKS> chunks{};
    for (int i = 0; i < ROUTING_SYNC_CHUNKS; ++i)
        chunks[i] = {56 * i, ROUTING_BLOCK_SIZE - 56 * i < 56 ? ROUTING_BLOCK_SIZE - 56 * i : 56};
    return chunks;
}();

// The chunks follow each other without a gap and end with the block.
template <size_t N>
constexpr bool TilesBlock(const std::array<BlockChunk, N>& chunks, int blockSize)
{
    int next = 0;
    for (const BlockChunk& c : chunks) {
        if (c.offset != next || c.length <= 0)
            return false;
        next += c.length;
    }
    return next == blockSize;
}

static_assert(TilesBlock(kOutputSyncChunks, OUTPUT_BLOCK_SIZE));
static_assert(TilesBlock(kRoutingSyncChunks, ROUTING_BLOCK_SIZE));
static_assert(kOutputSyncChunks[0].length == 55 && kOutputSyncChunks[1].offset == 55);
static_assert(kOutputSyncChunks[56].offset == 3135 && kOutputSyncChunks[56].length == 28);
static_assert(kRoutingSyncChunks[7].offset == 392 && kRoutingSyncChunks[7].length == 13);

struct ChangedChunk {
    int index = -1;     // the first chunk whose bytes differ, -1 when none does
    bool more = false;  // another chunk after it differs too
};

// Compares `work` with `shadow` chunk by chunk, in order.
ChangedChunk FindChangedChunk(const uint8_t* work, const uint8_t* shadow, std::span<const BlockChunk> chunks);
