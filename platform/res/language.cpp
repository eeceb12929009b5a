// The thread UI language that decides which variant of a resource a thread reads.
#include "res/resources.h"
#include "sys/sysapi.h"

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
