// The processor's replies on both links: one table of reply codes with the shortest payload each code
// may have and its handler, the two dispatcher threads that feed it from the receive rings, the
// completion of the two block reads and the console's side of the firmware transfer.
#include "link/reply_dispatch.h"

#include <bit>
#include <cstring>
#include <mutex>

#include "model/messages.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_console.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/load_percent.h"
#include "link/firmware_transfer.h"
#include "link/hid_transport.h"
#include "link/link_state.h"
#include "model/device_model.h"
#include "model/device_state.h"
#include "model/parameter_model.h"

std::atomic<uint8_t> g_HidReplyRunning{0};

namespace {

enum class Link { Hid, Net };

struct Reply {
    HWND window;  // the main window, or null when there is none to tell
    Link link;
    const uint8_t* p;  // payload, p[0] the reply code
    int n;             // payload bytes
};

HWND WindowOf(CZephal_ConsoleDlg* dlg)
{
    return dlg != nullptr ? dlg->GetSafeHwnd() : nullptr;
}

// A dispatcher thread takes the main window's handle once, when it starts, from what the link's start
// stored on the UI thread (the dialog object's handle member is the UI thread's to change). No window
// API per frame: off the UI thread each such call waits for the UI thread.
HWND TakeWindowHandle()
{
    HWND window = g_LinkWindow.load(std::memory_order_acquire);
    if (window != nullptr && !::IsWindow(window))
        window = nullptr;
    return window;
}

void SendToWindow(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    if (window != nullptr)
        ::SendMessageW(window, message, wParam, lParam);
}

void PostToWindow(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    if (window != nullptr)
        ::PostMessageW(window, message, wParam, lParam);
}

// The packets of one block read that arrived since its request went out. The read completes once, on
// the packet that fills the set; a repeated packet after that does not complete it again. The request
// clears the set on the user-interface thread while the dispatcher adds to it: one lock keeps a clear
// from falling between the packet that fills the set and its completion.
class PacketSet {
public:
    void Clear()
    {
        std::lock_guard lock(m_lock);
        m_bits[0] = m_bits[1] = 0;
        m_completed = false;
    }
    // Marks packet `index` of `count` (at most 128) as received and sets `received` to how many of them
    // arrived and `added` to whether the read did not hold it yet; true for the one call that completes
    // the read.
    bool Add(int index, int count, int& received, bool& added)
    {
        std::lock_guard lock(m_lock);
        const uint64_t bit = uint64_t{1} << (index % 64);
        added = (m_bits[index / 64] & bit) == 0;
        m_bits[index / 64] |= bit;
        received = 0;
        for (int word = 0; word < 2; ++word) {
            const int first = word * 64;
            if (count <= first)
                break;
            const uint64_t mask = count - first >= 64 ? ~uint64_t{0} : (uint64_t{1} << (count - first)) - 1;
            received += std::popcount(m_bits[word] & mask);
        }
        if (received < count || m_completed)
            return false;
        m_completed = true;
        return true;
    }

private:
    std::mutex m_lock;
    uint64_t m_bits[2]{};
    bool m_completed = false;
};

PacketSet g_OutputPackets;
PacketSet g_RoutingPackets;

// ---- reply handlers ---------------------------------------------------------------------------------

void ShowVersionLabel(HWND window, const char* version)
{
    if (window == nullptr)
        return;
    HWND label = ::GetDlgItem(window, IDC_DEVICE_VERSION);
    if (label == nullptr)
        return;
    const CString text(version, static_cast<int>(strnlen(version, sizeof g_DeviceVersion)));
    ::SetWindowTextW(label, text);
    // The label is painted over the skin: its parent redraws what lies beneath it.
    HWND parent = ::GetParent(label);
    RECT rect{};
    ::GetWindowRect(label, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&rect), 2);
    ::InvalidateRect(parent, &rect, TRUE);
}

void OnDeviceInfo(const Reply& r)
{
    if (r.p[1] != INFO_TAG)
        return;
    char version[sizeof g_DeviceVersion];
    std::memcpy(version, r.p + 3, sizeof version);
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(g_DeviceVersion, version, sizeof version);
    }
    g_SavedMode = r.p[2] < kModeCount ? r.p[2] : 0;
    g_AudioSource = r.p[17];
    g_CurrentMode = r.p[18] < kModeCount ? r.p[18] : 0;
    const uint8_t flags = r.n >= 20 ? r.p[19] : 0;
    g_DeviceFlags = flags;
    // The console follows the processor's no-signal mute over either link: its switch sends the opposite
    // of what the processor last reported.
    const uint8_t mute = flags & 1;
    if (g_NoSignalMute.exchange(mute) != mute)
        PostToWindow(r.window, WM_NO_SIGNAL_MUTE_CHANGED);
    if (g_DeviceInfoReceived.load() == 0) {
        ShowVersionLabel(r.window, version);
        DecodeDeviceModel(version);
        SendToWindow(r.window, WM_DEVICE_INFO);
    }
    g_DeviceInfoReceived = 1;
}

void OnMediaVersion(const Reply& r)
{
    if (r.p[1] != INFO_TAG || g_MediaVersionReceived.load() != 0)
        return;
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(g_MediaVersion, r.p + 3, sizeof g_MediaVersion);
    }
    g_MediaVersionReceived = 1;
}

void OnOutputPacket(const Reply& r)
{
    const int size = GetOutputBlockSize();
    const int count = (size + OUTPUT_READ_PACKET_SIZE - 1) / OUTPUT_READ_PACKET_SIZE;
    const int index = r.p[1];
    if (index >= count)
        return;
    const int length =
        index == count - 1 ? size - OUTPUT_READ_PACKET_SIZE * (count - 1) : OUTPUT_READ_PACKET_SIZE;
    if (r.n < 2 + length)
        return;
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(g_OutputBlock + index * OUTPUT_READ_PACKET_SIZE, r.p + 2, length);
        std::memcpy(g_OutputBlockShadow + index * OUTPUT_READ_PACKET_SIZE, r.p + 2, length);
    }
    int received = 0;
    bool added = false;
    const bool completes = g_OutputPackets.Add(index, count, received, added);
    // The mark of a packet that took the read further first: whoever takes the packet mark finds it.
    if (added)
        g_OutputPacketAddedIndex = 1;
    g_ReadWatchdogTicks = 0;
    if (received < count) {
        // Counted by packets that arrived, so the progress dialog never closes on a read with a hole.
        ShowProgress(static_cast<uint64_t>(received) * 1000 / count);
        return;
    }
    if (!completes)
        return;
    CloseProgressWindow();
    SendToWindow(r.window, WM_OUTPUT_BLOCK_READ);
}

void OnRoutingPacket(const Reply& r)
{
    const int index = r.p[1];
    if (index >= ROUTING_READ_PACKETS)
        return;
    const int length = index == ROUTING_READ_PACKETS - 1
                           ? ROUTING_BLOCK_SIZE - ROUTING_READ_PACKET_SIZE * (ROUTING_READ_PACKETS - 1)
                           : ROUTING_READ_PACKET_SIZE;
    if (r.n < 2 + length)
        return;
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(g_RoutingBlock + index * ROUTING_READ_PACKET_SIZE, r.p + 2, length);
        std::memcpy(g_RoutingBlockShadow + index * ROUTING_READ_PACKET_SIZE, r.p + 2, length);
    }
    int received = 0;
    bool added = false;
    if (g_RoutingPackets.Add(index, ROUTING_READ_PACKETS, received, added))
        SendToWindow(r.window, WM_ROUTING_BLOCK_READ);
}

void OnSaveDone(const Reply& r)
{
    // Only a store the console sent is confirmed to the user: the box holds this link's dispatch until
    // it is answered, and a processor's confirmation of nothing must not stop its replies. The box is
    // owned by the main window; without one there is nobody to tell.
    if (!TakeStoreConfirmation() || r.window == nullptr)
        return;
    ApplyUiLanguageToThread();
    WCHAR text[256] = {};
    ::LoadStringW(nullptr, IDS_SAVE_DONE, text, 256);
    // A worker's box blocks this thread only: no frame of this link is handled until it is closed.
    ::MessageBoxExW(r.window, text, g_MsgCaption, MB_OK, g_LanguageId);
}

void OnModeName(const Reply& r)
{
    const int mode = r.p[1];
    if (mode >= kModeCount)
        return;
    std::lock_guard lock(g_LinkLock);
    std::memcpy(g_ModeNames[mode], r.p + 2, kNameBytes);
}

void OnChannelName(const Reply& r)
{
    const int channel = r.p[1];
    if (channel >= kChannelCount)
        return;
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(g_ChannelNames[channel], r.p + 2, kNameBytes);
    }
    PostToWindow(r.window, WM_CHANNEL_NAME, channel, channel);
}

void OnUpgradeReady(const Reply& r)
{
    if (r.link == Link::Net) {
        g_NetFirmwarePending = 0;
        PostToWindow(r.window, WM_DEVICE_UPGRADE_MODE);
        return;
    }
    // Over USB the reply answers the console's request to enter the upgrade mode, which the user's
    // choice of an image sends; a processor that comes up waiting for an image by itself says so with
    // the upgrade product id. So the reply starts the transfer of the image the user chose, once: the
    // transfer's end gives the image up. Without one (nothing chosen, or its transfer over) the reply is
    // nobody's answer: no transfer, no upgrade mode, nothing asked of the user.
    BeginFirmwareTransfer();
}

void OnFirmwareRequest(const Reply& r)
{
    OnFirmwareBlockRequest(r.link == Link::Hid ? TransferLink::Usb : TransferLink::Network, r.p[1], r.p[2]);
}

// ---- the reply table --------------------------------------------------------------------------------

struct ReplyEntry {
    uint8_t code;
    int minLength;  // payload bytes the handler reads at least (the code included)
    void (*handle)(const Reply&);
};

// Reply 1 keeps its short form without the flags byte (19 bytes); the packet replies check the length
// of their own packet once they know its index.
constexpr ReplyEntry kReplyTable[] = {
    {REPLY_DEVICE_INFO, 19, OnDeviceInfo},
    {REPLY_MEDIA_VERSION, 14, OnMediaVersion},
    {REPLY_OUTPUT_PACKET, 2, OnOutputPacket},
    {REPLY_SAVE_DONE, 1, OnSaveDone},
    {REPLY_MODE_NAME, 2 + kNameBytes, OnModeName},
    {REPLY_ROUTING_PACKET, 2, OnRoutingPacket},
    {REPLY_CHANNEL_NAME, 2 + kNameBytes, OnChannelName},
    {REPLY_UPGRADE_READY, 1, OnUpgradeReady},
    {REPLY_FIRMWARE_REQUEST, 3, OnFirmwareRequest},
};

void Dispatch(const Reply& r)
{
    if (r.n < 1 || r.n > HID_MAX_PAYLOAD)
        return;
    for (const ReplyEntry& entry : kReplyTable) {
        if (entry.code != r.p[0])
            continue;
        if (r.n >= entry.minLength)
            entry.handle(r);
        return;
    }
}

void DispatchHidReportTo(HWND window, const uint8_t* report65)
{
    const int n = report65[1];
    if (n == 0 || n > HID_MAX_PAYLOAD)
        return;
    if (Sum8(report65 + 2, n) != report65[2 + n])
        return;
    Dispatch(Reply{window, Link::Hid, report65 + 2, n});
}

}  // namespace

// ---- public entry points ----------------------------------------------------------------------------

void ClearOutputPacketsReceived()
{
    g_OutputPackets.Clear();
}

void ClearRoutingPacketsReceived()
{
    g_RoutingPackets.Clear();
}

void DispatchHidReport(CZephal_ConsoleDlg* dlg, const uint8_t* report65)
{
    DispatchHidReportTo(WindowOf(dlg), report65);
}

void DispatchNetPayload(CZephal_ConsoleDlg* dlg, const uint8_t* payload, int n)
{
    Dispatch(Reply{WindowOf(dlg), Link::Net, payload, n});
}

UINT HidReplyThread(LPVOID param)
{
    (void)param;
    ::SetThreadDescription(::GetCurrentThread(), u"HidReply");
    HWND window = TakeWindowHandle();
    g_HidReplyRunning = 1;
    LinkPace pace;
    while (g_HidReplyRunning.load() != 0) {
        if (HidRxRing().Empty()) {
            // Idle: sleeps until the reader publishes a report.
            WaitForLinkWork(LinkWake::HidReply);
            continue;
        }
        if (pace.SleepRest())
            continue;
        uint8_t report[HID_REPORT_SIZE];
        if (TakeHidReport(report))
            DispatchHidReportTo(window, report);
        pace.Taken();
    }
    return 0;
}

UINT NetReplyThread(LPVOID param)
{
    auto* dlg = static_cast<CZephal_ConsoleDlg*>(param);
    ::SetThreadDescription(::GetCurrentThread(), u"NetReply");
    HWND window = TakeWindowHandle();
    Ring<NET_RX_SLOT_SIZE> ring = NetRxRing();
    LinkPace pace;
    for (;;) {
        const bool connected = dlg->m_tcpClient.GetState() != 0;
        if (!connected || ring.Empty()) {
            // Replies of a connection that is gone would overwrite what the next one reads.
            if (!connected)
                ring.DropAll();
            // Idle: sleeps until the parser publishes a frame or the connection closes.
            WaitForLinkWork(LinkWake::NetReply);
            continue;
        }
        if (pace.SleepRest())
            continue;
        uint8_t slot[NET_RX_SLOT_SIZE];
        ring.TryTake([&](const uint8_t* taken, int) { std::memcpy(slot, taken, sizeof slot); });
        const int n = slot[0];
        if (n >= 1 && n <= NET_MAX_RX_PAYLOAD)
            Dispatch(Reply{window, Link::Net, slot + 1, n});
        pace.Taken();
    }
    return 0;
}
