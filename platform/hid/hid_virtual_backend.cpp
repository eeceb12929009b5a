// The virtual device backends: the simulator's endpoint in this process, or a dsp-sim process reached
// over a Unix-domain socket (the protocol is in hid_virtual.h).
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "hid/hid_backend.h"
#include "hid/hid_virtual.h"
#include "sys/settings.h"

namespace zephal::hid {
namespace {

bool SamePath(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

class VirtualConnection : public DeviceConnection {
public:
    VirtualConnection(VirtualHidEndpoint* endpoint, uint64_t generation)
        : m_endpoint(endpoint), m_generation(generation) {}
    int Read(uint8_t* report65, int timeoutMs) override
    {
        return m_endpoint->ReadReport(m_generation, report65, timeoutMs);
    }
    bool Write(const uint8_t* report65) override { return m_endpoint->WriteReport(m_generation, report65); }
    void Close() override {}

private:
    VirtualHidEndpoint* m_endpoint;
    uint64_t m_generation;
};

// A backend over whatever endpoint `find` gives at the time of the call.
class VirtualBackend : public Backend {
public:
    explicit VirtualBackend(VirtualHidEndpoint* (*find)()) : m_find(find) {}

    std::vector<DeviceEntry> Enumerate() override
    {
        std::vector<DeviceEntry> out;
        VirtualDeviceInfo info;
        if (VirtualHidEndpoint* endpoint = m_find(); endpoint && endpoint->Attached(&info))
            out.push_back(DeviceEntry{info.path, info.vendorId, info.productId, info.generation});
        return out;
    }

    std::unique_ptr<DeviceConnection> Open(const DeviceEntry& device, DWORD* error) override
    {
        VirtualDeviceInfo info;
        VirtualHidEndpoint* endpoint = m_find();
        // The device attached at that path now, as a path names whatever is plugged in when it is opened.
        if (!endpoint || !endpoint->Attached(&info) || !SamePath(info.path, device.path)) {
            *error = ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
        return std::make_unique<VirtualConnection>(endpoint, info.generation);
    }

private:
    VirtualHidEndpoint* (*m_find)();
};

// ---- the endpoint of a dsp-sim process ------------------------------------------------------------

std::string SocketPath()
{
    std::string path = GetSetting("ZEPHAL_HID_SIM_SOCKET");
    if (path.empty())
        path = GetSetting("XDG_RUNTIME_DIR", "/tmp") + "/zephal-dsp-sim.sock";
    return path;
}

// Passes all `size` bytes at p through io (one send or recv call), going on after EINTR; false when the
// connection ends or fails first.
template <class Byte, class Io>
bool TransferAll(Byte* p, size_t size, Io io)
{
    while (size > 0) {
        const ssize_t n = io(p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SendAll(int fd, const void* data, size_t size)
{
    return TransferAll(static_cast<const char*>(data), size,
                       [fd](const char* p, size_t n) { return ::send(fd, p, n, MSG_NOSIGNAL); });
}

bool ReadAll(int fd, void* data, size_t size)
{
    return TransferAll(static_cast<char*>(data), size, [fd](char* p, size_t n) { return ::recv(fd, p, n, 0); });
}

// Mirrors the device side's state as its messages arrive. One connection at a time; it is made when
// the console first looks for devices and made again (at most every 200 ms) after it was lost. The
// reader thread of a connection is the only one to close its descriptor, so a descriptor number is
// never reused under it.
class SocketEndpoint : public VirtualHidEndpoint {
public:
    bool Attached(VirtualDeviceInfo* info) override
    {
        std::unique_lock lock(m_mutex);
        Connect(lock);
        if (!m_attached)
            return false;
        *info = m_info;
        return true;
    }

    bool WriteReport(uint64_t generation, const uint8_t* report65) override
    {
        std::lock_guard lock(m_mutex);
        if (m_fd < 0 || !m_attached || m_info.generation != generation)
            return false;
        char message[1 + kVirtualReportSize];
        message[0] = kSockWrite;
        std::memcpy(message + 1, report65, kVirtualReportSize);
        return SendAll(m_fd, message, sizeof message);
    }

    int ReadReport(uint64_t generation, uint8_t* report65, int timeoutMs) override
    {
        std::unique_lock lock(m_mutex);
        auto ready = [&] { return !m_attached || m_info.generation != generation || !m_reports.empty(); };
        m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
        if (!m_attached || m_info.generation != generation)
            return -1;
        if (m_reports.empty())
            return 0;
        std::memcpy(report65, m_reports.front().data(), kVirtualReportSize);
        m_reports.pop_front();
        return 1;
    }

private:
    void Connect(std::unique_lock<std::mutex>& lock)
    {
        const std::string path = SocketPath();
        if (m_fd >= 0 && path != m_path)
            ::shutdown(m_fd, SHUT_RDWR);  // the setting changed: the reader ends this connection
        if (m_fd >= 0 || m_readerRunning)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (m_triedOnce && now - m_lastAttempt < std::chrono::milliseconds(200))
            return;
        m_triedOnce = true;
        m_lastAttempt = now;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return;
        }
        m_fd = fd;
        m_path = path;
        m_readerRunning = true;
        const uint64_t session = ++m_session;
        std::thread([this, fd, session] { ReaderLoop(fd, session); }).detach();
        // The device side states whether a device is attached first thing; give it a moment, so that
        // the first enumeration after a start already sees the device.
        m_cv.wait_for(lock, std::chrono::milliseconds(200), [&] { return m_heard || m_fd < 0; });
    }

    void ReaderLoop(int fd, uint64_t session)
    {
        for (;;) {
            char type = 0;
            if (!ReadAll(fd, &type, 1))
                break;
            if (type == kSockAttach) {
                uint8_t head[14];
                if (!ReadAll(fd, head, sizeof head))
                    break;
                const uint16_t pathLen = static_cast<uint16_t>(head[12] | (head[13] << 8));
                std::string path(pathLen, '\0');
                if (pathLen > 0 && !ReadAll(fd, path.data(), pathLen))
                    break;
                VirtualDeviceInfo info;
                info.vendorId = static_cast<uint16_t>(head[0] | (head[1] << 8));
                info.productId = static_cast<uint16_t>(head[2] | (head[3] << 8));
                for (int i = 7; i >= 0; --i)
                    info.generation = (info.generation << 8) | head[4 + i];
                info.path = std::move(path);
                std::lock_guard lock(m_mutex);
                m_info = std::move(info);
                m_attached = true;
                m_heard = true;
                m_reports.clear();
                m_cv.notify_all();
            } else if (type == kSockDetach) {
                std::lock_guard lock(m_mutex);
                m_attached = false;
                m_heard = true;
                m_reports.clear();
                m_cv.notify_all();
            } else if (type == kSockReport) {
                std::array<uint8_t, kVirtualReportSize> report;
                if (!ReadAll(fd, report.data(), report.size()))
                    break;
                std::lock_guard lock(m_mutex);
                if (m_attached)
                    m_reports.push_back(report);
                m_cv.notify_all();
            } else {
                break;  // out of step with the device side: start over with a new connection
            }
        }
        std::lock_guard lock(m_mutex);
        if (session == m_session) {
            ::close(fd);
            m_fd = -1;
            m_attached = false;
            m_heard = false;
            m_reports.clear();
        } else {
            ::close(fd);
        }
        m_readerRunning = false;
        m_cv.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_fd = -1;
    std::string m_path;
    bool m_readerRunning = false;
    bool m_heard = false;
    bool m_triedOnce = false;
    uint64_t m_session = 0;
    std::chrono::steady_clock::time_point m_lastAttempt{};
    bool m_attached = false;
    VirtualDeviceInfo m_info;
    std::deque<std::array<uint8_t, kVirtualReportSize>> m_reports;
};

VirtualHidEndpoint* FindSocketEndpoint()
{
    static SocketEndpoint* endpoint = new SocketEndpoint;  // its reader thread may outlive main
    return endpoint;
}

}  // namespace

Backend& InProcessVirtualBackend()
{
    static VirtualBackend* backend = new VirtualBackend(&GetInProcessEndpoint);
    return *backend;
}

Backend& SocketVirtualBackend()
{
    static VirtualBackend* backend = new VirtualBackend(&FindSocketEndpoint);
    return *backend;
}

}  // namespace zephal::hid
