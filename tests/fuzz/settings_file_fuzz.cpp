// Arbitrary files into the settings-file loader, as the main window loads one: parse into the staging
// copy, keep the model's values of its damaged equaliser, crossover and phase lines, and store it in the
// model only when the file was sound. A refused file must leave every model value exactly as it was; a
// loaded one must hold only values the console writes (every mask within its bits), before and after
// the kept values are put in, mark the load whenever a line kept a value, and written out and read back
// it must load again unchanged, without a single replacement.
//
// An input without any zero byte is taken as 8-bit text and widened to UTF-16 with the closing NUL, so
// a readable file (tests/data/settings) seeds the search; any other input is the file's bytes as they
// are. The input's length picks the processor's firmware: long delays and coupling, coupling only, or
// neither.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "link/link_state.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/settings_file.h"
#include "model/value_domains.h"

namespace {

constexpr int kFirmwares[3] = {221001, 200101, 190101};

uint64_t Fnv(uint64_t hash, const void* bytes, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

// Every model value a load may write.
uint64_t ModelHash()
{
    uint64_t h = 14695981039346656037ull;
    h = Fnv(h, g_ChannelGain, sizeof g_ChannelGain);
    h = Fnv(h, &g_PhaseBits, sizeof g_PhaseBits);
    h = Fnv(h, &g_MuteBits, sizeof g_MuteBits);
    h = Fnv(h, &g_SystemVolume, sizeof g_SystemVolume);
    h = Fnv(h, g_BandFreq, sizeof g_BandFreq);
    h = Fnv(h, g_BandGain, sizeof g_BandGain);
    h = Fnv(h, g_BandQ, sizeof g_BandQ);
    h = Fnv(h, g_BandQIndex, sizeof g_BandQIndex);
    for (const int* a : {g_HighPassType, g_HighPassFreq, g_HighPassSlope, g_LowPassType, g_LowPassFreq,
                         g_LowPassSlope, g_MixMask, g_LinkMask})
        h = Fnv(h, a, sizeof(int) * kChannelCount);
    h = Fnv(h, &g_HighLevelMixVolume, sizeof g_HighLevelMixVolume);
    h = Fnv(h, &g_HighLevelMixOn, sizeof g_HighLevelMixOn);
    h = Fnv(h, g_InputVolume, sizeof g_InputVolume);
    for (const int* f : {&g_BridgeFlag12, &g_BridgeFlag34, &g_BridgeFlag56, &g_BridgeFlag78, &g_BridgeFlag910,
                         &g_BridgeFlag1112, &g_GroupMode})
        h = Fnv(h, f, sizeof *f);
    h = Fnv(h, g_ChannelNames, sizeof g_ChannelNames);
    return h;
}

bool In(int value, int low, int high) { return value >= low && value <= high; }

bool InRange(const SettingsSnapshot& v, int firmware)
{
    bool ok = In(v.systemVolume, 0, 60) && In(v.highLevelMixVolume, 0, 60) && In(v.highLevelMixOn, 0, 1) &&
              In(v.displayMask, 0, 0xFFFF);
    for (int c = 0; c < kChannelCount; ++c) {
        ok = ok && In(v.delay[c], 0, firmware >= 211118 ? 960 : 599) && In(v.channelGain[c], 0, 600);
        ok = ok && In(v.highPassType[c], 0, 1) && In(v.lowPassType[c], 0, 1);
        ok = ok && In(v.highPassFreq[c], 20, 20000) && In(v.lowPassFreq[c], 20, 20000);
        ok = ok && In(v.highPassSlope[c], 0, 8) && In(v.lowPassSlope[c], 0, 8);
        ok = ok && (v.mixMask[c] & ~0xFFFFF) == 0 && (v.linkMask[c] & ~0xFFF) == 0;
        for (int b = 0; b < kBandCount; ++b)
            ok = ok && In(v.bandFreq[c][b], 20, 20000) && In(v.bandGain[c][b], 0, 300) && v.bandQ[c][b] >= 0.1 &&
                 v.bandQ[c][b] <= 10.0;
        for (int s = 0; s < kSourceCount; ++s)
            ok = ok && In(v.inputVolume[c][s], 0, 60);
        if (firmware < kFirstFirmwareWithCoupling)
            ok = ok && v.linkMask[c] == 0;
    }
    for (int p = 0; p < 6; ++p)
        ok = ok && In(v.bridge[p], 0, 1) && (firmware >= kFirstFirmwareWithCoupling || v.bridge[p] == 0);
    // The link masks are a set of groups: normalising them changes nothing.
    int links[kChannelCount];
    std::memcpy(links, v.linkMask, sizeof links);
    return ok && !NormaliseLinkMasks(links);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file;
    if (std::memchr(data, 0, size) == nullptr) {
        file.reserve(size * 2 + 2);
        for (size_t i = 0; i < size; ++i) {
            file.push_back(data[i]);
            file.push_back(0);
        }
        file.push_back(0);
        file.push_back(0);
    } else {
        file.assign(data, data + size);
    }
    const int firmware = kFirmwares[size % 3];

    const uint64_t before = ModelHash();
    SettingsLoad load;
    if (ParseSettingsFile(file.data(), file.size(), firmware, load) != SettingsLoadResult::kLoaded) {
        if (ModelHash() != before)
            std::abort();  // a refused file changed the model
        return 0;
    }
    if (!InRange(load.staging, firmware))
        std::abort();
    const bool damaged = load.kept.any();
    KeepModelValuesOfDamagedLines(load);
    if (!InRange(load.staging, firmware) || (damaged && !load.replaced))
        std::abort();  // a kept value out of range, or kept without the file-error mark
    StoreModelSettings(load.staging);
    std::memcpy(g_ChannelNames, load.staging.channelNames, sizeof g_ChannelNames);

    const std::vector<uint8_t> written = FormatSettingsFile(load.staging);
    SettingsLoad again;
    if (ParseSettingsFile(written.data(), written.size(), firmware, again) != SettingsLoadResult::kLoaded ||
        again.replaced || FormatSettingsFile(again.staging) != written)
        std::abort();  // what a load gives must save and load again as it is
    return 0;
}
