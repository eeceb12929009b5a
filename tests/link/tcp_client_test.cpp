// The TCP client against the simulator on loopback: connecting, closing from two threads at once, a
// stale close that must not end a newer connection, and the queue dropped with the connection.
#include "link/tcp_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "link/link_state.h"
#include "sim/simulator.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class TcpClient : public testing::Test {
protected:
    void SetUp() override
    {
        zephal::sim::SimOptions options;
        options.hidAttached = false;
        sim = std::make_unique<zephal::sim::Simulator>(options);
        const uint16_t port = sim->listenTcp("127.0.0.1", 0);
        setenv("ZEPHAL_DEVICE_PORT", std::to_string(port).c_str(), 1);
        g_NetTxRead = g_NetTxWrite = 0;
        g_NetFirmwarePending = 0;
        g_HidConnected = 0;
    }

    std::unique_ptr<zephal::sim::Simulator> sim;
};

TEST_F(TcpClient, ConnectsOnceAndFailsWithoutAProcessor)
{
    CTcpClient client;
    EXPECT_EQ(client.GetState(), 0);
    ASSERT_EQ(client.Connect(), 1);
    EXPECT_EQ(client.GetState(), 1);
    EXPECT_NE(client.GetSocket(), INVALID_SOCKET);
    EXPECT_TRUE(WaitFor([&] { return sim->tcpClientConnected(); }));
    const SOCKET first = client.GetSocket();
    EXPECT_EQ(client.Connect(), 1);  // already connected: nothing new
    EXPECT_EQ(client.GetSocket(), first);
    client.Close();
    EXPECT_EQ(client.GetState(), 0);
    EXPECT_EQ(client.GetSocket(), INVALID_SOCKET);

    sim.reset();  // nobody listens any more
    EXPECT_EQ(client.Connect(), 0);
    EXPECT_EQ(client.GetState(), 0);
}

TEST_F(TcpClient, TwoThreadsClosingAtOnceCloseOnce)
{
    CTcpClient client;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(client.Connect(), 1);
        std::thread a([&] { client.Close(); });
        std::thread b([&] { client.Close(); });
        a.join();
        b.join();
        EXPECT_EQ(client.GetState(), 0);
        EXPECT_EQ(client.GetSocket(), INVALID_SOCKET);
    }
}

TEST_F(TcpClient, ErrorOfAnEarlierConnectionLeavesTheNewOneOpen)
{
    CTcpClient client;
    ASSERT_EQ(client.Connect(), 1);
    const SOCKET old = client.GetSocket();
    client.Close();
    ASSERT_EQ(client.Connect(), 1);
    client.CloseIf(old);
    EXPECT_EQ(client.GetState(), 1);
    client.NoteTraffic();
    EXPECT_EQ(client.GetState(), 1);

    // Traffic seen on a connection another thread has closed does not bring the link back.
    client.Close();
    client.NoteTraffic();
    EXPECT_EQ(client.GetState(), 0);
}

TEST_F(TcpClient, CloseDropsTheFramesQueuedForTheLostConnection)
{
    CTcpClient client;
    ASSERT_EQ(client.Connect(), 1);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(SendSimpleCommand(CMD_GET_CHANNEL_NAMES));
    g_NetFirmwarePending = 1;
    client.Close();
    EXPECT_EQ(g_NetTxRead.load(), g_NetTxWrite.load());
    EXPECT_EQ(g_NetTxWrite.load(), 5);
    EXPECT_EQ(g_NetFirmwarePending.load(), 0);

    // While the link is down, frames wait for the next connection.
    ASSERT_TRUE(SendSimpleCommand(CMD_GET_CHANNEL_NAMES));
    client.Close();  // nothing open: no effect
    EXPECT_EQ(g_NetTxWrite.load() - g_NetTxRead.load(), 1);
}

}  // namespace
