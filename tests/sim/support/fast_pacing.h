// The processor's pacing cut short for the tests: a frame and a bulk step take 500 µs.
#pragma once

#include <chrono>

#include "sim/simulator.h"

namespace simtest {

inline zephal::sim::SimOptions FastPacing(zephal::sim::SimOptions o = {})
{
    using namespace std::chrono_literals;
    o.pacing.frame = 500us;
    o.pacing.bulk = 500us;
    return o;
}

}  // namespace simtest
