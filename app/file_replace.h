// Writing a file so that it is never left half written: the save of the settings file and the
// microcontroller export both replace their targets this way.
#pragma once

#include <cstddef>

#include "layer.h"

// Makes `bytes` the whole content of file `path` without ever leaving it half written: the bytes go into
// a temporary file beside it, every write and the close checked, which then replaces `path`. On any
// failure the temporary file is removed, `path` keeps what it held, and the file exception is thrown
// (CFileException*, naming `path`) as a failed create throws it.
void WriteFileReplacing(const CString& path, const void* bytes, size_t size);
