// Opening the input-volume dialog for model 9 (the full grid of 240 fields and 240 skinned trackbars) until
// its first frame is painted, at the lowest DPI tier. Measured from DoModal to the moment the modal loop
// has painted everything pending; closing and destroying the dialog are not counted. Target: under 150 ms.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/ui_state.h"
#include "dialogs/ch_input_vol.h"
#include "layer.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "test/test_hooks.h"

namespace {

void BM_OpenInputVolumeModel9(benchmark::State& state)
{
    g_Dpi = 96;
    zephal::test::SetDpiOverride(96);
    g_LanguageId = 1033;
    g_ModelCode = 9;
    g_AudioSource = 1;
    g_Aux34Hidden = 0;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point painted;
    zephal::test::SetModalResponder([&](HWND dlg, UINT) {
        zephal::win::PumpPending();
        painted = std::chrono::steady_clock::now();
        ::EndDialog(dlg, IDCANCEL);
        return true;
    });
    for (auto _ : state) {
        CDialogChInputVol dlg{input_volume::TemplateForModel(9), nullptr};
        start = std::chrono::steady_clock::now();
        dlg.DoModal();
        state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
    }
    zephal::test::SetModalResponder(nullptr);
}
BENCHMARK(BM_OpenInputVolumeModel9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
