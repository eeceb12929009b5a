// What the main window's layout by processor model shares with the rest of the shell: the model code the
// labels were last set for, and the one way the window opens the model picker.
#pragma once

#include "layer.h"

// The model code of the last relayout; 255 until the first.
extern int g_LayoutModelCode;

// Runs the processor-model picker modally, without a parent, and returns its result; -1 without opening
// one while a picker the main window opened is still running (two pickers stacked would each want to
// decide the model). The caller relayouts afterwards.
INT_PTR RunModelPicker();
// A picker opened by RunModelPicker is running now.
bool ModelPickerOpen();
// Ends the picker opened by RunModelPicker as cancelled, without the model it would decide, when one
// runs: the console is ending and must not wait behind it.
void EndModelPicker();
