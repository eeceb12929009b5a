// The user-interface state's own arithmetic; the variables are defined where the shell sets them.
#include "app/ui_state.h"

int ScaleByDpi(int value)
{
    // Before the DPI is captured (or when no device context gave one) sizes stay those of 96 DPI.
    const int dpi = g_Dpi > 0 ? g_Dpi : 96;
    return static_cast<int>(static_cast<long long>(value) * dpi / 96);
}

int DpiTier(int dpi)
{
    if (dpi < 110)
        return 1;
    if (dpi < 132)
        return 2;
    if (dpi < 158)
        return 3;
    if (dpi < 188)
        return 4;
    return 5;
}
