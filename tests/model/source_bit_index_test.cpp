// The two numberings of the twenty input sources: a routing-mask bit value and the input-level index it
// stands for, and the values that are no single source, which must never reach a level.
#include <gtest/gtest.h>

#include "model/parameter_model.h"
#include "model/routing_block.h"
#include "model/value_codes.h"
#include "tests/model/support/model_fixture.h"

namespace {

class SourceBitIndex : public zephal::test::ModelTest {};

TEST_F(SourceBitIndex, EachMaskBitGivesItsInputLevelIndex)
{
    struct Case {
        int bitValue;
        int levelIndex;
        const char* source;
    };
    const Case cases[] = {
        {0x00001, 0, "Hi.1"},
        {0x00002, 1, "Hi.2"},
        {0x00004, 2, "Hi.3"},
        {0x00008, 3, "Hi.4"},
        {0x00010, 4, "Hi.5"},
        {0x00020, 5, "Hi.6"},
        {0x00040, 8, "AUX-1"},
        {0x00080, 9, "AUX-2"},
        {0x00100, 12, "Opt-L"},
        {0x00200, 13, "Opt-R"},
        {0x00400, 14, "BT-L"},
        {0x00800, 15, "BT-R"},
        {0x01000, 6, "Hi.7"},
        {0x02000, 7, "Hi.8"},
        {0x04000, 10, "AUX-3"},
        {0x08000, 11, "AUX-4"},
        {0x10000, 16, "Hi.9"},
        {0x20000, 17, "Hi.10"},
        {0x40000, 18, "Hi.11"},
        {0x80000, 19, "Hi.12"},
        // No single source: the index of Hi.1.
        {0, 0, "none"},
        {3, 0, "two bits"},
        {0x100000, 0, "bit 20"},
        {0x80001, 0, "Hi.12 + Hi.1"},
        {-1, 0, "all bits"},
        {static_cast<int>(0x80000000u), 0, "bit 31"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MixBitToSourceIndex(c.bitValue), c.levelIndex) << c.source;
}

TEST_F(SourceBitIndex, ValuesThatAreNoSingleSourceLeaveEveryLevelAlone)
{
    for (int bit : {3, 0x100000, 0x80001, -1}) {
        SCOPED_TRACE(bit);
        for (int& level : g_InputVolume[4])
            level = 30;
        EXPECT_EQ(ParseLevelText(u"-6", 4, bit), 0);
        EXPECT_EQ(StepLevel(VK_DOWN, 4, bit), 0);
        SetInputVolume(4, bit, 7);
        EXPECT_EQ(GetInputVolume(4, bit), 0);
        CString text = u"stale";
        FormatInputVolume(text, 4, bit);
        EXPECT_TRUE(text.IsEmpty());
        for (int s = 0; s < kSourceCount; ++s)
            EXPECT_EQ(g_InputVolume[4][s], 30) << "level index " << s;
    }
}

}  // namespace
