// Arbitrary bytes from the network into the byte parser. Byte 0 of an input decides how eagerly the
// reply dispatcher empties the receive ring, so full rings are reached too. Every published slot must
// hold a length of 1..62, and the parser must never write past the slot it fills.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "link/link_state.h"
#include "link/net_transport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned consumeEvery = data[0] % 8;  // 0: the dispatcher never takes a frame
    g_NetRxRead = 0;
    g_NetRxWrite = 0;
    int state = NET_RX_WAIT_SYNC;
    unsigned published = 0;
    for (size_t i = 1; i < size; ++i) {
        const int write = g_NetRxWrite.load();
        const bool done = ParseNetByte(state, data[i]);
        if (state < NET_RX_WAIT_SYNC || state > NET_RX_WAIT_SUM)
            std::abort();
        const uint8_t length = g_NetRxRing[write][0];
        if (state == NET_RX_PAYLOAD || state == NET_RX_WAIT_SUM) {
            if (length == 0 || length > NET_MAX_RX_PAYLOAD || g_NetRxIndex > length + 1)
                std::abort();
        }
        if (!done)
            continue;
        if (length == 0 || length > NET_MAX_RX_PAYLOAD || g_NetRxWrite.load() != NextRingIndex(write))
            std::abort();
        if (g_NetRxWrite.load() == g_NetRxRead.load())
            std::abort();  // a published frame overran the unread ones
        ++published;
        if (consumeEvery != 0 && published % consumeEvery == 0)
            g_NetRxRead = NextRingIndex(g_NetRxRead.load());
    }
    return 0;
}
