#include "model/block_chunks.h"

#include <cstring>

ChangedChunk FindChangedChunk(const uint8_t* work, const uint8_t* shadow, std::span<const BlockChunk> chunks)
{
    ChangedChunk found;
    for (int i = 0; i < static_cast<int>(chunks.size()); ++i) {
        const BlockChunk& c = chunks[static_cast<size_t>(i)];
        if (std::memcmp(work + c.offset, shadow + c.offset, static_cast<size_t>(c.length)) == 0)
            continue;
        if (found.index >= 0) {
            found.more = true;
            break;
        }
        found.index = i;
    }
    return found;
}
