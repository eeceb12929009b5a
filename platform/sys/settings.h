// Settings of the layer: environment variables named ZEPHAL_*, each with a documented default
// (docs/settings.md lists them all).
#pragma once

#include <string>

namespace zephal {

// The value of setting `name`, or `def` when it is unset or empty.
std::string GetSetting(const char* name, const char* def = "");
// The value as an integer (decimal, or hex with 0x); `def` when unset or not a number.
long GetSettingInt(const char* name, long def);
// True when the setting is "1", "true", "yes" or "on".
bool GetSettingBool(const char* name, bool def = false);

// True when `addr` (dotted IPv4 text) lies in 127.0.0.0/8.
bool IsLoopbackAddress(const std::string& addr);

}  // namespace zephal
