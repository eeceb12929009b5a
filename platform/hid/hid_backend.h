// The layer's inside of the HID calls: where devices come from. Two implementations: hidapi on hidraw
// (hid_hidapi.cpp) and the virtual device (hid_virtual_backend.cpp, in process or over a socket).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win/wintypes.h"

namespace zephal::hid {

struct DeviceEntry {
    std::string path;       // UTF-8; the console sees it as UTF-16
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint64_t instance = 0;  // tells a device apart from a later one on the same path (0 when unknown)
};

// One opened device. Read and Write may run on two threads at once (the reader thread, a writer);
// neither runs during or after Close.
class DeviceConnection {
public:
    virtual ~DeviceConnection() = default;
    // One 65-byte report with the report id in byte 0. 1: a report; 0: none within timeoutMs;
    // -1: the device is gone (or failed for good).
    virtual int Read(uint8_t* report65, int timeoutMs) = 0;
    virtual bool Write(const uint8_t* report65) = 0;
    virtual void Close() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::vector<DeviceEntry> Enumerate() = 0;
    // Null with *error set (a Windows error code) when the device cannot be opened.
    virtual std::unique_ptr<DeviceConnection> Open(const DeviceEntry& device, DWORD* error) = 0;
};

// The backend chosen by ZEPHAL_HID_BACKEND (looked up at each call, so tests may switch it).
Backend& ActiveBackend();
Backend& HidapiBackend();
Backend& InProcessVirtualBackend();
Backend& SocketVirtualBackend();

// Reported by a reader that found its device gone; the removal watcher (installed by the first
// RegisterDeviceNotificationW) tells the registered windows. Must not block.
void ReportDeviceGone(const DeviceEntry& device);
using DeviceGoneListener = void (*)(const DeviceEntry& device);
void SetDeviceGoneListener(DeviceGoneListener listener);

}  // namespace zephal::hid
