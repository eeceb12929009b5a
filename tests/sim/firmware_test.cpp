// The three firmware conversations, driven as the console drives them, with images built by hand.
#include <gtest/gtest.h>

#include <functional>

#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "support/fast_pacing.h"
#include "support/wire.h"

using namespace std::chrono_literals;
using simtest::Bytes;
using simtest::HidClient;
using simtest::NetClient;
using zephal::sim::Simulator;
using zephal::sim::SimOptions;
using zephal::sim::UpgradeState;

namespace {

SimOptions Fast(SimOptions o = {})
{
    o = simtest::FastPacing(o);
    o.reenumerateDelay = 20ms;
    return o;
}

// S bytes: S-1 data bytes and their 8-bit sum last. `tailFF` data bytes at the end are 0xFF, the
// same as the fill of the last block.
Bytes Image(size_t size, size_t tailFF = 0)
{
    Bytes img(size);
    for (size_t i = 0; i + 1 < size; ++i) img[i] = static_cast<uint8_t>(i * 37 + 11);
    for (size_t i = 0; i < tailFF; ++i) img[size - 2 - i] = 0xFF;
    img[size - 1] = simtest::SumOf(Bytes(img.begin(), img.end() - 1));
    return img;
}

// The console's side after 0xFC went out: answer each block request until the end.
struct Console {
    std::function<void(const Bytes&)> sendPayload;              // ordinary command
    std::function<void(int block, const Bytes& data)> sendBlock;  // one block, filled with 0xFF
    std::function<std::optional<Bytes>()> next;
    size_t blockSize;
};

::testing::AssertionResult Transfer(Console c, const Bytes& image, uint8_t trailer)
{
    const size_t k = (image.size() - 1 + c.blockSize - 1) / c.blockSize;
    bool lastSent = false;
    int requests = 0;
    for (;;) {
        auto r = c.next();
        if (!r) return ::testing::AssertionFailure() << "no block request after " << requests;
        if ((*r)[0] != 0xFF) continue;  // anything else is not part of the transfer
        if (r->size() != 3) return ::testing::AssertionFailure() << "request of " << r->size() << " bytes";
        ++requests;
        const int block = (*r)[1] << 8 | (*r)[2];
        if (lastSent) {
            c.sendPayload({0xFE, trailer});
            lastSent = false;
            continue;
        }
        if (block == 0xFFFF) {
            c.sendPayload({0xFF});
            return ::testing::AssertionSuccess();
        }
        if (static_cast<size_t>(block) >= k) return ::testing::AssertionFailure() << "request past the image";
        const size_t off = block * c.blockSize;
        const size_t count = std::min(c.blockSize, image.size() - 1 - off);
        Bytes data(c.blockSize, 0xFF);
        std::copy(image.begin() + off, image.begin() + off + count, data.begin());
        c.sendBlock(block, data);
        if (static_cast<size_t>(block) == k - 1) lastSent = true;
    }
}

Console UsbConsole(HidClient& h)
{
    return Console{[&h](const Bytes& p) { h.sendPayload(p); },
                   [&h](int b, const Bytes& data) {
                       Bytes p = {0xFD, static_cast<uint8_t>(b >> 8), static_cast<uint8_t>(b)};
                       p.insert(p.end(), data.begin(), data.end());
                       h.sendPayload(p);
                   },
                   [&h] { return h.next(); }, 56};
}

Console NetConsole(NetClient& c)
{
    return Console{[&c](const Bytes& p) { c.sendPayload(p); },
                   [&c](int b, const Bytes& data) {
                       Bytes f = {0x5A, 0xFF, 0xFD, static_cast<uint8_t>(b >> 8), static_cast<uint8_t>(b)};
                       f.insert(f.end(), data.begin(), data.end());
                       f.push_back(simtest::SumOf(Bytes(f.begin() + 2, f.end())));
                       ASSERT_EQ(f.size(), 518u);
                       c.send(f);
                   },
                   [&c] { return c.next(); }, 512};
}

}  // namespace

TEST(Firmware, UsbReply254Conversation)
{
    struct Case {
        size_t size;
        size_t tailFF;
    };
    // Full last block; one byte in the last block; data ending in bytes equal to the fill (which only
    // the image size tells apart from it).
    for (const Case& k : {Case{1 + 56 * 3, 0}, Case{2 + 56 * 3, 0}, Case{100, 5}}) {
        SimOptions o = Fast();
        if (k.tailFF) o.expectedImageSize = k.size;
        Simulator sim(o);
        HidClient h(sim.hidEndpoint());
        ASSERT_TRUE(h.open());
        const Bytes image = Image(k.size, k.tailFF);
        h.sendPayload({0x14});
        auto ready = h.next();
        ASSERT_TRUE(ready);
        EXPECT_EQ(*ready, Bytes{0xFE});
        h.sendPayload({0xFC});
        ASSERT_TRUE(Transfer(UsbConsole(h), image, image.back()));

        ASSERT_TRUE(simtest::Eventually([&] { return sim.firmware().done; }));
        const auto fw = sim.firmware();
        EXPECT_TRUE(fw.sumOk);
        EXPECT_EQ(fw.image, Bytes(image.begin(), image.end() - 1)) << k.size;
        EXPECT_EQ(sim.upgradeState(), UpgradeState::Normal);
        EXPECT_TRUE(sim.protocolErrors().empty());
        // Done: the processor restarts and comes back with the normal product id.
        EXPECT_TRUE(simtest::Eventually([&] {
            zephal::hid::VirtualDeviceInfo info;
            return sim.hidEndpoint().Attached(&info) && info.generation != h.generation() && info.productId == 0x0001;
        }));
    }
}

TEST(Firmware, UsbReenumerationConversation)
{
    SimOptions o = Fast();
    o.usbUpgradeEntry = zephal::sim::UsbUpgradeEntry::Reenumerate;
    Simulator sim(o);
    HidClient h(sim.hidEndpoint());
    ASSERT_TRUE(h.open());
    h.sendPayload({0x14});
    EXPECT_FALSE(h.next(1000ms));
    EXPECT_TRUE(h.removed());
    zephal::hid::VirtualDeviceInfo info;
    ASSERT_TRUE(simtest::Eventually([&] { return sim.hidEndpoint().Attached(&info); }));
    EXPECT_EQ(info.productId, 0x0002);
    ASSERT_TRUE(h.open());

    const Bytes image = Image(300);
    h.sendPayload({0xFC});
    ASSERT_TRUE(Transfer(UsbConsole(h), image, image.back()));
    ASSERT_TRUE(simtest::Eventually([&] { return sim.firmware().done; }));
    EXPECT_TRUE(sim.firmware().sumOk);
    EXPECT_TRUE(sim.protocolErrors().empty());
}

TEST(Firmware, ProcessorStartingInUpgradeModeWaitsForTheStart)
{
    SimOptions o = Fast();
    o.startInUpgradeMode = true;
    Simulator sim(o);
    zephal::hid::VirtualDeviceInfo info;
    ASSERT_TRUE(sim.hidEndpoint().Attached(&info));
    EXPECT_EQ(info.productId, 0x0002);
    HidClient h(sim.hidEndpoint());
    ASSERT_TRUE(h.open());
    h.sendPayload({0x01, 0x13});  // the processor has no device information to give now
    EXPECT_FALSE(h.next(50ms));
    const Bytes image = Image(57);
    h.sendPayload({0xFC});
    ASSERT_TRUE(Transfer(UsbConsole(h), image, image.back()));
    ASSERT_TRUE(simtest::Eventually([&] { return sim.firmware().done; }));
    EXPECT_TRUE(sim.firmware().sumOk);
}

TEST(Firmware, TcpReply254ConversationWith518ByteFrames)
{
    SimOptions o = Fast();
    o.hidAttached = false;
    Simulator sim(o);
    NetClient c(sim.listenTcp());
    const Bytes image = Image(1025);  // two blocks, the second carrying bytes 512..1023
    c.sendPayload({0x14});
    auto ready = c.next();
    ASSERT_TRUE(ready);
    EXPECT_EQ(*ready, Bytes{0xFE});
    c.sendPayload({0xFC});
    ASSERT_TRUE(Transfer(NetConsole(c), image, image.back()));
    ASSERT_TRUE(simtest::Eventually([&] { return sim.firmware().done; }));
    const auto fw = sim.firmware();
    EXPECT_TRUE(fw.sumOk);
    EXPECT_EQ(fw.blocks, 2);
    EXPECT_EQ(fw.image, Bytes(image.begin(), image.end() - 1));
    EXPECT_EQ(sim.upgradeState(), UpgradeState::Normal);
    EXPECT_TRUE(sim.protocolErrors().empty());
    const auto entries = sim.transcript().entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const auto& e) { return e.kind == zephal::sim::EntryKind::FirmwareFrame; }),
              2);
}

// A console that gave up a transfer in the middle (the processor stopped asking) starts over: asked into
// its upgrade mode again, the processor reports it again and takes a whole new transfer. It used to
// ignore the request as it ignores every ordinary command in that mode, and could only be mended by a
// restart.
TEST(Firmware, ProcessorLeftInTheMiddleOfATransferTakesANewOneWhenAskedIntoItsUpgradeModeAgain)
{
    SimOptions o = Fast();
    o.hidAttached = false;
    Simulator sim(o);
    NetClient c(sim.listenTcp());
    const Bytes image = Image(1025);
    c.sendPayload({0x14});
    ASSERT_EQ(c.next(), Bytes{0xFE});
    c.sendPayload({0xFC});
    auto first = c.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (Bytes{0xFF, 0x00, 0x00}));
    // The console gives the transfer up and asks again; the processor is still waiting for block 0.
    c.sendPayload({0x14});
    ASSERT_EQ(c.next(), Bytes{0xFE}) << "the upgrade mode not reported again";
    c.sendPayload({0xFC});
    ASSERT_TRUE(Transfer(NetConsole(c), image, image.back()));
    ASSERT_TRUE(simtest::Eventually([&] { return sim.firmware().done; }));
    EXPECT_TRUE(sim.firmware().sumOk);
    EXPECT_EQ(sim.upgradeState(), UpgradeState::Normal);
    EXPECT_TRUE(sim.protocolErrors().empty()) << sim.protocolErrors().front();
}

TEST(Firmware, ImageThatDoesNotMatchItsSumIsReported)
{
    for (bool tcp : {false, true}) {
        SimOptions o = Fast();
        o.hidAttached = !tcp;
        Simulator sim(o);
        std::unique_ptr<NetClient> net;
        HidClient h(sim.hidEndpoint());
        Console console;
        if (tcp) {
            net = std::make_unique<NetClient>(sim.listenTcp());
            console = NetConsole(*net);
        } else {
            ASSERT_TRUE(h.open());
            console = UsbConsole(h);
        }
        const Bytes image = Image(200);
        console.sendPayload({0x14});
        ASSERT_TRUE(console.next());
        console.sendPayload({0xFC});
        ASSERT_TRUE(Transfer(console, image, static_cast<uint8_t>(image.back() + 1)));
        ASSERT_TRUE(simtest::Eventually([&] { return sim.firmware().done; }));
        EXPECT_FALSE(sim.firmware().sumOk);
        EXPECT_EQ(sim.protocolErrors().size(), 1u);
    }
}

TEST(Firmware, BlockOtherThanTheOneRequestedIsAProtocolError)
{
    Simulator sim(Fast());
    HidClient h(sim.hidEndpoint());
    ASSERT_TRUE(h.open());
    h.sendPayload({0x14});
    ASSERT_TRUE(h.next());
    h.sendPayload({0xFC});
    ASSERT_TRUE(h.next());  // FF 00 00
    Bytes p = {0xFD, 0x00, 0x01};
    p.resize(59, 0xAB);
    h.sendPayload(p);
    EXPECT_TRUE(simtest::Eventually([&] { return !sim.protocolErrors().empty(); }));
}

// The repeat fault: after `skip` block requests as usual the processor asks for the block it just got
// again, `times` times (0: for ever), and then goes on; the repeated blocks are no protocol error.
TEST(Firmware, RepeatFaultAsksForTheSameBlockAgain)
{
    struct Case {
        int skip;
        int times;
        std::vector<int> requests;  // the first blocks the processor asks for
    };
    const Case cases[] = {
        {2, 0, {0, 1, 1, 1, 1, 1, 1}},
        {1, 2, {0, 0, 0, 1, 2, 3, 4}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.skip);
        Simulator sim(Fast());
        zephal::sim::FaultRule repeat;
        repeat.kind = zephal::sim::FaultKind::Repeat;
        repeat.skip = k.skip;
        repeat.times = k.times;
        sim.addFault(repeat);
        HidClient h(sim.hidEndpoint());
        ASSERT_TRUE(h.open());
        h.sendPayload({0x14});
        ASSERT_TRUE(h.next());
        h.sendPayload({0xFC});
        const Bytes image = Image(1 + 56 * 8);
        std::vector<int> asked;
        while (asked.size() < k.requests.size()) {
            auto r = h.next();
            ASSERT_TRUE(r) << "no request after " << asked.size();
            ASSERT_EQ(r->size(), 3u);
            ASSERT_EQ((*r)[0], 0xFF);
            const int block = (*r)[1] << 8 | (*r)[2];
            asked.push_back(block);
            Bytes p = {0xFD, (*r)[1], (*r)[2]};
            p.insert(p.end(), image.begin() + block * 56, image.begin() + block * 56 + 56);
            h.sendPayload(p);
        }
        EXPECT_EQ(asked, k.requests);
        EXPECT_TRUE(sim.protocolErrors().empty());
        EXPECT_TRUE(simtest::Eventually([&] {
            for (const auto& e : sim.transcript().entries())
                if (e.note == "fault repeat begins") return true;
            return false;
        }));
    }
}

// The chatter fault in a transfer: the processor takes the block it gets and asks for it again, every
// period, and never for the next.
TEST(Firmware, ChatterAsksForTheSameBlockAgainAndNoFurther)
{
    Simulator sim(Fast());
    zephal::sim::FaultRule chatter;
    chatter.kind = zephal::sim::FaultKind::Chatter;
    chatter.durationMs = 40;
    sim.addFault(chatter);
    HidClient h(sim.hidEndpoint());
    ASSERT_TRUE(h.open());
    h.sendPayload({0x14});
    ASSERT_FALSE(h.until(0xFE).empty());  // past the output packets chattered before the upgrade
    h.sendPayload({0xFC});
    const Bytes image = Image(1 + 56 * 8);
    std::vector<int> asked;
    while (asked.size() < 5) {
        auto r = h.next();
        ASSERT_TRUE(r) << "no request after " << asked.size();
        if ((*r)[0] != 0xFF)
            continue;
        const int block = (*r)[1] << 8 | (*r)[2];
        asked.push_back(block);
        Bytes p = {0xFD, (*r)[1], (*r)[2]};
        p.insert(p.end(), image.begin() + block * 56, image.begin() + block * 56 + 56);
        h.sendPayload(p);
    }
    EXPECT_EQ(asked, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(sim.protocolErrors().empty());
}
