// What the sound-mode dialogs of the main window share with the other windows that show the mode names.
#pragma once

#include "model/parameter_model.h"

class CSaveModeToDsp;

// A copy of the processor's mode names, taken under the link's lock: the reply threads write the table
// while a dialog shows it.
void CopyModeNames(char (&names)[kModeCount][kNameBytes]);

// The name record the save dialog gives slot `slot` (0..7), put into the model's table under the link's
// lock: the typed name, or, for a name left as the dialog showed it, the slot's record as the model holds
// it now (a read under the dialog may have renamed the slot; the name the dialog opened with must not go
// back over it). True when the table's record changed, so that there is a name to send. A slot outside
// the table gives the typed name's record and changes nothing.
bool TakeChosenModeName(const CSaveModeToDsp& dialog, int slot, char (&record)[kNameBytes]);
