// The user-interface state's own arithmetic; the variables are defined where the shell sets them.
#include "app/ui_state.h"

int ScaleByDpi(int value)
{
    return static_cast<int>(static_cast<long long>(value) * g_Dpi / 96);
}
