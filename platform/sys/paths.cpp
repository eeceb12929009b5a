#include "sys/paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "sys/settings.h"
#include "win/cstring.h"

namespace zephal {
namespace {

void MakeDirectories(const std::string& dir)
{
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/')
            ::mkdir(dir.substr(0, i).c_str(), 0700);
    }
}

}  // namespace

std::string DriveRoot(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z')
        return {};
    const std::string var = std::string("ZEPHAL_DRIVE_") + letter;
    std::string root = GetSetting(var.c_str());
    if (!root.empty())
        return root;
    if (letter == 'D')
        return "/etc/zephal-console";
    if (letter != 'C')
        return {};
    std::string config = GetSetting("XDG_CONFIG_HOME");
    if (config.empty()) {
        const std::string home = GetSetting("HOME");
        config = home.empty() ? std::string("/tmp") : home + "/.config";
    }
    return config + "/zephal-console";
}

std::string MapWindowsPath(const char16_t* path)
{
    if (path == nullptr)
        return {};
    std::string p = CString(path).ToUtf8();
    // Only a leading backslash means "the root of the current drive": a leading '/' is a Linux path.
    const bool rootOfCurrentDrive = path[0] == u'\\' && path[1] != u'\\';
    for (char& c : p)
        if (c == '\\')
            c = '/';

    char drive = 0;
    std::string rest;
    if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
        drive = p[0];
        rest = p.substr(2);
    } else if (rootOfCurrentDrive) {
        drive = 'C';
        rest = p;
    } else {
        return p;  // relative, or a Linux path
    }
    std::string root = DriveRoot(drive);
    if (root.empty())
        return {};
    if (drive == 'C' || drive == 'c')
        MakeDirectories(root);
    while (!rest.empty() && rest[0] == '/')
        rest.erase(0, 1);
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return rest.empty() ? root + "/" : root + "/" + rest;
}

}  // namespace zephal
