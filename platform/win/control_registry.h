// Registration of the standard control classes ("Edit", "Button", "Static", "ComboBox", "ComboLBox",
// "msctls_trackbar32", "msctls_progress32"), which live in platform/ctl.
//
// The window core calls RegisterStandardControls() once, on the UI thread, the first time any window
// is created, so that every dialog template finds its control classes. The controls library defines it
// (registering each class with RegisterClassW). The core refers to it weakly: a program that links no
// control code (the core's own tests) still links and simply has no standard classes. A program that
// needs them gets them as soon as anything of platform/ctl is linked in; code that uses only templates
// and no control API can force the link by calling RegisterStandardControls() itself (it must be safe
// to call more than once).
#pragma once

namespace zephal::ctl {
void RegisterStandardControls();
}  // namespace zephal::ctl
