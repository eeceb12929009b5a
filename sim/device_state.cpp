#include "sim/device_state.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zephal::sim {

namespace {

// Characters 0..2 that the console decodes to model codes 1..9.
constexpr const char* kModelPrefix[10] = {nullptr, "068", "08C", "00A", "06A", "048", "088", "02A", "00C", "0CC"};

// The 31 third-octave centres, as the processor ships its equaliser.
constexpr uint16_t kBandFreq[31] = {20,   25,   32,   40,   50,   63,   80,    100,   125,   160,   200,
                                    250,  315,  400,  500,  630,  800,  1000,  1250,  1600,  2000,  2500,
                                    3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

void Put16(OutputBlock& b, int offset, uint16_t v)
{
    b[offset] = static_cast<uint8_t>(v >> 8);
    b[offset + 1] = static_cast<uint8_t>(v & 0xFF);
}

}  // namespace

std::string VersionForModel(int modelCode, const std::string& firmwareDate)
{
    if (modelCode < 1 || modelCode > 9) throw std::invalid_argument("model code must be 1..9");
    if (firmwareDate.size() != 6 || !std::all_of(firmwareDate.begin(), firmwareDate.end(), ::isdigit))
        throw std::invalid_argument("firmware date must be six digits (yymmdd)");
    // Six model characters, the date, two revision characters: printable, since the console shows it.
    return std::string(kModelPrefix[modelCode]) + "ZPH" + firmwareDate + "R1";
}

Name MakeName(const std::string& text)
{
    Name n{};
    std::memcpy(n.data(), text.data(), std::min(text.size(), n.size()));
    return n;
}

std::string NameText(const Name& name)
{
    const auto end = std::find(name.begin(), name.end(), 0);
    return std::string(name.begin(), end);
}

OutputBlock FactoryOutputBlock(int mode)
{
    OutputBlock b{};
    constexpr uint16_t kLevel = 500;  // the same level on all twelve outputs, below full scale
    for (int c = 0; c < 6; ++c) {
        b[2 * c] = static_cast<uint8_t>((kLevel >> 3) & 0xF0);
        b[2 * c + 1] = 0;
        b[12 + c] = kLevel & 0x7F;
        const int r = 19 + 194 * c;
        for (int band = 0; band < 31; ++band) {
            Put16(b, r + 2 * band, kBandFreq[band]);
            Put16(b, r + 62 + 2 * band, 150);  // gain code of a flat band
            Put16(b, r + 124 + 2 * band, 432);
        }
        b[r + 186] = 0;
        Put16(b, r + 187, 20);
        b[r + 189] = 0;
        b[r + 190] = 0;
        Put16(b, r + 191, 20000);
        b[r + 193] = 0;
    }
    for (int d = 0; d < 6; ++d) {
        const int r = 1183 + 198 * d;
        b[r] = static_cast<uint8_t>((kLevel >> 3) & 0xF0);
        b[r + 1] = 0;
        b[r + 2] = kLevel & 0x7F;
        b[r + 3] = static_cast<uint8_t>(0x30 + d);  // processor-private
        for (int band = 0; band < 31; ++band) {
            Put16(b, r + 4 + 2 * band, kBandFreq[band]);
            Put16(b, r + 66 + 2 * band, 150);
            Put16(b, r + 128 + 2 * band, 432);
        }
        b[r + 190] = 0;
        b[r + 191] = 0;
        Put16(b, r + 192, 20);
        b[r + 194] = 0;
        b[r + 195] = 0;
        Put16(b, r + 196, 20000);
    }
    // System volume differs per mode so that a recall shows up in the first packet.
    b[18] = static_cast<uint8_t>(10 + mode);
    // The tail the console never writes: processor-private bytes, kept recognisable.
    for (int i = 2371; i < kOutputBlockSize; ++i) b[i] = static_cast<uint8_t>((i * 7 + mode) & 0xFF);
    return b;
}

RoutingBlock FactoryRoutingBlock(int mode)
{
    RoutingBlock r{};
    // Channel c takes input c (the 24-bit masks are big-endian, bit s for source s).
    for (int c = 0; c < kChannelCount; ++c) {
        const uint32_t mask = 1u << c;
        r[3 * c] = static_cast<uint8_t>(mask >> 16);
        r[3 * c + 1] = static_cast<uint8_t>(mask >> 8);
        r[3 * c + 2] = static_cast<uint8_t>(mask);
    }
    r[48] = 30;
    for (int c = 0; c < kChannelCount; ++c)
        for (int s = 0; s < 16; ++s) r[50 + 16 * c + s] = 0;
    r[338] = 0x0F;
    r[339] = 0xFF;
    r[340] = 0;
    // Bytes the console never writes stay processor-private and distinct per mode.
    for (int i = 389; i < kRoutingBlockSize; ++i) r[i] = static_cast<uint8_t>(0xA0 + mode + (i - 389));
    return r;
}

void FactoryReset(DeviceState& s)
{
    for (int m = 0; m < kModeCount; ++m) {
        s.storedOutput[m] = FactoryOutputBlock(m);
        s.storedRouting[m] = FactoryRoutingBlock(m);
        s.modeNames[m] = MakeName(m == 0 ? "Default" : "Mode " + std::to_string(m));
    }
    for (int c = 0; c < kChannelCount; ++c) s.channelNames[c] = MakeName("CH" + std::to_string(c + 1));
    s.currentMode = 0;
    s.savedMode = 0;
    s.output = s.storedOutput[0];
    s.routing = s.storedRouting[0];
    s.audioSource = 1;
    s.noSignalMute = false;
}

}  // namespace zephal::sim
