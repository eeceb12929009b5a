// The device link's shared state and the one way into the send rings.
#include <cstring>
#include <mutex>

#include "layer.h"
#include "link/link_state.h"

std::atomic<HWND> g_LinkWindow{nullptr};
std::mutex g_LinkLock;
std::mutex g_TxRingLock;

uint8_t g_HidTxRing[RING_SLOTS][HID_REPORT_SIZE];
std::atomic<int> g_HidTxWrite{0};
std::atomic<int> g_HidTxRead{0};
uint8_t g_HidRxRing[RING_SLOTS][HID_REPORT_SIZE];
std::atomic<int> g_HidRxWrite{0};
std::atomic<int> g_HidRxRead{0};

uint8_t g_NetTxRing[RING_SLOTS][NET_TX_SLOT_SIZE];
int g_NetTxLen[RING_SLOTS];
std::atomic<int> g_NetTxWrite{0};
std::atomic<int> g_NetTxRead{0};
uint8_t g_NetRxRing[RING_SLOTS][NET_RX_SLOT_SIZE];
std::atomic<int> g_NetRxWrite{0};
std::atomic<int> g_NetRxRead{0};

uint8_t* g_FirmwareImage = nullptr;
uint64_t g_FirmwareSize = 0;
uint8_t g_FirmwareTrailer = 0;
uint8_t* g_NetFirmwareFrame = nullptr;
std::atomic<uint8_t> g_NetFirmwarePending{0};
std::atomic<uint8_t> g_UpgradeMode{0};
std::atomic<uint8_t> g_LastBlockSent{0};
std::atomic<uint8_t> g_StoreModeRequest{0};

int g_RenameChannel = 0;

namespace {

uint8_t Sum8(const uint8_t* bytes, int count)
{
    unsigned sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<uint8_t>(sum);
}

// Only the firmware commands reach the processor while it takes an image.
bool BlockedByUpgrade(uint8_t code)
{
    return g_UpgradeMode.load(std::memory_order_acquire) == 1 && code <= UPGRADE_BLOCKED_MAX_CODE;
}

}  // namespace

bool QueueHidReport(uint8_t length, const uint8_t* payload)
{
    if (length == 0 || payload == nullptr)
        return false;
    if (BlockedByUpgrade(payload[0]))
        return false;
    if (length > HID_MAX_PAYLOAD) {
        AfxMessageBox(_T("USB发送buff越界!"), MB_OK);
        return false;
    }
    std::lock_guard lock(g_TxRingLock);
    const int write = g_HidTxWrite.load(std::memory_order_relaxed);
    const int next = NextRingIndex(write);
    if (next == g_HidTxRead.load(std::memory_order_acquire))
        return false;  // full: the writer has not taken the oldest report yet
    uint8_t* slot = g_HidTxRing[write];
    slot[0] = 0x00;
    slot[1] = length;
    std::memcpy(slot + 2, payload, length);
    slot[2 + length] = Sum8(payload, length);
    g_HidTxWrite.store(next, std::memory_order_release);
    return true;
}

bool SendCommand(uint8_t length, const uint8_t* payload)
{
    if (length == 0 || payload == nullptr)
        return false;
    if (g_HidConnected.load(std::memory_order_acquire) == 1)
        return QueueHidReport(length, payload);
    if (BlockedByUpgrade(payload[0]))
        return false;
    if (length > NET_MAX_TX_PAYLOAD) {
        AfxMessageBox(_T("串口发送buff越界： 1234"), MB_OK);
        return false;
    }
    // Queued whether or not the network link is up: frames wait in the ring for a connection.
    std::lock_guard lock(g_TxRingLock);
    const int write = g_NetTxWrite.load(std::memory_order_relaxed);
    const int next = NextRingIndex(write);
    if (next == g_NetTxRead.load(std::memory_order_acquire))
        return false;
    uint8_t* slot = g_NetTxRing[write];
    slot[0] = NET_TX_SYNC;
    slot[1] = length;
    std::memcpy(slot + 2, payload, length);
    slot[2 + length] = Sum8(payload, length);
    g_NetTxLen[write] = length + 3;
    g_NetTxWrite.store(next, std::memory_order_release);
    return true;
}
