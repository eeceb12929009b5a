// The program-defined window messages of the console and the main window's timer ids: numbers that the
// link's threads, the value fields, the dialogs and the main window agree on, so they live below all of
// them. Who sends each message and what it carries is told where its handler is defined.
#pragma once

#include "layer.h"

#define WM_EDIT_NAVIGATE (WM_USER + 0x64)
#define WM_DEVICE_UPGRADE_MODE (WM_USER + 0x65)
#define WM_COMBO_SELECTION (WM_USER + 0x66)
#define WM_LEVEL_STEPPED (WM_USER + 0x68)
#define WM_LEVEL_COMMIT (WM_USER + 0x69)
#define WM_APPLY_MODEL_LAYOUT (WM_USER + 0x6A)
#define WM_FILTER_PARAM_CHANGED (WM_USER + 0x6B)
#define WM_MODE_FILE_COMMAND (WM_USER + 0x6C)
#define WM_SETTINGS_COMMAND (WM_USER + 0x6D)
#define WM_DELAY_CALC_RESULT (WM_USER + 0x6E)
#define WM_ROUTING_BLOCK_READ (WM_USER + 0x6F)
#define WM_MIX_VOLUME_CHANGED (WM_USER + 0x70)
#define WM_DELAY_CHANGED (WM_USER + 0x71)
#define WM_CHANNEL_NAME (WM_USER + 0x72)
#define WM_OUTPUT_BLOCK_READ (WM_USER + 0x73)
#define WM_LINK_LOST (WM_USER + 0x74)
#define WM_DEVICE_INFO (WM_USER + 0x76)
#define WM_NO_SIGNAL_MUTE_CHANGED (WM_USER + 0x79)
#define WM_USB_WRITE_STALLED (WM_USER + 0x7A)
#define WM_STORE_DROPPED (WM_USER + 0x7B)

// Window timers of the main window.
#define TIMER_KEEP_ALIVE 2
#define TIMER_CURVE_SYNC 7
#define TIMER_PARAM_SYNC 10
#define TIMER_STATUS 11
#define TIMER_READ_WATCHDOG 13
