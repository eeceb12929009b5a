#include "link/tcp_client.h"

CTcpClient::CTcpClient() = default;

CTcpClient::~CTcpClient() = default;
