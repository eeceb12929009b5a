// The link masks as a set of groups: what NormaliseLinkMasks makes of the sets a processor or a file may
// bring, and that the sets the link buttons build come through unchanged.
#include "model/value_domains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/model/support/model_fixture.h"

namespace {

using zephal::test::Bits;

struct LinkSetCase {
    std::string what;
    int in[kChannelCount];
    int out[kChannelCount];
};

TEST(ValueDomains, LinkMasksBecomeASetOfGroups)
{
    const int a = Bits({0, 1});
    const LinkSetCase cases[] = {
        {"no groups", {}, {}},
        {"groups the buttons build", {a, 0, Bits({2, 5, 11})}, {a, 0, Bits({2, 5, 11})}},
        {"a group of one", {0, 0, 0, 0, 0, 0, 0, 0, 0, Bits({9})}, {0, 0, 0, 0, 0, 0, 0, 0, 0, Bits({9})}},
        {"an entry without its owner", {Bits({2, 3})}, {}},
        {"a bit above CH12", {Bits({0, 12})}, {}},
        {"a negative entry", {-1}, {}},
        {"a member's own entry", {a, Bits({1, 4})}, {a, 0}},
        {"a channel in two groups: the earlier keeps it", {a, 0, Bits({1, 2, 3})}, {a, 0, Bits({2, 3})}},
        {"CH12 owning every channel beside CH1's group",
         {a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFF},
         {a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFC}},
    };
    for (const LinkSetCase& c : cases) {
        SCOPED_TRACE(c.what);
        int masks[kChannelCount];
        std::copy(c.in, c.in + kChannelCount, masks);
        bool differs = false;
        for (int i = 0; i < kChannelCount; ++i)
            differs = differs || c.in[i] != c.out[i];
        EXPECT_EQ(NormaliseLinkMasks(masks), differs);
        for (int i = 0; i < kChannelCount; ++i)
            EXPECT_EQ(masks[i], c.out[i]) << "CH" << i + 1;
        EXPECT_FALSE(NormaliseLinkMasks(masks)) << "a set of groups stays as it is";
    }
}

}  // namespace
