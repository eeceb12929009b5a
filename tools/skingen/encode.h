// File formats of the skin art: PNG (8-bit RGB, zlib-compressed image data; bitmaps are stored this way
// too) and ICO (32-bit DIB entries with their AND masks, largest first).
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"

namespace skingen {

std::vector<uint8_t> EncodePng(const Image& img);
// Entries in the order given; decoders that read one image take the first.
std::vector<uint8_t> EncodeIco(const std::vector<Image>& sizes);

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size);

}  // namespace skingen
