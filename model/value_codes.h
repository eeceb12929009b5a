// Value codes: the one place where the model's integer codes meet text and keys. Formatters write the
// canonical text of a stored value, parsers read what the user typed with the exact grammar and limits
// of each kind of value, steps move a value by one unit for the arrow keys and the wheel. Nothing here
// sends anything to the processor: the synchronisation tick carries every change.
// Channels, bands and source bits come from fixed handlers, yet every function checks them: an index
// outside its table changes nothing (a parser or step then answers 0, a formatter leaves the text).
// What moves sliders and writes captions from these codes is app/value_codes_ui.h.
#pragma once

#include "layer.h"

// The 112 Q steps of the arrow keys and the wheel, 0.10 .. 10.00; index 87 is the default 4.32.
inline constexpr int kQTableSize = 112;
extern const double kQTable[kQTableSize];
// The first index whose entry is not below q (111 for anything above 10).
int QIndexAtOrAbove(double q);
// The band gain code of a gain in dB as the response display reports it: 150 - 10 x dB, truncated toward
// zero and held to 0..300 (a drag to the very top of the plot can report a little more than +15 dB).
int BandGainCodeFromDb(double db);

// ---- formatting ----
// "OFF" at 600, "0.0dB" at 0, otherwise "-%.1fdB" of the attenuation.
void FormatChannelGain(CString& text, int channel);
// "OFF" from 60 on, otherwise "%ddB" of the negated attenuation.
void FormatSystemVolume(CString& text);
// "0dB", "-%ddB" for 1..60, empty for anything else.
void FormatInputVolume(CString& text, int channel, int sourceBit);
// Band gain of the channel being edited, "3.0" or "-1.3"; a code above 300 leaves the text as it was.
void FormatBandGain(CString& text, int band);
// A band or crossover frequency in whole Hz, "1000".
void FormatFrequency(CString& text, int hz);
// A band's Q with two decimals, "4.32".
void FormatBandQ(CString& text, double q);
// Milliseconds rounded to the microsecond (halves up), times 34 in centimetres.
double DelaySamplesToDisplay(int samples, BOOL cm);
void FormatDelayText(const int* delay, CString& text, BOOL cm);

// ---- parsing: 1 when a new value was stored, 0 when the text was rejected or gave the stored value ----
// kind 1 high-pass, 2 low-pass, anything else the band's frequency, of the channel being edited.
int ParseFrequencyText(CString text, int band, int kind);
// The same for a crossover frequency (kind 1 or 2) of `channel`, which need not be the channel being
// edited; its coupled channels follow. 0 for any other kind or channel.
int ParseCrossoverFrequencyText(const CString& text, int channel, int kind);
int ParseBandGainText(int band, CString& text);
int ParseBandQText(int band, CString& text);
// sourceBit 0: the output level (coupled channels follow); otherwise that source's input level.
int ParseLevelText(const CString& text, int channel, int sourceBit);
// Always 1 for an accepted text, and rewrites `text` in canonical form.
int ParseDelayText(int* delay, CString& text, BOOL cm);
// The one grammar of the volume fields (the system volume, the input levels, the high-level mix volume),
// whole dB of attenuation: "OFF" in any case (60), "-NN", "-N" or "0"; -1 for anything else. Where 60 is
// shown as "OFF" (the system volume, the input levels) "-60" is refused: "OFF" is the way to type it.
// Where it is shown as "-60dB" (the mix volume) `sixtyAsNumber` takes "-60" too.
int ParseVolumeText(const CString& text, bool sixtyAsNumber = false);

// ---- stepping: VK_UP / VK_DOWN; 1 when the value changed, 0 at a limit ----
// One unit toward `high` on `raiseKey` and toward `low` on the other arrow key, never past a limit; a value
// already beyond a limit only moves back toward the range. False when nothing moved, any other key too.
bool StepWithin(int& value, UINT key, UINT raiseKey, int low, int high);
int StepLevel(UINT key, int channel, int sourceBit);
int StepDelay(UINT key, int* delay);
int StepBandQByKey(UINT key, int band);
int StepBandQByWheel(short delta, int band);

// ---- accessors ----
int GetInputVolume(int channel, int sourceBit);
void SetInputVolume(int channel, int sourceBit, int value);
