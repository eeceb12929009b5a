// The DPIs the dialogs of one template are built at. A window whose geometry is drawn for a few fixed
// DPIs builds its template at one of those rather than at the screen's, so that the controls the template
// places agree with the ones the window places itself.
#pragma once

#include "win/wintypes.h"

namespace zephal::win {

// For a layer DPI `dpi`: the DPI of the template's dialog units (every control's place and size from the
// template, and the dialog's own size) and the DPI of the template's font. Without a rule both are
// WindowDpi() below.
struct TemplateDpi {
    int units;
    int font;
};
using TemplateDpiRule = TemplateDpi (*)(int dpi);
// Sets the rule of template `templateId` for every dialog created from it afterwards (null removes it).
// Called on the UI thread.
void SetTemplateDpiRule(UINT templateId, TemplateDpiRule rule);

// The DPI the program's other windows are built at: the dialogs of every template without a rule of its
// own (units and font) and the layer's message boxes, so that a program whose main window takes a DPI
// other than the screen's (a lower tier that fits the screen) opens them all at that DPI too. The rule is
// asked each time such a window is made; without one (null) they take the layer's DPI.
using WindowDpiRule = int (*)();
void SetWindowDpiRule(WindowDpiRule rule);
// The rule's answer, or the layer's DPI without a rule (or when it answers 0).
int WindowDpi();

}  // namespace zephal::win
