// The processor's network endpoint: a TCP listener on a loopback address with one client at a time
// (a new connection replaces the old one, as a processor that lost its client would accept again).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zephal::sim {

class Simulator;

class TcpServer {
public:
    explicit TcpServer(Simulator& sim);
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Throws std::invalid_argument for an address outside 127.0.0.0/8, std::runtime_error otherwise.
    uint16_t listen(const std::string& address, uint16_t port);
    void stop();
    uint16_t port() const { return port_.load(); }
    bool clientConnected() const;

    bool send(const std::vector<uint8_t>& bytes);
    // Sends `partial` and closes the client's connection.
    void cut(const std::vector<uint8_t>& partial);
    void disconnectClient();

    static bool IsLoopbackAddress(const std::string& address);

private:
    void run();
    void closeClient();  // I/O thread only

    Simulator& sim_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    mutable std::mutex clientMutex_;
    int clientFd_ = -1;
    std::atomic<uint16_t> port_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace zephal::sim
