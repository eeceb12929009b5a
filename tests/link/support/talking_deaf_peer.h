// A processor on loopback that keeps talking and never reads, for the console's sends that never
// complete. Kept apart from the console's headers: it uses the system's sockets, not the layer's.
#pragma once

#include <atomic>
#include <cstdint>

namespace zephal::test {

// Listens on 127.0.0.1 (a free port) with a receive buffer as small as the system allows and small
// segments, accepts every
// connection, reads nothing, and every 20 ms sends the newest connection a few zero bytes, which the
// console's parser skips. Lives until the process ends, as the link threads that talk to it do: create
// it with new and never delete it.
class TalkingDeafPeer {
public:
    TalkingDeafPeer();
    TalkingDeafPeer(const TalkingDeafPeer&) = delete;
    TalkingDeafPeer& operator=(const TalkingDeafPeer&) = delete;

    uint16_t port() const { return m_port; }
    // Connections accepted so far.
    int accepted() const { return m_accepted.load(); }

private:
    void Accept();
    void Talk();

    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<int> m_fd{-1};
    std::atomic<int> m_accepted{0};
};

}  // namespace zephal::test
