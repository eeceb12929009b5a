// Windows paths the console names, mapped onto this system's folders.
//
// The drive roots are directories given by settings:
//   "C:\..." -> ZEPHAL_DRIVE_C (default $XDG_CONFIG_HOME/zephal-console, else ~/.config/zephal-console)
//   "D:\..." -> ZEPHAL_DRIVE_D (default /etc/zephal-console)
//   any other drive X -> ZEPHAL_DRIVE_X when set; without it the result is empty (no such drive)
// A path starting with one separator ("\x") is on drive C. '\' and '/' are both separators and come
// out as '/'. A relative path stays relative (to the current directory) and an absolute Linux path
// (as the file dialog returns) stays as it is, apart from the separators.
#pragma once

#include <string>

namespace zephal {

// The Linux path (UTF-8) for `path`; empty when `path` is null or names a drive that has no folder.
// The folder of drive C is made on first use, because the console writes its language file there.
std::string MapWindowsPath(const char16_t* path);
// The folder standing for drive `letter` ('C', 'd', ...); empty when it has none.
std::string DriveRoot(char letter);

}  // namespace zephal
