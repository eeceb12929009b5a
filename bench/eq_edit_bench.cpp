// One band-gain edit of the equaliser panel from the commit to the repainted window: the gain typed into
// band 18's field committed by the field losing the focus (model, slider and coupled channels), the curve
// tick handing the model to the response display, and the paint of everything that invalidated. At the
// lowest DPI tier (96 dpi) with CH1..CH12 of model 2 and four channels' curves shown; the target is under
// 10 ms per edit.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/parameter_defaults.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"

namespace {

constexpr UINT kMainTemplate = 102;

// The single-instance guard stays held for the life of the process: the window gets a lock folder of its
// own, so that another benchmark's window in this process does not take it for a second instance.
void UseOwnLockFolder()
{
    char dir[] = "/tmp/zephal-bench-XXXXXX";
    if (mkdtemp(dir) != nullptr)
        setenv("ZEPHAL_LOCK_DIR", dir, 1);
}

void BM_BandGainEditToRepaint(benchmark::State& state)
{
    UseOwnLockFolder();
    zephal::test::SetDpiOverride(static_cast<int>(state.range(0)));
    g_OpenMainWindowBare = true;
    g_ModelCode = 2;
    ResetParametersToDefaults();
    auto* dlg = new CZephal_ConsoleDlg;
    zephal::test::SetModalResponder([&](HWND hwnd, UINT templateId) {
        if (templateId != kMainTemplate)
            return false;
        dlg->RelayoutAll();
        dlg->RefreshEqCurve(TRUE);
        dlg->m_spectrum.SetChannelMask(0b1111);
        zephal::test::PumpFor(0);
        const int band = 17;
        CWnd* field = dlg->GetDlgItem(kBandGainEditIds[band]);
        const LPARAM from = reinterpret_cast<LPARAM>(field->GetSafeHwnd());
        bool boost = false;
        for (auto _ : state) {
            boost = !boost;
            field->SetWindowText(boost ? u"3.5" : u"-2.0");
            dlg->SendMessage(WM_COMMAND, MAKEWPARAM(kBandGainEditIds[band], EN_KILLFOCUS), from);
            dlg->OnCurveSyncTick();
            // Every window the edit invalidated paints now, the response display among them.
            ::RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return true;
    });
    dlg->DoModal();
    zephal::test::SetModalResponder(nullptr);
    g_OpenMainWindowBare = false;
    zephal::test::SetDpiOverride(0);
    delete dlg;
}
BENCHMARK(BM_BandGainEditToRepaint)->Arg(96)->Arg(192)->Unit(benchmark::kMillisecond);

}  // namespace
