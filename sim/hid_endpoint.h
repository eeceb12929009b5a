// The processor as a USB HID device, served through the console's virtual-device seam: it can be
// present or absent, and shows the normal, the upgrade or any other product id of its vendor.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/hid_virtual.h"

namespace zephal::sim {

class Simulator;

class SimHidEndpoint final : public hid::VirtualHidEndpoint {
public:
    SimHidEndpoint(Simulator& sim, uint16_t vendorId, uint16_t productId);

    // VirtualHidEndpoint
    bool Attached(hid::VirtualDeviceInfo* info) override;
    bool WriteReport(uint64_t generation, const uint8_t* report65) override;
    int ReadReport(uint64_t generation, uint8_t* report65, int timeoutMs) override;

    // The device appears (again) with this product id and a new generation.
    void attach(uint16_t productId);
    void attach() { attach(productId()); }
    // The device leaves the bus; reads in progress return -1.
    void detach();
    bool attached() const;
    uint64_t generation() const;
    uint16_t vendorId() const { return vendorId_; }
    uint16_t productId() const;
    std::string path() const;
    // Reports the path in upper case from now on (the console must compare it case-insensitively).
    void setPathUpperCase(bool upper);
    // A deaf device takes no report: a write waits until it hears again or leaves the bus (and then
    // fails). Reads go on all the while.
    void setDeaf(bool deaf);

    // Queues one input report for the console (false while detached). Used by the sender thread.
    // False when the device is not attached, or (`generation` not 0) is no longer the appearance the
    // report was made for.
    bool pushReport(const std::vector<uint8_t>& report65, uint64_t generation = 0);
    size_t queuedReports() const;

    static std::string MakePath(uint16_t vendorId, uint16_t productId);

private:
    Simulator& sim_;
    const uint16_t vendorId_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool attached_ = false;
    uint16_t productId_;
    uint64_t generation_ = 0;
    bool upperCase_ = false;
    bool deaf_ = false;
    std::deque<std::vector<uint8_t>> input_;
};

}  // namespace zephal::sim
