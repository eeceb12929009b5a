// Who wakes which link thread. The threads block while they have nothing to do and wait only a bounded
// time, so a producer that forgot to wake its consumer would go unnoticed by every other test: its work
// would still be done, only up to a wait later. No link thread runs in this program, so the events stay
// set for the test to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "link/link_state.h"
#include "link/net_transport.h"
#include "link/tcp_client.h"
#include "model/device_state.h"
#include "sim/simulator.h"
#include "tests/link/support/firmware_image.h"
#include "tests/link/support/send_rings.h"

namespace {

constexpr LinkWake kAllThreads[] = {LinkWake::HidSend, LinkWake::NetSend, LinkWake::HidReply,
                                    LinkWake::NetReply, LinkWake::NetReceive};

// The threads whose events are set, each one taken (reset) on the way.
std::set<LinkWake> TakeWoken()
{
    std::set<LinkWake> woken;
    for (LinkWake thread : kAllThreads) {
        if (WaitForLinkWork(thread, 0))
            woken.insert(thread);
    }
    return woken;
}

TEST(LinkWake, EachProducerWakesTheThreadThatTakesItsWork)
{
    zephal::sim::SimOptions options;
    options.hidAttached = false;
    zephal::sim::Simulator sim(options);
    setenv("ZEPHAL_DEVICE_PORT", std::to_string(sim.listenTcp("127.0.0.1", 0)).c_str(), 1);
    CTcpClient client;
    int parserState = NET_RX_WAIT_SYNC;
    const uint8_t command[] = {CMD_GET_DEVICE_INFO};

    struct Case {
        const char* name;
        std::function<void()> act;
        std::set<LinkWake> woken;
    };
    const Case cases[] = {
        {"a command while no USB device is open",
         [&] {
             g_HidConnected = 0;
             EXPECT_TRUE(SendCommand(sizeof command, command));
         },
         {LinkWake::NetSend}},
        {"a command while the USB device is open",
         [&] {
             g_HidConnected = 1;
             EXPECT_TRUE(SendCommand(sizeof command, command));
             g_HidConnected = 0;
         },
         {LinkWake::HidSend}},
        {"a report queued for the USB device directly",
         [&] { EXPECT_TRUE(QueueHidReport(sizeof command, command)); },
         {LinkWake::HidSend}},
        {"a command dropped while an image is being sent",
         [&] {
             g_UpgradeMode = 1;
             EXPECT_FALSE(SendCommand(sizeof command, command));
             g_UpgradeMode = 0;
         },
         {}},
        {"a network firmware block",
         [&] {
             zephal::test::FirmwareImage image(1500);
             EXPECT_TRUE(SendNetFirmwareBlock(0, 0));
             g_NetFirmwarePending = 0;
             g_LastBlockSent = 0;
         },
         {LinkWake::NetSend}},
        {"a received frame cut short",
         [&] {
             for (uint8_t byte : {NET_RX_SYNC, uint8_t{0x02}, uint8_t{0x01}, uint8_t{0x13}})
                 EXPECT_FALSE(ParseNetByte(parserState, byte));
         },
         {}},
        {"the sum byte that completes it",
         [&] { EXPECT_TRUE(ParseNetByte(parserState, 0x14)); },
         {LinkWake::NetReply}},
        {"a received frame with a wrong sum",
         [&] {
             for (uint8_t byte : {NET_RX_SYNC, uint8_t{0x02}, uint8_t{0x01}, uint8_t{0x13}, uint8_t{0x15}})
                 EXPECT_FALSE(ParseNetByte(parserState, byte));
         },
         {}},
        {"a connection made",
         [&] { EXPECT_EQ(client.Connect(), 1); },
         {LinkWake::NetReceive, LinkWake::NetSend}},
        {"the connection closed", [&] { client.Close(); }, {}},
    };

    zephal::test::EmptySendRings();
    g_NetRxRead = g_NetRxWrite = 0;
    TakeWoken();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(TakeWoken(), c.woken);
        zephal::test::DrainSendRings();
    }
}

}  // namespace
