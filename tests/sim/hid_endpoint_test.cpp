// The processor as the virtual HID device: reports built by hand, presence and product ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <thread>

#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "support/fast_pacing.h"
#include "support/wire.h"

using namespace std::chrono_literals;
using simtest::Bytes;
using simtest::HidClient;
using zephal::sim::Simulator;
using zephal::sim::SimOptions;

namespace {

SimOptions Fast(SimOptions o = {}) { return simtest::FastPacing(o); }

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

TEST(HidEndpoint, AttachedDeviceShowsVendorProductAndAnInterfacePath)
{
    Simulator sim(Fast());
    zephal::hid::VirtualDeviceInfo info;
    ASSERT_TRUE(sim.hidEndpoint().Attached(&info));
    EXPECT_EQ(info.vendorId, 0x1209);
    EXPECT_EQ(info.productId, 0x0001);
    EXPECT_EQ(info.path, "\\\\?\\hid#vid_1209&pid_0001#7&sim&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}");

    sim.hid().setPathUpperCase(true);
    zephal::hid::VirtualDeviceInfo upper;
    ASSERT_TRUE(sim.hidEndpoint().Attached(&upper));
    EXPECT_NE(upper.path, info.path);
    EXPECT_EQ(Lower(upper.path), info.path);
    EXPECT_EQ(upper.generation, info.generation);
}

TEST(HidEndpoint, DeviceInfoReportIsAnsweredWithReplyOneInA65ByteReport)
{
    Simulator sim(Fast());
    HidClient h(sim.hidEndpoint());
    ASSERT_TRUE(h.open());
    Bytes report(65, 0xEE);  // bytes after the sum carry no meaning
    report[0] = 0x00;
    report[1] = 0x02;
    report[2] = 0x01;
    report[3] = 0x13;
    report[4] = 0x14;
    ASSERT_TRUE(h.sendReport(report));

    Bytes raw(65);
    ASSERT_EQ(sim.hidEndpoint().ReadReport(h.generation(), raw.data(), 2000), 1);
    EXPECT_EQ(raw[0], 0x00);
    ASSERT_EQ(raw[1], 20);
    EXPECT_EQ(raw[2], 0x01);
    EXPECT_EQ(raw[3], 0x13);
    EXPECT_EQ(simtest::SumOf(Bytes(raw.begin() + 2, raw.begin() + 22)), raw[22]);
    EXPECT_TRUE(sim.protocolErrors().empty());
}

TEST(HidEndpoint, BlockReadsAndNamesOverUsb)
{
    struct Case {
        int model;
        const char* date;
        int packets;
        size_t lastBytes;
    };
    for (const Case& k : {Case{4, "211118", 99, 27}, Case{1, "180101", 50, 11}}) {
        SimOptions o = Fast();
        o.modelCode = k.model;
        o.firmwareDate = k.date;
        Simulator sim(o);
        HidClient h(sim.hidEndpoint());
        ASSERT_TRUE(h.open());
        h.sendPayload({0x0F, 0x63, 0xFF});
        for (int i = 0; i < k.packets; ++i) {
            auto p = h.next();
            ASSERT_TRUE(p) << i;
            EXPECT_EQ((*p)[0], 0x04);
            EXPECT_EQ((*p)[1], i);
            EXPECT_EQ(p->size(), 2 + (i == k.packets - 1 ? k.lastBytes : 32u));
        }
        EXPECT_FALSE(h.next(30ms));
        h.sendPayload({0x13});
        auto routing = h.until(0x0E, 7);
        ASSERT_EQ(routing.size(), 8u);
        EXPECT_EQ(routing[7].size(), 15u);
        h.sendPayload({0x1A});
        EXPECT_EQ(h.until(0x0F, 11).size(), 12u);
        EXPECT_TRUE(sim.protocolErrors().empty());
    }
}

TEST(HidEndpoint, ShortBlockProcessorStillTakesWritesUpToTheFullBlock)
{
    SimOptions o = Fast();
    o.modelCode = 1;
    o.firmwareDate = "190820";
    Simulator sim(o);
    HidClient h(sim.hidEndpoint());
    ASSERT_TRUE(h.open());
    h.sendPayload({0x11, 0x0C, 0x5A, 0x01, 0x77});  // offset 3162
    EXPECT_TRUE(simtest::Eventually([&] { return sim.state().output[3162] == 0x77; }));
    EXPECT_TRUE(sim.protocolErrors().empty());
}

TEST(HidEndpoint, BadReportsFromTheConsoleAreProtocolErrors)
{
    Bytes wrongSum = simtest::HidReport({0x01, 0x13});
    wrongSum[4] ^= 1;
    Bytes lengthZero(65, 0);
    Bytes length63(65, 0);
    length63[1] = 63;
    Bytes reportId = simtest::HidReport({0x01, 0x13});
    reportId[0] = 0x01;
    for (const Bytes& bad : {wrongSum, lengthZero, length63, reportId}) {
        Simulator sim(Fast());
        HidClient h(sim.hidEndpoint());
        ASSERT_TRUE(h.open());
        h.sendReport(bad);
        EXPECT_FALSE(h.next(50ms)) << simtest::Hex(bad);
        EXPECT_EQ(sim.protocolErrors().size(), 1u) << simtest::Hex(bad);
    }
}

TEST(HidEndpoint, RemovalEndsReadsAndReappearanceIsANewGenerationWithItsOwnProductId)
{
    Simulator sim(Fast());
    HidClient h(sim.hidEndpoint());
    ASSERT_TRUE(h.open());
    const uint64_t before = h.generation();

    int result = 0;
    std::thread reader([&] {
        Bytes r(65);
        result = sim.hidEndpoint().ReadReport(before, r.data(), 5000);
    });
    std::this_thread::sleep_for(20ms);
    sim.hid().detach();
    reader.join();
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(sim.hidEndpoint().Attached(nullptr));
    EXPECT_FALSE(sim.hidEndpoint().WriteReport(before, simtest::HidReport({0x01, 0x13}).data()));

    sim.hid().attach(0x0002);
    zephal::hid::VirtualDeviceInfo info;
    ASSERT_TRUE(sim.hidEndpoint().Attached(&info));
    EXPECT_NE(info.generation, before);
    EXPECT_EQ(info.productId, 0x0002);
    EXPECT_NE(info.path.find("pid_0002"), std::string::npos);
    Bytes r(65);
    EXPECT_EQ(sim.hidEndpoint().ReadReport(before, r.data(), 10), -1);  // the old handle stays dead

    sim.hid().attach(0x7777);  // a foreign product of the same vendor
    ASSERT_TRUE(sim.hidEndpoint().Attached(&info));
    EXPECT_EQ(info.vendorId, 0x1209);
    EXPECT_EQ(info.productId, 0x7777);
}

TEST(HidEndpoint, ProductIdsAreOptions)
{
    SimOptions o = Fast();
    o.hidVendorId = 0x0483;
    o.hidProductId = 0x5750;
    o.hidProductIdUpgrade = 0x5751;
    o.startInUpgradeMode = true;
    Simulator sim(o);
    zephal::hid::VirtualDeviceInfo info;
    ASSERT_TRUE(sim.hidEndpoint().Attached(&info));
    EXPECT_EQ(info.vendorId, 0x0483);
    EXPECT_EQ(info.productId, 0x5751);
}

TEST(HidEndpoint, ARemovedDeviceForgetsRepliesNotYetRead)
{
    SimOptions o = Fast();
    o.pacing.bulk = 2ms;
    Simulator sim(o);
    HidClient h(sim.hidEndpoint());
    ASSERT_TRUE(h.open());
    h.sendPayload({0x0F, 0x63, 0xFF});
    ASSERT_TRUE(h.next());
    sim.hid().detach();
    sim.hid().attach();
    ASSERT_TRUE(h.open());
    // Nothing of the old read arrives on the new connection; a new request is answered normally.
    h.sendPayload({0x01, 0x13});
    auto p = h.next();
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)[0], 0x01);
}
