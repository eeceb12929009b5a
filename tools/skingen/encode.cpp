#include "encode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include <zlib.h>

namespace skingen {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void Put32Be(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void PngChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data)
{
    Put32Be(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    Put32Be(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of the bytes; the skin's flat areas shrink to almost nothing.
std::vector<uint8_t> ZlibCompressed(const std::vector<uint8_t>& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(size);
    if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    z.resize(size);
    return z;
}

// The 40-byte DIB info header of each icon entry.
void InfoHeader(std::vector<uint8_t>& out, int width, int height, int bits, uint32_t imageBytes)
{
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageBytes);
    Put32(out, 3780);  // 96 DPI in pixels per metre
    Put32(out, 3780);
    Put32(out, 0);
    Put32(out, 0);
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const uint8_t* data, size_t size)
{
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> EncodePng(const Image& img)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32Be(ihdr, static_cast<uint32_t>(img.Width()));
    Put32Be(ihdr, static_cast<uint32_t>(img.Height()));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour, deflate, adaptive filters, no interlace
    PngChunk(out, "IHDR", ihdr);
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(img.Height()) * (1 + 3 * static_cast<size_t>(img.Width())));
    for (int y = 0; y < img.Height(); ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < img.Width(); ++x) {
            const Rgb p = img.At(x, y);
            raw.insert(raw.end(), {p.r, p.g, p.b});
        }
    }
    PngChunk(out, "IDAT", ZlibCompressed(raw));
    PngChunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> EncodeIco(const std::vector<Image>& sizes)
{
    std::vector<std::vector<uint8_t>> entries;
    for (const Image& img : sizes) {
        const uint32_t maskStride = ((static_cast<uint32_t>(img.Width()) + 31) / 32) * 4;
        const uint32_t pixelBytes = 4u * img.Width() * img.Height();
        std::vector<uint8_t> e;
        // The height of an icon DIB counts the colour rows and the mask rows.
        InfoHeader(e, img.Width(), img.Height() * 2, 32, pixelBytes + maskStride * img.Height());
        for (int y = img.Height() - 1; y >= 0; --y)
            for (int x = 0; x < img.Width(); ++x) {
                const Rgb p = img.At(x, y);
                e.insert(e.end(), {p.b, p.g, p.r, 0xFF});
            }
        e.resize(e.size() + static_cast<size_t>(maskStride) * img.Height(), 0);  // every pixel opaque
        entries.push_back(std::move(e));
    }
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);  // icon
    Put16(out, static_cast<uint32_t>(sizes.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        out.push_back(static_cast<uint8_t>(sizes[i].Width() >= 256 ? 0 : sizes[i].Width()));
        out.push_back(static_cast<uint8_t>(sizes[i].Height() >= 256 ? 0 : sizes[i].Height()));
        out.push_back(0);  // no palette
        out.push_back(0);
        Put16(out, 1);   // planes
        Put16(out, 32);  // bits per pixel
        Put32(out, static_cast<uint32_t>(entries[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(entries[i].size());
    }
    for (const auto& e : entries)
        out.insert(out.end(), e.begin(), e.end());
    return out;
}

}  // namespace skingen
