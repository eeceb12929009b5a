// The output block: the processor's own byte image of every output channel's level, phase, delay,
// equaliser and crossovers, and of the system volume. Multi-byte fields are big-endian. CH1..CH6 keep
// level and delay in a shared header and have 194-byte records; CH7..CH12 came later and carry level,
// phase and delay at the head of their own 198-byte records, with the crossover fields reordered.
// The channel delays live in the delay fields, not in the model, so the packer takes them and the unpacker
// hands them back. The main window's PackOutputBlock and OnOutputBlockRead (app/output_block_ui.cpp)
// bring the fields and the controls in.
#pragma once

#include "model/parameter_model.h"
#include "model/value_domains.h"

namespace output_block {

inline constexpr int kFrontChannels = 6;  // CH1..CH6: header fields and short records
inline constexpr int kFrontRecordStart = 19;
inline constexpr int kFrontRecordSize = 194;
inline constexpr int kRearRecordStart = 1183;
inline constexpr int kRearRecordSize = 198;
inline constexpr int kSystemVolumeOffset = 18;
// From here to the end the console writes nothing: the bytes keep what the read-back brought.
inline constexpr int kUntouchedTailStart = 2371;

constexpr bool IsFront(int channel)
{
    return channel < kFrontChannels;
}

// First byte of channel c's record (CH1..CH12).
constexpr int OutputRecordOffset(int channel)
{
    return IsFront(channel) ? kFrontRecordStart + kFrontRecordSize * channel
                            : kRearRecordStart + kRearRecordSize * (channel - kFrontChannels);
}

// Level bits 10..7 in the high nibble, delay bits 11..8 in the low nibble.
constexpr int LevelDelayOffset(int channel)
{
    return IsFront(channel) ? 2 * channel : OutputRecordOffset(channel);
}
// Delay bits 7..0.
constexpr int DelayLowOffset(int channel)
{
    return LevelDelayOffset(channel) + 1;
}
// Phase in bit 7, level bits 6..0.
constexpr int LevelLowOffset(int channel)
{
    return IsFront(channel) ? 12 + channel : OutputRecordOffset(channel) + 2;
}

// Band b's three 16-bit fields.
constexpr int BandFreqOffset(int channel, int band)
{
    return OutputRecordOffset(channel) + (IsFront(channel) ? 0 : 4) + 2 * band;
}
constexpr int BandGainOffset(int channel, int band)
{
    return OutputRecordOffset(channel) + (IsFront(channel) ? 62 : 66) + 2 * band;
}
constexpr int BandQOffset(int channel, int band)
{
    return OutputRecordOffset(channel) + (IsFront(channel) ? 124 : 128) + 2 * band;
}

// Crossover fields: one byte for types and slopes, two for frequencies.
constexpr int HighPassTypeOffset(int channel)
{
    return OutputRecordOffset(channel) + (IsFront(channel) ? 186 : 190);
}
constexpr int HighPassFreqOffset(int channel)
{
    return OutputRecordOffset(channel) + (IsFront(channel) ? 187 : 192);
}
constexpr int HighPassSlopeOffset(int channel)
{
    return OutputRecordOffset(channel) + (IsFront(channel) ? 189 : 191);
}
constexpr int LowPassTypeOffset(int channel)
{
    return OutputRecordOffset(channel) + (IsFront(channel) ? 190 : 194);
}
constexpr int LowPassFreqOffset(int channel)
{
    return OutputRecordOffset(channel) + (IsFront(channel) ? 191 : 196);
}
constexpr int LowPassSlopeOffset(int channel)
{
    return OutputRecordOffset(channel) + (IsFront(channel) ? 193 : 195);
}

// The values the block carries and the width of their fields.
inline constexpr BlockField kFields[] = {
    {ValueKind::kDelay, 12},      {ValueKind::kChannelLevel, 11}, {ValueKind::kSystemVolume, 8},
    {ValueKind::kBandFreq, 16},   {ValueKind::kBandGain, 16},     {ValueKind::kBandQ, 16},
    {ValueKind::kFilterType, 8},  {ValueKind::kHighPassFreq, 16}, {ValueKind::kLowPassFreq, 16},
    {ValueKind::kFilterSlope, 8},
};

static_assert(OutputRecordOffset(kFrontChannels - 1) + kFrontRecordSize == kRearRecordStart);
static_assert(OutputRecordOffset(kChannelCount - 1) + kRearRecordSize == kUntouchedTailStart);
static_assert(kRearRecordStart + 2 * kRearRecordSize == OUTPUT_BLOCK_SIZE_SHORT);

// Q as the block carries it, Q x 100. The product of a two-decimal Q is often a hair below the whole
// number (0.57 * 100 = 56.999...), so a small tolerance is added before truncating: every two-decimal
// Q then goes out as itself and a loaded block packs back to the same bytes, while a typed Q with more
// decimals is still cut (1.234 gives 123).
constexpr int QCode(double q)
{
    return q >= 0 ? static_cast<int>(q * 100.0 + 1e-6) : -static_cast<int>(-q * 100.0 + 1e-6);
}

}  // namespace output_block

// Rebuilds g_OutputBlock from the model and the twelve delays (CH1..CH12, samples). Nothing is clamped;
// the bytes the console does not own keep what they hold.
void PackOutputBlock(const int delays[kChannelCount]);

// Loads the model from g_OutputBlock and gives back the twelve delays, every value into its domain
// (value_domains.h): a delay beyond the firmware's limit gives 0, equaliser and crossover values outside
// their ranges are clamped into the model; a level above 600 loads as OFF (600), never as 0 dB, and
// gets the bits of 600 in the working copy too (phase and delay bits stay), so that the next
// synchronisation sends OFF; a system volume above 60 is rewritten to 60 in the working copy. The shadow
// is never touched. The channels a short block (GetOutputBlockSize) does not carry are not read: they
// get the reset's values (ResetOutputChannel) at OFF and delay 0. What the buttons would put back is
// forgotten (ForgetSavedValues). The mute bits are left to the window, which sets them from the levels
// together with the mute captions.
void UnpackOutputBlock(int delays[kChannelCount]);
