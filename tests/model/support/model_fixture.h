// What the model tests share: the model at its start values with English strings before every test, and
// one expected byte of a parameter block. The tests of what shows the model (tests/app/*_ui_test.cpp) use
// the same fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "layer.h"
#include "model/parameter_model.h"
#include "tests/harness/model_start_values.h"

namespace zephal::test {

// Every model test starts from the start values with the English string table.
class ModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetModelToStartValues();
        SetThreadUILanguage(1033);
    }
};

struct ByteAt {
    int offset;
    uint8_t value;
};

inline int Bits(std::initializer_list<int> channels)
{
    int mask = 0;
    for (int c : channels)
        mask |= 1 << c;
    return mask;
}

// Every channel and band gets a value of its own, so a copy shows up as an equal pair.
inline void FillDistinctEqualiser()
{
    for (int c = 0; c < kChannelCount; ++c) {
        for (int b = 0; b < kBandCount; ++b) {
            g_BandFreq[c][b] = 1000 + 40 * c + b;
            g_CurveBandFreq[c][b] = 5000 + 40 * c + b;
            g_BandGain[c][b] = 10 + 20 * c + b % 20;
            g_CurveBandGain[c][b] = 11 + 20 * c + b % 20;
            g_BandQ[c][b] = 0.5 + 0.25 * c + 0.01 * b;
            g_CurveBandQ[c][b] = 0.6 + 0.25 * c + 0.01 * b;
            g_BandQIndex[c][b] = c + b;
            g_SavedBandGain[c][b] = 200 + c + b;
        }
        g_HighPassFreq[c] = 30 + c;
        g_CurveHighPassFreq[c] = 60 + c;
        g_LowPassFreq[c] = 10000 + c;
        g_CurveLowPassFreq[c] = 12000 + c;
        g_HighPassType[c] = c % 2;
        g_LowPassType[c] = (c + 1) % 2;
        g_HighPassSlope[c] = c % 9;
        g_LowPassSlope[c] = (c + 3) % 9;
    }
}

// A flat equaliser and open crossovers on every channel, without touching any control.
inline void SetFlatModel()
{
    for (int c = 0; c < kChannelCount; ++c) {
        for (int b = 0; b < kBandCount; ++b) {
            g_BandFreq[c][b] = kEqFreqTable[b];
            g_BandGain[c][b] = kFlatGainCode;
            g_BandQ[c][b] = kDefaultQ;
            g_BandQIndex[c][b] = kDefaultQIndex;
        }
        g_HighPassFreq[c] = 20;
        g_LowPassFreq[c] = 20000;
        g_HighPassSlope[c] = g_LowPassSlope[c] = 8;
    }
}

inline void Put16(int offset, int value)
{
    g_OutputBlock[offset] = static_cast<uint8_t>(value >> 8);
    g_OutputBlock[offset + 1] = static_cast<uint8_t>(value);
}

// A value of its own in every field the output block holds (levels up to 556, so both nibbles are used),
// and the twelve delays the fields would hold.
inline void FillEveryOutputValue(int delays[12])
{
    for (int c = 0; c < kChannelCount; ++c) {
        g_ChannelGain[c] = 17 + 49 * c;
        delays[c] = 960 - 83 * c;
        for (int b = 0; b < kBandCount; ++b) {
            g_BandFreq[c][b] = 20 + (c * 31 + b) * 53;
            g_BandGain[c][b] = (c * 31 + b) * 7 % 301;
            g_BandQ[c][b] = (10 + (c * 31 + b) * 37 % 991) / 100.0;
        }
        g_HighPassType[c] = c % 2;
        g_LowPassType[c] = (c + 1) % 2;
        g_HighPassSlope[c] = c % 9;
        g_LowPassSlope[c] = (c + 4) % 9;
        g_HighPassFreq[c] = 21 + 997 * c;
        g_LowPassFreq[c] = 20000 - 1201 * c;
    }
    g_PhaseBits = 0xA5A;
    g_SystemVolume = 59;
}

}  // namespace zephal::test
