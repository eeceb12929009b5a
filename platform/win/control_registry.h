// Registration of the standard control classes ("Edit", "Button", "Static", "ComboBox", "ComboLBox",
// "msctls_trackbar32", "msctls_progress32"), which live in platform/ctl.
//
// The window core calls RegisterStandardControls() once, on the UI thread, the first time any window
// is created, so that every dialog template finds its control classes. The controls library defines it
// (registering each class with RegisterClassW); calling it again does nothing.
#pragma once

namespace zephal::ctl {
void RegisterStandardControls();
}  // namespace zephal::ctl
