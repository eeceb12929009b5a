// The network link: a connect thread that keeps a connection to the processor while no USB device is
// open, a receive thread that parses the processor's frames into the receive ring, and a send thread
// that drains the send ring, the firmware frame first.
#include "link/net_transport.h"

#include <chrono>
#include <cstring>
#include <mutex>

#include "app/zephal_consoledlg.h"
#include "link/link_state.h"
#include "link/reply_dispatch.h"
#include "link/tcp_client.h"
#include "link/waits.h"

uint8_t g_NetRxIndex = 0;
uint8_t g_NetRxSum = 0;

bool ParseNetByte(int& state, uint8_t byte)
{
    // The frame is built in place in the ring's free slot and published once its sum is found right.
    Ring<NET_RX_SLOT_SIZE> ring = NetRxRing();
    uint8_t* slot = ring.FreeSlot();
    switch (state) {
    case NET_RX_WAIT_SYNC:
        if (byte == NET_RX_SYNC)
            state = NET_RX_WAIT_LENGTH;
        return false;
    case NET_RX_WAIT_LENGTH:
        if (byte == 0 || byte > NET_MAX_RX_PAYLOAD) {
            state = NET_RX_WAIT_SYNC;
            return false;
        }
        slot[0] = byte;
        g_NetRxIndex = 1;
        g_NetRxSum = 0;
        state = NET_RX_PAYLOAD;
        return false;
    case NET_RX_PAYLOAD:
        slot[g_NetRxIndex] = byte;
        g_NetRxSum = static_cast<uint8_t>(g_NetRxSum + byte);
        if (g_NetRxIndex >= slot[0])
            state = NET_RX_WAIT_SUM;
        ++g_NetRxIndex;
        return false;
    case NET_RX_WAIT_SUM: {
        state = NET_RX_WAIT_SYNC;
        if (byte != g_NetRxSum)
            return false;
        if (!ring.Publish())
            return false;  // full: the dispatcher has not taken the oldest frame yet
        WakeLinkThread(LinkWake::NetReply);
        return true;
    }
    default:
        state = NET_RX_WAIT_SYNC;
        return false;
    }
}

namespace {

CZephal_ConsoleDlg* Dialog(LPVOID param) { return static_cast<CZephal_ConsoleDlg*>(param); }

// A frame the connection has not taken this long, blocked in the send or asked to be tried again, ends
// the connection as a lost link: a processor that takes nothing more may still be talking, and its
// bytes alone would keep a dead link up for good.
constexpr auto kSendDeadline = std::chrono::milliseconds(WaitBoundMs(Wait::NetworkSend));

// The send under way: since when its frame waits for the connection, and on which socket. The send
// thread writes it, the connect thread looks at it.
struct PendingSend {
    std::mutex lock;
    SOCKET socket = INVALID_SOCKET;
    std::chrono::steady_clock::time_point since{};
    bool waiting = false;
};
PendingSend g_PendingSend;

// Sends one whole frame; false when the connection failed (it is closed then). `retry` is set when
// the socket only asked to be tried again later.
bool SendFrame(CTcpClient& client, SOCKET s, const uint8_t* bytes, int length, bool* retry)
{
    *retry = false;
    {
        // A frame tried again keeps the time of its first try.
        std::lock_guard lock(g_PendingSend.lock);
        if (!g_PendingSend.waiting || g_PendingSend.socket != s) {
            g_PendingSend.socket = s;
            g_PendingSend.since = std::chrono::steady_clock::now();
            g_PendingSend.waiting = true;
        }
    }
    const bool sent = send(s, reinterpret_cast<const char*>(bytes), length, 0) != SOCKET_ERROR;
    const int error = sent ? 0 : WSAGetLastError();
    if (!sent && error == WSAEWOULDBLOCK) {
        *retry = true;
        return false;
    }
    {
        std::lock_guard lock(g_PendingSend.lock);
        g_PendingSend.waiting = false;
    }
    if (sent) {
        client.NoteTraffic();
        return true;
    }
    client.CloseIf(s);
    return false;
}

// Ends the connection whose frame has waited past the deadline (the close wakes a send blocked in it).
void EndOverdueSend(CTcpClient& client)
{
    SOCKET overdue = INVALID_SOCKET;
    {
        std::lock_guard lock(g_PendingSend.lock);
        if (g_PendingSend.waiting && std::chrono::steady_clock::now() - g_PendingSend.since >= kSendDeadline)
            overdue = g_PendingSend.socket;
    }
    client.CloseIf(overdue);
}

}  // namespace

void CZephal_ConsoleDlg::StartNetLink()
{
    g_LinkWindow.store(GetSafeHwnd(), std::memory_order_release);
    AfxBeginThread(NetConnectThread, this);
    AfxBeginThread(NetReceiveThread, this);
    AfxBeginThread(NetReplyThread, this);
    AfxBeginThread(NetSendThread, this);
}

UINT NetConnectThread(LPVOID param)
{
    CTcpClient& client = Dialog(param)->m_tcpClient;
    ::SetThreadDescription(::GetCurrentThread(), u"NetConnect");
    for (;;) {
        if (g_HidConnected.load(std::memory_order_acquire) != 0) {
            Sleep(2000);  // USB takes precedence; an open connection stays open
        } else if (client.GetState() == 0) {
            Sleep(1000);
            // USB may have come up during the pause.
            if (g_HidConnected.load(std::memory_order_acquire) == 0)
                client.Connect();
        } else {
            client.CheckNetworkAlive();
            EndOverdueSend(client);
            Sleep(300);
        }
    }
}

UINT NetReceiveThread(LPVOID param)
{
    CZephal_ConsoleDlg* dlg = Dialog(param);
    CTcpClient& client = dlg->m_tcpClient;
    ::SetThreadDescription(::GetCurrentThread(), u"NetReceive");
    SOCKET parsed = INVALID_SOCKET;  // the connection the parser's state belongs to
    for (;;) {
        // Without a connection there is nothing to read: sleeps until the connect thread has one.
        const SOCKET s = client.GetState() != 0 ? client.GetSocket() : INVALID_SOCKET;
        if (s == INVALID_SOCKET) {
            WaitForLinkWork(LinkWake::NetReceive);
            continue;
        }
        if (s != parsed) {
            // A frame cut short by the lost connection must not swallow the first bytes of the new one.
            parsed = s;
            dlg->m_rxState = NET_RX_WAIT_SYNC;
        }
        char byte = 0;
        const int received = recv(s, &byte, 1, 0);
        if (received == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            if (error == WSAEWOULDBLOCK) {
                // Blocks until a byte is there instead of asking again and again; a close on another
                // thread ends the wait.
                zephal::WaitSocketReadable(s, INFINITE);
                continue;
            }
            // An interrupted call is the close of another thread; every other error ends the link.
            if (error != WSAEINTR)
                client.CloseIf(s);
            Sleep(5);
            continue;
        }
        if (received == 0) {
            client.CloseIf(s);  // the processor closed the connection
            Sleep(5);
            continue;
        }
        if (client.GetState() == 0) {
            Sleep(5);
            continue;
        }
        ParseNetByte(dlg->m_rxState, static_cast<uint8_t>(byte));
        client.NoteTraffic();
    }
}

UINT NetSendThread(LPVOID param)
{
    CTcpClient& client = Dialog(param)->m_tcpClient;
    ::SetThreadDescription(::GetCurrentThread(), u"NetSend");
    uint8_t firmware[NET_FW_FRAME_SIZE];
    uint8_t frame[NET_TX_SLOT_SIZE];
    LinkPace pace;
    for (;;) {
        // Without a connection, or with nothing to send, the thread sleeps until a producer queues a
        // frame or the connect thread brings the link up. Frames queued meanwhile wait in the ring.
        const SOCKET s = client.GetState() != 0 ? client.GetSocket() : INVALID_SOCKET;
        if (s == INVALID_SOCKET ||
            (g_NetFirmwarePending.load(std::memory_order_acquire) == 0 && NetTxRing().Empty())) {
            WaitForLinkWork(LinkWake::NetSend);
            continue;
        }
        if (pace.SleepRest())
            continue;
        bool retry = false;
        if (g_NetFirmwarePending.load(std::memory_order_acquire) == 1) {
            bool have = false;
            {
                // As for the ring below: the close clears the flag under the ring's lock, and a frame
                // set after it belongs to the next connection.
                std::scoped_lock lock(g_LinkLock, g_TxRingLock);
                if (client.GetSocket() != s)
                    continue;
                if (g_NetFirmwareFrame != nullptr) {
                    std::memcpy(firmware, g_NetFirmwareFrame, NET_FW_FRAME_SIZE);
                    have = true;
                }
                g_NetFirmwarePending.store(0, std::memory_order_release);
            }
            if (have) {
                SendFrame(client, s, firmware, NET_FW_FRAME_SIZE, &retry);
                if (retry) {
                    g_NetFirmwarePending.store(1, std::memory_order_release);
                    Sleep(10);
                    continue;
                }
            }
        } else {
            // The slot is copied out under the producers' lock: a close on another thread may drop
            // it meanwhile, and a producer may then fill it again. A connection that went away since
            // `s` was read takes nothing: the frame may already be one queued for the next connection,
            // and the failed send on the old socket would drop it.
            int read = -1;
            int length = 0;
            {
                std::lock_guard lock(g_TxRingLock);
                if (client.GetSocket() != s)
                    continue;
                // A firmware frame set while this thread looked at the ring goes ahead of it.
                if (g_NetFirmwarePending.load(std::memory_order_acquire) == 1)
                    continue;
                if (const uint8_t* slot = NetTxRing().OldestSlot(&read)) {
                    length = g_NetTxLen[read];
                    if (length < 0 || length > NET_TX_SLOT_SIZE)
                        length = 0;
                    std::memcpy(frame, slot, static_cast<size_t>(length));
                }
            }
            if (read >= 0) {
                if (length > 0) {
                    SendFrame(client, s, frame, length, &retry);
                    if (retry) {
                        Sleep(10);
                        continue;
                    }
                }
                // Taken, also when the send failed; unless a close has dropped the queue meanwhile.
                std::lock_guard lock(g_TxRingLock);
                NetTxRing().Release(read);
            }
        }
        pace.Taken();
    }
}
