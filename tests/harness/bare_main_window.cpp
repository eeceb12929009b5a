// Compiled into the test programs of the folders whose tests set the model and the link up by hand and read
// exactly what they caused: their main window opens bare, without writing its defaults, starting the links
// or running its timers.
#include "app/zephal_consoledlg.h"

namespace {

// The flag is constant-initialised to false before any dynamic initialiser runs, so this one wins.
const bool g_bareMainWindow = [] {
    g_OpenMainWindowBare = true;
    return true;
}();

}  // namespace
