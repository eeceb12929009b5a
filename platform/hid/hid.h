// The HID and SetupAPI calls of the console's USB link, and the file calls it makes on a HID device
// path (CreateFileW, ReadFile, WriteFile, GetOverlappedResult; CloseHandle is in sys/sysapi.h).
//
// Devices come from a backend chosen by ZEPHAL_HID_BACKEND:
//   hidapi      real processors on hidraw (the default)
//   sim         the simulator's virtual device in this process (zephal::hid::SetInProcessEndpoint)
//   sim-socket  a dsp-sim process serving the virtual device on ZEPHAL_HID_SIM_SOCKET
//
// Reports are 65 bytes both ways with the report id 0x00 in byte 0, whatever the backend. Overlapped
// reads run on a reader thread per handle; ReadFile returns FALSE with ERROR_IO_PENDING and the
// OVERLAPPED's event is set when the report is in the buffer. Closing the handle ends a pending read
// (the event is set, GetOverlappedResult gives ERROR_OPERATION_ABORTED) and returns only when the
// reader has let go of the device and of the caller's buffer. Writes complete at once and set their
// event too. A call that fails at once never sets the event.
//
// Removal: after RegisterDeviceNotificationW, the layer re-enumerates the backend periodically
// (ZEPHAL_HID_POLL_MS, default 250) and also learns of a removal from a read that finds the device
// gone; it sends WM_DEVICECHANGE(DBT_DEVICEREMOVECOMPLETE, DEV_BROADCAST_DEVICEINTERFACE_W*) to the
// registered window, with dbcc_name = the device path as enumerated. Arrival is not reported.
#pragma once

#include <cstdint>

#include "sys/sysapi.h"
#include "win/wintypes.h"

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using LPGUID = GUID*;
using LPCGUID = const GUID*;
inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

using BOOLEAN = uint8_t;
using PDWORD = DWORD*;
using PCWSTR = const WCHAR*;

struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    union {
        struct {
            DWORD Offset;
            DWORD OffsetHigh;
        };
        PVOID Pointer;
    };
    HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

struct HIDD_ATTRIBUTES {
    ULONG Size;
    USHORT VendorID;
    USHORT ProductID;
    USHORT VersionNumber;
};
using PHIDD_ATTRIBUTES = HIDD_ATTRIBUTES*;

struct SP_DEVINFO_DATA {
    DWORD cbSize;
    GUID ClassGuid;
    DWORD DevInst;
    ULONG_PTR Reserved;
};
using PSP_DEVINFO_DATA = SP_DEVINFO_DATA*;

struct SP_DEVICE_INTERFACE_DATA {
    DWORD cbSize;
    GUID InterfaceClassGuid;
    DWORD Flags;
    ULONG_PTR Reserved;
};
using PSP_DEVICE_INTERFACE_DATA = SP_DEVICE_INTERFACE_DATA*;

struct SP_DEVICE_INTERFACE_DETAIL_DATA_W {
    DWORD cbSize;  // set by the caller to sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)
    WCHAR DevicePath[1];
};
using PSP_DEVICE_INTERFACE_DETAIL_DATA_W = SP_DEVICE_INTERFACE_DETAIL_DATA_W*;

struct DEV_BROADCAST_HDR {
    DWORD dbch_size;
    DWORD dbch_devicetype;
    DWORD dbch_reserved;
};
using PDEV_BROADCAST_HDR = DEV_BROADCAST_HDR*;

struct DEV_BROADCAST_DEVICEINTERFACE_W {
    DWORD dbcc_size;
    DWORD dbcc_devicetype;
    DWORD dbcc_reserved;
    GUID dbcc_classguid;
    WCHAR dbcc_name[1];
};
using PDEV_BROADCAST_DEVICEINTERFACE_W = DEV_BROADCAST_DEVICEINTERFACE_W*;

#define DIGCF_DEFAULT 0x00000001
#define DIGCF_PRESENT 0x00000002
#define DIGCF_ALLCLASSES 0x00000004
#define DIGCF_PROFILE 0x00000008
#define DIGCF_DEVICEINTERFACE 0x00000010
#ifndef ERROR_INVALID_USER_BUFFER
#define ERROR_INVALID_USER_BUFFER 1784L
#endif
#ifndef ERROR_BAD_COMMAND
#define ERROR_BAD_COMMAND 22L
#endif

// ---- HID class ------------------------------------------------------------------------------------
void HidD_GetHidGuid(LPGUID guid);
// Vendor and product id as enumerated (also on a handle opened with no access rights).
BOOLEAN HidD_GetAttributes(HANDLE device, PHIDD_ATTRIBUTES attributes);

// ---- device enumeration ---------------------------------------------------------------------------
// A snapshot of the present HID interfaces (only DIGCF_DEVICEINTERFACE with the HID class is served).
HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR enumerator, HWND parent, DWORD flags);
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA deviceInfo, const GUID* interfaceClassGuid,
                                 DWORD memberIndex, PSP_DEVICE_INTERFACE_DATA interfaceData);
BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA interfaceData,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize,
                                      PDWORD requiredSize, PSP_DEVINFO_DATA deviceInfo);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);

// ---- device I/O -----------------------------------------------------------------------------------
// Opens a HID device path as enumerated. Access 0 opens nothing on the device (attributes only);
// GENERIC_READ and/or GENERIC_WRITE open it through the backend. A device this user may not open
// fails with ERROR_ACCESS_DENIED and a line on stderr naming the udev rule to install.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped);
BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytesTransferred, BOOL wait);

// ---- device notifications -------------------------------------------------------------------------
// recipient: an HWND (DEVICE_NOTIFY_WINDOW_HANDLE). filter: a DEV_BROADCAST_DEVICEINTERFACE_W of the
// HID class (or DEVICE_NOTIFY_ALL_INTERFACE_CLASSES in flags).
HDEVNOTIFY RegisterDeviceNotificationW(HANDLE recipient, LPVOID filter, DWORD flags);
BOOL UnregisterDeviceNotification(HDEVNOTIFY handle);

namespace zephal {
// The processor's USB identifiers, for the device link's HID_VENDOR_ID, HID_PRODUCT_ID and
// HID_PRODUCT_ID_UPGRADE: settings ZEPHAL_HID_VID, ZEPHAL_HID_PID, ZEPHAL_HID_PID_UPGRADE (defaults
// 0x1209, 0x0001, 0x0002), read at each call.
uint16_t HidVendorId();
uint16_t HidProductId();
uint16_t HidProductIdUpgrade();
}  // namespace zephal
