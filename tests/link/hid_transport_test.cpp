// The USB link against the simulator's virtual device in this process: a device accepted with empty
// rings, one waiting for an image accepted with its rings kept, a foreign product refused, and a
// removal (told with the path in other letter case) followed by the device's return. Each case starts
// the USB threads, which run until the process ends.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "model/messages.h"
#include "app/resource.h"
#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/hid_transport.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "platform/hid/hid_virtual.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/harness/main_window.h"
#include "tests/link/support/hid_report.h"
#include "tests/link/support/recorded_messages.h"
#include "tests/link/support/transcript.h"

namespace {

using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::Link;
using zephal::test::MessageRecorder;
using zephal::test::PumpUntil;
using Bytes = std::vector<uint8_t>;

class HidTransport : public testing::Test {
protected:
    void SetUp() override
    {
        zephal::test::ResetModelToStartValues();
        setenv("ZEPHAL_HID_BACKEND", "sim", 1);
        setenv("ZEPHAL_HID_POLL_MS", "50", 1);
    }

    // The simulator outlives the test: the USB threads keep talking to it until the process ends.
    zephal::sim::Simulator* Start(zephal::sim::SimOptions options = {})
    {
        sim = new zephal::sim::Simulator(options);
        zephal::hid::SetInProcessEndpoint(&sim->hidEndpoint());
        return sim;
    }

    // Puts a command report into the USB send ring as an earlier device would have left it.
    static void Leave(const Bytes& payload)
    {
        const int write = g_HidTxWrite.load();
        const Bytes report = zephal::test::HidReport(payload, 0);
        std::memcpy(g_HidTxRing[write], report.data(), HID_REPORT_SIZE);
        g_HidTxWrite = NextRingIndex(write);
    }

    int CommandsSeen(uint8_t code) const
    {
        return zephal::test::CountCommands(sim->transcript(), {.code = code, .link = Link::Hid});
    }

    zephal::sim::Simulator* sim = nullptr;
};

TEST_F(HidTransport, AcceptedDeviceStartsWithEmptyRingsAndAnswersThroughThem)
{
    Start();
    Leave({CMD_GET_CHANNEL_NAMES});  // queued for a device that is gone
    Leave({CMD_GET_CHANNEL_NAMES});
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/false);
            dlg.StartHidLink();
            ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 1; }, 5000));
            EXPECT_EQ(g_HidTxRead.load(), g_HidTxWrite.load());

            ASSERT_TRUE(dlg.RequestDeviceInfo());
            ASSERT_TRUE(PumpUntil([] { return g_DeviceInfoReceived.load() == 1; }, 5000));
            EXPECT_EQ(recorder.Count(WM_DEVICE_INFO), 1);
            EXPECT_EQ(std::string(g_DeviceVersion, 14), std::string(sim->state().version.data(), 14));
            EXPECT_EQ(g_ModelCode.load(), sim->state().modelCode());
            EXPECT_EQ(zephal::test::DlgItemText(dlg, IDC_DEVICE_VERSION), std::string(sim->state().version.data(), 14));
        },
        true);
    EXPECT_EQ(CommandsSeen(CMD_GET_CHANNEL_NAMES), 0);
    EXPECT_EQ(CommandsSeen(CMD_GET_DEVICE_INFO), 1);
    EXPECT_TRUE(sim->protocolErrors().empty());
}

TEST_F(HidTransport, DeviceWaitingForAnImageIsAcceptedWithItsFirmwareCommandsOnly)
{
    zephal::sim::SimOptions options;
    options.startInUpgradeMode = true;
    Start(options);
    // Queued before the device showed up: the firmware start goes to it, an ordinary command made for
    // an earlier connection does not.
    Leave({CMD_FACTORY_RESET});
    Leave({CMD_FIRMWARE_START});
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            // The upgrade start behind the message is not part of this case.
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/true);
            dlg.StartHidLink();
            ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_DEVICE_UPGRADE_MODE) == 1; }, 5000));
            EXPECT_EQ(g_HidConnected.load(), 1);
            ASSERT_TRUE(sim->transcript().waitFor(
                [](const auto& e) {
                    return e.direction == Direction::ToDevice && e.code() == CMD_FIRMWARE_START;
                },
                std::chrono::seconds(3)));
            EXPECT_EQ(CommandsSeen(CMD_FACTORY_RESET), 0) << "a command of an earlier connection went out";
        },
        true);
}

TEST_F(HidTransport, ForeignProductOfTheVendorIsRefusedAndEndsTheProgram)
{
    zephal::sim::SimOptions options;
    options.hidProductId = 0x0077;
    Start(options);
    zephal::test::AnswerMessageBoxes(u"USBD_PID_FS", IDOK);
    bool closedByLink = false;
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            dlg.StartHidLink();
            ASSERT_TRUE(PumpUntil([] { return !zephal::test::MessageBoxLog().empty(); }, 5000));
            sim->hid().detach();  // one refusal is enough for this case
            // The box's OK posts WM_CLOSE: the dialog ends without the harness's own close.
            closedByLink = PumpUntil([&] { return !::IsWindowVisible(dlg.GetSafeHwnd()); }, 3000);
        },
        true);
    EXPECT_TRUE(closedByLink);
    const auto boxes = zephal::test::MessageBoxLog();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, u"USBD_PID_FS");
    EXPECT_TRUE(boxes[0].fromWorker);
    EXPECT_EQ(g_HidConnected.load(), 0);
}

TEST_F(HidTransport, RemovalToldInOtherLetterCaseClosesTheLinkAndTheDeviceIsFoundAgain)
{
    Start();
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/false);
            dlg.StartHidLink();
            ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 1; }, 5000));
            ASSERT_TRUE(dlg.RequestDeviceInfo());
            ASSERT_TRUE(PumpUntil([] { return g_MediaVersionReceived.load() == 1; }, 5000));
            g_TransferProgress = 400;  // a read was running

            sim->hid().setPathUpperCase(true);
            sim->hid().detach();
            ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 0; }, 5000));
            EXPECT_EQ(g_TransferProgress.load(), 1000u);
            EXPECT_EQ(g_DeviceInfoReceived.load(), 0);
            EXPECT_EQ(g_MediaVersionReceived.load(), 0);
            // Nothing goes to a device that is not there; the command waits on the network ring.
            const uint64_t seq = sim->transcript().nextSeq();
            ASSERT_TRUE(dlg.RequestDeviceInfo());

            sim->hid().setPathUpperCase(false);
            sim->hid().attach();
            ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 1; }, 5000));
            ASSERT_TRUE(dlg.RequestDeviceInfo());
            ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_DEVICE_INFO) == 2; }, 5000));
            int infoRequests = 0;
            for (const auto& e : sim->transcript().since(seq))
                infoRequests += e.direction == Direction::ToDevice && e.code() == CMD_GET_DEVICE_INFO;
            EXPECT_EQ(infoRequests, 1);
        },
        true);
    EXPECT_TRUE(sim->protocolErrors().empty());
}

// The simulator's device whose writes can be made to fail: while `Hang` holds, a write waits until
// `Release`, as a device that stops taking reports leaves the writer waiting; while `Refuse` holds, every
// write is refused at once. Reads go on all the while.
class FailingWritesEndpoint final : public zephal::hid::VirtualHidEndpoint {
public:
    enum class Writes { Taken, Hang, Refuse };

    explicit FailingWritesEndpoint(zephal::hid::VirtualHidEndpoint& device) : m_device(device) {}
    bool Attached(zephal::hid::VirtualDeviceInfo* info) override { return m_device.Attached(info); }
    int ReadReport(uint64_t generation, uint8_t* report65, int timeoutMs) override
    {
        return m_device.ReadReport(generation, report65, timeoutMs);
    }
    bool WriteReport(uint64_t generation, const uint8_t* report65) override
    {
        {
            std::unique_lock lock(m_mutex);
            if (m_writes != Writes::Taken)
                ++m_failed;
            if (m_writes == Writes::Refuse)
                return false;
            m_changed.wait(lock, [&] { return m_writes != Writes::Hang; });
        }
        return m_device.WriteReport(generation, report65);
    }
    void Set(Writes writes)
    {
        std::lock_guard lock(m_mutex);
        m_writes = writes;
        m_changed.notify_all();
    }
    // Writes hung or refused so far.
    int Failed()
    {
        std::lock_guard lock(m_mutex);
        return m_failed;
    }

private:
    zephal::hid::VirtualHidEndpoint& m_device;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Writes m_writes = Writes::Taken;
    int m_failed = 0;
};

// A device that stops taking reports, still present and still sending, its writes hanging or refused:
// the report not taken within the write deadline ends the connection as a removal does, and the device
// found again takes the console's commands once it takes reports again.
TEST_F(HidTransport, AReportTheDeviceDoesNotTakeEndsTheConnectionAndTheDeviceIsFoundAgain)
{
    using Writes = FailingWritesEndpoint::Writes;
    Start();
    // Lives until the process ends, as the USB threads that use it do.
    auto* device = new FailingWritesEndpoint(sim->hidEndpoint());
    zephal::hid::SetInProcessEndpoint(device);
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/false);
            dlg.StartHidLink();
            ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 1; }, 5000));
            for (Writes writes : {Writes::Hang, Writes::Refuse}) {
                SCOPED_TRACE(writes == Writes::Hang ? "writes hang" : "writes refused");
                ASSERT_TRUE(dlg.RequestDeviceInfo());
                ASSERT_TRUE(PumpUntil([] { return g_DeviceInfoReceived.load() == 1; }, 5000));
                const unsigned connections = g_HidConnections.load();
                const int failed = device->Failed();

                device->Set(writes);
                ASSERT_TRUE(dlg.RequestDeviceInfo());
                ASSERT_TRUE(PumpUntil([&] { return device->Failed() > failed; }, 5000));
                // The keep-alive of a running console: reports queued now and then behind the one not taken.
                const bool dropped = PumpUntil(
                    [&] {
                        dlg.RequestDeviceInfo();
                        return g_HidConnections.load() > connections;
                    },
                    30000);
                device->Set(Writes::Taken);
                ASSERT_TRUE(dropped) << "the device that took no report stayed connected";
                ASSERT_TRUE(PumpUntil([] { return g_HidConnected.load() == 1; }, 5000)) << "not found again";

                const int before = recorder.Count(WM_DEVICE_INFO);
                ASSERT_TRUE(PumpUntil(
                    [&] {
                        dlg.RequestDeviceInfo();
                        return recorder.Count(WM_DEVICE_INFO) > before;
                    },
                    5000));
            }
        },
        true);
}

}  // namespace
