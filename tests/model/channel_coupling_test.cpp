// Channel coupling: which channels follow an equaliser or crossover edit, and the copies that follow an
// edit of the channel being edited.
#include "model/channel_coupling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/parameter_model.h"
#include "tests/model/support/model_fixture.h"

namespace {

using zephal::test::Bits;
using zephal::test::FillDistinctEqualiser;

class ChannelCoupling : public zephal::test::ModelTest {};

// ---- which channels an edit reaches ----

struct MaskCase {
    const char* setup;
    std::function<void()> arrange;
    int channel;
    int expected;
};

TEST_F(ChannelCoupling, LinkGroupThenGroupModeThenBridgeThenAlone)
{
    const std::vector<MaskCase> cases = {
        {"nothing coupled", [] {}, 5, Bits({5})},
        {"link group {CH1,CH5} from the member",
         [] {
             g_LinkMask[0] = Bits({0, 4});
         },
         4, Bits({0, 4})},
        {"link group {CH1,CH5} from the owner",
         [] {
             g_LinkMask[0] = Bits({0, 4});
         },
         0, Bits({0, 4})},
        {"link group leaves outsiders alone",
         [] {
             g_LinkMask[0] = Bits({0, 4});
         },
         1, Bits({1})},
        {"overlapping masks: lowest owner wins",
         [] {
             g_LinkMask[2] = Bits({2, 3});
             g_LinkMask[5] = Bits({3, 5, 9});
         },
         3, Bits({2, 3})},
        {"overlapping masks: the higher owner still has its own",
         [] {
             g_LinkMask[2] = Bits({2, 3});
             g_LinkMask[5] = Bits({3, 5, 9});
         },
         9, Bits({3, 5, 9})},
        {"bits beyond CH12 are not channels",
         [] {
             g_LinkMask[0] = 0x7F000 | Bits({0, 1});
         },
         1, Bits({0, 1})},
        {"an entry of only high bits holds nobody", [] { g_LinkMask[0] = 0x7F000; }, 0, Bits({0})},
        {"group mode 1 on CH1", [] { g_GroupMode = 1; }, 0, Bits({0, 1, 2, 3})},
        {"group mode 2 on CH2", [] { g_GroupMode = 2; }, 1, Bits({0, 1, 2, 3})},
        {"group mode 3 on CH3", [] { g_GroupMode = 3; }, 2, Bits({0, 1, 2, 3})},
        {"group mode 4 on CH4", [] { g_GroupMode = 4; }, 3, Bits({0, 1, 2, 3})},
        {"group mode does not reach CH5", [] { g_GroupMode = 2; }, 4, Bits({4})},
        {"group mode 2 on CH5 gives way to the CH5+CH6 bridge",
         [] {
             g_GroupMode = 2;
             g_BridgeFlag56 = 1;
         },
         4, Bits({4, 5})},
        {"group mode -1 is off", [] { g_GroupMode = -1; }, 0, Bits({0})},
        {"group mode 5 is off", [] { g_GroupMode = 5; }, 0, Bits({0})},
        {"group mode beats the bridge",
         [] {
             g_GroupMode = 1;
             g_BridgeFlag12 = 1;
         },
         1, Bits({0, 1, 2, 3})},
        {"link group beats group mode",
         [] {
             g_GroupMode = 1;
             g_LinkMask[6] = Bits({1, 6});
         },
         1, Bits({1, 6})},
        {"link group {CH1,CH5} beats the CH1+CH2 bridge",
         [] {
             g_BridgeFlag12 = 1;
             g_LinkMask[0] = Bits({0, 4});
         },
         0, Bits({0, 4})},
        {"CH2 outside the group still reaches its bridged partner",
         [] {
             g_BridgeFlag12 = 1;
             g_LinkMask[0] = Bits({0, 4});
         },
         1, Bits({0, 1})},
        {"a bridge flag other than 1 is off", [] { g_BridgeFlag34 = 2; }, 2, Bits({2})},
        {"channel outside CH1..CH12", [] { g_LinkMask[0] = 0xFFF; }, 12, 0},
        {"negative channel", [] { g_LinkMask[0] = 0xFFF; }, -1, 0},
    };
    for (const MaskCase& test : cases) {
        SCOPED_TRACE(test.setup);
        zephal::test::ResetModelToStartValues();
        test.arrange();
        EXPECT_EQ(CoupledChannelMask(test.channel), test.expected);
    }
}

TEST_F(ChannelCoupling, EachBridgeCouplesOnlyItsOwnPair)
{
    int* const flags[6] = {&g_BridgeFlag12, &g_BridgeFlag34,  &g_BridgeFlag56,
                           &g_BridgeFlag78, &g_BridgeFlag910, &g_BridgeFlag1112};
    for (int pair = 0; pair < 6; ++pair) {
        SCOPED_TRACE(testing::Message() << "pair " << pair);
        zephal::test::ResetModelToStartValues();
        *flags[pair] = 1;
        for (int c = 0; c < kChannelCount; ++c) {
            const int expected = c / 2 == pair ? 3 << (2 * pair) : 1 << c;
            EXPECT_EQ(CoupledChannelMask(c), expected) << "CH" << c + 1;
        }
    }
}

enum class Carried { BandFreq, BandGain, BandQ, LowPass, HighPass };

struct PropagateCase {
    const char* name;
    Carried carried;
    std::function<void()> propagate;
};

const int kBand = 7;

double CarriedValue(Carried carried, int c)
{
    switch (carried) {
        case Carried::BandFreq:
            return g_BandFreq[c][kBand];
        case Carried::BandGain:
            return g_BandGain[c][kBand];
        case Carried::BandQ:
            return g_BandQ[c][kBand];
        case Carried::LowPass:
            return g_LowPassFreq[c];
        case Carried::HighPass:
            return g_HighPassFreq[c];
    }
    return 0;
}

// Every value of the equaliser and crossover model except the carried one.
std::vector<double> EverythingBut(Carried carried)
{
    std::vector<double> all;
    for (int c = 0; c < kChannelCount; ++c) {
        for (int b = 0; b < kBandCount; ++b) {
            const bool carriedBand = b == kBand;
            all.push_back(carriedBand && carried == Carried::BandFreq ? 0 : g_BandFreq[c][b]);
            all.push_back(carriedBand && carried == Carried::BandGain ? 0 : g_BandGain[c][b]);
            all.push_back(carriedBand && carried == Carried::BandQ ? 0 : g_BandQ[c][b]);
            for (double v :
                 {double(g_BandQIndex[c][b]), double(g_SavedBandGain[c][b]), double(g_CurveBandFreq[c][b]),
                  double(g_CurveBandGain[c][b]), g_CurveBandQ[c][b]})
                all.push_back(v);
        }
        all.push_back(carried == Carried::LowPass ? 0 : g_LowPassFreq[c]);
        all.push_back(carried == Carried::HighPass ? 0 : g_HighPassFreq[c]);
        for (int v : {g_CurveHighPassFreq[c], g_CurveLowPassFreq[c], g_HighPassType[c], g_LowPassType[c],
                      g_HighPassSlope[c], g_LowPassSlope[c]})
            all.push_back(v);
    }
    return all;
}

TEST_F(ChannelCoupling, PropagateCopiesOneValueOfTheCurrentChannelToTheCoupledSetOnly)
{
    const std::vector<PropagateCase> cases = {
        {"band frequency", Carried::BandFreq, [] { PropagateBandFreq(kBand); }},
        {"band gain", Carried::BandGain, [] { PropagateBandGain(kBand); }},
        {"band Q", Carried::BandQ, [] { PropagateBandQ(kBand); }},
        {"low-pass frequency", Carried::LowPass, [] { PropagateLowPassFreq(); }},
        {"high-pass frequency", Carried::HighPass, [] { PropagateHighPassFreq(); }},
    };
    for (const PropagateCase& test : cases) {
        SCOPED_TRACE(test.name);
        zephal::test::ResetModelToStartValues();
        FillDistinctEqualiser();
        g_LinkMask[1] = Bits({1, 4, 8});
        g_BridgeFlag56 = 1;  // the group wins: CH6 stays out
        g_CurChannel = 4;
        std::array<double, kChannelCount> before{};
        for (int c = 0; c < kChannelCount; ++c)
            before[c] = CarriedValue(test.carried, c);
        const std::vector<double> rest = EverythingBut(test.carried);

        test.propagate();

        for (int c = 0; c < kChannelCount; ++c) {
            const bool reached = c == 1 || c == 4 || c == 8;
            EXPECT_EQ(CarriedValue(test.carried, c), reached ? before[4] : before[c]) << "CH" << c + 1;
        }
        // The display shadows, the Q step indexes, the saved gains and the other values stay.
        EXPECT_EQ(EverythingBut(test.carried), rest);
    }
}

TEST_F(ChannelCoupling, PropagateInBridgedAndGroupModeSetUps)
{
    // CH11+CH12 bridged: a low-pass edit of CH11 reaches CH12.
    g_BridgeFlag1112 = 1;
    g_CurChannel = 10;
    g_LowPassFreq[10] = 8000;
    g_LowPassFreq[11] = 20000;
    g_LowPassFreq[9] = 20000;
    PropagateLowPassFreq();
    EXPECT_EQ(g_LowPassFreq[11], 8000);
    EXPECT_EQ(g_LowPassFreq[9], 20000);

    // Group mode: an edit from CH3 goes to CH1..CH4, whichever basis was chosen.
    zephal::test::ResetModelToStartValues();
    g_GroupMode = 4;
    g_CurChannel = 2;
    g_BandGain[2][30] = 77;
    PropagateBandGain(30);
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(g_BandGain[c][30], c < 4 ? 77 : 0) << "CH" << c + 1;
}

TEST_F(ChannelCoupling, PropagateQKeepsTheReceiversStepIndex)
{
    g_BridgeFlag34 = 1;
    g_CurChannel = 2;
    g_BandQ[2][3] = 2.5;
    g_BandQIndex[2][3] = 67;
    g_BandQ[3][3] = 4.32;
    g_BandQIndex[3][3] = 87;
    PropagateBandQ(3);
    EXPECT_DOUBLE_EQ(g_BandQ[3][3], 2.5);
    EXPECT_EQ(g_BandQIndex[3][3], 87);
}

TEST_F(ChannelCoupling, PropagateWithABandOrCurrentChannelOutOfRangeChangesNothing)
{
    g_LinkMask[0] = 0xFFF;
    FillDistinctEqualiser();
    const auto freq = std::to_array(g_HighPassFreq);
    g_CurChannel = 0;
    for (int band : {-1, kBandCount}) {
        PropagateBandFreq(band);
        PropagateBandGain(band);
        PropagateBandQ(band);
    }
    for (int c = 1; c < kChannelCount; ++c) {
        EXPECT_NE(g_BandFreq[c][0], g_BandFreq[0][0]);
        EXPECT_NE(g_BandFreq[c][30], g_BandFreq[0][30]);
        EXPECT_NE(g_BandGain[c][30], g_BandGain[0][30]);
    }
    for (int current : {-1, kChannelCount}) {
        g_CurChannel = current;
        PropagateHighPassFreq();
        PropagateLowPassFreq();
        PropagateBandFreq(0);
    }
    EXPECT_EQ(std::to_array(g_HighPassFreq), freq);
    EXPECT_NE(g_BandFreq[1][0], g_BandFreq[0][0]);
}

}  // namespace
