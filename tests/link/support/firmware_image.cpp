#include "tests/link/support/firmware_image.h"

#include <cstring>
#include <mutex>

#include "app/ui_state.h"
#include "link/link_state.h"

namespace zephal::test {

FirmwareImage::FirmwareImage(size_t size) : m_bytes(size)
{
    for (size_t i = 0; i + 1 < size; ++i)
        m_bytes[i] = static_cast<uint8_t>(i % 251);
    m_bytes[size - 1] = Sum8(m_bytes.data(), static_cast<int>(size - 1));

    std::lock_guard lock(g_LinkLock);
    delete[] g_FirmwareImage;
    g_FirmwareImage = new uint8_t[size];
    std::memcpy(g_FirmwareImage, m_bytes.data(), size);
    g_FirmwareSize = size;
}

FirmwareImage::~FirmwareImage()
{
    std::lock_guard lock(g_LinkLock);
    delete[] g_FirmwareImage;
    g_FirmwareImage = nullptr;
    g_FirmwareSize = 0;
}

void FirmwareImage::MarkOpened(const char16_t* path) const
{
    std::lock_guard lock(g_LinkLock);
    g_FirmwareTrailer = Trailer();
    g_FirmwarePath = path;
}

}  // namespace zephal::test
