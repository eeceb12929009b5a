// An upgrade image loaded into the link as the upgrade dialog loads one, freed again when the test is
// done with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zephal::test {

// The body bytes run i % 251, never 0xFF, so a fill byte next to them stands out; the last byte is the
// 8-bit sum of the body, the trailer the processor checks. The link's copy is an allocation of exactly
// the image's size, so a read past it is caught by the address sanitizer.
class FirmwareImage {
public:
    explicit FirmwareImage(size_t size);
    // Frees the link's image if the link still holds one (a finished transfer frees it itself).
    ~FirmwareImage();
    FirmwareImage(const FirmwareImage&) = delete;
    FirmwareImage& operator=(const FirmwareImage&) = delete;

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    uint8_t Trailer() const { return m_bytes.back(); }

    // What opening the file leaves besides the image: its path, and the trailer taken ahead of the
    // last block.
    void MarkOpened(const char16_t* path) const;

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace zephal::test
