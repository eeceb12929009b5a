// Serves the virtual HID device to a console in another process over a Unix-domain stream socket,
// with the message protocol of platform/hid/hid_virtual.h.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace zephal::sim {

class SimHidEndpoint;

class HidSocketServer {
public:
    HidSocketServer(SimHidEndpoint& endpoint, std::string path);
    ~HidSocketServer();
    HidSocketServer(const HidSocketServer&) = delete;
    HidSocketServer& operator=(const HidSocketServer&) = delete;

    void start();  // throws std::runtime_error when the socket cannot be created
    void stop();
    const std::string& path() const { return path_; }

private:
    void run();

    SimHidEndpoint& endpoint_;
    std::string path_;
    int listenFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace zephal::sim
