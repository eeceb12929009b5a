// Painting the skinned main window: a whole repaint (background, pictures and every owner-drawn button,
// each loading its bitmap and font anew) at the lowest and the highest DPI tier, and the repaint of one
// button after a click, from the press to the release. Busy state: channels muted and inverted, links,
// lit matrix cells, bands off flat, curves shown, so every family draws its heavier image and caption.
// Targets: a whole repaint under 16 ms at tier 1 and under 33 ms at tier 5; one button under 1 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"

namespace {

constexpr UINT kMainTemplate = 102;

// The single-instance guard stays held for the life of the process: each window gets a lock folder of its
// own, or the second would take itself for a second instance.
void UseOwnLockFolder()
{
    char dir[] = "/tmp/zephal-bench-XXXXXX";
    if (mkdtemp(dir) != nullptr)
        setenv("ZEPHAL_LOCK_DIR", dir, 1);
}

void MakeBusy(CZephal_ConsoleDlg& dlg)
{
    g_CurChannel = 2;
    g_MuteBits = 0x0085;
    g_PhaseBits = 0x0A5;
    g_LinkMask[0] = 0x003;
    g_LinkMask[4] = 0x030;
    for (int c = 0; c < kChannelCount; ++c)
        g_MixMask[c] = 0x5555 << (c % 2);
    for (int b = 0; b < kBandCount; b += 2)
        g_BandGain[2][b] = 120;
    std::memcpy(g_ChannelNames[0], "Front left tweeter", 18);
    dlg.m_spectrum.SetChannelMask(0x00F);
}

// Runs `body` inside the main window's modal loop at `dpi` with model `modelCode`, then closes it.
template <typename Body>
void WithMainWindow(int dpi, int modelCode, Body body)
{
    UseOwnLockFolder();
    zephal::test::SetDpiOverride(dpi);
    g_OpenMainWindowBare = true;
    g_ModelCode = modelCode;
    auto* dlg = new CZephal_ConsoleDlg;
    zephal::test::SetModalResponder([&](HWND hwnd, UINT templateId) {
        if (templateId != kMainTemplate)
            return false;
        dlg->RelayoutAll();
        MakeBusy(*dlg);
        zephal::test::PumpFor(0);
        body(*dlg, hwnd);
        ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return true;
    });
    dlg->DoModal();
    zephal::test::SetModalResponder(nullptr);
    g_OpenMainWindowBare = false;
    zephal::test::SetDpiOverride(0);
    delete dlg;
}

// state.range(0): the DPI; state.range(1): the model code.
void BM_FullRepaint(benchmark::State& state)
{
    WithMainWindow(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                   [&](CZephal_ConsoleDlg&, HWND hwnd) {
                       for (auto _ : state) {
                           ::RedrawWindow(hwnd, nullptr, nullptr,
                                          RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                           zephal::win::PumpPending();
                       }
                   });
}
BENCHMARK(BM_FullRepaint)->Args({96, 2})->Args({192, 2})->Unit(benchmark::kMillisecond);

// One phase button: pressed (repaint with the pressed image), released (repaint and the click's work).
void BM_ButtonClickRepaint(benchmark::State& state)
{
    WithMainWindow(static_cast<int>(state.range(0)), 2, [&](CZephal_ConsoleDlg& dlg, HWND hwnd) {
        CRect r;
        dlg.GetDlgItem(kPhaseButtonIds[3])->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        const CPoint centre = r.CenterPoint();
        for (auto _ : state) {
            zephal::test::SimulateMouseDown(hwnd, centre.x, centre.y);
            zephal::test::SimulateMouseUp(hwnd, centre.x, centre.y);
        }
    });
}
BENCHMARK(BM_ButtonClickRepaint)->Arg(96)->Arg(192)->Unit(benchmark::kMicrosecond);

}  // namespace
