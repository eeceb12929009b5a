// POSIX first: the Windows-named calls below are defined in their namespace and call the system's by
// qualified global name.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#define ZEPHAL_WINSOCK_IMPL
#include "net/winsock.h"
#include "net/winsock_seam.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "sys/handles.h"
#include "sys/settings.h"

namespace zephal {
namespace {

int SystemConnect(int fd, const void* addr, unsigned len)
{
    return ::connect(fd, static_cast<const ::sockaddr*>(addr), static_cast<socklen_t>(len));
}

std::atomic<net::ConnectSyscall> g_connect{&SystemConnect};
std::atomic<int> g_startups{0};

// The object behind a SOCKET. Every call enters it (counting the threads inside) and leaves it;
// closesocket shuts the connection down at once but closes the descriptor only when nobody is inside.
class SocketObject : public sys::KernelObject {
public:
    explicit SocketObject(int fd) : m_fd(fd) {}
    ~SocketObject() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // The descriptor for one call, or -1 when the socket is being closed.
    int Enter()
    {
        std::lock_guard lock(m_mutex);
        if (m_closing)
            return -1;
        ++m_inside;
        return m_fd;
    }

    void Leave()
    {
        std::lock_guard lock(m_mutex);
        if (--m_inside == 0 && m_closing && m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    bool Closing()
    {
        std::lock_guard lock(m_mutex);
        return m_closing;
    }

    void OnClose() override
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        if (m_fd < 0)
            return;
        // shutdown wakes a thread blocked in recv on this descriptor; close alone would not.
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_inside == 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    std::mutex m_mutex;
    int m_fd;
    int m_inside = 0;
    bool m_closing = false;
};

// Enters a socket for the length of one call.
class Inside {
public:
    explicit Inside(SOCKET s) : m_object(sys::FindHandleAs<SocketObject>(s))
    {
        if (m_object)
            m_fd = m_object->Enter();
    }
    ~Inside()
    {
        if (m_fd >= 0)
            m_object->Leave();
    }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;
    int fd() const { return m_fd; }
    bool Closing() const { return m_object && m_object->Closing(); }

private:
    std::shared_ptr<SocketObject> m_object;
    int m_fd = -1;
};

int Fail(int wsaError)
{
    SetLastError(static_cast<DWORD>(wsaError));
    return SOCKET_ERROR;
}

}  // namespace

int WsaErrorFromErrno(int err)
{
    switch (err) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;  // EWOULDBLOCK is the same value on Linux
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;  // Linux says EPIPE when the peer has gone; Windows says reset
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
    }
}

int WaitSocketReadable(SOCKET s, DWORD timeoutMs)
{
    Inside inside(s);
    const int fd = inside.fd();
    if (fd < 0)
        return Fail(WSAENOTSOCK);
    // The close shuts the connection down, which makes the descriptor readable and wakes this poll.
    pollfd p{fd, POLLIN, 0};
    const int timeout = timeoutMs > static_cast<DWORD>(INT32_MAX) ? -1 : static_cast<int>(timeoutMs);
    int ready;
    do {
        ready = ::poll(&p, 1, timeout);
    } while (ready < 0 && errno == EINTR && !inside.Closing());
    if (ready < 0)
        return Fail(inside.Closing() ? WSAEINTR : WsaErrorFromErrno(errno));
    return ready > 0 ? 1 : 0;
}

std::string DeviceAddress() { return GetSetting("ZEPHAL_DEVICE_ADDR", kDefaultDeviceAddress); }

unsigned short DevicePort()
{
    const long port = GetSettingInt("ZEPHAL_DEVICE_PORT", 6000);
    return (port > 0 && port < 65536) ? static_cast<unsigned short>(port) : 6000;
}

namespace net {
ConnectSyscall SetConnectSyscall(ConnectSyscall fn)
{
    return g_connect.exchange(fn ? fn : &SystemConnect);
}
}  // namespace net

namespace winsock {

int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    if (data == nullptr)
        return WSAEFAULT;
    std::memset(data, 0, sizeof *data);
    data->wHighVersion = MAKEWORD(2, 2);
    const int asked = LOBYTE(versionRequested) * 256 + HIBYTE(versionRequested);
    if (asked < 0x0101) {
        data->wVersion = MAKEWORD(2, 2);
        return WSAVERNOTSUPPORTED;
    }
    // A later version than 2.2 is answered with 2.2, which the caller checks.
    data->wVersion = asked >= 0x0202 ? MAKEWORD(2, 2) : versionRequested;
    data->iMaxSockets = 0;
    std::strcpy(data->szDescription, "zephal sockets over POSIX");
    std::strcpy(data->szSystemStatus, "Running");
    g_startups.fetch_add(1);
    return 0;
}

int WSACleanup()
{
    int n = g_startups.load();
    while (n > 0 && !g_startups.compare_exchange_weak(n, n - 1)) {
    }
    return n > 0 ? 0 : Fail(WSANOTINITIALISED);
}

int WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }

SOCKET socket(int af, int type, int protocol)
{
    if (g_startups.load() <= 0) {
        Fail(WSANOTINITIALISED);
        return INVALID_SOCKET;
    }
    if (af != AF_INET) {
        Fail(WSAEAFNOSUPPORT);
        return INVALID_SOCKET;
    }
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) {
        Fail(WsaErrorFromErrno(errno));
        return INVALID_SOCKET;
    }
    return static_cast<SOCKET>(sys::AddHandle(std::make_shared<SocketObject>(fd)));
}

int connect(SOCKET s, const sockaddr* name, int nameLen)
{
    if (name == nullptr || nameLen < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    const auto* in = reinterpret_cast<const sockaddr_in*>(name);
    if (in->sin_family != AF_INET)
        return Fail(WSAEAFNOSUPPORT);

    ::sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = in->sin_port;
    target.sin_addr.s_addr = in->sin_addr.s_addr;
    const uint32_t hostOrder = ::ntohl(target.sin_addr.s_addr);
    // The safety rule of this workplace: decided before the socket is even looked at, so a refused
    // address cannot reach any system call.
    if (GetSettingBool("ZEPHAL_LOOPBACK_ONLY") && (hostOrder >> 24) != 127) {
        char text[INET_ADDRSTRLEN] = "?";
        ::inet_ntop(AF_INET, &target.sin_addr, text, sizeof text);
        std::fprintf(stderr, "zephal: connect to %s:%u refused: ZEPHAL_LOOPBACK_ONLY allows 127.0.0.0/8 only\n",
                     text, static_cast<unsigned>(::ntohs(target.sin_port)));
        return Fail(WSAEACCES);
    }

    Inside inside(s);
    const int fd = inside.fd();
    if (fd < 0)
        return Fail(WSAENOTSOCK);

    // Bounded time: connect without blocking, wait for the outcome, then make the socket blocking
    // again as the console expects of recv and send.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = g_connect.load()(fd, &target, sizeof target);
    int err = rc == 0 ? 0 : errno;
    if (rc != 0 && err == EINPROGRESS) {
        const long timeoutMs = GetSettingInt("ZEPHAL_CONNECT_TIMEOUT_MS", 3000);
        pollfd p{fd, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&p, 1, static_cast<int>(timeoutMs < 0 ? 3000 : timeoutMs));
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) {
            err = ETIMEDOUT;
        } else if (ready < 0) {
            err = errno;
        } else {
            socklen_t len = sizeof err;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
                err = errno;
        }
    }
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (err != 0)
        return Fail(inside.Closing() ? WSAEINTR : WsaErrorFromErrno(err));
    return 0;
}

int recv(SOCKET s, char* buf, int len, int flags)
{
    Inside inside(s);
    const int fd = inside.fd();
    if (fd < 0)
        return Fail(WSAENOTSOCK);
    if (buf == nullptr || len < 0)
        return Fail(WSAEFAULT);
    ssize_t n;
    do {
        n = ::recv(fd, buf, static_cast<size_t>(len), flags);
    } while (n < 0 && errno == EINTR && !inside.Closing());
    // A socket closed under a blocked reader ends the call as Windows does, not as an orderly close.
    if (n <= 0 && len > 0 && inside.Closing())
        return Fail(WSAEINTR);
    if (n < 0)
        return Fail(WsaErrorFromErrno(errno));
    return static_cast<int>(n);
}

int send(SOCKET s, const char* buf, int len, int flags)
{
    Inside inside(s);
    const int fd = inside.fd();
    if (fd < 0)
        return Fail(WSAENOTSOCK);
    if ((buf == nullptr && len > 0) || len < 0)
        return Fail(WSAEFAULT);
    // A blocking Windows send hands over the whole buffer; POSIX may take part of it.
    int sent = 0;
    while (sent < len) {
        const ssize_t n = ::send(fd, buf + sent, static_cast<size_t>(len - sent), flags | MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR && !inside.Closing())
                continue;
            return Fail(inside.Closing() ? WSAEINTR : WsaErrorFromErrno(errno));
        }
        sent += static_cast<int>(n);
    }
    return sent;
}

int closesocket(SOCKET s)
{
    if (!sys::FindHandleAs<SocketObject>(s))
        return Fail(WSAENOTSOCK);
    auto object = sys::RemoveHandle(s);
    if (!object)
        return Fail(WSAENOTSOCK);  // closed by another thread in between
    object->OnClose();
    return 0;
}

int shutdown(SOCKET s, int how)
{
    Inside inside(s);
    const int fd = inside.fd();
    if (fd < 0)
        return Fail(WSAENOTSOCK);
    const int posixHow = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
    if (::shutdown(fd, posixHow) != 0)
        return Fail(WsaErrorFromErrno(errno));
    return 0;
}

unsigned long inet_addr(const char* cp)
{
    ::in_addr a{};
    if (cp == nullptr || ::inet_pton(AF_INET, cp, &a) != 1)
        return INADDR_NONE;
    return a.s_addr;
}

u_short htons(u_short v) { return static_cast<u_short>((v >> 8) | (v << 8)); }
u_short ntohs(u_short v) { return htons(v); }
u_long htonl(u_long v) { return ::htonl(static_cast<uint32_t>(v)); }
u_long ntohl(u_long v) { return ::ntohl(static_cast<uint32_t>(v)); }

BOOL IsNetworkAlive(LPDWORD flags)
{
    if (flags == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *flags = 0;
    SetLastError(ERROR_SUCCESS);
    bool alive = IsLoopbackAddress(DeviceAddress());
    if (!alive) {
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) == 0) {
            for (ifaddrs* i = list; i != nullptr && !alive; i = i->ifa_next)
                alive = (i->ifa_flags & IFF_UP) != 0 && (i->ifa_flags & IFF_LOOPBACK) == 0;
            ::freeifaddrs(list);
        }
    }
    if (alive)
        *flags = NETWORK_ALIVE_LAN;
    return alive ? TRUE : FALSE;
}

}  // namespace winsock
}  // namespace zephal
