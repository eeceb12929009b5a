// The one header the console includes: every public part of the platform layer.
#pragma once

#include "win/afx_app.h"
#include "win/afx_dialog.h"
#include "win/afx_filedialog.h"
#include "win/afx_menu.h"
#include "win/afx_wnd.h"
#include "win/cstring.h"
#include "win/wintypes.h"
#include "win/winuser.h"

#if __has_include("win/file.h")
#include "win/file.h"
#endif
#if __has_include("gdi/gdi.h")
#include "gdi/gdi.h"
#endif
#if __has_include("gdi/afx_gdi.h")
#include "gdi/afx_gdi.h"
#endif
#if __has_include("gdi/gdiplus.h")
#include "gdi/gdiplus.h"
#endif
#if __has_include("ctl/controls.h")
#include "ctl/controls.h"
#endif
#if __has_include("res/resources.h")
#include "res/resources.h"
#endif
#if __has_include("hid/hid.h")
#include "hid/hid.h"
#endif
#if __has_include("net/winsock.h")
#include "net/winsock.h"
#endif
#if __has_include("sys/sysapi.h")
#include "sys/sysapi.h"
#endif
#if __has_include("sys/paths.h")
#include "sys/paths.h"
#endif
