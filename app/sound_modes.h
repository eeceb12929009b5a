// What the sound-mode dialogs of the main window share with the other windows that show the mode names.
#pragma once

#include "model/parameter_model.h"

// A copy of the processor's mode names, taken under the link's lock: the reply threads write the table
// while a dialog shows it.
void CopyModeNames(char (&names)[kModeCount][kNameBytes]);
