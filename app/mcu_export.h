// The export of both parameter blocks as C source fragments for the processor's microcontroller, with a
// sound-mode name as a third fragment. The texts are built by pure functions here; the main window's
// button handler (CZephal_ConsoleDlg::OnExportMcuParams) asks for the file and the mode and writes them.
#pragma once

#include <cstdint>
#include <string>

#include "layer.h"

// The main window's export button.

// Number of the next name fragment file ("Name<n>.c"): 1 at program start, one up for every name formed,
// whether or not its file could be written.
extern int g_ExportCounter;

// The 8-bit text of one block as a C array:
//   //#define <countName>                 <count>
//   const unsigned char <arrayName>[<countName>] =
//   {
//   ten bytes a line, "0x%02x, " each, the very last byte "0x%02x" without its comma
//   };
// every line ending in CR LF.
std::string FormatBlockFragment(const char* countName, const char* arrayName, const uint8_t* bytes,
                                int count);

// The one-line UTF-16 text of a 20-byte name record: "{0x.., " nineteen times, then "0x..}".
std::u16string FormatModeNameFragment(const char* record20);
