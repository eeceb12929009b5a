// The USB link: discovery of the processor among the HID interfaces, the reader that fills the USB
// receive ring, the writer that drains the USB send ring one overlapped write at a time, and the
// removal of the device.
//
// Ring slots are touched under a lock on each side (g_TxRingLock for the send ring, g_HidRxLock for
// the receive ring): accepting a device empties both rings, and an index reset that landed between a
// consumer's copy of a slot and the advance of its read index would leave the ring torn. The reset is
// done before g_HidConnected rises and before the reader is woken, so no report of the new device is
// lost to it.
#include "link/hid_transport.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <new>

#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/load_percent.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "link/reply_dispatch.h"
#include "link/waits.h"
#include "model/device_state.h"
#include "model/messages.h"

std::atomic<uint8_t> g_HidWriterRunning{0};
std::atomic<unsigned> g_HidConnections{0};

namespace {

// A report the device has not taken this long, the write before it still under way or every try
// refused, ends the connection as a removal does.
constexpr auto kHidWriteDeadline = std::chrono::milliseconds(WaitBoundMs(Wait::UsbWrite));

std::atomic<HANDLE> g_HidReadHandle{INVALID_HANDLE_VALUE};
std::atomic<HANDLE> g_HidWriteHandle{INVALID_HANDLE_VALUE};
std::atomic<int> g_HidWriteBusy{0};
OVERLAPPED g_HidReadOv;
OVERLAPPED g_HidWriteOv;
DEV_BROADCAST_DEVICEINTERFACE_W g_HidNotifyFilter;

std::mutex g_HidRxLock;
// Where the pending read puts its report; only the reader thread (and the read it started) use it.
uint8_t g_HidReadBuffer[HID_REPORT_SIZE];

// Counts the emptyings of the USB send ring (under g_TxRingLock): a write started before one must not
// move the read index of the emptied ring.
uint64_t g_HidTxGeneration = 0;
// The report being written: a copy of its ring slot, so that no lock is held while the device takes it.
uint8_t g_HidWriteReport[HID_REPORT_SIZE];
// The ring generation g_HidWriteReport was copied in (under g_TxRingLock, together with the copy).
uint64_t g_HidWriteGeneration = 0;

void ResetUsbRings()
{
    std::scoped_lock lock(g_TxRingLock, g_HidRxLock);
    ++g_HidTxGeneration;
    HidTxRing().Reset();
    HidRxRing().Reset();
}

// The reports of the USB send ring by what they carry: firmware commands, or the ordinary ones.
enum class Reports { Firmware, Ordinary };

// Keeps the reports of the USB send ring of kind `kind`, in their order, and drops the others. A write
// under way when the ring is emptied does not release a slot of the emptied ring.
void KeepReports(Reports kind)
{
    std::lock_guard lock(g_TxRingLock);
    Ring<HID_REPORT_SIZE> ring = HidTxRing();
    static uint8_t kept[RING_SLOTS][HID_REPORT_SIZE];
    int count = 0;
    int index = 0;
    while (const uint8_t* slot = ring.OldestSlot(&index)) {
        if (IsFirmwareCommand(slot[2]) == (kind == Reports::Firmware))
            std::memcpy(kept[count++], slot, HID_REPORT_SIZE);
        ring.Release(index);
    }
    ++g_HidTxGeneration;
    ring.Reset();
    for (int k = 0; k < count; ++k)
        ring.TryPush([&](uint8_t* slot, int) { std::memcpy(slot, kept[k], HID_REPORT_SIZE); });
}

// A device waiting for an image keeps the firmware commands queued for it (its firmware start among
// them); an ordinary command queued for an earlier connection belongs to the processor the user was
// looking at then, and goes.
void KeepOnlyFirmwareReports()
{
    KeepReports(Reports::Firmware);
}

void AcceptDevice(HWND window, const CString& path, bool upgradeMode)
{
    {
        std::lock_guard lock(g_LinkLock);
        g_HidDevicePath = path;
    }
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
    constexpr DWORD kFlags = FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL;
    g_HidReadHandle = ::CreateFileW(path, GENERIC_READ, kShare, nullptr, OPEN_EXISTING, kFlags, nullptr);
    g_HidWriteHandle = ::CreateFileW(path, GENERIC_WRITE, kShare, nullptr, OPEN_EXISTING, kFlags, nullptr);
    g_HidWriteBusy = 0;
    // A new connection starts with empty rings; a processor waiting for an image keeps the firmware
    // commands queued for it (the firmware start among them).
    if (upgradeMode)
        KeepOnlyFirmwareReports();
    else
        ResetUsbRings();
    g_LinkGeneration.fetch_add(1, std::memory_order_acq_rel);
    g_HidConnected.store(1, std::memory_order_release);
    g_HidConnections.fetch_add(1, std::memory_order_release);
    ::SetEvent(g_HidReadOv.hEvent);
    WakeLinkThread(LinkWake::HidSend);  // reports kept for a processor waiting for an image go out now
    if (upgradeMode)
        ::PostMessageW(window, WM_DEVICE_UPGRADE_MODE, 0, 0);
}

// One pass over the present HID interfaces; true when the processor was accepted.
bool SearchPass(HWND window, const GUID& hidGuid)
{
    HDEVINFO set = ::SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    bool accepted = false;
    bool upgradeMode = false;
    CString acceptedPath;
    for (DWORD index = 0;; ++index) {
        ::Sleep(10);
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof data;
        if (!::SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &data))
            break;
        DWORD required = 0;
        ::SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, nullptr);
        if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            continue;
        auto* detail =
            static_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(::operator new(required, std::nothrow));
        if (detail == nullptr) {
            AfxMessageBox(u"Too small memory!");
            break;
        }
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!::SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required, nullptr, nullptr)) {
            ::operator delete(detail);
            continue;
        }
        const CString path(detail->DevicePath);
        ::operator delete(detail);

        HANDLE probe = ::CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE)
            continue;
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof attributes;
        const bool haveAttributes = ::HidD_GetAttributes(probe, &attributes) != 0;
        ::CloseHandle(probe);
        if (!haveAttributes || attributes.VendorID != HID_VENDOR_ID)
            continue;
        if (attributes.ProductID == HID_PRODUCT_ID || attributes.ProductID == HID_PRODUCT_ID_UPGRADE) {
            accepted = true;
            upgradeMode = attributes.ProductID != HID_PRODUCT_ID;
            acceptedPath = path;
            break;
        }
        // Another product of the processor's maker: the user is told, the program ends.
        if (AfxMessageBox(u"USBD_PID_FS") == IDOK)
            ::PostMessageW(window, WM_CLOSE, 0, 0);
    }
    ::SetupDiDestroyDeviceInfoList(set);
    if (accepted)
        AcceptDevice(window, acceptedPath, upgradeMode);
    return accepted;
}

}  // namespace

void DropFirmwareReports()
{
    KeepReports(Reports::Ordinary);
}

// A full ring keeps the reports its dispatcher has not taken and loses the new one.
void PutHidReport(const uint8_t* report)
{
    {
        std::lock_guard lock(g_HidRxLock);
        if (!HidRxRing().TryPush([&](uint8_t* slot, int) { std::memcpy(slot, report, HID_REPORT_SIZE); }))
            return;
    }
    WakeLinkThread(LinkWake::HidReply);
}

bool TakeHidReport(uint8_t* report)
{
    std::lock_guard lock(g_HidRxLock);
    return HidRxRing().TryTake([&](const uint8_t* slot, int) { std::memcpy(report, slot, HID_REPORT_SIZE); });
}

UINT HidDiscoveryThread(LPVOID param)
{
    auto* dlg = static_cast<CZephal_ConsoleDlg*>(param);
    HWND window = g_LinkWindow.load(std::memory_order_acquire);
    ::SetThreadDescription(::GetCurrentThread(), u"HidDiscovery");
    GUID hidGuid{};
    ::HidD_GetHidGuid(&hidGuid);
    for (;;) {
        // USB takes precedence, but an open network link is not given up for it: no search meanwhile.
        while (g_HidConnected.load(std::memory_order_acquire) == 0 && dlg->m_tcpClient.GetState() == 0) {
            if (SearchPass(window, hidGuid))
                break;
        }
        // A link is up: nothing to look for until it goes down, which wakes this thread (a device
        // dropped, a connection closed). The pause keeps a device just dropped from being taken again at
        // once.
        WaitForLinkWork(LinkWake::HidDiscovery);
        ::Sleep(100);
    }
    return 0;
}

UINT HidReadThread(LPVOID param)
{
    (void)param;
    ::SetThreadDescription(::GetCurrentThread(), u"HidRead");
    HANDLE event = g_HidReadOv.hEvent;
    for (;;) {
        ::ResetEvent(event);
        HANDLE device = g_HidReadHandle.load();
        if (g_HidConnected.load(std::memory_order_acquire) == 0 || device == INVALID_HANDLE_VALUE) {
            // Woken by the discovery thread when it accepts a device.
            ::WaitForSingleObject(event, INFINITE);
            continue;
        }
        if (!::ReadFile(device, g_HidReadBuffer, HID_REPORT_SIZE, nullptr, &g_HidReadOv) &&
            ::GetLastError() != ERROR_IO_PENDING) {
            // The device is gone (its removal is on its way to the window) or the handle was closed.
            ::Sleep(5);
            continue;
        }
        ::WaitForSingleObject(event, INFINITE);
        if (g_HidConnected.load(std::memory_order_acquire) == 0)
            continue;
        DWORD transferred = 0;
        if (::GetOverlappedResult(device, &g_HidReadOv, &transferred, TRUE)) {
            if (transferred > 0)
                PutHidReport(g_HidReadBuffer);
        } else {
            // A read that found the device gone: the layer reports the removal to the window, which
            // closes the handles; until then the reads fail at once.
            ::Sleep(5);
        }
    }
    return 0;
}

UINT HidWriteThread(LPVOID param)
{
    auto* dlg = static_cast<CZephal_ConsoleDlg*>(param);
    ::SetThreadDescription(::GetCurrentThread(), u"HidWrite");
    g_HidWriterRunning = 1;
    LinkPace pace;
    // The report at the head of the ring, of which connection, and since when it waits for the device.
    int waitingSlot = -1;
    unsigned waitingConnection = 0;
    std::chrono::steady_clock::time_point waitingSince{};
    while (g_HidWriterRunning.load() != 0) {
        // The ring is emptied under the producers' lock when a device is accepted; the write itself runs
        // outside it, so that a device slow to take a report never holds up the senders.
        int read = 0;
        bool queued = false;
        {
            std::lock_guard lock(g_TxRingLock);
            queued = HidTxRing().OldestSlot(&read) != nullptr;
        }
        if (!queued || g_HidConnected.load(std::memory_order_acquire) == 0) {
            // Nothing to write (also the whole time no device is open): sleeps until a report is queued
            // or a device accepted. A report waiting for the previous write keeps the pace.
            waitingSlot = -1;
            WaitForLinkWork(LinkWake::HidSend);
            continue;
        }
        if (pace.SleepRest())
            continue;
        const unsigned connection = g_HidConnections.load(std::memory_order_acquire);
        if (read != waitingSlot || connection != waitingConnection) {
            waitingSlot = read;
            waitingConnection = connection;
            waitingSince = std::chrono::steady_clock::now();
        }
        if (g_HidWriteBusy.load() == 0 && dlg->StartHidWrite(read) == 1) {
            waitingSlot = -1;
            std::lock_guard lock(g_TxRingLock);
            if (g_HidTxGeneration == g_HidWriteGeneration)
                HidTxRing().Release(read);
        } else if (std::chrono::steady_clock::now() - waitingSince >= kHidWriteDeadline) {
            // The device has taken nothing for so long, the write before still under way or every try
            // refused: the connection is as good as removed. The window ends it as it ends a removal.
            waitingSlot = -1;
            ::PostMessageW(g_LinkWindow.load(std::memory_order_acquire), WM_USB_WRITE_STALLED, connection, 0);
        }
        pace.Taken();
    }
    return 0;
}

UINT HidWriteDoneThread(LPVOID param)
{
    (void)param;
    ::SetThreadDescription(::GetCurrentThread(), u"HidWriteDone");
    HANDLE event = g_HidWriteOv.hEvent;
    ::ResetEvent(event);
    for (;;) {
        ::WaitForSingleObject(event, INFINITE);
        // The event is reset before the flag is cleared: a write can only start once the flag is clear,
        // so its completion sets the event after this reset and is never lost.
        ::ResetEvent(event);
        g_HidWriteBusy = 0;
    }
    return 0;
}

int CZephal_ConsoleDlg::StartHidWrite(int slot)
{
    HANDLE device = g_HidWriteHandle.load();
    if (g_HidConnected.load(std::memory_order_acquire) == 0 || device == INVALID_HANDLE_VALUE ||
        g_HidWriteBusy.load() == 1)
        return 0;
    if (slot < 0 || slot >= RING_SLOTS)
        return 0;
    {
        // The ring may have been emptied for a new device since the writer looked at it: only a slot that
        // is still the next one due is copied, and the copy carries the generation it was taken in.
        std::lock_guard lock(g_TxRingLock);
        int oldest = 0;
        const uint8_t* report = HidTxRing().OldestSlot(&oldest);
        if (report == nullptr || oldest != slot)
            return 0;
        std::memcpy(g_HidWriteReport, report, HID_REPORT_SIZE);
        g_HidWriteGeneration = g_HidTxGeneration;
    }
    g_HidWriteBusy = 1;
    DWORD written = 0;
    if (::WriteFile(device, g_HidWriteReport, HID_REPORT_SIZE, &written, &g_HidWriteOv)) {
        g_HidWriteBusy = 0;
        return 1;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_IO_PENDING || error == 0)
        return 1;
    g_HidWriteBusy = 0;
    return 0;
}

void CZephal_ConsoleDlg::CloseDeviceHandles()
{
    // Closing the read handle ends the pending read, which wakes the reader.
    for (std::atomic<HANDLE>* handle : {&g_HidReadHandle, &g_HidWriteHandle}) {
        HANDLE h = handle->exchange(INVALID_HANDLE_VALUE);
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
    g_HidConnected = 0;
    WakeLinkThread(LinkWake::HidDiscovery);  // the search for a device starts again
}

LRESULT CZephal_ConsoleDlg::OnUsbWriteStalled(WPARAM connection, LPARAM)
{
    // Only the connection whose write stalled: a later one may have been accepted meanwhile.
    if (g_HidConnected.load() != 1 || g_HidConnections.load() != static_cast<unsigned>(connection))
        return 0;
    DropUsbDevice();
    return 0;
}

void CZephal_ConsoleDlg::DropUsbDevice()
{
    // An open progress window closes itself, whether it shows a read or a transfer. A transfer cut off by
    // the removal is over: ordinary commands flow again, and a device that comes back asking for an image
    // starts a new one.
    CloseProgressWindow();
    EndFirmwareTransfer(TransferEnd::LinkLost);
    CloseDeviceHandles();
    // A network link still up carries the commands from now on: a new connection for them, as one made.
    // What was sent over USB and not answered (a store's confirmation) can no longer come, and is told.
    g_LinkGeneration.fetch_add(1, std::memory_order_acq_rel);
    // The next device is a new connection: its first information and read start over.
    g_DeviceInfoReceived = 0;
    g_MediaVersionReceived = 0;
    // The synchronisation is the read cycle's: the keep-alive tick sees the link go (or the network take
    // over the commands, perhaps to another processor) and has the processor read again; until then
    // nothing is written (SyncAllowed).
}

BOOL CZephal_ConsoleDlg::OnDeviceChange(UINT eventType, DWORD_PTR data)
{
    if (eventType != DBT_DEVICEREMOVECOMPLETE || data == 0)
        return TRUE;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return TRUE;
    const auto* iface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(data);
    bool ours = false;
    {
        std::lock_guard lock(g_LinkLock);
        ours = g_HidDevicePath.CompareNoCase(iface->dbcc_name) == 0;
    }
    if (!ours || g_HidConnected.load() != 1)
        return TRUE;
    DropUsbDevice();
    return TRUE;
}

void CZephal_ConsoleDlg::StartHidLink()
{
    g_LinkWindow.store(GetSafeHwnd(), std::memory_order_release);
    g_HidWriteOv = OVERLAPPED{};
    g_HidWriteOv.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_HidReadOv = OVERLAPPED{};
    g_HidReadOv.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);

    AfxBeginThread(HidWriteDoneThread, this);
    AfxBeginThread(HidReadThread, this);

    g_HidNotifyFilter = DEV_BROADCAST_DEVICEINTERFACE_W{};
    g_HidNotifyFilter.dbcc_size = sizeof g_HidNotifyFilter;
    g_HidNotifyFilter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    ::HidD_GetHidGuid(&g_HidNotifyFilter.dbcc_classguid);
    ::RegisterDeviceNotificationW(GetSafeHwnd(), &g_HidNotifyFilter, DEVICE_NOTIFY_WINDOW_HANDLE);

    m_pHidWriteThread = AfxBeginThread(HidWriteThread, this);
    m_pHidReplyThread = AfxBeginThread(HidReplyThread, this, THREAD_PRIORITY_ABOVE_NORMAL);
    m_pHidDiscoveryThread = AfxBeginThread(HidDiscoveryThread, this, THREAD_PRIORITY_ABOVE_NORMAL);
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, hidTransport)
    ON_WM_DEVICECHANGE()
    ON_MESSAGE(WM_USB_WRITE_STALLED, &CZephal_ConsoleDlg::OnUsbWriteStalled)
END_MESSAGE_MAP_PART()
// clang-format on
