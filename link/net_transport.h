// The network link's threads and its byte parser. The parser is a plain function so that it can be
// driven byte by byte without a connection.
#pragma once

#include <atomic>
#include <cstdint>

#include "layer.h"

// Parser state beside the dialog's m_rxState: the position of the next payload byte in the slot
// (1..n) and the running 8-bit sum of the payload. Receive thread only.
extern uint8_t g_NetRxIndex;
extern uint8_t g_NetRxSum;

// Parser states of m_rxState.
constexpr int NET_RX_WAIT_SYNC = 0;
constexpr int NET_RX_WAIT_LENGTH = 1;
constexpr int NET_RX_PAYLOAD = 2;
constexpr int NET_RX_WAIT_SUM = 3;

// Feeds one received byte to the parser (frames A5, n 1..62, payload, sum). A frame whose sum is
// right is published in g_NetRxRing; true when this byte published one. Bad lengths and wrong sums
// send the parser back to waiting for the start byte; a frame that finds the ring full is dropped.
bool ParseNetByte(int& state, uint8_t byte);

// Thread procedures; the parameter is the main dialog. They never return.
UINT NetConnectThread(LPVOID param);
UINT NetReceiveThread(LPVOID param);
UINT NetSendThread(LPVOID param);
