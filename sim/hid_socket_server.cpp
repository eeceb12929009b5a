#include "sim/hid_socket_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/hid/hid_virtual.h"
#include "sim/hid_endpoint.h"

namespace zephal::sim {

namespace {

bool SendAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void PutLe(std::vector<uint8_t>& out, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> AttachMessage(const hid::VirtualDeviceInfo& info)
{
    std::vector<uint8_t> m = {static_cast<uint8_t>(hid::kSockAttach)};
    PutLe(m, info.vendorId, 2);
    PutLe(m, info.productId, 2);
    PutLe(m, info.generation, 8);
    PutLe(m, info.path.size(), 2);
    m.insert(m.end(), info.path.begin(), info.path.end());
    return m;
}

}  // namespace

HidSocketServer::HidSocketServer(SimHidEndpoint& endpoint, std::string path)
    : endpoint_(endpoint), path_(std::move(path))
{
}

HidSocketServer::~HidSocketServer() { stop(); }

void HidSocketServer::start()
{
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    if (path_.size() >= sizeof sa.sun_path) throw std::runtime_error("HID socket path too long: " + path_);
    std::memcpy(sa.sun_path, path_.c_str(), path_.size() + 1);
    ::unlink(path_.c_str());
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::listen(listenFd_, 2) != 0) {
        const std::string err = std::strerror(errno);
        if (listenFd_ >= 0) ::close(listenFd_);
        listenFd_ = -1;
        throw std::runtime_error("cannot serve the HID socket " + path_ + ": " + err);
    }
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void HidSocketServer::stop()
{
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(path_.c_str());
    }
    listenFd_ = -1;
}

void HidSocketServer::run()
{
    int client = -1;
    uint64_t shownGeneration = 0;  // generation last announced with 'A'; 0 = detached announced
    std::vector<uint8_t> in;
    constexpr size_t kWriteMessage = 1 + hid::kVirtualReportSize;

    auto closeClient = [&] {
        if (client >= 0) ::close(client);
        client = -1;
        in.clear();
    };
    // Tells the console what the device looks like now, with a detach in between when it changed,
    // so that a quick re-plug is never seen as the same device.
    auto announce = [&](bool initial) {
        hid::VirtualDeviceInfo info;
        const bool attached = endpoint_.Attached(&info);
        const uint64_t now = attached ? info.generation : 0;
        if (!initial && now == shownGeneration) return true;
        if (!initial && shownGeneration != 0 && !SendAll(client, {static_cast<uint8_t>(hid::kSockDetach)}))
            return false;
        if (initial && !attached && !SendAll(client, {static_cast<uint8_t>(hid::kSockDetach)})) return false;
        if (attached && !SendAll(client, AttachMessage(info))) return false;
        shownGeneration = now;
        return true;
    };

    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {client, POLLIN, 0}};
        const int nfds = client >= 0 ? 2 : 1;
        ::poll(fds, nfds, 2);
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                closeClient();  // a new console replaces the old one
                client = fd;
                timeval tv{2, 0};
                ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
                if (!announce(true)) closeClient();
            }
        }
        if (client < 0) continue;
        if (nfds == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            uint8_t buf[1024];
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) {
                if (n == 0 || errno != EINTR) closeClient();
                continue;
            }
            in.insert(in.end(), buf, buf + n);
            size_t pos = 0;
            while (in.size() - pos >= kWriteMessage) {
                if (in[pos] != hid::kSockWrite) {  // out of step: nothing sensible to do but drop the peer
                    closeClient();
                    break;
                }
                endpoint_.WriteReport(shownGeneration, in.data() + pos + 1);
                pos += kWriteMessage;
            }
            if (client < 0) continue;
            in.erase(in.begin(), in.begin() + static_cast<long>(pos));
        }
        if (!announce(false)) {
            closeClient();
            continue;
        }
        uint8_t report[hid::kVirtualReportSize];
        while (shownGeneration != 0 && endpoint_.ReadReport(shownGeneration, report, 0) == 1) {
            std::vector<uint8_t> m = {static_cast<uint8_t>(hid::kSockReport)};
            m.insert(m.end(), report, report + hid::kVirtualReportSize);
            if (!SendAll(client, m)) {
                closeClient();
                break;
            }
        }
    }
    closeClient();
}

}  // namespace zephal::sim
