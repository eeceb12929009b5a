// Device-removal notifications: hidraw has no notification of its own here, so a watcher thread
// re-enumerates the backend and also hears from readers that found their device gone. Removals go to
// the registered windows as WM_DEVICECHANGE, sent (not posted), so the DEV_BROADCAST structure lives
// until the handler has returned, and on the UI thread, where the window layer runs every send.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "hid/hid.h"
#include "hid/hid_backend.h"
#include "sys/settings.h"
#include "sys/sysapi.h"
#include "win/cstring.h"
#include "win/winuser.h"

namespace zephal::hid {
namespace {

struct Registration {
    uintptr_t id;
    HWND window;
    bool allClasses;
};

class Watcher {
public:
    static Watcher& Get()
    {
        static Watcher* w = new Watcher;  // its thread runs until the process ends
        return *w;
    }

    HDEVNOTIFY Register(HWND window, bool allClasses)
    {
        std::lock_guard lock(m_mutex);
        const uintptr_t id = ++m_nextId;
        m_registrations.push_back(Registration{id, window, allClasses});
        if (!m_started) {
            m_started = true;
            for (const DeviceEntry& d : ActiveBackend().Enumerate())
                m_known[d.path] = d.instance;
            SetDeviceGoneListener(&Watcher::OnGone);
            std::thread([this] { Run(); }).detach();
        }
        return reinterpret_cast<HDEVNOTIFY>(id);
    }

    bool Unregister(HDEVNOTIFY handle)
    {
        std::lock_guard lock(m_mutex);
        const auto id = reinterpret_cast<uintptr_t>(handle);
        for (auto it = m_registrations.begin(); it != m_registrations.end(); ++it)
            if (it->id == id) {
                m_registrations.erase(it);
                return true;
            }
        return false;
    }

private:
    static void OnGone(const DeviceEntry& device)
    {
        Watcher& w = Get();
        std::lock_guard lock(w.m_mutex);
        w.m_gone.push_back(device);
        w.m_cv.notify_all();
    }

    void Run()
    {
        SetThreadDescription(GetCurrentThread(), u"HidWatcher");
        for (;;) {
            std::vector<DeviceEntry> gone;
            {
                std::unique_lock lock(m_mutex);
                const long pollMs = GetSettingInt("ZEPHAL_HID_POLL_MS", 250);
                m_cv.wait_for(lock, std::chrono::milliseconds(pollMs > 0 ? pollMs : 250),
                              [&] { return !m_gone.empty(); });
                gone.assign(m_gone.begin(), m_gone.end());
                m_gone.clear();
            }
            const std::vector<DeviceEntry> present = ActiveBackend().Enumerate();
            std::vector<std::string> removed;
            std::vector<Registration> recipients;
            {
                std::lock_guard lock(m_mutex);
                // A reader's report first: the device it had open is gone, whatever the last poll saw,
                // but each appearance of a device is reported gone once.
                for (const DeviceEntry& d : gone) {
                    auto it = m_known.find(d.path);
                    if (it != m_known.end() && it->second == d.instance) {
                        m_known.erase(it);
                    } else if (it != m_known.end() || m_reported.count({d.path, d.instance})) {
                        continue;
                    }
                    m_reported.insert({d.path, d.instance});
                    removed.push_back(d.path);
                }
                std::map<std::string, uint64_t> now;
                for (const DeviceEntry& d : present)
                    now[d.path] = d.instance;
                for (const auto& [path, instance] : m_known) {
                    auto it = now.find(path);
                    if (it == now.end() || it->second != instance) {
                        if (m_reported.insert({path, instance}).second)
                            removed.push_back(path);
                    }
                }
                for (const auto& [path, instance] : now)
                    m_reported.erase({path, instance});
                m_known = std::move(now);
                recipients = m_registrations;
            }
            for (const std::string& path : removed)
                for (const Registration& r : recipients)
                    Deliver(r.window, path);
        }
    }

    static void Deliver(HWND window, const std::string& path)
    {
        if (!IsWindow(window))
            return;
        const std::u16string name = CString::FromUtf8(path).str();
        const size_t size = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (name.size() + 1) * sizeof(WCHAR);
        std::vector<uint64_t> storage((size + sizeof(uint64_t) - 1) / sizeof(uint64_t), 0);
        auto* b = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
        b->dbcc_size = static_cast<DWORD>(size);
        b->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        b->dbcc_reserved = 0;
        HidD_GetHidGuid(&b->dbcc_classguid);
        std::memcpy(b->dbcc_name, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
        SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(b));
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_started = false;
    uintptr_t m_nextId = 0;
    std::vector<Registration> m_registrations;
    std::map<std::string, uint64_t> m_known;
    std::set<std::pair<std::string, uint64_t>> m_reported;
    std::deque<DeviceEntry> m_gone;
};

}  // namespace
}  // namespace zephal::hid

HDEVNOTIFY RegisterDeviceNotificationW(HANDLE recipient, LPVOID filter, DWORD flags)
{
    if (recipient == nullptr || filter == nullptr || (flags & DEVICE_NOTIFY_SERVICE_HANDLE) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto* header = static_cast<const DEV_BROADCAST_HDR*>(filter);
    const bool allClasses = (flags & DEVICE_NOTIFY_ALL_INTERFACE_CLASSES) != 0;
    if (header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
        header->dbch_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GUID hid;
    HidD_GetHidGuid(&hid);
    if (!allClasses && !(static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(filter)->dbcc_classguid == hid)) {
        // No other device class exists in this layer: a valid registration that never fires.
        SetLastError(ERROR_SUCCESS);
        return reinterpret_cast<HDEVNOTIFY>(static_cast<uintptr_t>(0x7fffffff));
    }
    return zephal::hid::Watcher::Get().Register(static_cast<HWND>(recipient), allClasses);
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY handle)
{
    if (zephal::hid::Watcher::Get().Unregister(handle))
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
