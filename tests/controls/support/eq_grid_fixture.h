// The equaliser grid of the real main window as the value-field tests drive it: the 93 fields bound to
// their controls with their band sliders, a flat equaliser on every channel, and small helpers that act
// through the window system's input path (clicks, keys, the wheel, typed text).
#pragma once

#include <string>

#include "layer.h"

class CZephal_ConsoleDlg;
class CValueEdit;

namespace eqgrid {

// The three rows of the grid, as the tests name them.
enum Row { kFreq = 0, kQ = 1, kGain = 2 };

// Every field of the grid bound to its control (by control id, as the main window binds them, unless it
// already is), each gain field given its band slider, and the dialog made the application's main
// window for the duration of a test body.
void BindEqGrid(CZephal_ConsoleDlg& dlg);
// Every channel flat: the default centre frequencies, code 150, Q 4.32 at step 87; channel 0 edited, no
// coupling; the fields rewritten from the model.
void FlatEqualiser(CZephal_ConsoleDlg& dlg);

int FieldId(Row row, int band);
CValueEdit& Field(CZephal_ConsoleDlg& dlg, Row row, int band);
std::string Text(CZephal_ConsoleDlg& dlg, Row row, int band);
// The control id of the window that holds the keyboard focus, 0 when none.
int FocusedId();
// A left click in the middle of the field.
void ClickField(CZephal_ConsoleDlg& dlg, Row row, int band);
// Replaces the field's whole text as typed input would (the field must hold the focus).
void TypeText(const std::u16string& text);
// TRUE when the field's whole text is selected.
bool AllSelected(CZephal_ConsoleDlg& dlg, Row row, int band);
// One wheel notch of `delta` over the middle of the field.
void WheelOver(CZephal_ConsoleDlg& dlg, Row row, int band, int delta);

}  // namespace eqgrid
