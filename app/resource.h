// Resource ids the application shell names in code. The control ids of the main window come from the main
// dialog's control table (see control_ids.h); string ids are used as numbers where the code loads them.
#pragma once

#define IDS_ABOUTBOX 101
#define IDD_ZEPHAL_CONSOLE_DIALOG 102
#define IDR_MAINFRAME 128
#define IDS_PHASE_0 123
#define IDS_PHASE_180 124
#define IDS_SAVE_DONE 136
#define IDS_DISCONNECTED 185  // "Disconnect": the status caption's word, and the box of a request nothing takes
#define IDS_LINK_QUESTION 247
#define IDS_ALREADY_RUNNING 249
#define IDS_APP_TITLE 57344

// The "About" item the main window appends to its system menu.
#define IDM_ABOUTBOX 0x0010

// The main window's controls by name (IDC_*), generated with their id tables from the window's control
// table, res/main_dialog/controls.tsv.
#include "main_dialog_ids.h"
