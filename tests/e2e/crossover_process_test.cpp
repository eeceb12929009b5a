// A crossover edit made through the window's own input against the simulator, over the virtual USB
// device: with CH11+CH12 bridged, choosing 24 dB/Oct as CH11's low-pass slope and typing 8000 Hz as its
// low-pass frequency reach the processor in both channels' records. The link threads run until the
// process ends: one case per process.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"

namespace {

using zephal::test::PumpUntil;

constexpr int kTwelveChannelModel = 2;

class CrossoverOnTheWire : public testing::Test {
protected:
    void SetUp() override
    {
        zephal::test::PrepareConsoleRun(20, IDOK);
        // The start-up picker is dismissed before the processor answers: the window is laid out for the
        // model the console starts with, here the simulator's twelve-channel one.
        g_ModelCode = kTwelveChannelModel;
        zephal::sim::SimOptions options;
        options.modelCode = kTwelveChannelModel;
        sim = zephal::test::StartSimulator(options, zephal::sim::Link::Hid);
    }

    bool InStep(CZephal_ConsoleDlg& dlg) const { return zephal::test::InStep(*sim, dlg); }

    // Offsets of the output-block writes sent since `fromSeq`.
    std::vector<int> OutputWriteOffsets(uint64_t fromSeq) const
    {
        std::vector<int> offsets;
        for (const auto& p : zephal::test::CommandsSent(*sim, CMD_WRITE_OUTPUT_BLOCK, fromSeq))
            offsets.push_back(p[1] << 8 | p[2]);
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
    zephal::test::RunInStep(*sim, [&](CZephal_ConsoleDlg& dlg) {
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
