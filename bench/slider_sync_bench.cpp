// A level slider dragged with the mouse, through the layer's input path, on the console's main window run
// as the program runs it against the simulator in this process (TCP on 127.0.0.1): the time from the move
// that sets the new level to the moment the simulator's output block holds it. The edit waits for the
// synchronisation tick, which sends the block's changed chunk; the target is that it is there by the next
// tick, so the time is also given in tick periods (the tick's period is that of the main window's
// TIMER_PARAM_SYNC, panels/routing_readback.cpp).
//
// The moment the block holds the level is taken by a thread waiting on the simulator's state, while the
// window's loop runs: not bounded by how often the loop looks.
//
// One window per program: the link threads of a started window run until the process ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "sim/simulator.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kMainTemplate = 102;
constexpr double kSyncTickMs = 100.0;  // TIMER_PARAM_SYNC's period
constexpr int kChannel = 2;            // CH3
constexpr int kDrags = 40;

// The level of channel c in the output block: CH1..CH6 in the header (level bits 10..7 in the high nibble
// at 2c, bits 6..0 at 12 + c), CH7..CH12 at the start of their 198-byte records from 1183 on.
int LevelOf(const uint8_t* block, int c)
{
    const int high = c < 6 ? 2 * c : 1183 + 198 * (c - 6);
    const int low = c < 6 ? 12 + c : high + 2;
    return (block[high] >> 4) << 7 | (block[low] & 0x7F);
}

// The main window, noting when the second and last block of the first read has been loaded, and, once
// armed, when the next synchronisation tick begins.
class WatchedMainWindow : public CZephal_ConsoleDlg {
public:
    bool routingRead = false;
    bool tickArmed = false;
    Clock::time_point tickAt;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == TIMER_PARAM_SYNC && tickArmed) {
            tickArmed = false;
            tickAt = Clock::now();
        }
        const LRESULT result = CZephal_ConsoleDlg::WindowProc(message, wParam, lParam);
        if (message == WM_ROUTING_BLOCK_READ)
            routingRead = true;
        return result;
    }
};

// The console's model packs into what it believes the processor holds, and the processor holds that.
bool OutputInStep(zephal::sim::Simulator& sim, CZephal_ConsoleDlg& dlg)
{
    const auto state = sim.state();
    std::lock_guard lock(g_LinkLock);
    dlg.PackOutputBlock();
    return std::memcmp(g_OutputBlock, g_OutputBlockShadow, OUTPUT_BLOCK_SIZE) == 0 &&
           std::memcmp(g_OutputBlockShadow, state.output.data(), OUTPUT_BLOCK_SIZE) == 0;
}

// The level the model now gives the channel in the output block.
int ModelLevel(CZephal_ConsoleDlg& dlg, int c)
{
    std::lock_guard lock(g_LinkLock);
    dlg.PackOutputBlock();
    return LevelOf(g_OutputBlock, c);
}

// Drags the slider's thumb to `y` (the slider's client pixels) by way of the middle; the time of the last
// move, the one that sets the level, which `beforeLastMove` is called just before.
template <typename F>
Clock::time_point DragTo(CNewSliderCtrl& slider, int y, F beforeLastMove)
{
    CRect thumb;
    slider.GetThumbRect(&thumb);
    const HWND sliderWindow = slider.GetSafeHwnd();
    const HWND thumbWindow = slider.GetThumbWindow().GetSafeHwnd();
    if (thumbWindow != nullptr) {
        RECT t{};
        ::GetClientRect(thumbWindow, &t);
        zephal::test::SimulateMouseDown(thumbWindow, t.right / 2, t.bottom / 2);
    } else {
        zephal::test::SimulateMouseDown(sliderWindow, thumb.CenterPoint().x, thumb.CenterPoint().y);
    }
    const int x = thumb.CenterPoint().x;
    zephal::test::SimulateMouseMove(sliderWindow, x, (thumb.CenterPoint().y + y) / 2);
    beforeLastMove();
    const auto moved = Clock::now();
    zephal::test::SimulateMouseMove(sliderWindow, x, y);
    zephal::test::SimulateMouseUp(sliderWindow, x, y);
    return moved;
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1) + 0.5)];
}

void BM_LevelSliderDragToProcessorBlock(benchmark::State& state)
{
    char lockDir[] = "/tmp/zephal-bench-XXXXXX";
    if (!mkdtemp(lockDir)) {
        state.SkipWithError("no folder for the single-instance guard");
        return;
    }
    setenv("ZEPHAL_LOCK_DIR", lockDir, 1);
    auto* sim = new zephal::sim::Simulator;  // kept: the link threads talk to it until the process ends
    setenv("ZEPHAL_DEVICE_PORT", std::to_string(sim->listenTcp("127.0.0.1", 0)).c_str(), 1);
    g_OpenMainWindowBare = false;

    auto* dlg = new WatchedMainWindow;  // kept: its link threads outlive the window
    std::vector<double> samples;        // from the move to the block holding the level
    std::vector<double> waits;          // from the move to the next synchronisation tick
    std::vector<double> transfers;      // from that tick to the block holding the level
    zephal::test::SetModalResponder([&](HWND hwnd, UINT templateId) {
        if (templateId != kMainTemplate)
            return false;  // the picker and the progress window close by themselves
        // In step, and no window of the read left over the main window: the drag goes to the main window.
        auto ready = [&] {
            return dlg->routingRead && ::IsWindowEnabled(hwnd) && ::GetActiveWindow() == hwnd &&
                   OutputInStep(*sim, *dlg);
        };
        if (!zephal::test::PumpUntil(ready, 30000)) {
            state.SkipWithError("never in step after the first read");
        } else if (!dlg->m_sliderGain[kChannel].IsWindowVisible()) {
            state.SkipWithError("CH3's level slider is not shown");
        } else {
            CNewSliderCtrl& slider = dlg->m_sliderGain[kChannel];
            CRect bar;
            slider.GetClientRect(&bar);
            int round = 0;
            for (auto _ : state) {
                // Between a quarter and three quarters of the bar, a little different each time, so that
                // every drag sets a new level and the wait starts at a different point of the tick.
                const int before = ModelLevel(*dlg, kChannel);
                const int y =
                    round % 2 == 0 ? bar.Height() / 4 + round % 7 : bar.Height() * 3 / 4 - round % 7;
                ++round;
                const Clock::time_point moved = DragTo(slider, y, [&] { dlg->tickArmed = true; });
                const int level = ModelLevel(*dlg, kChannel);
                if (level == before) {
                    const std::string why = "the drag did not change CH3's level from " +
                                            std::to_string(before) + " (slider at " +
                                            std::to_string(slider.GetPos()) + ", drag " +
                                            std::to_string(round) + ")";
                    state.SkipWithError(why.c_str());
                    break;
                }
                std::atomic<bool> held{false};
                Clock::time_point heldAt;
                std::thread waiter([&] {
                    if (sim->waitUntil(
                            [&](const zephal::sim::DeviceState& s, zephal::sim::UpgradeState) {
                                return LevelOf(s.output.data(), kChannel) == level;
                            },
                            std::chrono::seconds(5)))
                        heldAt = Clock::now();
                    held = true;
                });
                zephal::test::PumpUntil([&] { return held.load(); }, 6000);
                waiter.join();
                if (heldAt == Clock::time_point{}) {
                    state.SkipWithError("the simulator's block never held the dragged level");
                    break;
                }
                const double ms = std::chrono::duration<double, std::milli>(heldAt - moved).count();
                samples.push_back(ms);
                if (!dlg->tickArmed) {
                    waits.push_back(std::chrono::duration<double, std::milli>(dlg->tickAt - moved).count());
                    transfers.push_back(
                        std::chrono::duration<double, std::milli>(heldAt - dlg->tickAt).count());
                }
                state.SetIterationTime(ms / 1000.0);
                // The block is held just after a tick: the next drag starts at a point of the tick of its
                // own, the pause stepping through the whole period.
                zephal::test::PumpFor(round * 37 % 100);
            }
        }
        ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return true;
    });
    dlg->DoModal();
    zephal::test::SetModalResponder(nullptr);
    if (state.error_occurred() || samples.empty())
        return;
    state.counters["median_ms"] = Percentile(samples, 0.5);
    state.counters["p90_ms"] = Percentile(samples, 0.9);
    state.counters["max_ms"] = Percentile(samples, 1.0);
    state.counters["min_ms"] = Percentile(samples, 0.0);
    if (!waits.empty()) {
        state.counters["wait_for_tick_median_ms"] = Percentile(waits, 0.5);
        state.counters["wait_for_tick_max_ms"] = Percentile(waits, 1.0);
        state.counters["tick_to_block_median_ms"] = Percentile(transfers, 0.5);
        state.counters["tick_to_block_max_ms"] = Percentile(transfers, 1.0);
    }
    state.counters["median_in_ticks"] = Percentile(samples, 0.5) / kSyncTickMs;
    state.counters["max_in_ticks"] = Percentile(samples, 1.0) / kSyncTickMs;
}
BENCHMARK(BM_LevelSliderDragToProcessorBlock)
    ->Iterations(kDrags)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
