// The file dialog primitive under the class library's CFileDialog. Qt-free.
#pragma once

#include <string>

#include "win/wintypes.h"

namespace zephal::win {

// Runs a modal open (`open` true) or save dialog owned by `owner` (disabled while it runs) and
// returns true with the chosen full path in *chosenPath, false when cancelled.
//   filter      "Description|*.ext;*.ext2|Other|*.*||" as CFileDialog takes it
//   defExt      extension without the dot, appended to a typed name that has none (may be empty)
//   initialName file name or path preselected (may be empty)
//   flags       OFN_* (OFN_OVERWRITEPROMPT asks before replacing, OFN_FILEMUSTEXIST for open)
// While the dialog runs, the thread's messages keep flowing as in any modal loop: cross-thread sends,
// posted messages, timers and paint of the other windows (input to the disabled owner is dropped).
// Under test, the answer comes from zephal::test::SetFileDialogResponder (or the ZEPHAL_TEST_HOOKS
// script) and no dialog is shown.
// Called off the UI thread, it runs on the UI thread and the caller waits.
bool RunFileDialog(bool open, HWND owner, const std::u16string& title, const std::u16string& filter,
                   const std::u16string& defExt, const std::u16string& initialName, DWORD flags,
                   std::u16string* chosenPath);

}  // namespace zephal::win
