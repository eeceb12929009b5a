// The virtual HID device: the seam between the console's HID calls and a device that is not a
// kernel hidraw node (the processor simulator, in this process or in a `dsp-sim` process).
//
// Header-only and free of Qt and hidapi so that the simulator library can implement it without
// linking the layer.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace zephal::hid {

constexpr int kVirtualReportSize = 65;  // byte 0 is the report id 0x00, as on the console's side

struct VirtualDeviceInfo {
    std::string path;         // device-interface path (UTF-8); the console compares it case-insensitively
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint64_t generation = 0;  // changes at every attach; a handle opened on an older one is dead
};

// One attached (or detached) device. All calls may come from any thread at any time.
class VirtualHidEndpoint {
public:
    virtual ~VirtualHidEndpoint() = default;
    // The device as attached now; false while none is attached.
    virtual bool Attached(VirtualDeviceInfo* info) = 0;
    // Console -> device: one 65-byte output report. False when `generation` is no longer attached.
    virtual bool WriteReport(uint64_t generation, const uint8_t* report65) = 0;
    // Device -> console: waits up to timeoutMs for one 65-byte input report.
    // Returns 1 with a report, 0 on time-out, -1 when `generation` is no longer attached (removal).
    virtual int ReadReport(uint64_t generation, uint8_t* report65, int timeoutMs) = 0;
};

// The endpoint served in this process (tests start the simulator in-process and register it here).
inline std::atomic<VirtualHidEndpoint*> g_inProcessEndpoint{nullptr};
inline void SetInProcessEndpoint(VirtualHidEndpoint* endpoint) { g_inProcessEndpoint.store(endpoint, std::memory_order_release); }
inline VirtualHidEndpoint* GetInProcessEndpoint() { return g_inProcessEndpoint.load(std::memory_order_acquire); }

// The same endpoint over a Unix-domain stream socket (`dsp-sim --hid-socket PATH`), for a console in
// another process. Messages are one type byte followed by a fixed or length-prefixed body
// (integers little-endian):
//   device -> console  'A' attach:  u16 vendorId, u16 productId, u64 generation, u16 pathLen, path bytes
//                      'D' detach:  (no body)
//                      'R' report:  65 bytes
//   console -> device  'W' report:  65 bytes
// On accepting a connection the device side sends its current state ('A' when attached) first.
// One console connection at a time; a new connection replaces the old one.
constexpr char kSockAttach = 'A';
constexpr char kSockDetach = 'D';
constexpr char kSockReport = 'R';
constexpr char kSockWrite = 'W';

}  // namespace zephal::hid
