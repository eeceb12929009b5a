#include "sim/tcp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "sim/console_frame_parser.h"
#include "sim/simulator.h"

namespace zephal::sim {

TcpServer::TcpServer(Simulator& sim) : sim_(sim) {}

TcpServer::~TcpServer() { stop(); }

bool TcpServer::IsLoopbackAddress(const std::string& address)
{
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) != 1) return false;
    return (ntohl(a.s_addr) >> 24) == 127;
}

uint16_t TcpServer::listen(const std::string& address, uint16_t port)
{
    if (!IsLoopbackAddress(address))
        throw std::invalid_argument("refusing to listen on " + address + ": loopback (127.0.0.0/8) only");
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(listenFd_, 4) != 0) {
        const std::string err = std::strerror(errno);
        ::close(listenFd_);
        listenFd_ = -1;
        throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + ": " + err);
    }
    socklen_t len = sizeof sa;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
    if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] { run(); });
    return port_;
}

void TcpServer::stop()
{
    stopping_ = true;
    if (wakePipe_[1] >= 0) {
        const char c = 'x';
        [[maybe_unused]] auto r = ::write(wakePipe_[1], &c, 1);
    }
    if (thread_.joinable()) thread_.join();
    for (int& fd : wakePipe_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

bool TcpServer::clientConnected() const
{
    std::lock_guard lock(clientMutex_);
    return clientFd_ >= 0;
}

bool TcpServer::send(const std::vector<uint8_t>& bytes)
{
    std::lock_guard lock(clientMutex_);
    if (clientFd_ < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(clientFd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void TcpServer::cut(const std::vector<uint8_t>& partial)
{
    if (!partial.empty()) send(partial);
    disconnectClient();
}

void TcpServer::disconnectClient()
{
    // Only the I/O thread closes the descriptor; shutting it down here makes that thread see the end.
    std::lock_guard lock(clientMutex_);
    if (clientFd_ >= 0) ::shutdown(clientFd_, SHUT_RDWR);
}

void TcpServer::closeClient()
{
    {
        std::lock_guard lock(clientMutex_);
        if (clientFd_ < 0) return;
        ::close(clientFd_);
        clientFd_ = -1;
    }
    sim_.onLinkDown(Link::Tcp);
}

void TcpServer::run()
{
    ConsoleFrameParser parser([this](ConsoleFrameParser::Output out) {
        TranscriptEntry e;
        e.direction = Direction::ToDevice;
        e.link = Link::Tcp;
        e.bytes = out.raw;
        e.note = out.reason;
        e.kind = out.kind == ConsoleFrameParser::Output::Frame           ? EntryKind::Frame
                 : out.kind == ConsoleFrameParser::Output::FirmwareFrame ? EntryKind::FirmwareFrame
                                                                         : EntryKind::Invalid;
        sim_.transcript().add(e);
        switch (out.kind) {
        case ConsoleFrameParser::Output::Frame: sim_.onCommand(Link::Tcp, out.payload); break;
        case ConsoleFrameParser::Output::FirmwareFrame: sim_.onFirmwareFrame(Link::Tcp, out.payload); break;
        case ConsoleFrameParser::Output::Invalid: sim_.protocolError(Link::Tcp, out.reason); break;
        }
    });

    int client = -1;  // this thread's view of clientFd_
    while (!stopping_) {
        pollfd fds[3] = {{wakePipe_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}, {client, POLLIN, 0}};
        const int nfds = client >= 0 ? 3 : 2;
        if (::poll(fds, nfds, 200) < 0 && errno != EINTR) break;
        if (stopping_) break;
        if (fds[1].revents & POLLIN) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                const int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                // A console that stops reading must not hold the sender thread for ever.
                timeval tv{2, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
                if (client >= 0) {
                    parser.reset();
                    closeClient();
                }
                {
                    std::lock_guard lock(clientMutex_);
                    clientFd_ = fd;
                }
                client = fd;
                sim_.onLinkUp(Link::Tcp);
            }
            continue;
        }
        if (nfds == 3 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
            uint8_t buf[4096];
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n > 0) {
                parser.feed(buf, static_cast<size_t>(n));
                parser.flushJunk();
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                parser.reset();
                closeClient();
                client = -1;
            }
        }
    }
    if (client >= 0) {
        parser.reset();
        closeClient();
    }
}

}  // namespace zephal::sim
