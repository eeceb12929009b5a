// The hidapi backend: real processors on hidraw.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "hid/hid_backend.h"
#include "hid/hidapi_seam.h"
#include "win/cstring.h"

namespace zephal::hid {
namespace {

int SystemAccess(const char* path, int mode) { return ::access(path, mode); }

const HidapiTable kSystemTable = {
    &hid_init, &hid_enumerate, &hid_free_enumeration, &hid_open_path,
    &hid_read_timeout, &hid_write, &hid_close, &SystemAccess,
};

std::atomic<const HidapiTable*> g_table{&kSystemTable};

// Process-wide hidapi calls (init, enumerate, open) share the library's global error state, so they
// run one at a time. Calls on one open device are kept apart by the layer's handle.
std::mutex g_libraryMutex;
bool g_initialised = false;
std::set<std::string> g_deniedReported;

class HidapiConnection : public DeviceConnection {
public:
    HidapiConnection(const HidapiTable* table, hid_device* device) : m_table(table), m_device(device) {}

    int Read(uint8_t* report65, int timeoutMs) override
    {
        // hidraw hands over a report of a device without numbered reports without its id byte: it
        // goes back in front, so the console sees the 65 bytes it sees on Windows.
        unsigned char data[64];
        const int n = m_table->read_timeout(m_device, data, sizeof data, timeoutMs);
        if (n < 0)
            return -1;
        if (n == 0)
            return 0;
        report65[0] = 0x00;
        std::memcpy(report65 + 1, data, static_cast<size_t>(n));
        std::memset(report65 + 1 + n, 0, sizeof data - static_cast<size_t>(n));
        return 1;
    }

    bool Write(const uint8_t* report65) override
    {
        // Byte 0 is the report id (0x00): hidapi passes it on and the kernel drops it.
        return m_table->write(m_device, report65, 65) >= 0;
    }

    void Close() override
    {
        if (m_device)
            m_table->close(m_device);
        m_device = nullptr;
    }

private:
    const HidapiTable* m_table;
    hid_device* m_device;
};

class Hidapi : public Backend {
public:
    std::vector<DeviceEntry> Enumerate() override
    {
        const HidapiTable* t = g_table.load();
        std::lock_guard lock(g_libraryMutex);
        std::vector<DeviceEntry> out;
        if (!Init(t))
            return out;
        hid_device_info* list = t->enumerate(0, 0);
        for (hid_device_info* d = list; d != nullptr; d = d->next) {
            if (d->path == nullptr)
                continue;
            out.push_back(DeviceEntry{d->path, d->vendor_id, d->product_id, 0});
        }
        if (list)
            t->free_enumeration(list);
        return out;
    }

    std::unique_ptr<DeviceConnection> Open(const DeviceEntry& device, DWORD* error) override
    {
        const HidapiTable* t = g_table.load();
        std::lock_guard lock(g_libraryMutex);
        if (!Init(t)) {
            *error = ERROR_GEN_FAILURE;
            return nullptr;
        }
        hid_device* handle = t->open_path(device.path.c_str());
        if (handle)
            return std::make_unique<HidapiConnection>(t, handle);
        errno = 0;
        if (t->node_access(device.path.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM)) {
            *error = ERROR_ACCESS_DENIED;
            // Said once per device node: without the udev rule every open fails the same way.
            if (g_deniedReported.insert(device.path).second) {
                std::fprintf(stderr,
                             "zephal: no permission to open the USB device %s (vendor %04x, product %04x). "
                             "Install the udev rule packaging/udev/70-zephal-console.rules as the README says, "
                             "then plug the processor in again.\n",
                             device.path.c_str(), device.vendorId, device.productId);
            }
        } else {
            *error = errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_GEN_FAILURE;
        }
        return nullptr;
    }

private:
    bool Init(const HidapiTable* t)
    {
        if (!g_initialised)
            g_initialised = t->init() == 0;
        return g_initialised;
    }
};

}  // namespace

const HidapiTable& SystemHidapiTable() { return kSystemTable; }

void SetHidapiTable(const HidapiTable* table)
{
    std::lock_guard lock(g_libraryMutex);
    g_table.store(table ? table : &kSystemTable);
    g_initialised = false;
    g_deniedReported.clear();
}

Backend& HidapiBackend()
{
    static Hidapi* backend = new Hidapi;
    return *backend;
}

}  // namespace zephal::hid
