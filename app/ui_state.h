// The user-interface state the application shell owns and every window reads: the UI language, the
// screen DPI and the caption of the program's message boxes.
#pragma once

#include "layer.h"

// UI language: 1033 (English) or 2052 (Chinese), or whatever the language file holds.
extern LANGID g_LanguageId;
// 0 the system default was used, 1 the language file held a value other than 1033, 2 it held 1033.
extern int g_LanguageChoice;
extern BOOL g_PreVistaOs;

// Caption of every message box of the program (string 57344 in the UI language).
extern CString g_MsgCaption;
// Fixed channel labels "CH1" .. "CH12" (not the user's channel names).
extern CString g_ChannelLabel[12];
extern CString g_HidDevicePath;
extern CString g_FirmwarePath;

// Horizontal screen DPI, captured once when the main window starts.
extern int g_Dpi;
// The highest tier whose main window fits the screen's work area, captured with g_Dpi; 5 until then.
extern int g_ScreenFitTier;

// The five layout tiers of the main window and the dialogs: 1 below 110 DPI, 2 below 132, 3 below 158,
// 4 below 188, 5 from 188 on.
int DpiTier(int dpi);
// value x LayoutDpi() / 96, truncated toward zero: a size of a dialog, which takes the main window's tier.
int ScaleByDpi(int value);
// The DPI a tier's geometry is drawn for: 96, 120, 144, 168, 192 for tiers 1..5.
int TierDpi(int tier);
// The tier the main window is laid out in: the tier of g_Dpi, or the highest tier below it whose window
// fits the screen (g_ScreenFitTier) when the screen's tier does not.
int LayoutTier();
// The DPI the main window is laid out and its texts drawn at: the own DPI of its tier. Every DPI of a tier
// gives the same window, sizes and fonts included, as the tier's places are drawn for its own DPI only.
// Every dialog and message box the console opens is built at it too (the window system's window DPI), so
// they stand in the main window's tier on a screen whose own tier it does not fit.
int LayoutDpi();
// The DPI the main window's texts are drawn at: LayoutDpi().
int TextDpi();
// value x TextDpi() / 96, truncated toward zero: the heights of the main window's fonts.
int ScaleTextByDpi(int value);
// value x LayoutDpi() / 96, truncated toward zero: a size of the main window that is one for the whole
// tier.
int ScaleByTierDpi(int value);

// Captions of the mute buttons, the same in both languages.
inline constexpr const char16_t* kMutedCaption = u"静音";
inline constexpr const char16_t* kUnmutedCaption = u"非静音";

// Shown in the main window and in the About box.
inline constexpr const char16_t* kAppVersionText = u"TarskL_221217V1";

// The language file: two bytes, a little-endian language id.
inline constexpr const char16_t* kLanguageFileName = u"DspLanguage.ini";
