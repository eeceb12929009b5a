// A TCP peer on 127.0.0.1 for the sockets tests, written on POSIX directly so that it shares nothing
// with the layer under test. Header free of POSIX includes: the tests include the layer's winsock.h.
#pragma once

#include <string>

namespace zephal::test {

class LoopbackPeer {
public:
    LoopbackPeer();  // listens on 127.0.0.1, on a port the system picks
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    unsigned short port() const { return m_port; }
    bool Accept();                          // waits for the console side to connect
    bool Send(const std::string& bytes);
    std::string Receive(size_t count);      // exactly count bytes, or fewer when the connection ends
    void Close();                           // orderly close of the accepted connection
    void Reset();                           // abortive close: the console side sees a reset
    void StopListening();

private:
    int m_listen = -1;
    int m_conn = -1;
    unsigned short m_port = 0;
};

// A port on 127.0.0.1 where nothing listens (bound, then released).
unsigned short UnusedLoopbackPort();

}  // namespace zephal::test
