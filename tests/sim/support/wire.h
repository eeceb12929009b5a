// Hand-built frames and a hand-written reader for the processor's replies, kept apart from the
// simulator's own encoder so the tests check the wire format, not the code against itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid/hid_virtual.h"

namespace simtest {

using Bytes = std::vector<uint8_t>;

uint8_t SumOf(const Bytes& payload);
// 5A n payload sum
Bytes NetFrame(const Bytes& payload);
// 00 n payload sum, zero-filled to 65 bytes
Bytes HidReport(const Bytes& payload);

// A TCP client of the simulator on 127.0.0.1.
class NetClient {
public:
    explicit NetClient(uint16_t port);
    ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    void send(const Bytes& bytes);
    void sendPayload(const Bytes& payload) { send(NetFrame(payload)); }
    // The next reply payload (code first) whose frame is well formed; invalid bytes are kept in
    // `skipped`. Empty optional on time-out or when the connection closed.
    std::optional<Bytes> next(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    // Reply payloads until one with `code` (and index, when given) arrives, which is included.
    std::vector<Bytes> until(uint8_t code, std::optional<uint8_t> index = std::nullopt,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    // True once the simulator closed the connection.
    bool closed() const { return closed_; }
    Bytes skipped;  // bytes that were not part of a good frame

private:
    bool fill(std::chrono::steady_clock::time_point deadline);
    int fd_ = -1;
    Bytes buffer_;
    bool closed_ = false;
};

// The console's view of the virtual HID device, through the seam's interface only.
class HidClient {
public:
    explicit HidClient(zephal::hid::VirtualHidEndpoint& endpoint) : endpoint_(endpoint) {}
    bool open();  // takes the generation of the device attached now
    uint64_t generation() const { return generation_; }
    bool sendPayload(const Bytes& payload);
    bool sendReport(const Bytes& report65);
    // Next input report's payload whose sum is right; empty optional on time-out or removal.
    std::optional<Bytes> next(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    std::vector<Bytes> until(uint8_t code, std::optional<uint8_t> index = std::nullopt,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    bool removed() const { return removed_; }
    std::vector<Bytes> badReports;

private:
    zephal::hid::VirtualHidEndpoint& endpoint_;
    uint64_t generation_ = 0;
    bool removed_ = false;
};

// Waits (bounded) until `pred` holds. The bound only ends a test that fails: a machine loaded by a
// parallel run under the thread sanitizer has taken more than 3 s for a re-enumeration.
template <typename Pred>
bool Eventually(Pred pred, std::chrono::milliseconds timeout = std::chrono::milliseconds(15000))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string Hex(const Bytes& b);

}  // namespace simtest
