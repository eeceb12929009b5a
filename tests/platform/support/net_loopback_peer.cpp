#include "net_loopback_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace zephal::test {

namespace {
int ListenOnLoopback(unsigned short* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 4);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}
}  // namespace

LoopbackPeer::LoopbackPeer() { m_listen = ListenOnLoopback(&m_port); }

LoopbackPeer::~LoopbackPeer()
{
    Close();
    StopListening();
}

bool LoopbackPeer::Accept()
{
    m_conn = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    return m_conn >= 0;
}

bool LoopbackPeer::Send(const std::string& bytes)
{
    return ::send(m_conn, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string LoopbackPeer::Receive(size_t count)
{
    std::string out;
    char buf[512];
    while (out.size() < count) {
        const ssize_t n = ::recv(m_conn, buf, std::min(sizeof buf, count - out.size()), 0);
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

void LoopbackPeer::Close()
{
    if (m_conn >= 0)
        ::close(m_conn);
    m_conn = -1;
}

void LoopbackPeer::Reset()
{
    if (m_conn < 0)
        return;
    linger l{1, 0};
    ::setsockopt(m_conn, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    Close();
}

void LoopbackPeer::StopListening()
{
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
}

unsigned short UnusedLoopbackPort()
{
    unsigned short port = 0;
    const int fd = ListenOnLoopback(&port);
    ::close(fd);
    return port;
}

}  // namespace zephal::test
