// The device link's shared state and the one way into the send rings.
#include <array>
#include <chrono>
#include <cstring>
#include <iterator>
#include <mutex>
#include <span>

#include "layer.h"
#include "link/link_state.h"
#include "link/user_commands.h"

std::atomic<HWND> g_LinkWindow{nullptr};
std::atomic<unsigned> g_LinkGeneration{0};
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

std::atomic<uint8_t> g_StoreModeRequest{0};

int g_RenameChannel = 0;

namespace {

constexpr size_t kLinkWakeCount = std::size(kLinkWakes);
// Each thread's event is found by its value: the table lists every thread, in the order of the values.
constexpr bool WakesInOrder()
{
    for (size_t i = 0; i < kLinkWakeCount; ++i)
        if (static_cast<size_t>(kLinkWakes[i]) != i)
            return false;
    return true;
}
static_assert(WakesInOrder());

// Made on first use, from whichever thread gets there first: the producers and the threads of the link
// may start in any order (tests use the producers without any thread).
HANDLE LinkWakeEvent(LinkWake thread)
{
    static const auto events = [] {
        std::array<HANDLE, kLinkWakeCount> made{};
        for (HANDLE& event : made)
            event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        return made;
    }();
    return events[static_cast<size_t>(thread)];
}

}  // namespace

void WakeLinkThread(LinkWake thread)
{
    ::SetEvent(LinkWakeEvent(thread));
}

bool WaitForLinkWork(LinkWake thread, DWORD milliseconds)
{
    return ::WaitForSingleObject(LinkWakeEvent(thread), milliseconds) == WAIT_OBJECT_0;
}

bool LinkPace::SleepRest()
{
    const auto due = m_last + std::chrono::milliseconds(LINK_PACE_MS);
    const auto now = std::chrono::steady_clock::now();
    if (now >= due)
        return false;
    ::Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
    return true;
}

uint8_t Sum8(const uint8_t* bytes, int count)
{
    unsigned sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<uint8_t>(sum);
}

namespace {

// Only the firmware commands reach the processor while it takes an image.
bool BlockedByUpgrade(uint8_t code)
{
    return g_UpgradeMode.load(std::memory_order_acquire) == 1 && !IsFirmwareCommand(code);
}

// One send ring as the producers see it: a USB report starts with its report id (0) where a network
// frame has its sync byte, and each link has its own payload limit. The network ring also keeps the
// length of each frame.
template <int SlotSize>
struct SendRing {
    Ring<SlotSize> ring;
    int* frameLengths;  // null for the USB ring
    uint8_t firstByte;
    int maxPayload;
    LPCTSTR tooLongText;
    LinkWake consumer;  // the sender thread that drains the ring
};

// Frames payloads into the ring's free slots, one after the other: first byte, length, payload, 8-bit
// sum. All of them or none: a ring without room for every one keeps what its consumer has not taken and
// refuses them all.
template <int SlotSize>
bool PushFrames(SendRing<SlotSize>& send, std::span<const CommandFrame> frames)
{
    for (const CommandFrame& frame : frames) {
        if (frame.length == 0 || frame.payload == nullptr || BlockedByUpgrade(frame.payload[0]))
            return false;
        if (frame.length > send.maxPayload) {
            AfxMessageBox(send.tooLongText, MB_OK);
            return false;
        }
    }
    {
        std::lock_guard lock(g_TxRingLock);
        if (send.ring.Room() < static_cast<int>(frames.size()))
            return false;
        for (const CommandFrame& frame : frames) {
            // Every push fits: the room was counted under the lock both producers share.
            send.ring.TryPush([&](uint8_t* slot, int index) {
                slot[0] = send.firstByte;
                slot[1] = frame.length;
                std::memcpy(slot + 2, frame.payload, frame.length);
                slot[2 + frame.length] = Sum8(frame.payload, frame.length);
                if (send.frameLengths != nullptr)
                    send.frameLengths[index] = frame.length + 3;
            });
        }
    }
    WakeLinkThread(send.consumer);
    return true;
}

SendRing<HID_REPORT_SIZE> HidSendRing()
{
    return {HidTxRing(), nullptr, 0x00, HID_MAX_PAYLOAD, _T("USB发送buff越界!"), LinkWake::HidSend};
}

SendRing<NET_TX_SLOT_SIZE> NetSendRing()
{
    return {NetTxRing(),      g_NetTxLen, NET_TX_SYNC, NET_MAX_TX_PAYLOAD, _T("串口发送buff越界： 1234"),
            LinkWake::NetSend};
}

// Whether every frame is a command of the console's table that may go through this door: one the console
// sends by itself (no grant), or one of the granted request (a grant).
bool ThroughTheDoor(std::span<const CommandFrame> frames, const RequestGrant* grant)
{
    for (const CommandFrame& frame : frames) {
        if (frame.length == 0 || frame.payload == nullptr)
            return false;
        const CommandRow* row = CommandRowOf(frame.payload[0]);
        if (row == nullptr)
            return false;
        const bool users = row->kind == CommandClass::UserRequest;
        if (users != (grant != nullptr) || (users && row->request != grant->request()))
            return false;
    }
    return true;
}

// The ring of the link that is up: the USB one while the HID device is open, else the network one, which
// takes frames whether or not the network link is up; what is queued while none is up never goes out: a
// new connection starts with an empty ring (link/tcp_client.cpp).
bool PushOnLink(std::span<const CommandFrame> frames)
{
    if (g_HidConnected.load(std::memory_order_acquire) == 1) {
        SendRing<HID_REPORT_SIZE> send = HidSendRing();
        return PushFrames(send, frames);
    }
    SendRing<NET_TX_SLOT_SIZE> send = NetSendRing();
    return PushFrames(send, frames);
}

}  // namespace

bool QueueHidReport(uint8_t length, const uint8_t* payload)
{
    SendRing<HID_REPORT_SIZE> send = HidSendRing();
    const CommandFrame frame{length, payload};
    const std::span frames(&frame, 1);
    return ThroughTheDoor(frames, nullptr) && PushFrames(send, frames);
}

bool SendCommand(uint8_t length, const uint8_t* payload)
{
    const CommandFrame frame{length, payload};
    return SendCommands(std::span(&frame, 1));
}

bool SendCommands(std::span<const CommandFrame> frames)
{
    return ThroughTheDoor(frames, nullptr) && PushOnLink(frames);
}

bool SendForUser(const RequestGrant& grant, std::span<const CommandFrame> frames)
{
    if (grant.connection() != g_LinkGeneration.load(std::memory_order_acquire))
        return false;
    return ThroughTheDoor(frames, &grant) && PushOnLink(frames);
}
