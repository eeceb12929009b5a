#include "win/wintypes.h"

// Each thread keeps its own last error, as the console's worker threads expect.
static thread_local DWORD t_lastError = 0;

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }
