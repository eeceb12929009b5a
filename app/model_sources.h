// The inputs of each processor model as the main window lays them out: which sources a model offers, on
// which matrix row each pair of sources stands, and what the six labels that change with the model and
// the audio source read. Plain tables and lookups: no window, no global state, so the whole set can be
// checked without a dialog.
//
// Sources are named by their routing-mask bit: 0..5 Hi.1..Hi.6, 6 AUX-1, 7 AUX-2, 8 Opt-L, 9 Opt-R,
// 10 BT-L, 11 BT-R, 12 Hi.7, 13 Hi.8, 14 AUX-3, 15 AUX-4, 16..19 Hi.9..Hi.12.
#pragma once

#include <cstdint>
#include <span>

// A model code outside 1..9 is treated as model 4, the code the console starts with.
int SourceModelCode(int modelCode);

// The sources model `modelCode` offers, bit k = source k. `aux34Hidden` (the processor reports no AUX-3
// and AUX-4) takes those two away from models 1 and 4 only: no other model has them optional.
uint32_t ModelSourceMask(int modelCode, bool aux34Hidden);

// One pair of sources on one matrix row: the even bit is the left cell and label, bit + 1 the right one.
struct MatrixPairRow {
    int leftBit;
    int row;
};

// The model whose matrix rows and row geometry model `modelCode` uses. Every model uses its own but
// model 7, whose inputs are those of models 3 and 8.
int MatrixPlacementModel(int modelCode);

// The pairs that model `modelCode` places, with their rows (row 0 at the top), in the row order of its
// placement model. Pairs the model does not offer may be placed too (on a row of their own or sharing
// one): they stay hidden. Pairs not listed keep the template's position and stay hidden.
std::span<const MatrixPairRow> MatrixRowsOf(int modelCode);

// The six source labels whose words depend on the model and on the audio source, with the string id of
// each case.
struct SwitchedSourceLabel {
    int sourceBit;
    unsigned model7;  // model 7: a radio, an AUX pair and USB in place of Hi.1/2, AUX-1/2, BT
    unsigned usb;     // other models while the processor plays USB (source 9)
    unsigned other;   // other models, any other source
};
inline constexpr SwitchedSourceLabel kSwitchedSourceLabels[6] = {
    {0, 231, 187, 187}, {1, 232, 188, 188},  {6, 235, 193, 193},
    {7, 236, 194, 194}, {10, 233, 233, 197}, {11, 234, 234, 198},
};
inline constexpr int kAudioSourceBluetooth = 3;
inline constexpr int kAudioSourceUsb = 9;

// The string id label `label` shows for `modelCode` while the processor's audio source is `audioSource`.
unsigned SwitchedSourceString(const SwitchedSourceLabel& label, int modelCode, int audioSource);
