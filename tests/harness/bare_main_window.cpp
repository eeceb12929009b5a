// Compiled into the test programs of the folders whose tests set the model and the link up by hand and read
// exactly what they caused: their main window opens bare, without writing its defaults, starting the links
// or running its timers.
#include <cstdlib>

namespace {

const bool g_bareMainWindow = [] {
    setenv("ZEPHAL_TEST_BARE_MAIN_WINDOW", "1", 1);
    return true;
}();

}  // namespace
