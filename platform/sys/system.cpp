#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sys/settings.h"
#include "sys/sysapi.h"

namespace {

constexpr LANGID kChineseSimplified = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);  // 2052
constexpr LANGID kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);                 // 1033

LANGID LanguageFromEnvironment()
{
    std::string lang = zephal::GetSetting("ZEPHAL_LANG");
    // The POSIX order of precedence for message language; LANGUAGE is left out because it lists
    // fallbacks for translations rather than naming the locale.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!lang.empty())
            break;
        lang = zephal::GetSetting(var);
    }
    const bool chinese = lang.size() >= 2 && (lang[0] == 'z' || lang[0] == 'Z') && (lang[1] == 'h' || lang[1] == 'H');
    return chinese ? kChineseSimplified : kEnglishUs;
}

}  // namespace

LANGID GetSystemDefaultLangID() { return LanguageFromEnvironment(); }

LANGID GetUserDefaultUILanguage() { return LanguageFromEnvironment(); }

BOOL GetVersionExW(LPOSVERSIONINFOW info)
{
    if (info == nullptr || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->dwMajorVersion = 10;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 19045;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

void ExitProcess(UINT exitCode)
{
    std::fflush(nullptr);
    std::_Exit(static_cast<int>(exitCode));
}
