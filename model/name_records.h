// The processor keeps each channel and mode name as a record of 20 bytes in the ANSI code page, padded
// with zero bytes and not terminated when all 20 are used.
#pragma once

#include "layer.h"
#include "model/parameter_model.h"  // kNameBytes, the record's size

// The name a record holds: its bytes up to the first zero (all 20 when none is zero), converted from the
// ANSI code page.
CString AnsiRecordToString(const char* record20);

// Writes `name` into a record: the 20 bytes cleared, then as many whole characters of the name in the
// ANSI code page as fit. A double-byte character that would straddle the end is left out entirely, so
// the record never ends in half a character.
void StringToAnsiRecord(const CString& name, char* record20);

// Units of the character at `i` of `text` (a record takes names character by character): 2 for a
// surrogate pair, else 1.
int CharacterUnits(const CString& text, int i);
