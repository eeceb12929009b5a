#include "link/tcp_client.h"

#include <mutex>

#include "link/link_state.h"

CTcpClient::CTcpClient() : m_socket(INVALID_SOCKET) {}

CTcpClient::~CTcpClient() = default;

int CTcpClient::Connect()
{
    if (GetState() != 0)
        return 1;
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return 0;
    if (LOBYTE(data.wVersion) == 2 && HIBYTE(data.wVersion) == 2) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        if (s != INVALID_SOCKET) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(zephal::DevicePort());
            address.sin_addr.s_addr = static_cast<ULONG>(inet_addr(zephal::DeviceAddress().c_str()));
            if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                {
                    // A command belongs to the processor the user was looking at: what was queued while
                    // none was connected (a factory reset, say) never goes to the one that connects now.
                    // Under the producers' lock up to the rise of the state, so that nothing queued
                    // before it is left over.
                    std::lock_guard lock(g_TxRingLock);
                    NetTxRing().DropAll();
                    g_NetFirmwarePending.store(0, std::memory_order_release);
                    // The socket before the state: whoever sees the link up finds its socket.
                    m_socket.store(s, std::memory_order_release);
                    g_LinkGeneration.fetch_add(1, std::memory_order_acq_rel);
                    m_state.store(1, std::memory_order_release);
                }
                // The receive and send threads sleep while there is no connection.
                WakeLinkThread(LinkWake::NetReceive);
                WakeLinkThread(LinkWake::NetSend);
                return 1;
            }
            closesocket(s);
        }
    }
    WSACleanup();
    return 0;
}

int CTcpClient::CheckNetworkAlive()
{
    DWORD flags = 0;
    if (IsNetworkAlive(&flags))
        return 0;
    // Only a connected client turns to 2: a close in between must not bring the link back up.
    int connected = 1;
    m_state.compare_exchange_strong(connected, 2, std::memory_order_acq_rel);
    return -1;
}

void CTcpClient::NoteTraffic()
{
    int lost = 2;
    m_state.compare_exchange_strong(lost, 1, std::memory_order_acq_rel);
}

void CTcpClient::Close()
{
    CloseIf(GetSocket());
}

void CTcpClient::CloseIf(SOCKET socket)
{
    if (socket == INVALID_SOCKET)
        return;
    // Taking the socket out decides which caller closes; the others find it gone.
    if (!m_socket.compare_exchange_strong(socket, INVALID_SOCKET, std::memory_order_acq_rel))
        return;
    // Frames queued before the loss would overwrite what the read after reconnecting brings back. They
    // are dropped before the state falls to 0, so whoever sees the link down also sees the queue empty.
    {
        std::lock_guard lock(g_TxRingLock);
        NetTxRing().DropAll();
        g_NetFirmwarePending.store(0, std::memory_order_release);
    }
    m_state.store(0, std::memory_order_release);
    closesocket(socket);
    WSACleanup();
    // The replies of the closed connection go unread, and the search for a USB device starts again.
    WakeLinkThread(LinkWake::NetReply);
    WakeLinkThread(LinkWake::HidDiscovery);
}
