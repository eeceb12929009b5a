// The thread UI language that decides which variant of a resource a thread reads.
#include <cstdlib>

#include "res/resources.h"

namespace {
// 0 = not chosen: the thread reads the system default, so a new thread starts there.
thread_local LANGID t_uiLanguage = 0;
thread_local LCID t_locale = 0;
}  // namespace

LANGID SetThreadUILanguage(LANGID lang)
{
    t_uiLanguage = lang;
    return GetThreadUILanguage();
}

LANGID GetThreadUILanguage() { return t_uiLanguage ? t_uiLanguage : GetSystemDefaultLangID(); }

BOOL SetThreadLocale(LCID locale)
{
    t_locale = locale;
    t_uiLanguage = static_cast<LANGID>(locale & 0xFFFF);
    return TRUE;
}

LCID GetThreadLocale() { return t_locale ? t_locale : MAKELCID(GetThreadUILanguage(), SORT_DEFAULT); }

// Stand-in until the system part of the layer provides the real query (a strong definition there wins);
// it reads the same settings: ZEPHAL_LANG, else the process locale as a desktop session sets it.
__attribute__((weak)) LANGID GetSystemDefaultLangID()
{
    for (const char* var : {"ZEPHAL_LANG", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v)
            return (v[0] == 'z' && v[1] == 'h') ? 2052 : 1033;
    }
    return 1033;
}
