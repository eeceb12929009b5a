// The main window's layout: one whole relayout (placement by DPI tier, labels, show/hide by model) at the
// lowest and the highest DPI tier, and the console's start to its first painted, laid-out window when the
// model picker is answered at once by a pick and no processor is there.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/zephal_consoledlg.h"
#include "dialogs/dialog_logo.h"
#include "model/device_state.h"
#include "platform/test/test_hooks.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kMainTemplate = 102;

// The single-instance guard stays held for the life of the process: each window gets a lock folder of its
// own, or the second would take itself for a second instance.
void UseOwnLockFolder()
{
    char dir[] = "/tmp/zephal-bench-XXXXXX";
    if (mkdtemp(dir) != nullptr)
        setenv("ZEPHAL_LOCK_DIR", dir, 1);
}

// state.range(0): the DPI; state.range(1): the model code.
void BM_RelayoutAll(benchmark::State& state)
{
    UseOwnLockFolder();
    zephal::test::SetDpiOverride(static_cast<int>(state.range(0)));
    g_OpenMainWindowBare = true;
    g_ModelCode = static_cast<int>(state.range(1));
    auto* dlg = new CZephal_ConsoleDlg;
    zephal::test::SetModalResponder([&](HWND hwnd, UINT templateId) {
        if (templateId != kMainTemplate)
            return false;
        for (auto _ : state)
            dlg->RelayoutAll();
        ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return true;
    });
    dlg->DoModal();
    zephal::test::SetModalResponder(nullptr);
    g_OpenMainWindowBare = false;
    zephal::test::SetDpiOverride(0);
    delete dlg;
}
BENCHMARK(BM_RelayoutAll)->Args({96, 2})->Args({192, 2})->Args({96, 1})->Unit(benchmark::kMicrosecond);

// From constructing the main window to its first paint after the layout for the picked model, the picker
// answered the moment it shows. The links start but find nothing (a port where nobody listens).
void BM_StartToFirstLaidOutWindow(benchmark::State& state)
{
    UseOwnLockFolder();
    setenv("ZEPHAL_DEVICE_PORT", "9", 1);
    for (auto _ : state) {
        auto* dlg = new CZephal_ConsoleDlg;  // kept: its link threads outlive the window
        double seconds = 0;
        const auto start = Clock::now();
        zephal::test::SetModalResponder([&](HWND hwnd, UINT templateId) {
            if (templateId == IDD_DIALOG_LOGO) {
                zephal::test::ClickDialogItem(hwnd, kLogoModelRows[kLogoModelRowCount - 1].button);
                zephal::test::ClickDialogItem(hwnd, IDC_LOGO_ENTER);
                return true;
            }
            if (templateId != kMainTemplate)
                return false;
            ::UpdateWindow(hwnd);
            zephal::test::PumpFor(0);
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
            return true;
        });
        dlg->DoModal();
        zephal::test::SetModalResponder(nullptr);
        state.SetIterationTime(seconds);
        state.counters["start_to_laid_out_ms"] = seconds * 1000.0;
    }
}
BENCHMARK(BM_StartToFirstLaidOutWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
