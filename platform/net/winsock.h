// The Windows Sockets calls of the console's network link, over POSIX sockets.
//
// Include this header instead of the POSIX socket headers. The calls that share their names with
// POSIX (socket, connect, recv, send, inet_addr, htons, ...) are declared in namespace zephal::winsock
// with their Windows signatures and brought to global scope by using-declarations, so the console's
// code calls them unqualified, as written. Being C++ functions in a namespace, they never collide with
// the C library's symbols at link time. A translation unit must not see both this header and
// <sys/socket.h>: the layer's own source, which needs both, defines ZEPHAL_WINSOCK_IMPL and uses the
// qualified names.
//
// SOCKET is an opaque handle to a layer object that owns the descriptor. closesocket may be called
// while another thread is blocked in recv on the same socket: the connection is shut down (which wakes
// the reader with WSAEINTR) and the descriptor is closed when the last thread has left the socket, so
// its number can never be handed to a new file under a blocked reader.
//
// Settings: ZEPHAL_CONNECT_TIMEOUT_MS bounds connect (default 3000). With ZEPHAL_LOOPBACK_ONLY set,
// connect refuses any address outside 127.0.0.0/8 before any system call, with a line on stderr and
// WSAEACCES. send never raises SIGPIPE and sends the whole buffer or fails.
#pragma once

#include <cstdint>
#include <string>

#include "win/wintypes.h"

struct zephal_socket__;
using SOCKET = zephal_socket__*;
#define INVALID_SOCKET (reinterpret_cast<SOCKET>(~static_cast<uintptr_t>(0)))
#define SOCKET_ERROR (-1)

#ifndef AF_INET
#define AF_INET 2
#endif
#ifndef SOCK_STREAM
#define SOCK_STREAM 1
#endif
#ifndef IPPROTO_TCP
#define IPPROTO_TCP 6
#endif
#ifndef INADDR_NONE
#define INADDR_NONE 0xffffffffu
#endif
#ifndef INADDR_ANY
#define INADDR_ANY 0x00000000u
#endif
#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
#ifndef WSAEPROTONOSUPPORT
#define WSAEPROTONOSUPPORT 10043
#endif
#ifndef WSAESOCKTNOSUPPORT
#define WSAESOCKTNOSUPPORT 10044
#endif
#ifndef WSAEOPNOTSUPP
#define WSAEOPNOTSUPP 10045
#endif
#ifndef WSAEHOSTDOWN
#define WSAEHOSTDOWN 10064
#endif
#ifndef WSAVERNOTSUPPORTED
#define WSAVERNOTSUPPORTED 10092
#endif
#define NETWORK_ALIVE_LAN 0x00000001
#define NETWORK_ALIVE_WAN 0x00000002

// htons and friends may be macros of the C library (when it was included first); ours are functions.
#undef htons
#undef ntohs
#undef htonl
#undef ntohl

namespace zephal::winsock {

using u_short = unsigned short;
using u_long = unsigned long;

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
using LPWSADATA = WSADATA*;

struct in_addr {
    ULONG s_addr;  // network byte order
};

struct sockaddr {
    u_short sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    short sin_family;
    u_short sin_port;  // network byte order
    in_addr sin_addr;
    char sin_zero[8];
};
using SOCKADDR = sockaddr;
using SOCKADDR_IN = sockaddr_in;

int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

SOCKET socket(int af, int type, int protocol);
int connect(SOCKET s, const sockaddr* name, int nameLen);
int recv(SOCKET s, char* buf, int len, int flags);
int send(SOCKET s, const char* buf, int len, int flags);
int closesocket(SOCKET s);
int shutdown(SOCKET s, int how);

// The address in network byte order; INADDR_NONE for text that is not a dotted IPv4 address.
unsigned long inet_addr(const char* cp);
u_short htons(u_short v);
u_short ntohs(u_short v);
u_long htonl(u_long v);
u_long ntohl(u_long v);

// TRUE when a network is present: the configured processor address is a loopback address, or any
// interface other than loopback is up. flags gets NETWORK_ALIVE_LAN.
BOOL IsNetworkAlive(LPDWORD flags);

}  // namespace zephal::winsock

namespace zephal {
// The processor's network endpoint, from ZEPHAL_DEVICE_ADDR (default kDefaultDeviceAddress, the
// address the processor serves on its own network) and ZEPHAL_DEVICE_PORT (default 6000). Read at each
// call, so a test may change them.
inline constexpr const char* kDefaultDeviceAddress = "192.168.4.1";
std::string DeviceAddress();
unsigned short DevicePort();
// The Windows Sockets error code for a POSIX errno value.
int WsaErrorFromErrno(int err);
// select() for one socket and reading only: waits up to timeoutMs for `s` to have something for recv
// (data, the peer's close, or an error). 1 when recv will not block, 0 when the time ran out,
// SOCKET_ERROR (WSAGetLastError tells why) for a handle that is not an open socket. A closesocket on
// another thread ends the wait at once with 1 (or SOCKET_ERROR when it came first); the recv after it
// fails with WSAEINTR or WSAENOTSOCK.
int WaitSocketReadable(SOCKET s, DWORD timeoutMs);
}  // namespace zephal

#ifndef ZEPHAL_WINSOCK_IMPL
using zephal::winsock::closesocket;
using zephal::winsock::connect;
using zephal::winsock::htonl;
using zephal::winsock::htons;
using zephal::winsock::in_addr;
using zephal::winsock::inet_addr;
using zephal::winsock::IsNetworkAlive;
using zephal::winsock::LPWSADATA;
using zephal::winsock::ntohl;
using zephal::winsock::ntohs;
using zephal::winsock::recv;
using zephal::winsock::send;
using zephal::winsock::shutdown;
using zephal::winsock::SOCKADDR;
using zephal::winsock::SOCKADDR_IN;
using zephal::winsock::sockaddr;
using zephal::winsock::sockaddr_in;
using zephal::winsock::socket;
using zephal::winsock::u_long;
using zephal::winsock::u_short;
using zephal::winsock::WSACleanup;
using zephal::winsock::WSADATA;
using zephal::winsock::WSAGetLastError;
using zephal::winsock::WSASetLastError;
using zephal::winsock::WSAStartup;
#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2
#endif
