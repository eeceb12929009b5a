// The domain of every stored value: the range or the known bits it may hold and what a value outside takes
// instead, written once as data. Every way a value comes in (the processor's two blocks, the settings
// file, the dialogs that report into the model) and the file's writer go through this table, so the console
// saves only what it loads back and a value that one door refuses cannot come in through another.
#pragma once

#include <cstdint>
#include <span>

#include "model/parameter_model.h"

// Firmware before this date has no links, bridges or curve selection: neither a read nor a file brings any.
inline constexpr int kFirstFirmwareWithCoupling = 190821;

enum class ValueKind : uint8_t {
    kDelay,         // 48 kHz samples, up to the firmware's limit
    kChannelLevel,  // tenths of a dB of attenuation, 600 off
    kSystemVolume,  // dB of attenuation, 60 off
    kBandFreq,      // Hz
    kBandGain,      // gain code, 150 flat
    kBandQ,         // Q x 100, as the output block carries it
    kFilterType,    // 0 Butterworth, 1 Bessel
    kHighPassFreq,  // Hz
    kLowPassFreq,   // Hz
    kFilterSlope,   // 0..7 = 6..48 dB/Oct, 8 off
    kMixMask,       // one bit per input source
    kMixVolume,     // dB of attenuation of the high-level mix
    kInputLevel,    // dB of attenuation of one source in one channel, 60 off
    kLinkMask,      // one bit per channel; the set of twelve has a shape of its own (NormaliseLinkMasks)
    kBridgeBits,    // one bit per bridged pair
    kDisplayMask,   // one bit per channel whose curve the response display shows
    kLastKind = kDisplayMask,  // a kind added after it gets a row in the table and moves this along
};

// What a value outside its domain takes.
enum class OutsideValue : uint8_t {
    kReplacement,  // the domain's replacement: the quietest level, no source, no group, no delay
    kNearest,      // the nearest edge of the range: an equaliser or crossover value from the processor
                   // (a settings file keeps the value the channel had instead, see settings_file.h)
};

struct ValueDomain {
    ValueKind kind;
    const char* name;
    bool mask;  // true: `high` holds the known bits, any other bit (a negative value too) is outside
    int low;    // a range's lowest value (0 for a mask)
    int high;   // a range's highest value, or a mask's known bits
    OutsideValue outside;
    int replacement;  // for kReplacement
    bool reported;    // a file's value outside marks the load ("File error"); the display mask is no setting
                      // of the processor and is dropped quietly
};

// Every kind, in the order of ValueKind.
std::span<const ValueDomain> ValueDomains();
const ValueDomain& DomainOf(ValueKind kind);

// The highest delay of a firmware: 599 samples before 211118, 960 from then on.
int DelayLimitOf(int firmwareNumber);
// The highest value of a range kind; the delay's follows `firmwareNumber`.
int HighestOf(ValueKind kind, int firmwareNumber);

// A field of a parameter block that carries values of one kind, `bits` wide: the blocks list theirs
// (routing_block::kFields, output_block::kFields), so a field is checked against the domain it carries.
struct BlockField {
    ValueKind kind;
    int bits;
};

// `firmwareNumber` matters to the delay only.
bool InDomain(ValueKind kind, int value, int firmwareNumber);
// The value itself when it is in its domain, otherwise what the domain gives instead.
int IntoDomain(ValueKind kind, int value, int firmwareNumber);

// The link masks of the twelve channels as a set of groups: each entry in the domain of kLinkMask, an
// entry that is not 0 holds its owner's own bit, and no channel is in two groups (a member's own entry is
// 0). Taken in channel order, the way LinkOwnerOf resolves: an entry outside the domain, one without its
// owner's bit and one whose owner is already a member of an earlier group become 0, and the later of two
// groups loses the channels the earlier one holds. True when anything changed.
bool NormaliseLinkMasks(int masks[kChannelCount]);
