// The byte parser of the network link, fed byte by byte as the receive thread feeds it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "link/link_state.h"
#include "link/net_transport.h"

namespace {

using Bytes = std::vector<uint8_t>;

class NetParser : public testing::Test {
protected:
    void SetUp() override
    {
        g_NetRxRead = g_NetRxWrite = 0;
        std::memset(g_NetRxRing, 0, sizeof g_NetRxRing);
        state = NET_RX_WAIT_SYNC;
    }

    int Feed(const Bytes& bytes)
    {
        int published = 0;
        for (uint8_t b : bytes)
            published += ParseNetByte(state, b) ? 1 : 0;
        return published;
    }

    // Published slots, each as its length byte and payload.
    static std::vector<Bytes> Frames()
    {
        std::vector<Bytes> frames;
        for (int i = g_NetRxRead; i != g_NetRxWrite; i = NextRingIndex(i))
            frames.emplace_back(g_NetRxRing[i], g_NetRxRing[i] + 1 + g_NetRxRing[i][0]);
        return frames;
    }

    int state = NET_RX_WAIT_SYNC;
};

TEST_F(NetParser, StreamsGiveExactlyTheirWellFormedFrames)
{
    struct Case {
        const char* name;
        Bytes stream;
        std::vector<Bytes> frames;  // length byte, then the payload
    };
    const Case cases[] = {
        {"device info", {0xA5, 0x02, 0x01, 0x13, 0x14}, {{0x02, 0x01, 0x13}}},
        {"wrong sum", {0xA5, 0x02, 0x01, 0x13, 0x15}, {}},
        {"wrong sum, then the frame again", {0xA5, 0x02, 0x01, 0x13, 0x15, 0xA5, 0x02, 0x01, 0x13, 0x14},
         {{0x02, 0x01, 0x13}}},
        {"length 0, then a frame", {0xA5, 0x00, 0xA5, 0x01, 0x0A, 0x0A}, {{0x01, 0x0A}}},
        {"length 63, then a frame", {0xA5, 0x3F, 0xA5, 0x01, 0x0A, 0x0A}, {{0x01, 0x0A}}},
        {"length 255, then a frame", {0xA5, 0xFF, 0x00, 0xA5, 0x01, 0x0A, 0x0A}, {{0x01, 0x0A}}},
        {"stray start byte in the payload", {0xA5, 0x03, 0x0F, 0xA5, 0x02, 0xB6}, {{0x03, 0x0F, 0xA5, 0x02}}},
        {"start byte as the sum", {0xA5, 0x02, 0xA0, 0x05, 0xA5}, {{0x02, 0xA0, 0x05}}},
        {"junk before the start", {0x00, 0x5A, 0x13, 0xFF, 0xA5, 0x01, 0xFE, 0xFE}, {{0x01, 0xFE}}},
        {"two frames back to back", {0xA5, 0x01, 0x0A, 0x0A, 0xA5, 0x03, 0xFF, 0x00, 0x01, 0x00},
         {{0x01, 0x0A}, {0x03, 0xFF, 0x00, 0x01}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        EXPECT_EQ(Feed(c.stream), static_cast<int>(c.frames.size()));
        EXPECT_EQ(Frames(), c.frames);
        EXPECT_EQ(state, NET_RX_WAIT_SYNC);
    }
}

TEST_F(NetParser, LongestFrameFillsTheSlotAndOneMoreIsRefused)
{
    Bytes frame = {0xA5, 62};
    unsigned sum = 0;
    for (int i = 0; i < 62; ++i) {
        frame.push_back(static_cast<uint8_t>(0xA5 + i));
        sum += static_cast<uint8_t>(0xA5 + i);
    }
    frame.push_back(static_cast<uint8_t>(sum));
    EXPECT_EQ(Feed(frame), 1);
    ASSERT_EQ(Frames().size(), 1u);
    EXPECT_EQ(Frames()[0], Bytes(frame.begin() + 1, frame.end() - 1));

    // The same bytes behind a length of 63: nothing, even though a sum of the first 62 bytes might match.
    SetUp();
    frame[1] = 63;
    EXPECT_EQ(Feed(frame), 0);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(NetParser, FullRingDropsNewFramesAndKeepsTheUnreadOnes)
{
    for (int i = 0; i < RING_SLOTS - 1; ++i)
        ASSERT_EQ(Feed({0xA5, 0x02, 0x04, static_cast<uint8_t>(i), static_cast<uint8_t>(4 + i)}), 1) << i;
    EXPECT_EQ(Feed({0xA5, 0x02, 0x04, 0x77, 0x7B}), 0);
    auto frames = Frames();
    ASSERT_EQ(frames.size(), static_cast<size_t>(RING_SLOTS - 1));
    for (int i = 0; i < RING_SLOTS - 1; ++i)
        ASSERT_EQ(frames[i], (Bytes{0x02, 0x04, static_cast<uint8_t>(i)})) << "slot " << i;

    // Once the dispatcher has taken one frame there is room for one more, and the parser is in step.
    g_NetRxRead = 1;
    EXPECT_EQ(Feed({0xA5, 0x02, 0x04, 0x77, 0x7B}), 1);
    frames = Frames();
    EXPECT_EQ(frames.back(), (Bytes{0x02, 0x04, 0x77}));
    EXPECT_EQ(frames.front(), (Bytes{0x02, 0x04, 0x01}));
}

}  // namespace
