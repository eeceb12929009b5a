// The firmware image the processor is upgraded with: which file names fit which processor model, the
// test of a file's bytes, and the main window's import and upgrade start (CZephal_ConsoleDlg::
// OnImportFirmware, StartFirmwareUpgrade, OnDeviceUpgradeMode, TransferRunning).
#pragma once

#include <cstddef>
#include <cstdint>

#include "layer.h"

// Entry points of the import: the menu command and the main window's button.
inline constexpr UINT ID_IMPORT_FIRMWARE = 32824;

// Texts of the import and the upgrade start.
inline constexpr UINT IDS_FIRMWARE_WRONG_FILE = 154;     // "Error file, upgrade failed!"
inline constexpr UINT IDS_FIRMWARE_BAD_SUM = 155;        // "Error checksum, upgrade failed!"
inline constexpr UINT IDS_FIRMWARE_IMPORT = 156;         // "Please import the upgrade file."
inline constexpr UINT IDS_FIRMWARE_IMPORT_FAILED = 143;  // "Import failed": the transfer stalled, or
                                                         // lost its network link

// The largest image a transfer can carry: 65535 blocks of 56 bytes over USB (the block number is two
// bytes), and the trailer. The network's 512-byte blocks would carry more, but the image must fit
// whichever link is up when the processor asks.
inline constexpr uint64_t kMaxFirmwareImageSize = 65535ull * 56 + 1;

// 1 only while the upgrade start imports the image the processor asked for itself: then every image name
// of the list fits, whatever the processor model.
extern int g_AnyModelUpgrade;

// Whether `fileName` (without its folder) is an image name of model `modelCode`, or, with `anyModel`,
// of any model. Names compare case-sensitively.
bool FirmwareNameFits(const char16_t* fileName, int modelCode, bool anyModel);

enum class FirmwareImageCheck {
    Accepted,
    TooLarge,  // more bytes than a transfer can carry
    BadSum,    // the last byte is not the 8-bit sum of the others; an empty file has no sum at all
};
// The test of a whole image file: its last byte is the 8-bit sum of all bytes before it.
FirmwareImageCheck CheckFirmwareImage(const uint8_t* bytes, uint64_t size);

// The processor answered the request to enter its upgrade mode (the wait for it, Wait::UpgradeMode): a
// transfer, or the wait for its image, is under way, or the chosen image is gone (a transfer that began
// has ended and given it up).
bool UpgradeModeReported();

class CZephal_ConsoleDlg;
// The watch of a transfer that runs without a progress window (the USB reply 254 starts one): for a tick
// of the main window's timers, `time` its message time. A transfer that got no further for
// kTransferStallMs (its processor silent, or asking again and again for what it had) ends and the user
// is told so.
void WatchFirmwareTransferWithoutWindow(CZephal_ConsoleDlg& dlg, DWORD time);
