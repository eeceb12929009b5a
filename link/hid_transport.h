// The USB link: the processor found among the HID interfaces, its reports moved between the device
// and the two USB rings, and its removal. The threads and the main window's members that run it are
// defined in hid_transport.cpp; the dispatcher takes the received reports through TakeHidReport.
#pragma once

#include <atomic>
#include <cstdint>

#include "layer.h"

// The processor's USB identifiers (settings of the layer, read at each use).
#define HID_VENDOR_ID (zephal::HidVendorId())
#define HID_PRODUCT_ID (zephal::HidProductId())
#define HID_PRODUCT_ID_UPGRADE (zephal::HidProductIdUpgrade())

// Thread procedures; the parameter is the main dialog. They never return.
UINT HidDiscoveryThread(LPVOID param);
UINT HidReadThread(LPVOID param);
UINT HidWriteThread(LPVOID param);
UINT HidWriteDoneThread(LPVOID param);

// Loop flag of the writer: set when it starts, never cleared.
extern std::atomic<uint8_t> g_HidWriterRunning;

// Puts a report read from the device (HID_REPORT_SIZE bytes) into the USB receive ring and wakes the
// dispatcher; a full ring keeps the reports not taken yet and loses this one. The one producer is the
// USB reader.
void PutHidReport(const uint8_t* report);

// Copies the oldest report of the USB receive ring into `report` (HID_REPORT_SIZE bytes) and frees its
// slot; false when the ring is empty. The one consumer is the USB reply dispatcher.
bool TakeHidReport(uint8_t* report);

// Drops every firmware command from the USB send ring, the other reports kept in their order: a transfer
// that ended leaves nothing of its own for the next device waiting for an image.
void DropFirmwareReports();
