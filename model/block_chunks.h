// The synchronisation tick sends a parameter block in fixed chunks (the last one shorter) and only the
// first chunk whose working bytes differ from what the processor holds.
#pragma once

#include <cstdint>

// Index of the first chunk of `chunkSize` bytes where `work` and `shadow` differ, -1 when none does
// (or when the size or chunk size is not positive).
int FirstDifferingChunk(const uint8_t* work, const uint8_t* shadow, int size, int chunkSize);
