// connect gives up after ZEPHAL_CONNECT_TIMEOUT_MS when the peer never completes the handshake. The
// peer is a listener on 127.0.0.1 whose accept queue is full: Linux then drops further SYNs, so a
// connect without a bound would wait for the kernel's own retries (minutes).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/winsock.h"
#include "support/net_loopback_peer.h"
#include "support/scoped_env.h"
#include "support/winsock_loopback.h"

namespace {

using zephal::test::LoopbackPeer;

using zephal::test::LoopbackAddress;

class NetConnectTimeout : public testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    }
    void TearDown() override
    {
        for (SOCKET s : m_sockets) closesocket(s);
        WSACleanup();
    }
    SOCKET NewSocket()
    {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        if (s != INVALID_SOCKET) m_sockets.push_back(s);
        return s;
    }

    std::vector<SOCKET> m_sockets;

private:
    zephal::test::ScopedEnv m_timeout{"ZEPHAL_CONNECT_TIMEOUT_MS", "300"};
};

TEST_F(NetConnectTimeout, APeerThatNeverAnswersTheHandshakeEndsConnectWithTimedOut)
{
    LoopbackPeer peer;  // listens, never accepts
    const sockaddr_in addr = LoopbackAddress(peer.port());
    // Connections complete into the accept queue until it is full; the first one that does not is the
    // one that hangs. A handful of completed ones first shows the listener is there and answering.
    int completed = 0;
    int result = 0;
    int error = 0;
    std::chrono::steady_clock::duration took{};
    for (int attempt = 0; attempt < 32; ++attempt) {
        SOCKET s = NewSocket();
        ASSERT_NE(s, INVALID_SOCKET);
        const auto start = std::chrono::steady_clock::now();
        result = connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        took = std::chrono::steady_clock::now() - start;
        if (result != 0) {
            error = WSAGetLastError();
            break;
        }
        ++completed;
    }
    EXPECT_GE(completed, 1);
    ASSERT_EQ(result, SOCKET_ERROR) << "the accept queue never filled";
    EXPECT_EQ(error, WSAETIMEDOUT);
    // A behaviour bound, far above the setting: without it the wait would be the kernel's.
    EXPECT_LT(took, std::chrono::seconds(5));

    // The queue stays full: a second try times out the same way, and the socket closes cleanly.
    SOCKET again = NewSocket();
    ASSERT_NE(again, INVALID_SOCKET);
    EXPECT_EQ(connect(again, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
}

TEST_F(NetConnectTimeout, TheBoundDoesNotCutShortAPeerThatAnswers)
{
    LoopbackPeer peer;
    const sockaddr_in addr = LoopbackAddress(peer.port());
    SOCKET s = NewSocket();
    ASSERT_NE(s, INVALID_SOCKET);
    ASSERT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << WSAGetLastError();
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(peer.Send("ok"));
    char buf[2] = {};
    // The socket is blocking again after the bounded connect: recv waits for the bytes.
    EXPECT_EQ(recv(s, buf, 2, 0), 2);
    EXPECT_EQ(std::string(buf, 2), "ok");
}

}  // namespace
