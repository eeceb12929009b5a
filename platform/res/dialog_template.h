// Dialog, menu and string-table templates as the resource compiler emits them and the window system
// consumes them. Plain data, no Qt: console code and generated resource sources include this header.
//
// Coordinates and sizes are dialog units; turning them into pixels is the dialog manager's business
// (it depends on the template's font and the DPI).
#pragma once

#include <string>
#include <vector>

#include "win/wintypes.h"

namespace zephal::res {

// One child control of a dialog template.
struct ControlTemplate {
    int id = 0;                 // control id (-1 for statics that never need one: IDC_STATIC)
    std::u16string className;   // "Button", "Edit", "Static", "ComboBox", "msctls_trackbar32",
                                // "msctls_progress32" or a class registered by the program
    std::u16string text;        // initial window text (may be empty)
    DWORD style = 0;            // full style, WS_CHILD included (the compiler adds WS_CHILD|WS_VISIBLE
                                // unless the source says otherwise, see docs/resources.md)
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;   // dialog units, relative to the dialog's client area
};

// A dialog template in one language. Controls are kept in source order, which is the z-order and the
// tab order of the created dialog.
struct DialogTemplate {
    UINT id = 0;
    LANGID lang = 0;            // 1033 or 2052
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;   // dialog units
    std::u16string caption;
    std::u16string fontName;    // empty when the template has no DS_SETFONT
    int fontPointSize = 0;
    std::vector<ControlTemplate> controls;
};

// A menu item; popups hold children, separators have flags MF_SEPARATOR and no id or text.
struct MenuItemTemplate {
    UINT id = 0;
    std::u16string text;
    UINT flags = 0;             // MF_STRING, MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, ...
    std::vector<MenuItemTemplate> children;
};

struct MenuTemplate {
    UINT id = 0;
    LANGID lang = 0;
    std::vector<MenuItemTemplate> items;
};

// Lookup in `lang` with the resource language fallback (see resources.h): the exact language first, then
// the other of English 1033 / Chinese 2052. Pass 0 to use the calling thread's UI language.
// Missing id: nullptr and SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND). The returned pointer stays valid
// for the life of the process (templates are never unregistered).
const DialogTemplate* FindDialogTemplate(UINT id, LANGID lang = 0);
const MenuTemplate* FindMenuTemplate(UINT id, LANGID lang = 0);

// Registration, called by the generated resource source at static-initialisation time (and by tests).
// A second registration of the same (id, lang) replaces the first.
void RegisterDialogTemplate(DialogTemplate t);
void RegisterMenuTemplate(MenuTemplate t);

}  // namespace zephal::res
