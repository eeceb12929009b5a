#include "sys/settings.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace zephal {

std::string GetSetting(const char* name, const char* def)
{
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0')
        return def ? def : "";
    return v;
}

long GetSettingInt(const char* name, long def)
{
    const std::string v = GetSetting(name);
    if (v.empty())
        return def;
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 0);
    return (end && *end == '\0') ? n : def;
}

bool GetSettingBool(const char* name, bool def)
{
    const std::string v = GetSetting(name);
    if (v.empty())
        return def;
    for (const char* yes : {"1", "true", "yes", "on"})
        if (strcasecmp(v.c_str(), yes) == 0)
            return true;
    return false;
}

bool IsLoopbackAddress(const std::string& addr)
{
    in_addr a{};
    if (inet_pton(AF_INET, addr.c_str(), &a) != 1)
        return false;
    return (ntohl(a.s_addr) >> 24) == 127;
}

}  // namespace zephal
