#include "tests/link/support/send_rings.h"

#include <algorithm>
#include <cstring>

#include "link/link_state.h"

namespace zephal::test {

void EmptySendRings()
{
    g_NetTxRead = g_NetTxWrite = 0;
    g_HidTxRead = g_HidTxWrite = 0;
    std::memset(g_NetTxRing, 0, sizeof g_NetTxRing);
    std::memset(g_NetTxLen, 0, sizeof g_NetTxLen);
    std::memset(g_HidTxRing, 0, sizeof g_HidTxRing);
}

void DrainSendRings()
{
    g_HidTxRead = g_HidTxWrite.load();
    g_NetTxRead = g_NetTxWrite.load();
}

std::vector<std::vector<uint8_t>> QueuedNetFrames()
{
    std::vector<std::vector<uint8_t>> frames;
    for (int i = g_NetTxRead.load(); i != g_NetTxWrite.load(); i = NextRingIndex(i))
        frames.emplace_back(g_NetTxRing[i], g_NetTxRing[i] + g_NetTxLen[i]);
    return frames;
}

std::vector<std::vector<uint8_t>> QueuedHidReports()
{
    std::vector<std::vector<uint8_t>> reports;
    for (int i = g_HidTxRead.load(); i != g_HidTxWrite.load(); i = NextRingIndex(i)) {
        // A length byte past the report's room must not take the read out of the slot.
        const int end = std::min(3 + g_HidTxRing[i][1], HID_REPORT_SIZE);
        reports.emplace_back(g_HidTxRing[i], g_HidTxRing[i] + end);
    }
    return reports;
}

}  // namespace zephal::test
