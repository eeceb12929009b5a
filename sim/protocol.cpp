#include "sim/protocol.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace zephal::sim {

std::vector<uint8_t> EncodeNetReply(std::span<const uint8_t> payload)
{
    std::vector<uint8_t> frame;
    frame.reserve(payload.size() + 3);
    frame.push_back(kNetRxSync);
    frame.push_back(static_cast<uint8_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(Sum8(payload));
    return frame;
}

std::vector<uint8_t> EncodeHidReport(std::span<const uint8_t> payload)
{
    // Bytes after the sum carry no meaning; zero keeps transcripts readable.
    std::vector<uint8_t> report(kHidReportSize, 0);
    const size_t n = payload.size() > kHidMaxPayload ? kHidMaxPayload : payload.size();
    report[1] = static_cast<uint8_t>(n);
    std::memcpy(report.data() + 2, payload.data(), n);
    report[2 + n] = Sum8(payload.first(n));
    return report;
}

int DecodeModelCode(const char* v, int previous)
{
    switch (v[2]) {
    case 'A':
        if (v[1] == '6') return 4;
        if (v[1] == '2') return 7;
        return 3;
    case '8':
        if (v[1] == '4') return 5;
        if (v[1] == '8') return 6;
        if (v[1] == '6') return v[0] == '1' ? 6 : 1;
        return 6;
    case 'C':
        if (v[1] == '0') return 8;
        if (v[1] == '8') return 2;
        if (v[1] == 'C') return 9;
        return previous;
    default:
        return 2;
    }
}

long DecodeFirmwareNumber(const char* v)
{
    const std::string digits(v + 6, v + 12);
    return std::strtol(digits.c_str(), nullptr, 10);
}

}  // namespace zephal::sim
