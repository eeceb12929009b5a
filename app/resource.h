// Resource ids the application shell names in code. The control ids of the main window are in
// control_ids.h and in the main dialog's control table; string ids are used as numbers where the code
// loads them.
#pragma once

#define IDS_ABOUTBOX 101
#define IDD_ZEPHAL_CONSOLE_DIALOG 102
#define IDR_MAINFRAME 128
#define IDS_PHASE_0 123
#define IDS_PHASE_180 124
#define IDS_SAVE_DONE 136
#define IDS_LINK_QUESTION 247
#define IDS_ALREADY_RUNNING 249
#define IDS_APP_TITLE 57344

// The "About" item the main window appends to its system menu.
#define IDM_ABOUTBOX 0x0010

// Main window controls the shell addresses by name.
#define IDC_LOW_CUT_FREQ 1051
#define IDC_HIGH_CUT_FREQ 1052
#define IDC_SPECTRUM 1233
#define IDC_SAVED_MODE 1259
#define IDC_CURRENT_MODE 1260
#define IDC_AUDIO_SOURCE 1261
#define IDC_DEVICE_VERSION 1275
#define IDC_VERSION_TEXT 1276
#define IDC_SYSTEM_VOLUME_SLIDER 1200
#define IDC_SYSTEM_VOLUME_EDIT 1059
#define IDC_SYSTEM_MUTE 1060
#define IDC_HIGH_LEVEL_MIX 1465
#define IDC_FREQ_CAPTION 1412
