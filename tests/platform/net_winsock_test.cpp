// The Windows Sockets calls over POSIX, used the way the network link uses them, on 127.0.0.1 only.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>

#include "net/winsock.h"
#include "net/winsock_seam.h"
#include "support/net_loopback_peer.h"
#include "support/winsock_loopback.h"
#include "support/scoped_env.h"
#include "sys/sysapi.h"

namespace {

using zephal::test::LoopbackPeer;

using zephal::test::ScopedEnv;

using zephal::test::LoopbackAddress;

class NetSockets : public testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
        ASSERT_EQ(data.wVersion, MAKEWORD(2, 2));
    }
    void TearDown() override { WSACleanup(); }

    // A socket connected to `peer`, accepted on its side.
    SOCKET Connected(LoopbackPeer& peer)
    {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_NE(s, INVALID_SOCKET);
        sockaddr_in addr = LoopbackAddress(peer.port());
        EXPECT_EQ(connect(s, (struct sockaddr*)&addr, sizeof addr), 0) << WSAGetLastError();
        EXPECT_TRUE(peer.Accept());
        return s;
    }
};

TEST(NetErrors, ErrnoValuesMapToTheWindowsCodes)
{
    struct Case {
        int err;
        int wsa;
    } cases[] = {
        {EAGAIN, 10035},      {EWOULDBLOCK, 10035}, {ENETDOWN, 10050},     {ECONNRESET, 10054},
        {EPIPE, 10054},       {ECONNABORTED, 10053}, {ECONNREFUSED, 10061}, {ETIMEDOUT, 10060},
        {EINPROGRESS, 10036}, {EALREADY, 10037},    {ENOTCONN, 10057},     {EISCONN, 10056},
        {ENETUNREACH, 10051}, {EHOSTUNREACH, 10065}, {EACCES, 10013},      {EINTR, 10004},
        {EBADF, 10038},       {ENOTSOCK, 10038},    {EADDRINUSE, 10048},   {EMSGSIZE, 10040},
        {ENOBUFS, 10055},     {EAFNOSUPPORT, 10047}, {EINVAL, 10022},      {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zephal::WsaErrorFromErrno(c.err), c.wsa) << "errno " << c.err;
}

TEST_F(NetSockets, FramesGoOutWholeAndRepliesComeInByteByByte)
{
    LoopbackPeer peer;
    SOCKET s = Connected(peer);

    std::string frame(518, '\0');
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>(i * 7);
    EXPECT_EQ(send(s, frame.data(), static_cast<int>(frame.size()), 0), 518);
    EXPECT_EQ(peer.Receive(518), frame);

    const std::string reply = "\xA5\x02\x01\x13\x14";
    ASSERT_TRUE(peer.Send(reply));
    std::string got;
    for (size_t i = 0; i < reply.size(); ++i) {
        char byte = 0;
        ASSERT_EQ(recv(s, &byte, 1, 0), 1);
        got += byte;
    }
    EXPECT_EQ(got, reply);

    peer.Close();
    char byte = 0;
    EXPECT_EQ(recv(s, &byte, 1, 0), 0);  // the processor closed the connection
    EXPECT_EQ(closesocket(s), 0);
}

TEST_F(NetSockets, AResetPeerGivesConnResetAndASendDoesNotKillTheProcess)
{
    LoopbackPeer peer;
    SOCKET s = Connected(peer);
    peer.Reset();

    char byte = 0;
    EXPECT_EQ(recv(s, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    // Without care this raises SIGPIPE, which ends the test program.
    const char frame[5] = {0x5A, 0x02, 0x01, 0x13, 0x14};
    EXPECT_EQ(send(s, frame, sizeof frame, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    EXPECT_EQ(closesocket(s), 0);
}

TEST_F(NetSockets, CloseWhileAnotherThreadIsBlockedInRecvWakesItAndRetiresTheHandle)
{
    LoopbackPeer peer;
    SOCKET s = Connected(peer);

    int result = 0;
    int error = 0;
    std::thread reader([&] {
        char byte = 0;
        result = recv(s, &byte, 1, 0);
        error = WSAGetLastError();
    });
    Sleep(50);  // most likely blocked by now; either order must end the same way
    EXPECT_EQ(closesocket(s), 0);
    reader.join();
    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_TRUE(error == WSAEINTR || error == WSAENOTSOCK) << error;

    // The connection really ended (the peer sees the close) ...
    EXPECT_EQ(peer.Receive(1), "");
    // ... and the old handle never reaches another descriptor, even when new ones are opened.
    LoopbackPeer other;
    SOCKET fresh = Connected(other);
    char byte = 0;
    EXPECT_EQ(recv(s, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(send(s, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(closesocket(s), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    ASSERT_TRUE(other.Send("x"));
    EXPECT_EQ(recv(fresh, &byte, 1, 0), 1);
    closesocket(fresh);
}

TEST_F(NetSockets, WaitForReadableEndsOnDataOnThePeersCloseAndOnlyThenTimesOut)
{
    LoopbackPeer peer;
    SOCKET s = Connected(peer);
    EXPECT_EQ(zephal::WaitSocketReadable(s, 20), 0);

    // Long timeouts: a wait that missed the event would show as a 0 here, not as a slow test only.
    ASSERT_TRUE(peer.Send("x"));
    ASSERT_EQ(zephal::WaitSocketReadable(s, 30000), 1);
    char byte = 0;
    ASSERT_EQ(recv(s, &byte, 1, 0), 1);
    EXPECT_EQ(byte, 'x');
    EXPECT_EQ(zephal::WaitSocketReadable(s, 20), 0);  // the byte was taken: nothing left to read

    peer.Close();
    ASSERT_EQ(zephal::WaitSocketReadable(s, 30000), 1);
    EXPECT_EQ(recv(s, &byte, 1, 0), 0);
    EXPECT_EQ(closesocket(s), 0);

    EXPECT_EQ(zephal::WaitSocketReadable(s, 20), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST_F(NetSockets, CloseOnAnotherThreadEndsAWaitForReadable)
{
    LoopbackPeer peer;
    SOCKET s = Connected(peer);
    int result = 0;
    std::thread waiter([&] { result = zephal::WaitSocketReadable(s, 60000); });
    Sleep(50);  // most likely waiting by now; a close that came first must end it all the same
    EXPECT_EQ(closesocket(s), 0);
    waiter.join();
    EXPECT_NE(result, 0) << "the wait ran out its time instead of ending with the close";
    char byte = 0;
    EXPECT_EQ(recv(s, &byte, 1, 0), SOCKET_ERROR);
}

std::atomic<int> g_connectCalls{0};
int RecordingConnect(int, const void*, unsigned)
{
    ++g_connectCalls;
    errno = ECONNREFUSED;
    return -1;
}

TEST_F(NetSockets, LoopbackOnlyRefusesOtherAddressesBeforeAnySystemCall)
{
    ScopedEnv only("ZEPHAL_LOOPBACK_ONLY", "1");
    auto previous = zephal::net::SetConnectSyscall(&RecordingConnect);
    g_connectCalls = 0;

    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(6000);
    for (const char* refused : {"192.0.2.1", "198.51.100.1", "0.0.0.0", "128.0.0.1"}) {
        addr.sin_addr.s_addr = inet_addr(refused);
        testing::internal::CaptureStderr();
        EXPECT_EQ(connect(s, (sockaddr*)&addr, sizeof addr), SOCKET_ERROR) << refused;
        EXPECT_EQ(WSAGetLastError(), WSAEACCES);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(refused), std::string::npos) << said;
        EXPECT_NE(said.find("ZEPHAL_LOOPBACK_ONLY"), std::string::npos) << said;
    }
    EXPECT_EQ(g_connectCalls.load(), 0);

    // Loopback still goes through (to the recording stand-in, which refuses it).
    addr.sin_addr.s_addr = inet_addr("127.0.0.2");
    EXPECT_EQ(connect(s, (sockaddr*)&addr, sizeof addr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    EXPECT_EQ(g_connectCalls.load(), 1);

    zephal::net::SetConnectSyscall(previous);
    closesocket(s);
}

TEST_F(NetSockets, ConnectToAnAbsentPeerIsRefused)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = LoopbackAddress(zephal::test::UnusedLoopbackPort());
    EXPECT_EQ(connect(s, (sockaddr*)&addr, sizeof addr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    closesocket(s);
}

TEST_F(NetSockets, BadArgumentsFailTheWindowsWay)
{
    char byte = 0;
    EXPECT_EQ(recv(INVALID_SOCKET, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(send(INVALID_SOCKET, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);

    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(connect(s, nullptr, 16), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
    sockaddr_in addr = LoopbackAddress(6000);
    EXPECT_EQ(connect(s, (sockaddr*)&addr, 4), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
    EXPECT_EQ(recv(s, nullptr, 1, 0), SOCKET_ERROR);
    closesocket(s);

    EXPECT_EQ(socket(23, SOCK_STREAM, 0), INVALID_SOCKET);  // not IPv4
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
    EXPECT_EQ(inet_addr("192.168.4"), INADDR_NONE);
    EXPECT_EQ(inet_addr("processor"), INADDR_NONE);
    EXPECT_EQ(inet_addr(nullptr), INADDR_NONE);
    EXPECT_EQ(htons(6000), 0x7017);

    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), nullptr), WSAEFAULT);
}

TEST(NetStartup, SocketNeedsTheLibraryStartedAndCleanupCountsStartups)
{
    while (WSACleanup() == 0) {
    }
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);

    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(WSACleanup(), 0);
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(s, INVALID_SOCKET);
    closesocket(s);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
}

// Whether an interface other than loopback is up, read from the kernel's own listing.
bool NonLoopbackInterfaceUp()
{
    DIR* d = opendir("/sys/class/net");
    bool up = false;
    while (dirent* e = d ? readdir(d) : nullptr) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::ifstream f("/sys/class/net/" + name + "/flags");
        unsigned long flags = 0;
        f >> std::hex >> flags;
        if ((flags & 0x1) && !(flags & 0x8))  // IFF_UP, not IFF_LOOPBACK
            up = true;
    }
    if (d)
        closedir(d);
    return up;
}

TEST(NetAlive, LoopbackAddressIsAliveOtherwiseAnyInterfaceUp)
{
    DWORD flags = 0;
    {
        ScopedEnv addr("ZEPHAL_DEVICE_ADDR", "127.0.0.1");
        EXPECT_TRUE(IsNetworkAlive(&flags));
        EXPECT_EQ(flags, static_cast<DWORD>(NETWORK_ALIVE_LAN));
    }
    {
        // Only the configured text is looked at; nothing is contacted.
        ScopedEnv addr("ZEPHAL_DEVICE_ADDR", "192.0.2.1");
        EXPECT_EQ(IsNetworkAlive(&flags) != FALSE, NonLoopbackInterfaceUp());
    }
    EXPECT_FALSE(IsNetworkAlive(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(NetSettings, ProcessorAddressAndPort)
{
    {
        ScopedEnv addr("ZEPHAL_DEVICE_ADDR", nullptr);
        ScopedEnv port("ZEPHAL_DEVICE_PORT", nullptr);
        EXPECT_EQ(zephal::DeviceAddress(), zephal::kDefaultDeviceAddress);
        EXPECT_EQ(zephal::DevicePort(), 6000);
    }
    struct Case {
        const char* port;
        unsigned short expected;
    } ports[] = {{"7001", 7001}, {"0", 6000}, {"70000", 6000}, {"x", 6000}};
    ScopedEnv addr("ZEPHAL_DEVICE_ADDR", "127.0.0.1");
    EXPECT_EQ(zephal::DeviceAddress(), "127.0.0.1");
    for (const Case& c : ports) {
        ScopedEnv port("ZEPHAL_DEVICE_PORT", c.port);
        EXPECT_EQ(zephal::DevicePort(), c.expected) << c.port;
    }
}

}  // namespace
