// The parameter model: every setting of the processor as module-wide arrays of fixed size (12 output
// channels, 31 equaliser bands, 20 input sources), plus the two parameter blocks as the processor stores
// them. The user-interface thread owns all of it; the device link writes only the block images during a
// read (device_state.h holds what the link's threads write besides).
// Channel delays are not here: each lives in its delay field (controls/delay_edits.h).
#pragma once

#include <cstdint>

#include "layer.h"

inline constexpr int kChannelCount = 12;
inline constexpr int kBandCount = 31;
inline constexpr int kSourceCount = 20;
inline constexpr int kModeCount = 8;
inline constexpr int kNameBytes = 20;

// Default centre frequencies of the 31 bands, Hz.
inline constexpr int kEqFreqTable[kBandCount] = {20,   25,   32,   40,   50,   63,    80,    100,  125,  160, 200,
                                                 250,  315,  400,  500,  630,  800,   1000,  1250, 1600, 2000, 2500,
                                                 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

// Reset values.
inline constexpr int kFlatGainCode = 150;  // 0 dB
inline constexpr double kDefaultQ = 4.32;
inline constexpr int kDefaultQIndex = 87;  // kQTable[87] == 4.32
inline constexpr int kSlopeOff = 8;
inline constexpr int kMinFreq = 20;
inline constexpr int kMaxFreq = 20000;
inline constexpr int kMutedLevel = 600;     // output level shown "OFF"
inline constexpr int kMutedVolume = 60;     // system volume and input levels shown "OFF"
inline constexpr int kSystemMuteBit = 0x40; // bit 6 of g_MuteBits

// Limits of the stored values. A band gain code runs the other way round from its decibels.
inline constexpr int kMinBandGainCode = 0;    // +15.0 dB
inline constexpr int kMaxBandGainCode = 300;  // -15.0 dB
inline constexpr double kMinBandQ = 0.1;
inline constexpr double kMaxBandQ = 10.0;

// Indices that come from outside (a handler's argument, a byte of a block, g_CurChannel) are checked
// with these before they index a table.
constexpr bool IsChannelIndex(int channel) { return channel >= 0 && channel < kChannelCount; }
constexpr bool IsBandIndex(int band) { return band >= 0 && band < kBandCount; }

// Bit of channel c (0..11) in g_MuteBits: CH1..CH6 bits 0..5, CH7..CH12 bits 7..12.
constexpr int MuteBitOfChannel(int channel) { return channel < 6 ? 1 << channel : 1 << (channel + 1); }

// ---- output channels ----
extern int g_ChannelGain[kChannelCount];  // 0..600 tenths of a dB of attenuation, 600 muted
extern int g_SavedGain[kChannelCount];    // the level an unmute brings back to a channel at OFF
extern int g_PhaseBits;                   // bit c: channel c inverted
extern int g_MuteBits;                    // see MuteBitOfChannel, bit 6 the system volume
extern int g_SystemVolume;                // 0..60 dB attenuation, 60 off
extern int g_SavedSystemVolume;

// An unmute brings back no more than the level a channel or the system volume had before it reached OFF.
// Every edit of the user that may reach OFF (slider, field, wheel, keys, a coupled partner, a mute
// button) stores through these, which remember the level being left; a level already at OFF keeps what
// it remembers.
void StoreEditedChannelGain(int channel, int level);
void StoreEditedSystemVolume(int volume);
// What the buttons would put back belongs to the setting it was saved in. When another setting comes in
// (a read of the processor's blocks, which a mode recall is too, a settings file, a reset) every saved
// level becomes OFF, so that an unmute leaves what is at OFF silent, and every gain the band buttons and
// the bypass parked becomes flat, so that they leave a flat band flat.
void ForgetSavedValues();

// ---- equaliser, [channel][band] ----
extern int g_BandFreq[kChannelCount][kBandCount];       // Hz 20..20000
extern int g_BandGain[kChannelCount][kBandCount];       // 0..300, dB = (150 - code) / 10
extern double g_BandQ[kChannelCount][kBandCount];       // 0.1..10, any value in range, as typed
extern int g_BandQIndex[kChannelCount][kBandCount];     // 0..111 into kQTable: the arrow keys' position
extern int g_SavedBandGain[kChannelCount][kBandCount];  // restored by the band bypass

// ---- crossovers ----
extern int g_HighPassFreq[kChannelCount];
extern int g_LowPassFreq[kChannelCount];
extern int g_HighPassType[kChannelCount];   // 0 Butterworth, 1 Bessel
extern int g_LowPassType[kChannelCount];
extern int g_HighPassSlope[kChannelCount];  // 0..7 = 6..48 dB/Oct, 8 off
extern int g_LowPassSlope[kChannelCount];

// ---- input mixing ----
extern int g_MixMask[kChannelCount];  // routing-mask bit order, bits 0..19 (value_domains.h)
extern int g_InputVolume[kChannelCount][kSourceCount];  // [channel][input-level index], 0..60 dB, 60 off
extern int g_HighLevelMixVolume;                        // 0..60 dB
extern BYTE g_HighLevelMixOn;

// ---- coupling ----
extern int g_LinkMask[kChannelCount];  // bit j of owner o's entry: channel j is in o's group
extern int g_BridgeFlag12;
extern int g_BridgeFlag34;
extern int g_BridgeFlag56;
extern int g_BridgeFlag78;
extern int g_BridgeFlag910;
extern int g_BridgeFlag1112;
extern int g_GroupMode;   // 0 off, 1..4: CH1..CH4 edited together
extern int g_CurChannel;  // the channel being edited, 0..11

// The bridge flag of the pair that holds channel c (0..11): CH1+CH2 .. CH11+CH12.
int* BridgeFlagOfChannel(int channel);

// ---- what the response display currently shows, in model units ----
extern int g_CurveBandGain[kChannelCount][kBandCount];
extern int g_CurveBandFreq[kChannelCount][kBandCount];
extern double g_CurveBandQ[kChannelCount][kBandCount];
extern int g_CurveHighPassFreq[kChannelCount];
extern int g_CurveLowPassFreq[kChannelCount];

// ---- the two parameter blocks: working copy rebuilt from the model, shadow of what the processor holds
inline constexpr int OUTPUT_BLOCK_SIZE = 3163;
inline constexpr int OUTPUT_BLOCK_SIZE_SHORT = 1579;
inline constexpr int ROUTING_BLOCK_SIZE = 405;
extern uint8_t g_OutputBlock[OUTPUT_BLOCK_SIZE];
extern uint8_t g_OutputBlockShadow[OUTPUT_BLOCK_SIZE];
extern uint8_t g_RoutingBlock[ROUTING_BLOCK_SIZE];
extern uint8_t g_RoutingBlockShadow[ROUTING_BLOCK_SIZE];

// ---- user-interface state of the model ----
extern int g_DelayInCm;           // 0 delays shown in ms, 1 in cm
extern int g_ShownAudioSource;    // the audio source the caption last showed (starts at 1)
extern int g_NamesRequested;      // the channel names were asked for during the current read
extern BYTE g_ModelPicked;        // the user confirmed a model in the picker
extern BYTE g_Aux34Hidden;        // the processor has no AUX-3/AUX-4 (latched by the layout)

// The default routing of a processor model: the masks the reset uses (forPicker false) or those a model
// confirmed in the model picker gets (forPicker true). False for a model code outside 1..9.
bool DefaultMixMasks(int modelCode, bool aux34Hidden, bool forPicker, int masks[kChannelCount]);

// Sets g_MixMask to the default routing of g_ModelCode (the reset's, or with `forPicker` the picker's);
// a model code outside 1..9 leaves it. Repaints nothing.
void ApplyDefaultMixMasks(bool forPicker);
// The picker's: ApplyDefaultMixMasks(true).
void ApplyModelDefaultMixMasks();
