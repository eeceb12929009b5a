// The main of every benchmark program. Like the tests, benchmarks stay on this machine: the processor's
// address is 127.0.0.1 and the layer refuses any other; without a display they run offscreen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sys/settings.h"

int main(int argc, char** argv)
{
    const std::string addr = zephal::GetSetting("ZEPHAL_DEVICE_ADDR");
    if (!addr.empty() && !zephal::IsLoopbackAddress(addr)) {
        std::fprintf(stderr, "refusing to run: ZEPHAL_DEVICE_ADDR=%s is not a loopback address\n", addr.c_str());
        return 2;
    }
    setenv("ZEPHAL_DEVICE_ADDR", "127.0.0.1", 1);
    setenv("ZEPHAL_LOOPBACK_ONLY", "1", 1);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
