// Removal of the HID device delivered to the registered window as WM_DEVICECHANGE on the UI thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hid/hid.h"
#include "hid/hid_virtual.h"
#include "test/test_hooks.h"
#include "win/winuser.h"

namespace {

using zephal::hid::VirtualDeviceInfo;

// A device that is plugged in and pulled out; it never sends a report.
class PluggableDevice : public zephal::hid::VirtualHidEndpoint {
public:
    void Attach(const std::string& path)
    {
        std::lock_guard lock(m_mutex);
        m_info = VirtualDeviceInfo{path, 0x1209, 0x0001, ++m_generation};
        m_attached = true;
    }
    void Detach()
    {
        std::lock_guard lock(m_mutex);
        m_attached = false;
        m_cv.notify_all();
    }
    bool Attached(VirtualDeviceInfo* info) override
    {
        std::lock_guard lock(m_mutex);
        if (m_attached)
            *info = m_info;
        return m_attached;
    }
    bool WriteReport(uint64_t, const uint8_t*) override { return true; }
    int ReadReport(uint64_t generation, uint8_t*, int timeoutMs) override
    {
        std::unique_lock lock(m_mutex);
        auto gone = [&] { return !m_attached || generation != m_info.generation; };
        m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), gone);
        return gone() ? -1 : 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_attached = false;
    VirtualDeviceInfo m_info;
    uint64_t m_generation = 0;
};

struct Received {
    WPARAM event;
    DWORD deviceType;
    DWORD size;
    std::u16string name;
    bool onUiThread;
};
std::vector<Received> g_received;  // touched on the UI thread only
std::thread::id g_uiThread;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DEVICECHANGE) {
        const auto* b = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
        g_received.push_back(Received{wParam, b->dbcc_devicetype, b->dbcc_size, b->dbcc_name,
                                      std::this_thread::get_id() == g_uiThread});
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(HidNotify, RemovalReachesTheWindowOnTheUiThreadWithTheDevicePath)
{
    // The removal watcher, once started, looks at the device list until the process ends: the settings
    // and the device it polls stay for the rest of the process.
    setenv("ZEPHAL_HID_BACKEND", "sim", 1);
    setenv("ZEPHAL_HID_POLL_MS", "20", 1);
    PluggableDevice& device = *new PluggableDevice;
    zephal::hid::SetInProcessEndpoint(&device);
    g_uiThread = std::this_thread::get_id();

    WNDCLASSW wc{};
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = u"ZephalHidNotifyTest";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND window = CreateWindowExW(0, u"ZephalHidNotifyTest", u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = 32;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HidD_GetHidGuid(&filter.dbcc_classguid);
    ASSERT_NE(RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE), nullptr);

    // Removed while the console reads from it: the failing read tells of it.
    const std::string path = "\\\\?\\HID#VID_1209&PID_0001#notify#1";
    device.Attach(path);
    HANDLE reader = CreateFileW(u"\\\\?\\hid#vid_1209&pid_0001#notify#1", GENERIC_READ, 3, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    uint8_t slot[65];
    ASSERT_FALSE(ReadFile(reader, slot, 65, nullptr, &ov));
    device.Detach();
    ASSERT_TRUE(zephal::test::PumpUntil([] { return !g_received.empty(); }, 10000));
    EXPECT_EQ(g_received[0].event, static_cast<WPARAM>(DBT_DEVICEREMOVECOMPLETE));
    EXPECT_EQ(g_received[0].deviceType, static_cast<DWORD>(DBT_DEVTYP_DEVICEINTERFACE));
    EXPECT_EQ(g_received[0].name, u"\\\\?\\HID#VID_1209&PID_0001#notify#1");
    EXPECT_EQ(g_received[0].size, offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (path.size() + 1) * 2);
    EXPECT_TRUE(g_received[0].onUiThread);
    CloseHandle(reader);

    // Pulled out while nobody has it open: the next look at the device list tells of it.
    device.Attach(path);
    zephal::test::PumpFor(100);  // seen present by at least one look
    const size_t before = g_received.size();
    device.Detach();
    ASSERT_TRUE(zephal::test::PumpUntil([&] { return g_received.size() > before; }, 10000));
    EXPECT_EQ(g_received.back().name, u"\\\\?\\HID#VID_1209&PID_0001#notify#1");
    // Each disappearance is told once.
    zephal::test::PumpFor(100);
    EXPECT_EQ(g_received.size(), before + 1);

    DestroyWindow(window);
    CloseHandle(ov.hEvent);
}

}  // namespace
