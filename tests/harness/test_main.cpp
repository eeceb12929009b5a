// The main of every test program. It keeps the tests on this machine: the processor's address must be
// a loopback address (it is set to 127.0.0.1 when unset), and the layer refuses any other address.
// It also runs the window system headless and makes an unscripted modal loop fail the test at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sys/settings.h"

int main(int argc, char** argv)
{
    const std::string addr = zephal::GetSetting("ZEPHAL_DEVICE_ADDR");
    if (addr.empty()) {
        setenv("ZEPHAL_DEVICE_ADDR", "127.0.0.1", 1);
    } else if (!zephal::IsLoopbackAddress(addr)) {
        std::fprintf(stderr,
                     "refusing to run: ZEPHAL_DEVICE_ADDR=%s is not a loopback address; tests talk to the "
                     "simulator on 127.0.0.1 only\n",
                     addr.c_str());
        return 2;
    }
    setenv("ZEPHAL_LOOPBACK_ONLY", "1", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZEPHAL_TEST_STRICT_MODAL", "1", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
