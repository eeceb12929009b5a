// The processor's answers on the network link, checked against frames built by hand.
#include <gtest/gtest.h>

#include <string>

#include "sim/simulator.h"
#include "support/fast_pacing.h"
#include "support/wire.h"

using namespace std::chrono_literals;
using simtest::Bytes;
using simtest::NetClient;
using zephal::sim::Simulator;
using zephal::sim::SimOptions;

namespace {

SimOptions Fast(SimOptions o = {})
{
    o = simtest::FastPacing(o);
    o.hidAttached = false;
    return o;
}

// The console's model decode, rows tested top-down.
int ConsoleModel(const std::string& v)
{
    if (v[2] == 'A') return v[1] == '6' ? 4 : v[1] == '2' ? 7 : 3;
    if (v[2] == '8') {
        if (v[1] == '4') return 5;
        if (v[1] == '6') return v[0] == '1' ? 6 : 1;
        return 6;
    }
    if (v[2] == 'C') return v[1] == '0' ? 8 : v[1] == '8' ? 2 : v[1] == 'C' ? 9 : -1;
    return 2;
}

// Reads the output block with 0F 63 <mode> and returns it; checks indices and byte counts.
Bytes ReadOutputBlock(NetClient& c, uint8_t mode, int expectedPackets)
{
    c.sendPayload({0x0F, 0x63, mode});
    Bytes block;
    const int size = expectedPackets == 99 ? 3163 : 1579;
    for (int i = 0; i < expectedPackets; ++i) {
        auto p = c.next();
        EXPECT_TRUE(p.has_value()) << "packet " << i;
        if (!p) return block;
        EXPECT_EQ((*p)[0], 0x04);
        EXPECT_EQ((*p)[1], i);
        const size_t bytes = i == expectedPackets - 1 ? size - 32 * (expectedPackets - 1) : 32;
        EXPECT_EQ(p->size(), 2 + bytes) << "packet " << i;
        block.insert(block.end(), p->begin() + 2, p->end());
    }
    return block;
}

}  // namespace

TEST(TcpServer, DeviceInfoRequestIsAnsweredWithReplyOneThenVersionAndModeNamesOnce)
{
    Simulator sim(Fast());
    NetClient c(sim.listenTcp());
    c.send({0x5A, 0x02, 0x01, 0x13, 0x14});

    auto info = c.next();
    ASSERT_TRUE(info);
    ASSERT_EQ(info->size(), 20u);
    EXPECT_EQ((*info)[0], 0x01);
    EXPECT_EQ((*info)[1], 0x13);
    EXPECT_EQ((*info)[2], 0);  // saved mode
    const std::string version(info->begin() + 3, info->begin() + 17);
    EXPECT_EQ(ConsoleModel(version), 4);
    EXPECT_EQ(version.substr(6, 6), "211118");
    EXPECT_EQ((*info)[17], 1);  // audio source
    EXPECT_EQ((*info)[18], 0);  // current mode
    EXPECT_EQ((*info)[19], 0);  // flags

    auto media = c.next();
    ASSERT_TRUE(media);
    ASSERT_EQ(media->size(), 14u);
    EXPECT_EQ((*media)[0], 0x02);
    EXPECT_EQ((*media)[1], 0x13);
    EXPECT_EQ(std::string(media->begin() + 3, media->end()), "MV1.04.0217");
    for (int m = 0; m < 8; ++m) {
        auto name = c.next();
        ASSERT_TRUE(name);
        ASSERT_EQ(name->size(), 22u);
        EXPECT_EQ((*name)[0], 0x0D);
        EXPECT_EQ((*name)[1], m);
    }
    // The second keep-alive of the connection gets reply 1 alone.
    c.send({0x5A, 0x02, 0x01, 0x13, 0x14});
    auto again = c.next();
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)[0], 0x01);
    EXPECT_FALSE(c.next(100ms).has_value());
    EXPECT_TRUE(sim.protocolErrors().empty());
}

TEST(TcpServer, EveryModelCodeHasAVersionStringTheConsoleDecodesToIt)
{
    for (int model = 1; model <= 9; ++model) {
        SimOptions o = Fast();
        o.modelCode = model;
        o.firmwareDate = "200512";
        o.sendMediaVersion = false;
        o.sendModeNames = false;
        Simulator sim(o);
        NetClient c(sim.listenTcp());
        c.sendPayload({0x01, 0x13});
        auto info = c.next();
        ASSERT_TRUE(info) << "model " << model;
        const std::string version(info->begin() + 3, info->begin() + 17);
        EXPECT_EQ(ConsoleModel(version), model) << version;
        EXPECT_EQ(version.substr(6, 6), "200512");
        for (char ch : version) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << version;
    }
}

TEST(TcpServer, InfoWithoutFlagsAndFlagBitsFollowOptionsAndCommands)
{
    SimOptions o = Fast();
    o.infoWithFlags = false;
    {
        Simulator sim(o);
        NetClient c(sim.listenTcp());
        c.sendPayload({0x01, 0x13});
        auto info = c.next();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->size(), 19u);
    }
    o = Fast();
    o.aux34Absent = true;
    Simulator sim(o);
    NetClient c(sim.listenTcp());
    c.sendPayload({0x1B, 0x01});  // no-signal mute on
    c.sendPayload({0x10, 0x05});  // audio source 5
    c.sendPayload({0x01, 0x13});
    auto info = c.until(0x01);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.back()[17], 5);
    EXPECT_EQ(info.back()[19], 0x41);
    c.sendPayload({0x1B, 0x00});
    c.sendPayload({0x01, 0x13});
    info = c.until(0x01);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.back()[19], 0x40);
}

TEST(TcpServer, OutputBlockReadYieldsPackets0To98HoldingTheStoredBlock)
{
    Simulator sim(Fast());
    NetClient c(sim.listenTcp());
    const Bytes block = ReadOutputBlock(c, 0xFF, 99);
    const auto state = sim.state();
    ASSERT_EQ(block.size(), 3163u);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), state.output.begin()));
    EXPECT_FALSE(c.next(50ms).has_value());
}

TEST(TcpServer, OldModelOneFirmwareHoldsTheShortBlock)
{
    struct Case {
        int model;
        const char* date;
        int packets;
    };
    const Case cases[] = {{1, "190820", 50}, {1, "190821", 99}, {5, "190820", 99}};
    for (const auto& k : cases) {
        SimOptions o = Fast();
        o.modelCode = k.model;
        o.firmwareDate = k.date;
        Simulator sim(o);
        NetClient c(sim.listenTcp());
        const Bytes block = ReadOutputBlock(c, 0xFF, k.packets);
        EXPECT_EQ(block.size(), k.packets == 50 ? 1579u : 3163u) << k.model << " " << k.date;
        EXPECT_FALSE(c.next(30ms).has_value()) << "more packets than expected";
    }
}

TEST(TcpServer, RoutingReadYieldsPackets0To7AndNamesComeAsTwelveReplies)
{
    Simulator sim(Fast());
    NetClient c(sim.listenTcp());
    c.send({0x5A, 0x01, 0x13, 0x13});
    Bytes routing;
    for (int i = 0; i < 8; ++i) {
        auto p = c.next();
        ASSERT_TRUE(p);
        EXPECT_EQ((*p)[0], 0x0E);
        EXPECT_EQ((*p)[1], i);
        EXPECT_EQ(p->size(), i == 7 ? 15u : 58u);
        routing.insert(routing.end(), p->begin() + 2, p->end());
    }
    const auto state = sim.state();
    EXPECT_TRUE(std::equal(routing.begin(), routing.end(), state.routing.begin()));

    c.send({0x5A, 0x01, 0x1A, 0x1A});
    for (int ch = 0; ch < 12; ++ch) {
        auto p = c.next();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->size(), 22u);
        EXPECT_EQ((*p)[0], 0x0F);
        EXPECT_EQ((*p)[1], ch);
        EXPECT_TRUE(std::equal(p->begin() + 2, p->end(), state.channelNames[ch].begin()));
    }
    EXPECT_TRUE(sim.protocolErrors().empty());
}

TEST(TcpServer, WritesNamesStoreAndRecallChangeWhatIsReadBack)
{
    Simulator sim(Fast());
    NetClient c(sim.listenTcp());
    // 11 0C 5A 03 AA BB CC: three bytes at offset 3162-2..3162 (the last bytes of the block).
    c.sendPayload({0x11, 0x0C, 0x58, 0x03, 0xAA, 0xBB, 0xCC});
    c.sendPayload({0x16, 0x01, 0x52, 0x02, 0x3C, 0x03});  // routing 338..339
    Bytes name = {0x19, 0x08};
    const std::string text = "Door L";
    name.insert(name.end(), text.begin(), text.end());
    name.resize(22, 0);
    c.sendPayload(name);
    Bytes modeName = {0x12, 0x03};
    modeName.insert(modeName.end(), {'C', 'l', 'u', 'b'});
    modeName.resize(22, 0);
    c.sendPayload(modeName);
    c.sendPayload({0x0D, 0x03});  // store into mode 3

    auto afterStore = c.until(0x0A);
    ASSERT_FALSE(afterStore.empty());
    EXPECT_EQ(afterStore.back(), Bytes{0x0A});
    // The eight mode names follow a store; mode 3 carries the new one.
    auto names = c.until(0x0D, 7);
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(std::string(names[3].begin() + 2, names[3].begin() + 6), "Club");

    Bytes block = ReadOutputBlock(c, 0xFF, 99);
    ASSERT_EQ(block.size(), 3163u);
    EXPECT_EQ(block[3160], 0xAA);
    EXPECT_EQ(block[3162], 0xCC);

    // Recall mode 0 (factory content), then mode 3 again: the read follows the recalled mode.
    block = ReadOutputBlock(c, 0x00, 99);
    EXPECT_NE(block[3160], 0xAA);
    block = ReadOutputBlock(c, 0x03, 99);
    EXPECT_EQ(block[3161], 0xBB);
    c.sendPayload({0x13});
    auto routing = c.until(0x0E, 7);
    ASSERT_EQ(routing.size(), 8u);
    EXPECT_EQ(routing[6][2 + 338 - 336], 0x3C);

    c.sendPayload({0x1A});
    auto channels = c.until(0x0F, 11);
    ASSERT_EQ(channels.size(), 12u);
    EXPECT_EQ(std::string(channels[8].begin() + 2, channels[8].begin() + 8), "Door L");

    c.sendPayload({0x01, 0x13});
    auto info = c.until(0x01);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.back()[2], 3);   // saved
    EXPECT_EQ(info.back()[18], 3);  // current
    EXPECT_TRUE(sim.protocolErrors().empty());
}

TEST(TcpServer, FrameTheConsoleMustNeverSendIsReportedAndRecorded)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"wrong sum", {0x5A, 0x02, 0x01, 0x13, 0x15}},
        {"length 0", {0x5A, 0x00}},
        {"length 132", {0x5A, 0x84}},
        {"junk between frames", {0x33, 0x44}},
        {"write past the output block", simtest::NetFrame({0x11, 0x0C, 0x5A, 0x02, 1, 2})},
        {"channel 12", [] {
             Bytes p = {0x19, 12};
             p.resize(22, 0);
             return simtest::NetFrame(p);
         }()},
        {"unknown code", simtest::NetFrame({0x05})},
    };
    for (const auto& k : cases) {
        Simulator sim(Fast());
        NetClient c(sim.listenTcp());
        c.send(k.bytes);
        c.send({0x5A, 0x02, 0x01, 0x13, 0x14});  // a good frame afterwards is still answered
        auto info = c.until(0x01);
        ASSERT_FALSE(info.empty()) << k.what;
        EXPECT_EQ(info.back()[0], 0x01) << k.what;
        EXPECT_EQ(sim.protocolErrors().size(), 1u) << k.what;
        const auto entries = sim.transcript().entries();
        const bool invalidLogged = std::any_of(entries.begin(), entries.end(), [](const auto& e) {
            return e.direction == zephal::sim::Direction::ToDevice && e.kind == zephal::sim::EntryKind::Invalid;
        });
        const bool malformed = k.bytes[0] != 0x5A || k.bytes.size() < 3 || k.bytes.back() == 0x15;
        EXPECT_EQ(invalidLogged, malformed) << k.what;
    }
}

TEST(TcpServer, TranscriptHoldsEveryFrameBothWaysAndTheJunkBetweenThem)
{
    Simulator sim(Fast());
    NetClient c(sim.listenTcp());
    c.send({0xEE, 0x5A, 0x01, 0x13, 0x13});
    ASSERT_EQ(c.until(0x0E, 7).size(), 8u);
    const auto entries = sim.transcript().entries();
    std::vector<zephal::sim::TranscriptEntry> toDevice, fromDevice;
    for (const auto& e : entries) {
        if (e.kind == zephal::sim::EntryKind::Event) continue;
        (e.direction == zephal::sim::Direction::ToDevice ? toDevice : fromDevice).push_back(e);
    }
    ASSERT_EQ(toDevice.size(), 2u);
    EXPECT_EQ(toDevice[0].kind, zephal::sim::EntryKind::Invalid);
    EXPECT_EQ(toDevice[0].bytes, Bytes{0xEE});
    EXPECT_EQ(toDevice[1].bytes, (Bytes{0x5A, 0x01, 0x13, 0x13}));
    ASSERT_EQ(fromDevice.size(), 8u);
    EXPECT_EQ(fromDevice[7].bytes.size(), 2u + 15u + 1u);
    EXPECT_EQ(fromDevice[7].bytes[0], 0xA5);
}

TEST(TcpServer, ListensOnLoopbackOnly)
{
    Simulator sim(Fast());
    for (const char* address : {"0.0.0.0", "203.0.113.100", "198.51.100.1", "::1", "localhost"})
        EXPECT_THROW(sim.listenTcp(address, 0), std::invalid_argument) << address;
    EXPECT_NE(sim.listenTcp("127.0.0.1", 0), 0);
}

TEST(TcpServer, ANewConnectionReplacesTheOldOneAndStartsAFreshConversation)
{
    SimOptions o = Fast();
    o.sendModeNames = false;
    Simulator sim(o);
    const uint16_t port = sim.listenTcp();
    auto first = std::make_unique<NetClient>(port);
    first->sendPayload({0x01, 0x13});
    ASSERT_EQ(first->until(0x02).size(), 2u);
    NetClient second(port);
    EXPECT_TRUE(simtest::Eventually([&] { return !first->next(10ms) && first->closed(); }));
    second.sendPayload({0x01, 0x13});
    // The second version comes again: it is once per connection.
    EXPECT_EQ(second.until(0x02).size(), 2u);
}
