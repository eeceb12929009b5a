#include "tests/link/support/talking_deaf_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace zephal::test {

TalkingDeafPeer::TalkingDeafPeer()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    // Accepted connections take the listener's buffer size and segment size. The small segments also
    // keep the console's send buffer small, which the system sizes by the segments of the connection:
    // a few dozen kilobytes fill it, not megabytes.
    const int small = 1024;
    ::setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const int segment = 536;
    ::setsockopt(m_listen, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listen, 4);
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    std::thread([this] { Accept(); }).detach();
    std::thread([this] { Talk(); }).detach();
}

void TalkingDeafPeer::Accept()
{
    for (;;) {
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        m_fd.store(fd);
        m_accepted.fetch_add(1);
    }
}

void TalkingDeafPeer::Talk()
{
    const char idle[4] = {0, 0, 0, 0};
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int fd = m_fd.load();
        if (fd >= 0)
            (void)::send(fd, idle, sizeof idle, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
}

}  // namespace zephal::test
