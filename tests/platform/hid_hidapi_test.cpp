// The hidapi backend driven through a stand-in table of hid_* calls (no HID device exists here).
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "hid/hid.h"
#include "hid/hid_backend.h"
#include "hid/hidapi_seam.h"

namespace {

// The stand-in library: two nodes, one of the processor's vendor, one foreign; one more that this
// user may not open.
struct FakeLibrary {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::vector<unsigned char>> input;  // reports as hidraw gives them: no id byte
    std::vector<std::vector<unsigned char>> written;
    std::set<std::string> opened;
    bool gone = false;
    bool readInside = false;
    bool closedDuringRead = false;
    std::set<hid_device*> closed;
    hid_device_info nodes[3];
} g_lib;

hid_device* const kProcessor = reinterpret_cast<hid_device*>(0x1001);

hid_device_info* FakeEnumerate(unsigned short, unsigned short)
{
    static char p0[] = "/dev/hidraw3", p1[] = "/dev/hidraw7", p2[] = "/dev/hidraw9";
    hid_device_info* n = g_lib.nodes;
    std::memset(n, 0, sizeof g_lib.nodes);
    n[0].path = p0, n[0].vendor_id = 0x046d, n[0].product_id = 0xc077, n[0].next = &n[1];
    n[1].path = p1, n[1].vendor_id = 0x1209, n[1].product_id = 0x0001, n[1].next = &n[2];
    n[2].path = p2, n[2].vendor_id = 0x1209, n[2].product_id = 0x0002, n[2].next = nullptr;
    return n;
}

hid_device* FakeOpen(const char* path)
{
    std::lock_guard lock(g_lib.mutex);
    g_lib.opened.insert(path);
    if (std::string(path) == "/dev/hidraw7")
        return kProcessor;
    return nullptr;  // hidraw9: permission denied; anything else: no such node
}

int FakeRead(hid_device*, unsigned char* data, size_t length, int ms)
{
    std::unique_lock lock(g_lib.mutex);
    g_lib.readInside = true;
    g_lib.cv.wait_for(lock, std::chrono::milliseconds(ms), [] { return g_lib.gone || !g_lib.input.empty(); });
    g_lib.readInside = false;
    if (g_lib.gone)
        return -1;
    if (g_lib.input.empty())
        return 0;
    std::vector<unsigned char> r = g_lib.input.front();
    g_lib.input.pop_front();
    const size_t n = std::min(length, r.size());
    std::memcpy(data, r.data(), n);
    return static_cast<int>(n);
}

int FakeWrite(hid_device*, const unsigned char* data, size_t length)
{
    std::lock_guard lock(g_lib.mutex);
    if (g_lib.gone)
        return -1;
    g_lib.written.emplace_back(data, data + length);
    return static_cast<int>(length);
}

void FakeClose(hid_device* d)
{
    std::lock_guard lock(g_lib.mutex);
    if (g_lib.readInside)
        g_lib.closedDuringRead = true;
    g_lib.closed.insert(d);
}

int FakeAccess(const char* path, int)
{
    if (std::string(path) == "/dev/hidraw9") {
        errno = EACCES;
        return -1;
    }
    errno = ENOENT;
    return -1;
}

const zephal::hid::HidapiTable kFakeTable = {
    [] { return 0; }, &FakeEnumerate, [](hid_device_info*) {}, &FakeOpen, &FakeRead, &FakeWrite, &FakeClose, &FakeAccess,
};

std::mutex g_goneMutex;
std::vector<std::string> g_goneReported;
void RecordGone(const zephal::hid::DeviceEntry& d)
{
    std::lock_guard lock(g_goneMutex);
    g_goneReported.push_back(d.path);
}

class HidHidapi : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("ZEPHAL_HID_BACKEND");  // the default is the real backend
        {
            std::lock_guard lock(g_lib.mutex);
            g_lib.input.clear();
            g_lib.written.clear();
            g_lib.opened.clear();
            g_lib.closed.clear();
            g_lib.gone = false;
            g_lib.closedDuringRead = false;
        }
        zephal::hid::SetHidapiTable(&kFakeTable);
        zephal::hid::SetDeviceGoneListener(&RecordGone);
    }
    void TearDown() override
    {
        zephal::hid::SetDeviceGoneListener(nullptr);
        zephal::hid::SetHidapiTable(nullptr);
    }
    static HANDLE Open(const char16_t* path, DWORD access)
    {
        return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    static void Feed(std::vector<unsigned char> r)
    {
        std::lock_guard lock(g_lib.mutex);
        g_lib.input.push_back(std::move(r));
        g_lib.cv.notify_all();
    }
};

TEST_F(HidHidapi, EnumerationAndProbesAnswerFromTheListWithoutOpeningTheDevice)
{
    GUID guid;
    HidD_GetHidGuid(&guid);
    HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    std::vector<std::pair<std::u16string, HIDD_ATTRIBUTES>> seen;
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &guid, i, &data); ++i) {
        alignas(8) uint8_t buf[256];
        auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(buf);
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        ASSERT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, sizeof buf, nullptr, nullptr));
        HANDLE probe = CreateFileW(detail->DevicePath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(probe, INVALID_HANDLE_VALUE);
        HIDD_ATTRIBUTES a{};
        ASSERT_TRUE(HidD_GetAttributes(probe, &a));
        seen.emplace_back(detail->DevicePath, a);
        CloseHandle(probe);
    }
    SetupDiDestroyDeviceInfoList(set);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].first, u"/dev/hidraw7");
    EXPECT_EQ(seen[1].second.VendorID, 0x1209);
    EXPECT_EQ(seen[1].second.ProductID, 0x0001);
    EXPECT_EQ(seen[0].second.VendorID, 0x046d);
    EXPECT_EQ(seen[2].second.ProductID, 0x0002);  // even the node this user may not open
    std::lock_guard lock(g_lib.mutex);
    EXPECT_TRUE(g_lib.opened.empty());
}

TEST_F(HidHidapi, TheReportIdByteIsPutBackOnReadsAndPassedOnWrites)
{
    HANDLE reader = Open(u"/dev/hidraw7", GENERIC_READ);
    HANDLE writer = Open(u"/dev/hidraw7", GENERIC_WRITE);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    struct Case {
        size_t hidrawLength;
    } cases[] = {{64}, {5}};
    for (const Case& c : cases) {
        std::vector<unsigned char> data(c.hidrawLength);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<unsigned char>(0x80 + i);
        uint8_t slot[65];
        std::memset(slot, 0xEE, sizeof slot);
        ASSERT_FALSE(ReadFile(reader, slot, 65, nullptr, &ov));
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
        Feed(data);
        WaitForSingleObject(ov.hEvent, INFINITE);
        DWORD got = 0;
        ASSERT_TRUE(GetOverlappedResult(reader, &ov, &got, TRUE));
        EXPECT_EQ(got, 65u);
        EXPECT_EQ(slot[0], 0x00);
        for (size_t i = 0; i < 64; ++i)
            EXPECT_EQ(slot[1 + i], i < data.size() ? data[i] : 0) << i;
    }

    uint8_t report[65] = {0x00, 0x02, 0x01, 0x13, 0x14};
    ASSERT_TRUE(WriteFile(writer, report, 65, nullptr, &ov));
    {
        std::lock_guard lock(g_lib.mutex);
        ASSERT_EQ(g_lib.written.size(), 1u);
        EXPECT_EQ(g_lib.written[0], std::vector<unsigned char>(report, report + 65));
    }
    CloseHandle(ov.hEvent);
    CloseHandle(reader);
    CloseHandle(writer);
}

TEST_F(HidHidapi, AReadThatFindsTheDeviceGoneIsARemoval)
{
    HANDLE reader = Open(u"/dev/hidraw7", GENERIC_READ);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    uint8_t slot[65];
    ASSERT_FALSE(ReadFile(reader, slot, 65, nullptr, &ov));
    {
        std::lock_guard lock(g_lib.mutex);
        g_lib.gone = true;
        g_lib.cv.notify_all();
    }
    WaitForSingleObject(ov.hEvent, INFINITE);
    DWORD got = 0;
    EXPECT_FALSE(GetOverlappedResult(reader, &ov, &got, TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    {
        std::lock_guard lock(g_goneMutex);
        EXPECT_EQ(g_goneReported, std::vector<std::string>{"/dev/hidraw7"});
        g_goneReported.clear();
    }
    EXPECT_TRUE(CloseHandle(reader));
    std::lock_guard lock(g_lib.mutex);
    EXPECT_TRUE(g_lib.closed.count(kProcessor));
    CloseHandle(ov.hEvent);
}

TEST_F(HidHidapi, CloseDuringAPendingReadWaitsForTheReaderBeforeClosingTheDevice)
{
    for (int round = 0; round < 5; ++round) {
        HANDLE reader = Open(u"/dev/hidraw7", GENERIC_READ);
        OVERLAPPED ov{};
        ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        uint8_t slot[65];
        ASSERT_FALSE(ReadFile(reader, slot, 65, nullptr, &ov));
        Sleep(static_cast<DWORD>(round * 7));  // close at different points of the reader's wait
        EXPECT_TRUE(CloseHandle(reader));
        EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), static_cast<DWORD>(WAIT_OBJECT_0));
        CloseHandle(ov.hEvent);
    }
    std::lock_guard lock(g_lib.mutex);
    EXPECT_FALSE(g_lib.closedDuringRead);
    EXPECT_TRUE(g_lib.closed.count(kProcessor));
}

TEST_F(HidHidapi, AnOpenRefusedForLackOfAccessIsReported)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(Open(u"/dev/hidraw9", GENERIC_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("/dev/hidraw9"), std::string::npos) << said;
    EXPECT_NE(said.find("udev"), std::string::npos) << said;

    // A node that vanished between the list and the open is not an access problem.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Open(u"/dev/hidraw3", GENERIC_WRITE), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
