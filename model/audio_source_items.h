// The audio-source list (the main window's source selector and the audio-source dialog) shows five of the
// processor's source codes: High Level, Low Level, Bluetooth, Optical/coaxial and USB, in that order.
#pragma once

// List index 0..4 of source code `code`; -1 for a code the list has no item for (4, 6 or any other), so
// that no other source ever shows as chosen.
int SourceListIndexFromCode(int code);
// Source code of list index `index` 0..4; 0 for any other index.
int SourceCodeFromListIndex(int index);
