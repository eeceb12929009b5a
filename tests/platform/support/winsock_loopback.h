// The address of a peer on 127.0.0.1, in the console's socket types.
#pragma once

#include "net/winsock.h"

namespace zephal::test {

inline sockaddr_in LoopbackAddress(unsigned short port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = inet_addr("127.0.0.1");
    return addr;
}

}  // namespace zephal::test
