// A USB report built by hand, for the receive side as the device sends one and for the send ring as
// an earlier connection would have left one.
#pragma once

#include <cstdint>
#include <vector>

namespace zephal::test {

// Report id 0, the payload's length, the payload, its 8-bit sum, then `filler` up to the report size.
std::vector<uint8_t> HidReport(const std::vector<uint8_t>& payload, uint8_t filler);

}  // namespace zephal::test
