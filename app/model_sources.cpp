#include "app/model_sources.h"

#include <array>

namespace {

// Groups of sources, by routing-mask bit.
constexpr uint32_t kHi1To4 = 0x0000F;     // bits 0..3
constexpr uint32_t kHi5To6 = 0x00030;     // bits 4, 5
constexpr uint32_t kAux1To2 = 0x000C0;    // bits 6, 7
constexpr uint32_t kOptical = 0x00300;    // bits 8, 9
constexpr uint32_t kBluetooth = 0x00C00;  // bits 10, 11
constexpr uint32_t kHi7To8 = 0x03000;     // bits 12, 13
constexpr uint32_t kAux3To4 = 0x0C000;    // bits 14, 15
constexpr uint32_t kHi9To10 = 0x30000;    // bits 16, 17
constexpr uint32_t kHi11To12 = 0xC0000;   // bits 18, 19

constexpr uint32_t kHi1To6 = kHi1To4 | kHi5To6;
constexpr uint32_t kCommon = kAux1To2 | kOptical | kBluetooth;

// Index = model code 1..9 (entry 0 unused). AUX-3/AUX-4 of models 1 and 4 are added where the processor
// has them.
constexpr std::array<uint32_t, 10> kModelSources = {
    0,
    kHi1To6 | kCommon,                                              // 1
    kHi1To6 | kHi7To8 | kCommon | kAux3To4,                         // 2
    kHi1To6 | kHi7To8 | kHi9To10 | kCommon,                         // 3
    kHi1To6 | kCommon,                                              // 4
    kHi1To4 | kCommon,                                              // 5
    kHi1To6 | kHi7To8 | kCommon | kAux3To4,                         // 6
    kHi1To6 | kHi7To8 | kHi9To10 | kCommon,                         // 7
    kHi1To6 | kHi7To8 | kHi9To10 | kCommon,                         // 8
    kHi1To6 | kHi7To8 | kHi9To10 | kHi11To12 | kCommon | kAux3To4,  // 9
};

// Rows by pair (left bit). Pairs a model lacks share a row or take a spare one, hidden.
constexpr MatrixPairRow kRowsModels1And4[] = {
    {0, 0}, {2, 1}, {4, 2}, {6, 3}, {14, 4}, {8, 5}, {10, 6}, {12, 6}, {16, 8}, {18, 9},
};
constexpr MatrixPairRow kRowsModels2And6[] = {
    {0, 0}, {2, 1}, {4, 2}, {12, 3}, {6, 4}, {14, 5}, {8, 6}, {10, 7}, {16, 8}, {18, 9},
};
constexpr MatrixPairRow kRowsModels3And8[] = {
    {0, 0}, {2, 1}, {4, 2}, {12, 3}, {16, 4}, {6, 5}, {8, 6}, {10, 7}, {14, 7}, {18, 9},
};
// Model 5 places only its own five rows.
constexpr MatrixPairRow kRowsModel5[] = {
    {0, 0}, {2, 1}, {6, 2}, {8, 3}, {10, 4},
};
constexpr MatrixPairRow kRowsModel9[] = {
    {0, 0}, {2, 1}, {4, 2}, {12, 3}, {16, 4}, {18, 5}, {6, 6}, {14, 7}, {8, 8}, {10, 9},
};

// Index = model code 1..9. Model 7 offers Hi.7..Hi.10 like models 3 and 8; a row list of its own with
// AUX-3/AUX-4 in place of Hi.7/Hi.8 and nothing for Hi.9/Hi.10 would leave four of its inputs without a
// place. So it borrows the rows of model 3, the 10-channel model with the same inputs (the cells' x stay
// those of the 10-channel strips). Changing model 7's placement is this one entry.
constexpr std::array<int, 10> kPlacementModel = {0, 1, 2, 3, 4, 5, 6, 3, 8, 9};

}  // namespace

int SourceModelCode(int modelCode)
{
    return modelCode >= 1 && modelCode <= 9 ? modelCode : 4;
}

uint32_t ModelSourceMask(int modelCode, bool aux34Hidden)
{
    const int model = SourceModelCode(modelCode);
    uint32_t mask = kModelSources[static_cast<size_t>(model)];
    if ((model == 1 || model == 4) && !aux34Hidden)
        mask |= kAux3To4;
    return mask;
}

int MatrixPlacementModel(int modelCode)
{
    return kPlacementModel[static_cast<size_t>(SourceModelCode(modelCode))];
}

std::span<const MatrixPairRow> MatrixRowsOf(int modelCode)
{
    switch (MatrixPlacementModel(modelCode)) {
        case 1:
        case 4:
            return kRowsModels1And4;
        case 2:
        case 6:
            return kRowsModels2And6;
        case 3:
        case 8:
            return kRowsModels3And8;
        case 5:
            return kRowsModel5;
        default:
            return kRowsModel9;
    }
}

unsigned SwitchedSourceString(const SwitchedSourceLabel& label, int modelCode, int audioSource)
{
    if (SourceModelCode(modelCode) == 7)
        return label.model7;
    return audioSource == kAudioSourceUsb ? label.usb : label.other;
}
