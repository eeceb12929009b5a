// An English dialog template without controls, and a dialog procedure that only ends it, for tests that
// register their own dialogs.
#pragma once

#include "layer.h"
#include "res/dialog_template.h"

namespace zephal::test {

// `fontPointSize` 0 leaves the template without DS_SETFONT's face ("MS Shell Dlg" otherwise).
inline zephal::res::DialogTemplate EmptyTemplate(UINT id, DWORD style, int cx, int cy, int fontPointSize = 0)
{
    zephal::res::DialogTemplate t;
    t.id = id;
    t.lang = 1033;
    t.style = style;
    t.cx = cx;
    t.cy = cy;
    if (fontPointSize) {
        t.fontName = u"MS Shell Dlg";
        t.fontPointSize = fontPointSize;
    }
    return t;
}

// A dialog procedure that ends its dialog with the OK or Cancel command and handles nothing else.
inline INT_PTR EndsOnOkOrCancel(HWND h, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(h, LOWORD(wParam));
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

}  // namespace zephal::test
