// The audio-source list's items and the processor's source codes: five codes have an item, every other
// code has none, and no index outside the list names a code.
#include "model/audio_source_items.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioSourceItems, EachListedCodeRoundTripsThroughItsItem)
{
    struct Case {
        int code;
        int index;
    };
    // High level, low level, Bluetooth, optical/coaxial, USB.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {5, 3}, {9, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        EXPECT_EQ(SourceListIndexFromCode(c.code), c.index);
        EXPECT_EQ(SourceCodeFromListIndex(c.index), c.code);
        EXPECT_EQ(SourceCodeFromListIndex(SourceListIndexFromCode(c.code)), c.code);
    }
}

TEST(AudioSourceItems, CodesWithoutAnItemSelectNothingAndIndexesOutsideTheListNameNoCode)
{
    // 4 (analog BT/AUX2) and 6 (AUX1&AUX2) are real sources without an item; the rest are not sources.
    for (int code : {4, 6, 0, 7, 8, 10, -1, 255})
        EXPECT_EQ(SourceListIndexFromCode(code), -1) << "code " << code;
    for (int index : {-1, 5, 6, 100})
        EXPECT_EQ(SourceCodeFromListIndex(index), 0) << "index " << index;
}

}  // namespace
