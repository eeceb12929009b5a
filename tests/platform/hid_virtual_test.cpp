// The virtual HID device seen through the SetupDi, CreateFile and overlapped ReadFile/WriteFile calls
// in the order the USB link makes them, in process and over the dsp-sim socket.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hid/hid.h"
#include "hid/hid_virtual.h"
#include "win/cstring.h"
#include "support/scoped_env.h"

namespace {

using zephal::hid::VirtualDeviceInfo;
using zephal::hid::VirtualHidEndpoint;
using Report = std::array<uint8_t, 65>;

using zephal::test::ScopedEnv;

// A device that a test plugs in, feeds and pulls out.
class FakeEndpoint : public VirtualHidEndpoint {
public:
    void Attach(uint16_t productId, const std::string& path = "\\\\?\\hid#vid_1209&pid_0001#sim#0")
    {
        std::lock_guard lock(m_mutex);
        m_attached = true;
        m_info = VirtualDeviceInfo{path, 0x1209, productId, ++m_generation};
        m_input.clear();
        m_cv.notify_all();
    }
    void Detach()
    {
        std::lock_guard lock(m_mutex);
        m_attached = false;
        m_cv.notify_all();
    }
    void Push(const Report& r)
    {
        std::lock_guard lock(m_mutex);
        m_input.push_back(r);
        m_cv.notify_all();
    }
    std::vector<Report> Written()
    {
        std::lock_guard lock(m_mutex);
        return m_written;
    }

    bool Attached(VirtualDeviceInfo* info) override
    {
        std::lock_guard lock(m_mutex);
        if (m_attached)
            *info = m_info;
        return m_attached;
    }
    // While on, a write waits (the device takes no report) until it is turned off again.
    void HangWrites(bool on)
    {
        std::lock_guard lock(m_mutex);
        m_hangWrites = on;
        m_cv.notify_all();
    }

    bool WriteReport(uint64_t generation, const uint8_t* report65) override
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return !m_hangWrites; });
        if (!m_attached || generation != m_info.generation)
            return false;
        Report r;
        std::memcpy(r.data(), report65, r.size());
        m_written.push_back(r);
        return true;
    }
    int ReadReport(uint64_t generation, uint8_t* report65, int timeoutMs) override
    {
        std::unique_lock lock(m_mutex);
        auto gone = [&] { return !m_attached || generation != m_info.generation; };
        m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return gone() || !m_input.empty(); });
        if (gone())
            return -1;
        if (m_input.empty())
            return 0;
        std::memcpy(report65, m_input.front().data(), 65);
        m_input.pop_front();
        return 1;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_attached = false;
    bool m_hangWrites = false;
    VirtualDeviceInfo m_info;
    uint64_t m_generation = 0;
    std::deque<Report> m_input;
    std::vector<Report> m_written;
};

struct Found {
    std::u16string path;
    USHORT vendorId;
    USHORT productId;
};

// One search pass as the USB link's discovery thread makes it.
std::vector<Found> SearchPass()
{
    std::vector<Found> found;
    GUID guid;
    HidD_GetHidGuid(&guid);
    HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    EXPECT_NE(set, INVALID_HANDLE_VALUE);
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof data;
        if (!SetupDiEnumDeviceInterfaces(set, nullptr, &guid, index, &data)) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
            break;
        }
        DWORD size = 0;
        EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        auto* detail = static_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(std::malloc(size));
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr)) {
            std::free(detail);
            continue;
        }
        std::u16string path = detail->DevicePath;
        std::free(detail);
        HANDLE probe = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE)
            continue;
        HIDD_ATTRIBUTES attributes{};
        const BOOLEAN ok = HidD_GetAttributes(probe, &attributes);
        CloseHandle(probe);
        if (ok)
            found.push_back(Found{path, attributes.VendorID, attributes.ProductID});
    }
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
    return found;
}

HANDLE OpenOverlapped(const std::u16string& path, DWORD access)
{
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
}

Report MakeReport(uint8_t first)
{
    Report r{};
    r[0] = 0x00;
    for (size_t i = 1; i < r.size(); ++i)
        r[i] = static_cast<uint8_t>(first + i);
    return r;
}

class HidVirtual : public testing::Test {
protected:
    void SetUp() override { zephal::hid::SetInProcessEndpoint(&m_device); }
    void TearDown() override { zephal::hid::SetInProcessEndpoint(nullptr); }

    ScopedEnv m_backend{"ZEPHAL_HID_BACKEND", "sim"};
    FakeEndpoint m_device;
};

TEST_F(HidVirtual, TheUsbLinkSequenceFindsOpensReadsAndWrites)
{
    EXPECT_TRUE(SearchPass().empty());
    m_device.Attach(zephal::HidProductId());
    const std::vector<Found> found = SearchPass();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].vendorId, zephal::HidVendorId());
    EXPECT_EQ(found[0].productId, zephal::HidProductId());

    HANDLE reader = OpenOverlapped(found[0].path, GENERIC_READ);
    HANDLE writer = OpenOverlapped(found[0].path, GENERIC_WRITE);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    OVERLAPPED readOv{};
    OVERLAPPED writeOv{};
    readOv.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    writeOv.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    // Read: pending, then the event, then the whole report with its id byte.
    uint8_t slot[65];
    std::memset(slot, 0xEE, sizeof slot);
    EXPECT_FALSE(ReadFile(reader, slot, 65, nullptr, &readOv));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    const Report in = MakeReport(0x20);
    m_device.Push(in);
    EXPECT_EQ(WaitForSingleObject(readOv.hEvent, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD got = 0;
    EXPECT_TRUE(GetOverlappedResult(reader, &readOv, &got, TRUE));
    EXPECT_EQ(got, 65u);
    EXPECT_EQ(0, std::memcmp(slot, in.data(), 65));

    // Write: done at once, and its event is set as well.
    const Report out = MakeReport(0x40);
    EXPECT_TRUE(WriteFile(writer, out.data(), 65, nullptr, &writeOv));
    EXPECT_EQ(WaitForSingleObject(writeOv.hEvent, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    ASSERT_EQ(m_device.Written().size(), 1u);
    EXPECT_EQ(m_device.Written()[0], out);

    EXPECT_TRUE(CloseHandle(reader));
    EXPECT_TRUE(CloseHandle(writer));
    CloseHandle(readOv.hEvent);
    CloseHandle(writeOv.hEvent);
}

TEST_F(HidVirtual, UpgradeAndForeignProductIdsAreEnumeratedAsTheyAreAndPathsIgnoreCase)
{
    for (uint16_t pid : {zephal::HidProductIdUpgrade(), static_cast<uint16_t>(0x0BAD)}) {
        m_device.Attach(pid);
        const std::vector<Found> found = SearchPass();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].productId, pid);
    }
    std::u16string upper = SearchPass()[0].path;
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    HANDLE h = OpenOverlapped(upper, GENERIC_READ | GENERIC_WRITE);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

TEST_F(HidVirtual, ClosingTheHandleEndsAPendingReadSetsTheEventAndLeavesTheBufferAlone)
{
    m_device.Attach(zephal::HidProductId());
    HANDLE reader = OpenOverlapped(SearchPass()[0].path, GENERIC_READ);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    uint8_t slot[65];
    std::memset(slot, 0xEE, sizeof slot);
    ASSERT_FALSE(ReadFile(reader, slot, 65, nullptr, &ov));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));

    std::thread waiter([&] { EXPECT_EQ(WaitForSingleObject(ov.hEvent, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0)); });
    EXPECT_TRUE(CloseHandle(reader));
    waiter.join();
    // A report that arrives afterwards is not read into the console's ring.
    m_device.Push(MakeReport(1));
    for (uint8_t b : slot)
        ASSERT_EQ(b, 0xEE);
    DWORD got = 0;
    EXPECT_FALSE(GetOverlappedResult(reader, &ov, &got, TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(ov.hEvent);
}

TEST_F(HidVirtual, RemovalDuringAReadFailsItAndLaterCallsFailAtOnceWithoutSignalling)
{
    m_device.Attach(zephal::HidProductId());
    const std::u16string path = SearchPass()[0].path;
    HANDLE reader = OpenOverlapped(path, GENERIC_READ);
    HANDLE writer = OpenOverlapped(path, GENERIC_WRITE);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    uint8_t slot[65];
    ASSERT_FALSE(ReadFile(reader, slot, 65, nullptr, &ov));

    m_device.Detach();
    EXPECT_EQ(WaitForSingleObject(ov.hEvent, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD got = 1;
    EXPECT_FALSE(GetOverlappedResult(reader, &ov, &got, TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(got, 0u);

    // A failure at once must not set the event: the reader thread would spin on it.
    EXPECT_FALSE(ReadFile(reader, slot, 65, nullptr, &ov));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    OVERLAPPED writeOv{};
    writeOv.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const Report out = MakeReport(0);
    EXPECT_FALSE(WriteFile(writer, out.data(), 65, nullptr, &writeOv));
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    EXPECT_EQ(WaitForSingleObject(writeOv.hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // The device comes back: a fresh open works, the old handles stay dead.
    m_device.Attach(zephal::HidProductId());
    HANDLE again = OpenOverlapped(path, GENERIC_WRITE);
    EXPECT_TRUE(WriteFile(again, out.data(), 65, nullptr, &writeOv));
    EXPECT_FALSE(WriteFile(writer, out.data(), 65, nullptr, &writeOv));
    for (HANDLE h : {reader, writer, again, ov.hEvent, writeOv.hEvent})
        CloseHandle(h);
}

// A device that stops taking reports: the write goes pending instead of holding its caller, and the
// close of the handle ends it as aborted, its event set, without waiting for the device.
TEST_F(HidVirtual, AWriteTheDeviceDoesNotTakeGoesPendingAndTheCloseEndsItWithoutWaitingForTheDevice)
{
    m_device.Attach(zephal::HidProductId());
    HANDLE writer = OpenOverlapped(SearchPass()[0].path, GENERIC_WRITE);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_device.HangWrites(true);
    // Each call on a thread of its own, so that one that waits for the device fails the test instead
    // of hanging it (the device is let go before the test ends).
    auto bounded = [](const std::function<void()>& call) {
        auto finished = std::make_shared<std::promise<void>>();
        std::future<void> done = finished->get_future();
        std::thread([call, finished] {
            call();
            finished->set_value();
        }).detach();
        return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    };
    const Report out = MakeReport(0x40);
    BOOL written = TRUE;
    DWORD error = 0;
    const bool returned = bounded([&] {
        written = WriteFile(writer, out.data(), 65, nullptr, &ov);
        error = GetLastError();
    });
    EXPECT_TRUE(returned) << "the write waited for the device";
    if (returned) {
        EXPECT_FALSE(written);
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_IO_PENDING));
        EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
        DWORD got = 0;
        EXPECT_FALSE(GetOverlappedResult(writer, &ov, &got, FALSE));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_INCOMPLETE));
        EXPECT_TRUE(bounded([&] { CloseHandle(writer); })) << "the close waited for the device";
        EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    }
    // The device that takes the report after all gets it, once.
    m_device.HangWrites(false);
    for (int i = 0; i < 500 && m_device.Written().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(m_device.Written().size(), 1u);
    CloseHandle(ov.hEvent);
}

TEST_F(HidVirtual, BadCallsFailTheWindowsWay)
{
    m_device.Attach(zephal::HidProductId());
    const std::u16string path = SearchPass()[0].path;
    struct OpenCase {
        const char16_t* path;
        DWORD disposition;
        DWORD error;
    } opens[] = {
        {nullptr, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
        {u"", OPEN_EXISTING, ERROR_INVALID_PARAMETER},
        {u"\\\\?\\hid#vid_0000&pid_0000#none", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {path.c_str(), CREATE_ALWAYS, ERROR_INVALID_PARAMETER},
    };
    for (const OpenCase& c : opens) {
        EXPECT_EQ(CreateFileW(c.path, GENERIC_READ, 0, nullptr, c.disposition, FILE_FLAG_OVERLAPPED, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
    }

    HANDLE probe = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE reader = OpenOverlapped(path, GENERIC_READ);
    uint8_t buf[65] = {};
    OVERLAPPED ov{};
    struct IoCase {
        HANDLE h;
        DWORD size;
        bool write;
        DWORD error;
    } ios[] = {
        {probe, 65, false, ERROR_ACCESS_DENIED},    // opened for attributes only
        {probe, 65, true, ERROR_ACCESS_DENIED},
        {reader, 65, true, ERROR_ACCESS_DENIED},    // a read handle does not write
        {reader, 64, false, ERROR_INVALID_USER_BUFFER},
        {INVALID_HANDLE_VALUE, 65, false, ERROR_INVALID_HANDLE},
        {nullptr, 65, true, ERROR_INVALID_HANDLE},
    };
    for (const IoCase& c : ios) {
        const BOOL ok = c.write ? WriteFile(c.h, buf, c.size, nullptr, &ov) : ReadFile(c.h, buf, c.size, nullptr, &ov);
        EXPECT_FALSE(ok);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
    }
    DWORD n = 0;
    EXPECT_FALSE(GetOverlappedResult(reader, &ov, &n, FALSE));  // nothing was started with it
    HIDD_ATTRIBUTES a{};
    EXPECT_FALSE(HidD_GetAttributes(INVALID_HANDLE_VALUE, &a));
    EXPECT_FALSE(HidD_GetAttributes(probe, nullptr));

    GUID guid;
    HidD_GetHidGuid(&guid);
    HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    SP_DEVICE_INTERFACE_DATA data{};
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));  // cbSize not set
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
    data.cbSize = sizeof data;
    ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));
    alignas(8) uint8_t detailBuf[512];
    auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(detailBuf);
    detail->cbSize = 6;
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, sizeof detailBuf, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, 8, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
    EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT), INVALID_HANDLE_VALUE);

    CloseHandle(probe);
    CloseHandle(reader);
}

// ---- a dsp-sim process stand-in on a Unix-domain socket ------------------------------------------

class SocketDevice {
public:
    explicit SocketDevice(const std::string& path)
    {
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 1);
    }
    ~SocketDevice()
    {
        if (m_conn >= 0)
            ::close(m_conn);
        ::close(m_listen);
    }
    // Accepts the console and tells it a device is attached.
    void AcceptAndAttach(uint16_t vid, uint16_t pid, uint64_t generation, const std::string& path)
    {
        m_conn = ::accept(m_listen, nullptr, nullptr);
        std::string m(1, zephal::hid::kSockAttach);
        auto le = [&](uint64_t v, int n) {
            for (int i = 0; i < n; ++i)
                m += static_cast<char>((v >> (8 * i)) & 0xff);
        };
        le(vid, 2);
        le(pid, 2);
        le(generation, 8);
        le(path.size(), 2);
        m += path;
        Send(m);
    }
    void SendReport(const Report& r)
    {
        std::string m(1, zephal::hid::kSockReport);
        m.append(reinterpret_cast<const char*>(r.data()), r.size());
        Send(m);
    }
    void Detach() { Send(std::string(1, zephal::hid::kSockDetach)); }
    std::string Receive(size_t n)
    {
        std::string out(n, '\0');
        size_t got = 0;
        while (got < n) {
            const ssize_t k = ::recv(m_conn, out.data() + got, n - got, 0);
            if (k <= 0)
                break;
            got += static_cast<size_t>(k);
        }
        out.resize(got);
        return out;
    }

private:
    void Send(const std::string& m) { ASSERT_EQ(::send(m_conn, m.data(), m.size(), MSG_NOSIGNAL), (ssize_t)m.size()); }
    int m_listen = -1;
    int m_conn = -1;
};

TEST(HidSimSocket, TheDeviceOfAnotherProcessIsFoundReadWrittenAndRemoved)
{
    char dir[] = "/tmp/zephal-hid-sock-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string sockPath = std::string(dir) + "/dsp-sim.sock";
    ScopedEnv backend("ZEPHAL_HID_BACKEND", "sim-socket");
    ScopedEnv where("ZEPHAL_HID_SIM_SOCKET", sockPath.c_str());
    SocketDevice device(sockPath);

    std::thread serve([&] { device.AcceptAndAttach(0x1209, 0x0002, 7, "\\\\?\\hid#vid_1209&pid_0002#sock"); });
    std::vector<Found> found;
    for (int pass = 0; pass < 50 && found.empty(); ++pass)  // the first passes may come before 'A'
        found = SearchPass();
    serve.join();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, u"\\\\?\\hid#vid_1209&pid_0002#sock");
    EXPECT_EQ(found[0].productId, 0x0002);

    HANDLE reader = OpenOverlapped(found[0].path, GENERIC_READ);
    HANDLE writer = OpenOverlapped(found[0].path, GENERIC_WRITE);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    const Report out = MakeReport(0x10);
    ASSERT_TRUE(WriteFile(writer, out.data(), 65, nullptr, nullptr));
    const std::string written = device.Receive(66);
    ASSERT_EQ(written.size(), 66u);
    EXPECT_EQ(written[0], zephal::hid::kSockWrite);
    EXPECT_EQ(0, std::memcmp(written.data() + 1, out.data(), 65));

    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    uint8_t slot[65];
    ASSERT_FALSE(ReadFile(reader, slot, 65, nullptr, &ov));
    const Report in = MakeReport(0x30);
    device.SendReport(in);
    WaitForSingleObject(ov.hEvent, INFINITE);
    DWORD got = 0;
    EXPECT_TRUE(GetOverlappedResult(reader, &ov, &got, TRUE));
    EXPECT_EQ(0, std::memcmp(slot, in.data(), 65));

    ASSERT_FALSE(ReadFile(reader, slot, 65, nullptr, &ov));
    device.Detach();
    WaitForSingleObject(ov.hEvent, INFINITE);
    EXPECT_FALSE(GetOverlappedResult(reader, &ov, &got, TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_TRUE(SearchPass().empty());

    for (HANDLE h : {reader, writer, ov.hEvent})
        CloseHandle(h);
}

}  // namespace
