// The settings file on the PC: every value the processor's two parameter blocks carry, plus the channel
// names, as UTF-16LE text of 2311 decimal lines (each ended by CR LF) with one NUL character at the end.
// Channel-indexed groups always cover CH1..CH12; the file also holds lines for four channels no
// processor has (CH13..CH16), written with fixed contents and never read back.
//
// Nothing here touches a window. Saving formats a snapshot of the model; loading parses a file into a
// separate staging snapshot, which the caller applies only when the whole file was sound, so a damaged
// file can never leave half a setting behind.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/parameter_model.h"
#include "model/value_domains.h"

inline constexpr int kSettingsLineCount = 2311;
inline constexpr int kSettingsMarker = 19;  // the value of line 0
// A line of this many characters or more is damage, not a number.
inline constexpr int kSettingsMaxLineChars = 50;
// A saved file is well below 100 KB; anything above this is refused before it is read.
inline constexpr std::size_t kSettingsMaxFileBytes = 1024 * 1024;

// What a line of the file holds. One line map, shared by the writer and the reader, gives every line its
// kind (and its channel, band, source or name byte), so a value can only ever be read back from the line
// it was written to.
enum class SettingsLineKind : uint8_t {
    kMarker,
    kDelay,
    kLevelWord,
    kSystemVolume,
    kBandFreq,
    kBandGain,
    kBandQ,
    kHighPassType,
    kHighPassFreq,
    kHighPassSlope,
    kLowPassType,
    kLowPassFreq,
    kLowPassSlope,
    kMixMask,
    kMixLine,
    kInputLevel,
    kLinkMask,
    kDisplayMask,
    kBridgeBits,
    kNameByte,
    kZero,       // written 0, read and ignored
    kZeroFloat,  // written "0.000000" (the Q lines of the channels no processor has), read and ignored
    kTwo,        // written 2, read and ignored
};

struct SettingsLine {
    SettingsLineKind kind = SettingsLineKind::kZero;
    uint8_t channel = 0;
    uint8_t index = 0;  // band, source or name byte
};

using SettingsLineMap = std::array<SettingsLine, kSettingsLineCount>;

// Line n of every file holds SettingsLines()[n].
const SettingsLineMap& SettingsLines();

// The domain (value_domains.h) of the value a line of this kind holds, from the map the reader checks
// every line against and the writer writes every value into; false for a line that holds no setting (the
// marker, the fixed lines) or takes any number (a name byte keeps its low 8 bits). The level word's domain
// is that of the level it carries, the mix line's that of its volume part.
bool DomainOfLine(SettingsLineKind kind, ValueKind& domain);

inline constexpr int kBridgePairCount = 6;

// Everything the file carries, in model units.
struct SettingsSnapshot {
    int delay[kChannelCount] = {};        // 48 kHz samples (the delay fields hold them)
    int channelGain[kChannelCount] = {};  // 0..600
    int phaseBits = 0;                    // bit c: channel c inverted
    int systemVolume = 0;                 // 0..60
    int bandFreq[kChannelCount][kBandCount] = {};
    int bandGain[kChannelCount][kBandCount] = {};
    double bandQ[kChannelCount][kBandCount] = {};
    int highPassType[kChannelCount] = {};
    int highPassFreq[kChannelCount] = {};
    int highPassSlope[kChannelCount] = {};
    int lowPassType[kChannelCount] = {};
    int lowPassFreq[kChannelCount] = {};
    int lowPassSlope[kChannelCount] = {};
    int mixMask[kChannelCount] = {};
    int highLevelMixVolume = 0;  // 0..60
    int highLevelMixOn = 0;      // 0 or 1
    int inputVolume[kChannelCount][kSourceCount] = {};  // input-level order
    int linkMask[kChannelCount] = {};
    int displayMask = 0;          // channels whose curves the response display shows
    int bridge[kBridgePairCount] = {};  // CH1+2 .. CH11+12, 0 or 1
    char channelNames[kChannelCount][kNameBytes] = {};
};

// The level/phase word of a line: the level's bits 7 and up move one place up to make room for the
// phase in bit 7.
constexpr int EncodeLevelPhaseWord(int level, bool inverted)
{
    return ((level & ~0x7F) << 1) | (level & 0x7F) | (inverted ? 0x80 : 0);
}
constexpr unsigned DecodeLevelFromWord(unsigned word) { return ((word >> 8) << 7) | (word & 0x7F); }

// The text of the file, as written: UTF-16LE units with CR LF line ends and the terminating NUL. Only what
// the loader takes is written: each value into its domain (the delay's limit of g_FirmwareNumber), the link
// masks as a set of groups (NormaliseLinkMasks).
std::vector<uint8_t> FormatSettingsFile(const SettingsSnapshot& values);

enum class SettingsLoadResult {
    kLoaded,   // every value is in `staging`; `replaced` tells whether any had to be replaced
    kRefused,  // damaged or not a settings file: `staging` must not be applied
};

struct SettingsLoad {
    SettingsSnapshot staging;
    bool replaced = false;  // a damaged line was replaced or kept (the file-error mark)
    // The damaged lines whose values the channel keeps from before the load; KeepModelValuesOfDamagedLines
    // puts them in the staging. A damaged equaliser or crossover line keeps its value: any replacement
    // could lift a band or open a filter (a high-pass at 20 Hz or off sends full range into a tweeter).
    // A damaged level/phase word keeps the channel's phase (the level loads as OFF): such a word says
    // nothing about the phase either.
    std::bitset<kSettingsLineCount> kept;
};

// Parses the bytes of a file. The file is sound when it is at most kSettingsMaxFileBytes long, line 0
// holds the marker, no line reaches kSettingsMaxLineChars and it has exactly the 2311 lines a save
// writes (the last one may lack its line end); text after a NUL character is not read. A damaged line
// (a value the console never writes, or a line that is not one number: blank, or anything but white space
// beside the digits) marks the load and never repeats the line before:
// - a level-like value (a channel level, the system volume, the high-level mix volume, an input level)
//   loads as the quietest of its range, OFF, never as 0 dB;
// - an equaliser or crossover value is kept from before the load (`kept`; the staging holds its kind's
//   replacement until KeepModelValuesOfDamagedLines);
// - a mask with a bit the console never writes (a routing bit above the twentieth source, a link bit
//   above CH12, a bridge bit above the sixth pair, any negative mask) loads as 0: no source, no group, no
//   bridge; a delay as 0;
// - link masks that are no set of groups (an entry without its owner's bit, a channel in two groups) are
//   made one by NormaliseLinkMasks.
// Every range and set of bits is the value's domain (value_domains.h).
// The display mask and the name bytes take any number (a display mask beyond 16 bits is dropped quietly,
// a name byte keeps its low 8 bits). The delay limit follows `firmwareNumber`, and before
// kFirstFirmwareWithCoupling the links, bridges and curve selection load empty.
SettingsLoadResult ParseSettingsFile(const uint8_t* data, std::size_t size, int firmwareNumber,
                                     SettingsLoad& out);

// The staging takes the model's values of `load.kept`: the equaliser and crossover values of the damaged
// lines and the phases of the damaged level/phase words, so that storing it leaves them as they were.
void KeepModelValuesOfDamagedLines(SettingsLoad& load);

// The model's values into a snapshot. Delays, the display mask and the channel names live elsewhere
// (the delay fields, the response display, the link-guarded name table): the caller fills them in.
void CaptureModelSettings(SettingsSnapshot& values);

// Stores a loaded snapshot's model values: levels, phases, the system volume, the equaliser (Q step
// index following each Q), crossovers, mixing, input levels, links and bridges; the four-channel group
// mode goes off. Delays, the display mask and the names are the caller's, as are the controls and the
// mute bits: those follow the levels through the window's mute buttons (SyncChannelMute,
// SyncSystemMute), which also need the system bit as it was before the load.
void StoreModelSettings(const SettingsSnapshot& values);
