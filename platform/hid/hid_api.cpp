// SetupDi enumeration, HID attributes and the file calls on HID device paths, over the active backend.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "hid/hid.h"
#include "hid/hid_backend.h"
#include "sys/handles.h"
#include "sys/settings.h"
#include "sys/sync.h"
#include "sys/sysapi.h"
#include "win/cstring.h"

namespace zephal::hid {
namespace {

constexpr int kReportSize = 65;
// How long the reader thread waits in the backend before it looks for a close again: the bound on
// how long CloseHandle waits for it.
constexpr int kReaderSliceMs = 50;
// How long an overlapped write is waited for before WriteFile reports it pending: a device that takes
// its reports completes every write at once, as on Windows.
constexpr int kWriteAtOnceMs = 500;

// {4D1E55B2-F16F-11CF-88CB-001111000030}, the HID interface class.
constexpr GUID kHidGuid = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// ---- enumeration snapshots ------------------------------------------------------------------------

class DeviceInfoSet : public sys::KernelObject {
public:
    std::vector<DeviceEntry> devices;
    std::vector<std::u16string> paths;  // the same, as the console sees them
};

// The devices seen by the latest enumeration of each backend: a probe open right after an enumeration
// answers from it instead of enumerating again.
struct Seen {
    std::mutex mutex;
    std::map<Backend*, std::vector<DeviceEntry>> byBackend;
};
Seen& seen()
{
    static Seen* s = new Seen;
    return *s;
}

std::vector<DeviceEntry> EnumerateAndRemember(Backend& backend)
{
    std::vector<DeviceEntry> devices = backend.Enumerate();
    std::lock_guard lock(seen().mutex);
    seen().byBackend[&backend] = devices;
    return devices;
}

bool FindDevice(Backend& backend, const std::string& path, DeviceEntry* out, bool fresh)
{
    const std::string key = Lower(path);
    auto match = [&](const std::vector<DeviceEntry>& devices) {
        for (const DeviceEntry& d : devices)
            if (Lower(d.path) == key) {
                *out = d;
                return true;
            }
        return false;
    };
    if (!fresh) {
        std::lock_guard lock(seen().mutex);
        auto it = seen().byBackend.find(&backend);
        if (it != seen().byBackend.end() && match(it->second))
            return true;
    }
    return match(EnumerateAndRemember(backend));
}

// ---- open device handles --------------------------------------------------------------------------

struct Operation {
    bool done = false;
    DWORD status = ERROR_IO_PENDING;
    DWORD bytes = 0;
};

class HidFile : public sys::KernelObject {
public:
    HidFile(DeviceEntry entry, DWORD access, bool overlapped, std::unique_ptr<DeviceConnection> connection)
        : device(std::move(entry)), access(access), overlapped(overlapped), m_connection(std::move(connection))
    {
        if (m_connection && (access & GENERIC_READ) != 0) {
            m_readerRunning = true;
            m_reader = std::thread([this] { ReaderLoop(); });
        }
    }

    ~HidFile() override
    {
        Shutdown();
        if (m_reader.joinable())
            m_reader.join();
    }

    const DeviceEntry device;
    const DWORD access;
    const bool overlapped;

    // Starts a read into `buffer`; the result is kept under `key`. False with the error code when it
    // cannot start (nothing is signalled then).
    bool StartRead(const OVERLAPPED* key, uint8_t* buffer, HANDLE event, DWORD* error)
    {
        std::lock_guard lock(m_mutex);
        if (m_closing) {
            *error = ERROR_INVALID_HANDLE;
            return false;
        }
        if (m_gone) {
            *error = ERROR_DEVICE_NOT_CONNECTED;
            return false;
        }
        if (m_pending) {
            *error = ERROR_BUSY;
            return false;
        }
        m_pending = true;
        m_pendingKey = key;
        m_pendingBuffer = buffer;
        m_pendingEvent = event;
        m_ops[key] = Operation{};
        m_cv.notify_all();
        return true;
    }

    enum class WriteStart { Done, Failed, Pending };

    // An overlapped write: handed to the handle's writer thread and waited for a while. Done or Failed
    // when it ended meanwhile (`error` set for Failed; nothing signalled then); else Pending, and `event`
    // is set when it ends, whatever its result. A device that never takes the report never ends it: the
    // close of the handle does, as aborted, without waiting for the device. `self` is this handle: its
    // writer thread holds it until the handle closes.
    WriteStart StartWrite(const std::shared_ptr<HidFile>& self, const OVERLAPPED* key, const uint8_t* report,
                          HANDLE event, DWORD* error)
    {
        std::unique_lock lock(m_mutex);
        if (m_closing || !m_connection) {
            *error = ERROR_INVALID_HANDLE;
            return WriteStart::Failed;
        }
        if (m_gone) {
            *error = ERROR_DEVICE_NOT_CONNECTED;
            return WriteStart::Failed;
        }
        auto job = std::make_shared<WriteJob>();
        job->key = key;
        job->event = event;
        std::memcpy(job->report, report, kReportSize);
        m_ops[key] = Operation{};
        m_jobs.push_back(job);
        if (!m_writerStarted) {
            m_writerStarted = true;
            std::thread([this, self] { WriterLoop(); }).detach();
        }
        m_cv.notify_all();
        m_cv.wait_for(lock, std::chrono::milliseconds(kWriteAtOnceMs), [&] { return m_ops[key].done; });
        const Operation op = m_ops[key];
        if (!op.done) {
            job->reportedPending = true;
            return WriteStart::Pending;
        }
        if (op.status == ERROR_SUCCESS)
            return WriteStart::Done;
        *error = op.status;
        return WriteStart::Failed;
    }

    // Writes at once; the result is kept under `key` for GetOverlappedResult.
    bool Write(const OVERLAPPED* key, const uint8_t* report, DWORD* error)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_closing || !m_connection) {
                *error = ERROR_INVALID_HANDLE;
                return false;
            }
            if (m_gone) {
                *error = ERROR_DEVICE_NOT_CONNECTED;
                return false;
            }
            ++m_writers;
        }
        bool ok;
        {
            std::lock_guard writeLock(m_writeMutex);
            ok = m_connection->Write(report);
        }
        std::lock_guard lock(m_mutex);
        --m_writers;
        m_cv.notify_all();
        if (!ok) {
            *error = ERROR_DEVICE_NOT_CONNECTED;
            return false;
        }
        m_ops[key] = Operation{true, ERROR_SUCCESS, kReportSize};
        return true;
    }

    // The result of the operation kept under `key`, waiting for it when `wait`.
    bool Result(const OVERLAPPED* key, bool wait, DWORD* bytes, DWORD* error)
    {
        std::unique_lock lock(m_mutex);
        auto it = m_ops.find(key);
        if (it == m_ops.end()) {
            *error = ERROR_INVALID_PARAMETER;
            return false;
        }
        if (!it->second.done) {
            if (!wait) {
                *error = ERROR_IO_INCOMPLETE;
                return false;
            }
            m_cv.wait(lock, [&] { return m_ops[key].done; });
            it = m_ops.find(key);
        }
        *bytes = it->second.bytes;
        *error = it->second.status;
        return it->second.status == ERROR_SUCCESS;
    }

    // CloseHandle: ends the pending read (its event is set), waits until the reader thread and any
    // writer have let go of the device, then closes it. The caller's buffer is not touched afterwards.
    void OnClose() override
    {
        Shutdown();
        if (m_reader.joinable() && m_reader.get_id() != std::this_thread::get_id())
            m_reader.join();
    }

private:
    struct WriteJob {
        const OVERLAPPED* key = nullptr;
        HANDLE event = nullptr;
        uint8_t report[kReportSize];
        bool reportedPending = false;  // WriteFile returned before the write ended
    };

    void Shutdown()
    {
        std::unique_lock lock(m_mutex);
        if (!m_closing) {
            m_closing = true;
            if (m_pending)
                CompletePending(ERROR_OPERATION_ABORTED, 0);
            // Overlapped writes end as aborted, also the one the device has not taken yet.
            for (const auto& job : m_jobs)
                EndWrite(*job, ERROR_OPERATION_ABORTED);
            m_jobs.clear();
            if (m_writing)
                EndWrite(*m_writing, ERROR_OPERATION_ABORTED);
            m_cv.notify_all();
        }
        m_cv.wait(lock, [&] { return !m_readerRunning && m_writers == 0; });
        // A device still holding an overlapped write is closed by the writer thread once the write comes
        // back: the close does not wait for it.
        if (!m_writing)
            CloseConnection();
    }

    // With m_mutex held, the reader and every writer out of the device.
    void CloseConnection()
    {
        if (m_connection && !m_connectionClosed) {
            m_connectionClosed = true;
            m_connection->Close();
        }
    }

    // With m_mutex held: the result of an overlapped write, once. A failure that WriteFile reports
    // itself signals nothing.
    void EndWrite(WriteJob& job, DWORD status)
    {
        Operation& op = m_ops[job.key];
        if (op.done)
            return;
        op = Operation{true, status, status == ERROR_SUCCESS ? static_cast<DWORD>(kReportSize) : 0};
        if (job.event && (status == ERROR_SUCCESS || job.reportedPending))
            sys::SignalEventHandle(job.event);
        m_cv.notify_all();
    }

    // The handle's writer thread: one overlapped write after the other, until the handle closes.
    void WriterLoop()
    {
        SetThreadDescription(GetCurrentThread(), u"HidWriter");
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [&] { return m_closing || !m_jobs.empty(); });
            if (m_closing)
                break;
            m_writing = m_jobs.front();
            m_jobs.pop_front();
            const std::shared_ptr<WriteJob> job = m_writing;
            lock.unlock();
            bool ok;
            {
                std::lock_guard writeLock(m_writeMutex);
                ok = m_connection->Write(job->report);
            }
            lock.lock();
            m_writing.reset();
            EndWrite(*job, ok ? ERROR_SUCCESS : ERROR_DEVICE_NOT_CONNECTED);
        }
        // A close that came during the write left the device to this thread, unless the close is still
        // waiting for the reader: then the close takes it.
        if (!m_readerRunning && m_writers == 0)
            CloseConnection();
        m_cv.notify_all();
    }

    // With m_mutex held.
    void CompletePending(DWORD status, DWORD bytes)
    {
        m_ops[m_pendingKey] = Operation{true, status, bytes};
        m_pending = false;
        m_pendingBuffer = nullptr;
        const HANDLE event = m_pendingEvent;
        m_pendingEvent = nullptr;
        if (event)
            sys::SignalEventHandle(event);
        m_cv.notify_all();
    }

    void ReaderLoop()
    {
        SetThreadDescription(GetCurrentThread(), u"HidReader");
        uint8_t report[kReportSize];
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [&] { return m_closing || (m_pending && !m_gone); });
            if (m_closing)
                break;
            lock.unlock();
            const int got = m_connection->Read(report, kReaderSliceMs);
            lock.lock();
            if (m_closing)
                break;
            if (got > 0 && m_pending) {
                std::memcpy(m_pendingBuffer, report, kReportSize);
                CompletePending(ERROR_SUCCESS, kReportSize);
            } else if (got < 0) {
                // The removal is on its way to the window before the failed read completes, so a reader
                // that sees the failure never finds the device still reported present.
                m_gone = true;
                lock.unlock();
                ReportDeviceGone(device);
                lock.lock();
                if (m_closing)
                    break;
                if (m_pending)
                    CompletePending(ERROR_DEVICE_NOT_CONNECTED, 0);
            }
        }
        m_readerRunning = false;
        m_cv.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::mutex m_writeMutex;  // one backend write at a time per handle
    std::unique_ptr<DeviceConnection> m_connection;
    bool m_connectionClosed = false;
    bool m_closing = false;
    bool m_gone = false;
    bool m_readerRunning = false;
    int m_writers = 0;
    // Overlapped writes: those waiting for the writer thread, and the one the device holds now.
    std::deque<std::shared_ptr<WriteJob>> m_jobs;
    std::shared_ptr<WriteJob> m_writing;
    bool m_writerStarted = false;
    bool m_pending = false;
    const OVERLAPPED* m_pendingKey = nullptr;
    uint8_t* m_pendingBuffer = nullptr;
    HANDLE m_pendingEvent = nullptr;
    std::map<const OVERLAPPED*, Operation> m_ops;
    std::thread m_reader;
};

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

}  // namespace

namespace {
std::atomic<DeviceGoneListener> g_goneListener{nullptr};
}  // namespace

void SetDeviceGoneListener(DeviceGoneListener listener) { g_goneListener.store(listener); }

void ReportDeviceGone(const DeviceEntry& device)
{
    if (auto listener = g_goneListener.load())
        listener(device);
}

Backend& ActiveBackend()
{
    const std::string name = GetSetting("ZEPHAL_HID_BACKEND", "hidapi");
    if (name == "sim")
        return InProcessVirtualBackend();
    if (name == "sim-socket")
        return SocketVirtualBackend();
    return HidapiBackend();
}

}  // namespace zephal::hid

namespace zephal {
uint16_t HidVendorId() { return static_cast<uint16_t>(GetSettingInt("ZEPHAL_HID_VID", 0x1209)); }
uint16_t HidProductId() { return static_cast<uint16_t>(GetSettingInt("ZEPHAL_HID_PID", 0x0001)); }
uint16_t HidProductIdUpgrade() { return static_cast<uint16_t>(GetSettingInt("ZEPHAL_HID_PID_UPGRADE", 0x0002)); }
}  // namespace zephal

using namespace zephal::hid;

void HidD_GetHidGuid(LPGUID guid)
{
    if (guid)
        *guid = kHidGuid;
}

BOOLEAN HidD_GetAttributes(HANDLE device, PHIDD_ATTRIBUTES attributes)
{
    auto file = zephal::sys::FindHandleAs<HidFile>(device);
    if (!file)
        return static_cast<BOOLEAN>(Fail(ERROR_INVALID_HANDLE));
    if (attributes == nullptr)
        return static_cast<BOOLEAN>(Fail(ERROR_INVALID_PARAMETER));
    attributes->Size = sizeof(HIDD_ATTRIBUTES);
    attributes->VendorID = file->device.vendorId;
    attributes->ProductID = file->device.productId;
    attributes->VersionNumber = 0;
    return TRUE;
}

HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR, HWND, DWORD flags)
{
    if (classGuid == nullptr && (flags & DIGCF_ALLCLASSES) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto set = std::make_shared<DeviceInfoSet>();
    // Only HID device interfaces exist in this layer.
    if ((flags & DIGCF_DEVICEINTERFACE) != 0 && (classGuid == nullptr || *classGuid == kHidGuid)) {
        set->devices = EnumerateAndRemember(ActiveBackend());
        for (const DeviceEntry& d : set->devices)
            set->paths.push_back(CString::FromUtf8(d.path).str());
    }
    SetLastError(ERROR_SUCCESS);
    return zephal::sys::AddHandle(set);
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO setHandle, PSP_DEVINFO_DATA, const GUID*, DWORD memberIndex,
                                 PSP_DEVICE_INTERFACE_DATA data)
{
    auto set = zephal::sys::FindHandleAs<DeviceInfoSet>(setHandle);
    if (!set)
        return Fail(ERROR_INVALID_HANDLE);
    if (data == nullptr || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
        return Fail(ERROR_INVALID_USER_BUFFER);
    if (memberIndex >= set->devices.size())
        return Fail(ERROR_NO_MORE_ITEMS);
    data->InterfaceClassGuid = kHidGuid;
    data->Flags = 1;                         // active
    data->Reserved = memberIndex + 1;        // which member the detail call is about
    return TRUE;
}

BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO setHandle, PSP_DEVICE_INTERFACE_DATA data,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize,
                                      PDWORD requiredSize, PSP_DEVINFO_DATA)
{
    auto set = zephal::sys::FindHandleAs<DeviceInfoSet>(setHandle);
    if (!set)
        return Fail(ERROR_INVALID_HANDLE);
    if (data == nullptr || data->Reserved == 0 || data->Reserved > set->paths.size())
        return Fail(ERROR_INVALID_PARAMETER);
    const std::u16string& path = set->paths[data->Reserved - 1];
    const DWORD needed =
        static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + (path.size() + 1) * sizeof(WCHAR));
    if (requiredSize)
        *requiredSize = needed;
    if (detail == nullptr)
        return Fail(detailSize == 0 ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_USER_BUFFER);
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return Fail(ERROR_INVALID_USER_BUFFER);
    if (detailSize < needed)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return TRUE;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO setHandle)
{
    if (!zephal::sys::FindHandleAs<DeviceInfoSet>(setHandle))
        return Fail(ERROR_INVALID_HANDLE);
    zephal::sys::RemoveHandle(setHandle);
    return TRUE;
}

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE)
{
    if (fileName == nullptr || *fileName == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (creationDisposition != OPEN_EXISTING) {
        // A device cannot be created; the console's files go through CFile.
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    Backend& backend = ActiveBackend();
    const std::string path = CString(fileName).ToUtf8();
    DeviceEntry device;
    const bool probe = (desiredAccess & (GENERIC_READ | GENERIC_WRITE)) == 0;
    // A probe may answer from the enumeration just made; a real open asks the backend anyway.
    if (!FindDevice(backend, path, &device, false)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const bool overlapped = (flagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0;
    std::unique_ptr<DeviceConnection> connection;
    if (!probe) {
        DWORD error = ERROR_GEN_FAILURE;
        connection = backend.Open(device, &error);
        if (!connection) {
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
    }
    SetLastError(ERROR_SUCCESS);
    return zephal::sys::AddHandle(
        std::make_shared<HidFile>(device, desiredAccess, overlapped, std::move(connection)));
}

BOOL ReadFile(HANDLE fileHandle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    auto file = zephal::sys::FindHandleAs<HidFile>(fileHandle);
    if (!file)
        return Fail(ERROR_INVALID_HANDLE);
    if ((file->access & GENERIC_READ) == 0)
        return Fail(ERROR_ACCESS_DENIED);
    if (buffer == nullptr || bytesToRead < kReportSize)
        return Fail(ERROR_INVALID_USER_BUFFER);
    if (bytesRead)
        *bytesRead = 0;

    if (file->overlapped && overlapped != nullptr) {
        // Like Windows: the event is reset when the operation starts, and set only when it ends.
        if (overlapped->hEvent)
            zephal::sys::ResetEventHandle(overlapped->hEvent);
        DWORD error = 0;
        if (!file->StartRead(overlapped, static_cast<uint8_t*>(buffer), overlapped->hEvent, &error))
            return Fail(error);
        return Fail(ERROR_IO_PENDING);
    }
    // A synchronous read: the same machinery, waited for here.
    OVERLAPPED local{};
    DWORD error = 0;
    if (!file->StartRead(&local, static_cast<uint8_t*>(buffer), nullptr, &error))
        return Fail(error);
    DWORD bytes = 0;
    if (!file->Result(&local, true, &bytes, &error))
        return Fail(error);
    if (bytesRead)
        *bytesRead = bytes;
    return TRUE;
}

BOOL WriteFile(HANDLE fileHandle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    auto file = zephal::sys::FindHandleAs<HidFile>(fileHandle);
    if (!file)
        return Fail(ERROR_INVALID_HANDLE);
    if ((file->access & GENERIC_WRITE) == 0)
        return Fail(ERROR_ACCESS_DENIED);
    if (buffer == nullptr || bytesToWrite != kReportSize)
        return Fail(ERROR_INVALID_USER_BUFFER);
    if (bytesWritten)
        *bytesWritten = 0;
    OVERLAPPED local{};
    const OVERLAPPED* key = overlapped ? overlapped : &local;
    if (overlapped && overlapped->hEvent)
        zephal::sys::ResetEventHandle(overlapped->hEvent);
    DWORD error = 0;
    if (file->overlapped && overlapped != nullptr) {
        switch (file->StartWrite(file, overlapped, static_cast<const uint8_t*>(buffer), overlapped->hEvent, &error)) {
        case HidFile::WriteStart::Done:
            if (bytesWritten)
                *bytesWritten = kReportSize;
            return TRUE;
        case HidFile::WriteStart::Pending:
            return Fail(ERROR_IO_PENDING);
        case HidFile::WriteStart::Failed:
            break;
        }
        return Fail(error);
    }
    if (!file->Write(key, static_cast<const uint8_t*>(buffer), &error))
        return Fail(error);
    if (bytesWritten)
        *bytesWritten = kReportSize;
    // Completed at once, and still signalled: a thread that waits for the write event must wake.
    if (overlapped && overlapped->hEvent)
        zephal::sys::SignalEventHandle(overlapped->hEvent);
    return TRUE;
}

BOOL GetOverlappedResult(HANDLE fileHandle, LPOVERLAPPED overlapped, LPDWORD bytesTransferred, BOOL wait)
{
    auto file = zephal::sys::FindHandleAs<HidFile>(fileHandle);
    if (!file)
        return Fail(ERROR_INVALID_HANDLE);
    if (overlapped == nullptr || bytesTransferred == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    DWORD bytes = 0;
    DWORD error = 0;
    const bool ok = file->Result(overlapped, wait != FALSE, &bytes, &error);
    *bytesTransferred = bytes;
    if (!ok)
        return Fail(error);
    return TRUE;
}
