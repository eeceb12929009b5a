#include "model/block_chunks.h"

#include <algorithm>
#include <cstring>

int FirstDifferingChunk(const uint8_t* work, const uint8_t* shadow, int size, int chunkSize)
{
    if (work == nullptr || shadow == nullptr || size <= 0 || chunkSize <= 0)
        return -1;
    for (int start = 0, chunk = 0; start < size; start += chunkSize, ++chunk) {
        const int length = std::min(chunkSize, size - start);
        if (std::memcmp(work + start, shadow + start, static_cast<size_t>(length)) != 0)
            return chunk;
    }
    return -1;
}
