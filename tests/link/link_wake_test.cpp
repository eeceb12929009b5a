// Who wakes which link thread. The threads sleep while they have nothing to do until their event is
// set: a producer that forgot to wake its consumer, or a close that left a thread asleep on the state
// it closed, leaves work undone until something else happens to wake the thread. No link thread runs in
// this program, so the events stay set for the test to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/zephal_consoledlg.h"
#include "link/hid_transport.h"
#include "link/link_state.h"
#include "link/net_transport.h"
#include "link/tcp_client.h"
#include "model/device_state.h"
#include "sim/simulator.h"
#include "tests/link/support/firmware_image.h"
#include "tests/link/support/send_rings.h"

namespace {

// The threads whose events are set, each one taken (reset) on the way.
std::set<LinkWake> TakeWoken()
{
    std::set<LinkWake> woken;
    for (LinkWake thread : kLinkWakes) {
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
    auto* dialog = new CZephal_ConsoleDlg;  // never shown: only its link members are used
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
        {"a report read from the USB device",
         [&] {
             uint8_t report[HID_REPORT_SIZE] = {0, 2, 0x01, 0x13, 0x14};
             PutHidReport(report);
             EXPECT_TRUE(TakeHidReport(report));
         },
         {LinkWake::HidReply}},
        {"a connection made",
         [&] { EXPECT_EQ(client.Connect(), 1); },
         {LinkWake::NetReceive, LinkWake::NetSend}},
        // The replies of the closed connection are dropped by the reply thread, and the USB search,
        // off while a link is up, starts again.
        {"the connection closed", [&] { client.Close(); }, {LinkWake::NetReply, LinkWake::HidDiscovery}},
        {"the USB device's handles closed",
         [&] {
             g_HidConnected = 1;
             dialog->CloseDeviceHandles();
             EXPECT_EQ(g_HidConnected.load(), 0);
         },
         {LinkWake::HidDiscovery}},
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
    // Every thread that sleeps on its event has a case that wakes it.
    for (LinkWake thread : kLinkWakes) {
        bool woken = false;
        for (const Case& c : cases)
            woken = woken || c.woken.count(thread) != 0;
        EXPECT_TRUE(woken) << "no case wakes link thread " << static_cast<int>(thread);
    }
}

}  // namespace
