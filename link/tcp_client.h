// The client of the processor's network endpoint, held by the main window. Connecting, the network
// check and closing are added to this file and its source; for now the client only holds its state.
#pragma once

#include "layer.h"

class CTcpClient {
public:
    CTcpClient();
    // Leaves the socket and the sockets library as they are: the process ends with the connection.
    ~CTcpClient();

    // 0 not connected, 1 connected, 2 connected while the system reports no network.
    int GetState() const { return m_state; }

private:
    SOCKET m_socket = INVALID_SOCKET;  // the connected stream socket while the state is not 0
    int m_state = 0;
};
