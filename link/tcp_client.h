// The client of the processor's network endpoint, held by the main window. The network threads share
// it: the connect thread connects and watches the network, the receive and send threads mark traffic
// and close it on errors, the user-interface thread and the USB discovery read its state.
#pragma once

#include <atomic>

#include "layer.h"

class CTcpClient {
public:
    CTcpClient();
    // Leaves the socket and the sockets library as they are: the process ends with the connection.
    ~CTcpClient();

    // 1 when the client is (or already was) connected, 0 when the attempt failed.
    int Connect();
    // 0 when the system reports a network; else a connected client turns to state 2 and -1 is returned.
    int CheckNetworkAlive();
    // Closes the connection, if there is one. Any thread may call it, also two at once: one of them
    // closes, the other finds it done. The frames still queued for the network are dropped with it.
    void Close();
    // Closes only while `socket` is still the connection: an error seen on a connection that another
    // thread has already closed (and perhaps replaced by a new one) must not close the new one.
    void CloseIf(SOCKET socket);

    // 0 not connected, 1 connected, 2 connected while the system reports no network.
    int GetState() const { return m_state.load(std::memory_order_acquire); }
    SOCKET GetSocket() const { return m_socket.load(std::memory_order_acquire); }
    // A byte arrived or a frame went out: a state of 2 becomes 1. A closed client stays closed, even
    // when the traffic was seen on its last connection while another thread closed it.
    void NoteTraffic();

private:
    std::atomic<SOCKET> m_socket;  // the connected stream socket while the state is not 0
    std::atomic<int> m_state{0};
};
