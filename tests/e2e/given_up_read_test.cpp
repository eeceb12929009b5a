// A read of the processor that may give up, against the simulator over the virtual USB device and TCP on
// loopback: a recall is bounded whether or not the processor's device information came. The link threads
// run until the process ends: one case per process.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/device_model.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"

namespace {

using zephal::sim::FaultKind;
using zephal::sim::FaultRule;
using zephal::sim::Link;
using zephal::test::PumpUntil;

constexpr int kRecalledSlot = 2;
// The simulator's processor, picked by hand where its device information never comes.
constexpr int kSimModelCode = 4;

int OutputPacketCount()
{
    return (GetOutputBlockSize() + OUTPUT_READ_PACKET_SIZE - 1) / OUTPUT_READ_PACKET_SIZE;
}

int ImportFailedBoxes()
{
    int boxes = 0;
    for (const auto& box : zephal::test::MessageBoxLog())
        boxes += box.text == u"Import failed" || box.text == u"调用失败";
    return boxes;
}

class GivenUpRead : public testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        zephal::test::PrepareConsoleRun(20, IDOK);
        zephal::test::ClearMessageBoxLog();
        link = GetParam();
        zephal::sim::SimOptions options;
        options.hidAttached = link == Link::Hid;
        options.modelCode = kSimModelCode;
        sim = zephal::test::StartSimulator(options, link);
        // The recalled slot differs from the current setting in a byte the window shows.
        sim->updateState([](zephal::sim::DeviceState& state) {
            state.storedOutput[kRecalledSlot] = state.output;
            state.storedRouting[kRecalledSlot] = state.routing;
            state.storedOutput[kRecalledSlot][output_block::kSystemVolumeOffset] =
                state.output[output_block::kSystemVolumeOffset] == 33 ? 34 : 33;
        });
    }
    void TearDown() override { zephal::test::SetMessageBoxResponder(nullptr); }

    // Runs the main window as the program does, the progress window and the model picker closing by
    // themselves; `startPick` answers the picker of the start-up.
    void Run(const std::function<void(CZephal_ConsoleDlg&)>& body, int startPick)
    {
        zephal::test::SetStartPicker(startPick);
        zephal::test::RunMainWindow(
            [&](CZephal_ConsoleDlg& dlg) {
                zephal::test::SetModalResponder([this](HWND, UINT templateId) {
                    if (templateId == zephal::test::kPickerTemplate && link == Link::Hid &&
                        !sim->hid().attached())
                        sim->hid().attach();
                    return zephal::test::ClosesByItself(templateId);
                });
                body(dlg);
            },
            true);
    }

    size_t Sent(uint8_t code, uint64_t fromSeq = 0) const
    {
        return zephal::test::CommandsSent(*sim, code, fromSeq).size();
    }

    // The processor's device information is lost on the way, as when it comes under another tag: the
    // console never learns the model (the user picks it) and starts no read of its own.
    void LoseDeviceInformation()
    {
        sim->addFault(FaultRule{.kind = FaultKind::Drop, .replyCode = REPLY_DEVICE_INFO, .times = 0});
    }
    // One packet of the output block lost on the way, `times` times (0: every time).
    void LoseOutputPacket(int times)
    {
        sim->addFault(FaultRule{.kind = FaultKind::Drop,
                                .replyCode = REPLY_OUTPUT_PACKET,
                                .index = static_cast<uint8_t>(OutputPacketCount() / 2),
                                .times = times});
    }
    // The link is up and the processor has been asked for its device information a few times.
    void AwaitLinkWithoutDeviceInformation(CZephal_ConsoleDlg& dlg)
    {
        ASSERT_TRUE(PumpUntil(
            [&] { return zephal::test::LinkUp(dlg, link) && Sent(CMD_GET_DEVICE_INFO) >= 3; }, 15000));
        ASSERT_EQ(g_DeviceInfoReceived.load(), 0);
        ASSERT_EQ(Sent(CMD_READ_DEVICE), 0u);
    }

    Link link = Link::Tcp;
    zephal::sim::Simulator* sim = nullptr;
};

// Without the device information the read watchdog used not to count: a recall that lost one packet was
// asked for once and waited for ever, the synchronisation stopped and every later edit silently never
// sent. It is asked for again now, and once the block is whole the edits reach the processor.
TEST_P(GivenUpRead, RecallWithoutTheDeviceInformationIsAskedAgainAndSynchronises)
{
    LoseDeviceInformation();
    Run(
        [&](CZephal_ConsoleDlg& dlg) {
            AwaitLinkWithoutDeviceInformation(dlg);
            LoseOutputPacket(1);
            const uint64_t from = sim->transcript().nextSeq();
            g_CurrentMode = kRecalledSlot;
            dlg.BeginRecallRead(kRecalledSlot);
            const int recalled = sim->state().storedOutput[kRecalledSlot][output_block::kSystemVolumeOffset];
            EXPECT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 10000))
                << "the recall never ended: " << Sent(CMD_READ_DEVICE, from) << " requests, "
                << ImportFailedBoxes() << " boxes";
            EXPECT_EQ(Sent(CMD_READ_DEVICE, from), 2u);
            EXPECT_EQ(g_SystemVolume, recalled);
            EXPECT_EQ(ImportFailedBoxes(), 0);

            const uint64_t edited = sim->transcript().nextSeq();
            g_SystemVolume = recalled + 2;
            EXPECT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 3000));
            EXPECT_EQ(Sent(CMD_WRITE_OUTPUT_BLOCK, edited), 1u) << "the edit never reached the processor";
        },
        kSimModelCode);
}

INSTANTIATE_TEST_SUITE_P(BothLinks, GivenUpRead, testing::Values(Link::Tcp, Link::Hid),
                         zephal::test::LinkName);

}  // namespace
