#include "tests/link/support/hid_report.h"

#include <cstring>

#include "link/link_state.h"

namespace zephal::test {

std::vector<uint8_t> HidReport(const std::vector<uint8_t>& payload, uint8_t filler)
{
    std::vector<uint8_t> report(HID_REPORT_SIZE, filler);
    report[0] = 0;
    report[1] = static_cast<uint8_t>(payload.size());
    std::memcpy(report.data() + 2, payload.data(), payload.size());
    report[2 + payload.size()] = Sum8(payload.data(), static_cast<int>(payload.size()));
    return report;
}

}  // namespace zephal::test
