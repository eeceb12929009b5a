// The input mix end to end against a model-9 processor on loopback TCP, driven through the layer's input:
// a matrix click in a bridged pair reaches the processor as the routing chunk that holds both channels'
// masks, and levels set in the input-volume dialog (typed, committed by Page Down, and a dragged trackbar)
// reach it as their bytes of the routing block's two level tables. The link threads run until the
// process ends: one case per process.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/ch_input_vol.h"
#include "layer.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::test::PumpFor;
using zephal::test::PumpUntil;
using zephal::test::SimulateClick;

constexpr UINT kInputVolumeTemplate = 559;  // model 9's
constexpr uint8_t kWriteRoutingBlock = 0x16;
constexpr uint8_t kGetRoutingBlock = 0x13;

class InputVolumeProcess : public testing::Test {
protected:
    void SetUp() override
    {
        zephal::test::PrepareConsoleRun(0, IDOK);
        zephal::sim::SimOptions options;
        options.modelCode = 9;
        options.hidAttached = false;
        sim = zephal::test::StartSimulator(options, zephal::sim::Link::Tcp);
    }
    void TearDown() override { zephal::test::ResetScripts(); }

    std::vector<std::vector<uint8_t>> Commands(uint8_t code, uint64_t fromSeq) const
    {
        return zephal::test::CommandsSent(*sim, code, fromSeq);
    }

    int RoutingByte(int offset) const { return sim->state().routing.at(static_cast<size_t>(offset)); }

    zephal::sim::Simulator* sim = nullptr;
    std::function<void(HWND)> inDialog;
};

void ClickCentre(HWND hwnd)
{
    RECT r{};
    ::GetClientRect(hwnd, &r);
    SimulateClick(hwnd, r.right / 2, r.bottom / 2);
}

TEST_F(InputVolumeProcess, MatrixClickAndDialogLevelsReachTheProcessor)
{
    int dialogsOpened = 0;
    int draggedTo = -1;
    zephal::test::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            zephal::test::SetModalResponder([&](HWND h, UINT templateId) {
                if (zephal::test::ClosesByItself(templateId))
                    return true;  // both close themselves
                if (templateId != kInputVolumeTemplate)
                    return false;
                ++dialogsOpened;
                using input_volume::kVolumeEditIds;
                using input_volume::kVolumeSliderIds;
                // CH3 Hi.2: "-12", committed by moving on with Page Down.
                const HWND field = ::GetDlgItem(h, kVolumeEditIds[2][1]);
                ClickCentre(field);
                zephal::test::SimulateText(u"-12");
                zephal::test::SimulateKey(VK_NEXT);
                zephal::test::Settle();
                EXPECT_EQ(::GetFocus(), ::GetDlgItem(h, kVolumeEditIds[2][2]))
                    << "Page Down went to CH3 Hi.3";

                // CH12 Hi.12's trackbar: its thumb dragged two thirds of the way along.
                const HWND bar = ::GetDlgItem(h, kVolumeSliderIds[11][19]);
                RECT thumb{};
                ::SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
                RECT track{};
                ::GetClientRect(bar, &track);
                const int y = (thumb.top + thumb.bottom) / 2;
                const int x0 = (thumb.left + thumb.right) / 2;
                zephal::test::SimulateMouseDown(bar, x0, y);
                for (int x = x0; x <= track.right * 2 / 3; x += 3)
                    zephal::test::SimulateMouseMove(bar, x, y);
                zephal::test::SimulateMouseUp(bar, track.right * 2 / 3, y);
                zephal::test::Settle();
                draggedTo = static_cast<int>(::SendMessageW(bar, TBM_GETPOS, 0, 0));

                ClickCentre(::GetDlgItem(h, IDCANCEL));
                return true;
            });

            ASSERT_TRUE(PumpUntil([&] { return !Commands(kGetRoutingBlock, 0).empty(); }, 15000))
                << "the console never read the routing block";
            ASSERT_TRUE(
                PumpUntil([&] { return g_ModelCode == 9 && g_TransferProgress.load() == 1000; }, 15000));
            // The synchronisation has settled what differed after the read (the console writes its own
            // curve selection and bridges back): a slow machine takes longer than a few ticks for it.
            ASSERT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 15000))
                << "never in step after the read";

            // CH1 and CH2 bridged; a click on CH2 Opt-R (bit 9).
            g_BridgeFlag12 = 1;
            const int before1 = g_MixMask[0];
            const int before2 = g_MixMask[1];
            const uint64_t fromClick = sim->transcript().nextSeq();
            ClickCentre(::GetDlgItem(dlg.GetSafeHwnd(), kMixButtonIds[1][9]));
            ASSERT_TRUE(PumpUntil([&] { return !Commands(kWriteRoutingBlock, fromClick).empty(); }, 5000));
            const auto writes = Commands(kWriteRoutingBlock, fromClick);
            ASSERT_GE(writes[0].size(), 4u + 6u);
            EXPECT_EQ(writes[0][1] << 8 | writes[0][2], 0) << "routing chunk 0";
            EXPECT_EQ(writes[0][3], 56);
            const int want1 = (before1 | 0x200) & 0xFFFFFF;
            const int want2 = (before2 | 0x200) & 0xFFFFFF;
            EXPECT_EQ(writes[0][4] << 16 | writes[0][5] << 8 | writes[0][6], want1) << "CH1 mask";
            EXPECT_EQ(writes[0][7] << 16 | writes[0][8] << 8 | writes[0][9], want2) << "CH2 mask";

            // The input-volume dialog from its button, under source High Level.
            ASSERT_TRUE(PumpUntil([&] { return g_AudioSource == 1; }, 3000));
            ClickCentre(::GetDlgItem(dlg.GetSafeHwnd(), IDC_INPUT_VOLUME));
            zephal::test::Settle();
            ASSERT_EQ(dialogsOpened, 1);
            ASSERT_GT(draggedTo, 0);

            // Level bytes: 50 + 16c + i for the first sixteen inputs, 341 + 4c + (i - 16) for Hi.9..Hi.12.
            const int ch3Hi2 = 50 + 16 * 2 + 1;
            const int ch12Hi12 = 341 + 4 * 11 + (19 - 16);
            EXPECT_TRUE(PumpUntil(
                [&] { return RoutingByte(ch3Hi2) == 12 && RoutingByte(ch12Hi12) == draggedTo; }, 5000))
                << "byte " << ch3Hi2 << " = " << RoutingByte(ch3Hi2) << ", byte " << ch12Hi12 << " = "
                << RoutingByte(ch12Hi12) << " (dragged to " << draggedTo << ")";
            EXPECT_EQ(g_InputVolume[2][1], 12);
            EXPECT_EQ(g_InputVolume[11][19], draggedTo);
            const auto state = sim->state();
            EXPECT_EQ(state.routing[0] << 16 | state.routing[1] << 8 | state.routing[2], want1);
            EXPECT_EQ(state.routing[3] << 16 | state.routing[4] << 8 | state.routing[5], want2);
        },
        true);
}

}  // namespace
