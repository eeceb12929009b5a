// The user-interface state's own arithmetic; the variables are defined where the shell sets them.
#include "app/ui_state.h"

int ScaleByDpi(int value)
{
    return ScaleByTierDpi(value);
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

int TierDpi(int tier)
{
    constexpr int kTierDpi[5] = {96, 120, 144, 168, 192};
    return kTierDpi[tier < 1 ? 0 : (tier > 5 ? 4 : tier - 1)];
}

int LayoutTier()
{
    const int dpi = g_Dpi > 0 ? g_Dpi : 96;
    const int fit = g_ScreenFitTier < 1 ? 1 : g_ScreenFitTier;
    const int tier = DpiTier(dpi);
    return tier < fit ? tier : fit;
}

int LayoutDpi()
{
    return TierDpi(LayoutTier());
}

int TextDpi()
{
    return LayoutDpi();
}

int ScaleTextByDpi(int value)
{
    return static_cast<int>(static_cast<long long>(value) * TextDpi() / 96);
}

int ScaleByTierDpi(int value)
{
    return static_cast<int>(static_cast<long long>(value) * LayoutDpi() / 96);
}
