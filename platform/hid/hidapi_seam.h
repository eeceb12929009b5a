// The hidapi calls the layer makes, as a table, so that tests can stand in for the library (no HID
// device exists on the build machines). node_access is access(2) on the device node: it tells an open
// refused for lack of permission from any other failure, which hidapi itself does not.
#pragma once

#include <hidapi/hidapi.h>

namespace zephal::hid {

struct HidapiTable {
    int (*init)();
    hid_device_info* (*enumerate)(unsigned short vendorId, unsigned short productId);
    void (*free_enumeration)(hid_device_info* devices);
    hid_device* (*open_path)(const char* path);
    int (*read_timeout)(hid_device* device, unsigned char* data, size_t length, int milliseconds);
    int (*write)(hid_device* device, const unsigned char* data, size_t length);
    void (*close)(hid_device* device);
    int (*node_access)(const char* path, int mode);
};

// The real library's table.
const HidapiTable& SystemHidapiTable();
// Installs `table` for the hidapi backend (null restores the real library). Only while no hidapi
// device is open.
void SetHidapiTable(const HidapiTable* table);

}  // namespace zephal::hid
