// A crossover edit made through the window's own input against the simulator, over the virtual USB
// device: with CH11+CH12 bridged, choosing 24 dB/Oct as CH11's low-pass slope and typing 8000 Hz as its
// low-pass frequency reach the processor in both channels' records. The link threads run until the
// process ends: one case per process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "platform/hid/hid_virtual.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/harness/main_window.h"

namespace {

using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::TranscriptEntry;
using zephal::test::PumpUntil;

constexpr UINT kProgressTemplate = 157;
constexpr UINT kPickerTemplate = 556;
constexpr int kTwelveChannelModel = 2;

class CrossoverOnTheWire : public testing::Test {
protected:
    void SetUp() override
    {
        zephal::test::ResetModelToStartValues();
        // The start-up picker is dismissed before the processor answers: the window is laid out for the
        // model the console starts with, here the simulator's twelve-channel one.
        g_ModelCode = kTwelveChannelModel;
        setenv("ZEPHAL_HID_BACKEND", "sim", 1);
        setenv("ZEPHAL_HID_POLL_MS", "20", 1);
        g_OpenMainWindowBare = false;
        zephal::test::AnswerMessageBoxes(u"", IDOK);
        zephal::sim::SimOptions options;
        options.modelCode = kTwelveChannelModel;
        sim = new zephal::sim::Simulator(options);  // outlives the test: the link threads keep talking
        zephal::hid::SetInProcessEndpoint(&sim->hidEndpoint());
        setenv("ZEPHAL_DEVICE_PORT", "1", 1);
    }

    // The progress window and the model picker close themselves when the read ends and the processor
    // answers.
    void Run(const std::function<void(CZephal_ConsoleDlg&)>& body)
    {
        zephal::test::RunMainWindow(
            [&](CZephal_ConsoleDlg& dlg) {
                zephal::test::SetModalResponder([](HWND, UINT templateId) {
                    return templateId == kProgressTemplate || templateId == kPickerTemplate;
                });
                body(dlg);
            },
            true);
    }

    // What the console packs equals what it believes the processor holds, and the processor holds that.
    bool InStep(CZephal_ConsoleDlg& dlg) const
    {
        if (g_TransferProgress.load() != 1000)
            return false;
        const auto state = sim->state();
        std::lock_guard lock(g_LinkLock);
        const std::vector<uint8_t> output(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE);
        const std::vector<uint8_t> routing(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE);
        dlg.PackOutputBlock();
        dlg.PackRoutingBlock();
        const bool same = std::memcmp(g_OutputBlock, g_OutputBlockShadow, OUTPUT_BLOCK_SIZE) == 0 &&
                          std::memcmp(g_RoutingBlock, g_RoutingBlockShadow, ROUTING_BLOCK_SIZE) == 0 &&
                          std::memcmp(g_OutputBlockShadow, state.output.data(), OUTPUT_BLOCK_SIZE) == 0 &&
                          std::memcmp(g_RoutingBlockShadow, state.routing.data(), ROUTING_BLOCK_SIZE) == 0;
        std::memcpy(g_OutputBlock, output.data(), OUTPUT_BLOCK_SIZE);
        std::memcpy(g_RoutingBlock, routing.data(), ROUTING_BLOCK_SIZE);
        return same;
    }

    // Offsets of the output-block writes sent since `fromSeq`.
    std::vector<int> OutputWriteOffsets(uint64_t fromSeq) const
    {
        std::vector<int> offsets;
        for (const TranscriptEntry& e : sim->transcript().since(fromSeq))
            if (e.kind == EntryKind::Frame && e.direction == Direction::ToDevice &&
                e.code() == CMD_WRITE_OUTPUT_BLOCK) {
                const auto p = e.payload();
                offsets.push_back(p[1] << 8 | p[2]);
            }
        return offsets;
    }

    zephal::sim::Simulator* sim = nullptr;
};

// The chunk start of output-block byte `offset`: 0..54 first, then chunks of 56 from 55 on.
int OutputChunkStart(int offset)
{
    return offset < 55 ? 0 : (offset + 1) / 56 * 56 - 1;
}

void ClickCentre(CZephal_ConsoleDlg& dlg, int id)
{
    CWnd* control = dlg.GetDlgItem(id);
    ASSERT_NE(control, nullptr);
    CRect r;
    control->GetClientRect(&r);
    zephal::test::SimulateClick(control->GetSafeHwnd(), r.Width() / 2, r.Height() / 2);
}

TEST_F(CrossoverOnTheWire, BridgedCh11LowPassSlopeAndFrequencyReachBothRecords)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 15000)) << "never in step after the first read";
        // Bridges have no visible control; a settings file is the user's way to set one.
        g_BridgeFlag1112 = 1;
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 3000));
        for (int c : {10, 11}) {
            ASSERT_NE(g_LowPassSlope[c], 3);
            ASSERT_NE(g_LowPassFreq[c], 8000);
        }

        ClickCentre(dlg, kChannelButtonIds[10]);
        ASSERT_EQ(g_CurChannel, 10) << "CH11 was not selected";
        const uint64_t from = sim->transcript().nextSeq();

        // 24 dB/Oct is the fourth item of the slope list.
        dlg.GetDlgItem(IDC_LOW_PASS_SLOPE)->SetFocus();
        zephal::test::SimulateKey(VK_HOME);
        for (int k = 0; k < 3; ++k)
            zephal::test::SimulateKey(VK_DOWN);
        ClickCentre(dlg, IDC_HIGH_CUT_FREQ);
        zephal::test::SimulateText(u"8000");
        zephal::test::SimulateKey(VK_RETURN);

        for (int c : {10, 11}) {
            EXPECT_EQ(g_LowPassSlope[c], 3) << "CH" << c + 1;
            EXPECT_EQ(g_LowPassFreq[c], 8000) << "CH" << c + 1;
        }
        ASSERT_TRUE(PumpUntil([&] { return InStep(dlg); }, 3000)) << "not at the processor";
        const auto state = sim->state();
        const std::vector<int> writes = OutputWriteOffsets(from);
        for (int c : {10, 11}) {
            SCOPED_TRACE("CH" + std::to_string(c + 1));
            // CH7..CH12 records: slope at +195, frequency high byte first at +196.
            EXPECT_EQ(state.output[output_block::LowPassSlopeOffset(c)], 3);
            EXPECT_EQ(state.output[output_block::LowPassFreqOffset(c)], 0x1F);
            EXPECT_EQ(state.output[output_block::LowPassFreqOffset(c) + 1], 0x40);
            bool sent = false;
            for (int offset : writes)
                sent |= offset == OutputChunkStart(output_block::LowPassFreqOffset(c));
            EXPECT_TRUE(sent) << "no chunk write for the record";
        }
    });
}

}  // namespace
