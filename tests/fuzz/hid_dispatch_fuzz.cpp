// Arbitrary reports from the USB device into the reply dispatch, 65 bytes at a time (the last one
// padded with zeros), and each report's payload also into the network dispatch. Every report sits in a
// buffer of exactly its size, so a read past it is caught. No window exists: the dispatch must still
// keep every copy inside its slot, block and name table, and the progress within 0..1000.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "link/reply_dispatch.h"
#include "model/device_state.h"

namespace {

// A small image, so that block requests, the trailer and the end of a transfer all run.
void LoadImage(size_t size)
{
    std::lock_guard lock(g_LinkLock);
    if (g_FirmwareImage != nullptr)
        return;
    g_FirmwareImage = new uint8_t[size];
    for (size_t i = 0; i < size; ++i)
        g_FirmwareImage[i] = static_cast<uint8_t>(i * 31 + 7);
    g_FirmwareSize = size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Byte 0 picks the link the commands go out on and the image size (1 byte: no blocks at all).
    g_HidConnected = data[0] & 1;
    LoadImage(1 + (data[0] >> 2) * 29);
    // Bit 1: a transfer of the image runs (its start is drained with the rest below).
    if ((data[0] >> 1) & 1)
        BeginFirmwareTransfer();
    else
        EndFirmwareTransfer(TransferEnd::LinkLost);
    ClearOutputPacketsReceived();
    ClearRoutingPacketsReceived();
    for (size_t at = 1; at < size; at += 65) {
        const size_t take = size - at < 65 ? size - at : 65;
        auto report = std::make_unique<uint8_t[]>(65);
        std::memset(report.get(), 0, 65);
        std::memcpy(report.get(), data + at, take);
        DispatchHidReport(nullptr, report.get());

        const int n = report[1] % 63;
        if (n >= 1) {
            auto payload = std::make_unique<uint8_t[]>(n);
            std::memcpy(payload.get(), report.get() + 2, n);
            DispatchNetPayload(nullptr, payload.get(), n);
        }
        if (g_TransferProgress.load() > 1000)
            std::abort();
        // The writers are not running: empty the send rings as they would.
        g_HidTxRead = g_HidTxWrite.load();
        g_NetTxRead = g_NetTxWrite.load();
        g_NetFirmwarePending = 0;
    }
    return 0;
}
