// The standard control classes of the layer: their class names, the messages and styles they answer
// beyond win/wintypes.h, and the fixed sizes the console's own drawing may rely on. No Qt here.
#pragma once

#include "win/control_registry.h"
#include "win/wintypes.h"

namespace zephal::ctl {

inline constexpr const char16_t* kEditClass = u"Edit";
inline constexpr const char16_t* kButtonClass = u"Button";
inline constexpr const char16_t* kStaticClass = u"Static";
inline constexpr const char16_t* kComboBoxClass = u"ComboBox";
inline constexpr const char16_t* kComboListClass = u"ComboLBox";
inline constexpr const char16_t* kTrackbarClass = u"msctls_trackbar32";
inline constexpr const char16_t* kProgressClass = u"msctls_progress32";

// Edit: the text starts this many pixels inside the client area (inside the border with WS_BORDER),
// left and right, and one pixel below the top, as a borderless single-line edit shows it.
inline constexpr int kEditMarginX = 2;
inline constexpr int kEditMarginTop = 1;
// Limit of a fresh edit (and of EM_LIMITTEXT 0), in UTF-16 units.
inline constexpr int kEditDefaultLimit = 0x7FFFFFFE;

// Combo box: the window is the closed field plus this many pixels (3 on top, 3 below), so
// CB_SETITEMHEIGHT(-1, h) makes the window h + 6 high, as the console's layout expects from the
// desktop. The arrow button takes the last pixels of the field, as many as a scroll bar is wide
// (SM_CXVSCROLL, which grows with the DPI).
inline constexpr int kComboFrameHeight = 6;
// Most items the open list shows at once when the template gives no drop height.
inline constexpr int kComboDefaultVisibleItems = 30;

}  // namespace zephal::ctl

// ---- constants of the controls that win/wintypes.h does not carry (documented Windows values) ----
#ifndef IMAGE_BITMAP
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#endif
#ifndef BS_NOTIFY
#define BS_NOTIFY 0x00004000L
#endif
#ifndef EM_LINELENGTH
#define EM_LINELENGTH 0x00C1
#endif
#ifndef EM_GETFIRSTVISIBLELINE
#define EM_GETFIRSTVISIBLELINE 0x00CE
#endif
#ifndef CB_FINDSTRINGEXACT
#define CB_FINDSTRINGEXACT 0x0158
#endif
#ifndef CB_GETTOPINDEX
#define CB_GETTOPINDEX 0x015B
#endif
#ifndef EN_MAXTEXT
#define EN_MAXTEXT 0x0501
#endif
