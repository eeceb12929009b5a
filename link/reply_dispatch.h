// The processor's replies: the two dispatcher threads (one per link) and the one reply table they
// share. The dispatch functions handle one frame each and are callable without the threads (tests,
// fuzzing); with a null dialog, or one whose window does not exist, nothing is sent to a window.
#pragma once

#include <atomic>
#include <cstdint>

#include "layer.h"

class CZephal_ConsoleDlg;

// Thread procedures; the parameter is the main dialog. They never return.
UINT HidReplyThread(LPVOID param);
UINT NetReplyThread(LPVOID param);

// Loop flag of the USB dispatcher: set when it starts, never cleared.
extern std::atomic<uint8_t> g_HidReplyRunning;

// One USB report as read from the device (65 bytes: report id, length, payload, sum). Reports with a
// length of 0 or above 62 or a wrong sum are dropped.
void DispatchHidReport(CZephal_ConsoleDlg* dlg, const uint8_t* report65);
// One network payload (code first) of n bytes, its sum already verified by the receive thread.
void DispatchNetPayload(CZephal_ConsoleDlg* dlg, const uint8_t* payload, int n);
