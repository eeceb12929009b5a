// The table of value domains and the one normalisation every door applies.
#include "model/value_domains.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr int kAllSourceBits = (1 << kSourceCount) - 1;
constexpr int kAllChannelBits = (1 << kChannelCount) - 1;
constexpr int kAllPairBits = (1 << (kChannelCount / 2)) - 1;
constexpr int kLongestDelay = 960;
constexpr int kShortDelay = 599;
constexpr int kFirstFirmwareWithLongDelays = 211118;

using Out = OutsideValue;

// A band Q in the hundredths the output block carries it in.
constexpr int QHundredths(double q)
{
    return static_cast<int>(q * 100.0 + 0.5);
}

// One row per ValueKind, in its order. A delay, a mask and a level-like value outside take the quiet
// replacement: no delay, no source or group or bridge (unknown bits are never read as "all"), OFF.
constexpr std::array<ValueDomain, 16> kDomains{{
    {ValueKind::kDelay, "delay", false, 0, kLongestDelay, Out::kReplacement, 0, true},
    {ValueKind::kChannelLevel, "channel level", false, 0, kMutedLevel, Out::kReplacement, kMutedLevel, true},
    {ValueKind::kSystemVolume, "system volume", false, 0, kMutedVolume, Out::kReplacement, kMutedVolume,
     true},
    {ValueKind::kBandFreq, "band frequency", false, kMinFreq, kMaxFreq, Out::kNearest, 0, true},
    {ValueKind::kBandGain, "band gain", false, kMinBandGainCode, kMaxBandGainCode, Out::kNearest, 0, true},
    {ValueKind::kBandQ, "band Q", false, QHundredths(kMinBandQ), QHundredths(kMaxBandQ), Out::kNearest, 0,
     true},
    {ValueKind::kFilterType, "filter type", false, 0, 1, Out::kNearest, 0, true},
    {ValueKind::kHighPassFreq, "high-pass frequency", false, kMinFreq, kMaxFreq, Out::kNearest, 0, true},
    {ValueKind::kLowPassFreq, "low-pass frequency", false, kMinFreq, kMaxFreq, Out::kNearest, 0, true},
    {ValueKind::kFilterSlope, "filter slope", false, 0, kSlopeOff, Out::kNearest, 0, true},
    {ValueKind::kMixMask, "routing mask", true, 0, kAllSourceBits, Out::kReplacement, 0, true},
    {ValueKind::kMixVolume, "mix volume", false, 0, kMutedVolume, Out::kReplacement, kMutedVolume, true},
    {ValueKind::kInputLevel, "input level", false, 0, kMutedVolume, Out::kReplacement, kMutedVolume, true},
    {ValueKind::kLinkMask, "link mask", true, 0, kAllChannelBits, Out::kReplacement, 0, true},
    {ValueKind::kBridgeBits, "bridge bits", true, 0, kAllPairBits, Out::kReplacement, 0, true},
    {ValueKind::kDisplayMask, "display mask", true, 0, 0xFFFF, Out::kReplacement, 0, false},
}};

constexpr bool RowsFollowTheKinds()
{
    for (std::size_t i = 0; i < kDomains.size(); ++i)
        if (static_cast<std::size_t>(kDomains[i].kind) != i)
            return false;
    return true;
}
static_assert(RowsFollowTheKinds(), "one domain per value kind, in the order of ValueKind");
static_assert(kDomains.size() == static_cast<std::size_t>(ValueKind::kLastKind) + 1,
              "a kind without a domain");

}  // namespace

std::span<const ValueDomain> ValueDomains()
{
    return kDomains;
}

const ValueDomain& DomainOf(ValueKind kind)
{
    const auto i = static_cast<std::size_t>(kind);
    if (i >= kDomains.size())
        throw std::out_of_range("value kind without a domain");
    return kDomains[i];
}

int DelayLimitOf(int firmwareNumber)
{
    return firmwareNumber >= kFirstFirmwareWithLongDelays ? kLongestDelay : kShortDelay;
}

int HighestOf(ValueKind kind, int firmwareNumber)
{
    return kind == ValueKind::kDelay ? DelayLimitOf(firmwareNumber) : DomainOf(kind).high;
}

bool InDomain(ValueKind kind, int value, int firmwareNumber)
{
    const ValueDomain& d = DomainOf(kind);
    if (d.mask)
        return value >= 0 && (value & ~d.high) == 0;
    return value >= d.low && value <= HighestOf(kind, firmwareNumber);
}

int IntoDomain(ValueKind kind, int value, int firmwareNumber)
{
    if (InDomain(kind, value, firmwareNumber))
        return value;
    const ValueDomain& d = DomainOf(kind);
    if (d.outside == OutsideValue::kNearest)
        return std::clamp(value, d.low, HighestOf(kind, firmwareNumber));
    return d.replacement;
}

bool NormaliseLinkMasks(int masks[kChannelCount])
{
    bool changed = false;
    int members = 0;  // the channels of the groups taken so far
    for (int o = 0; o < kChannelCount; ++o) {
        int mask = masks[o];
        const int own = 1 << o;
        if (mask != 0 &&
            (!InDomain(ValueKind::kLinkMask, mask, 0) || (mask & own) == 0 || (members & own) != 0))
            mask = 0;
        mask &= ~members;
        members |= mask;
        if (mask != masks[o]) {
            masks[o] = mask;
            changed = true;
        }
    }
    return changed;
}
