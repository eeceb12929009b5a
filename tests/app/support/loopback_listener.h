// A listener on 127.0.0.1 for the main window's network client to connect to, so that a test can show the
// link as connected; it never accepts or sends anything. Header free of POSIX includes: the tests include
// the layer's sockets header.
#pragma once

#include <string>

namespace zephal::test {

class LoopbackListener {
public:
    LoopbackListener();  // on a port the system picks
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // The port as ZEPHAL_DEVICE_PORT takes it; empty when no listener could be set up.
    const std::string& port() const { return m_port; }

private:
    int m_fd = -1;
    std::string m_port;
};

}  // namespace zephal::test
