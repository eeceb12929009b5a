// What the sound-mode dialogs of the main window share with the other windows that show the mode names.
#pragma once

#include "model/parameter_model.h"

class CSaveModeToDsp;

// A copy of the processor's mode names, taken under the link's lock: the reply threads write the table
// while a dialog shows it.
void CopyModeNames(char (&names)[kModeCount][kNameBytes]);

// The name record the save dialog gives slot `slot` (0..7), compared under the link's lock with the
// model's table: the typed name, or, for a name left as the dialog showed it, the slot's record as the
// model holds it now (a read under the dialog may have renamed the slot; the name the dialog opened with
// must not go back over it). True when it differs from the table's record, so that there is a name to
// send with the store (the table takes it when it goes out). A slot outside the table gives the typed
// name's record.
bool TakeChosenModeName(const CSaveModeToDsp& dialog, int slot, char (&record)[kNameBytes]);
