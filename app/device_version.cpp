// The processor model decoded from the device link's copy of the version string, taken under the link's
// lock; the decoding itself is model/device_model.cpp.
#include <cstring>
#include <mutex>

#include "link/link_state.h"
#include "model/device_model.h"

int DecodeDeviceModel()
{
    char version[sizeof g_DeviceVersion];
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(version, g_DeviceVersion, sizeof version);
    }
    return DecodeDeviceModel(version);
}
