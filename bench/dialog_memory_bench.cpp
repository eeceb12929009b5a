// Memory kept per dialog opened: each of the console's dialogs and a question box, opened (shown and
// painted) and closed again and again, and the growth of the process's resident memory over the openings
// after a few first ones (what the toolkit makes once and keeps) divided by their number. Goal: none; a
// window kept would hold at least its toolkit widget and the backing store of its size. The counter
// `kept_KiB_per_dialog` gives it; the time is that of one opening and closing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>

#include "app/ui_state.h"
#include "dialogs/about_dialog.h"
#include "dialogs/ch_input_vol.h"
#include "dialogs/delay_calculator.h"
#include "dialogs/file_menu.h"
#include "dialogs/import_mode_dsp.h"
#include "dialogs/input_audio_source.h"
#include "dialogs/save_channel_name.h"
#include "dialogs/save_mode_to_dsp.h"
#include "dialogs/setup_dialog.h"
#include "layer.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "test/test_hooks.h"

namespace {

char g_names[kModeNameRecords][20] = {"Live", "Rock", "Jazz", "Pop", "Night run", "Club", "Vocal", "Drive"};
const char g_channelName[20] = "Front door tweeter";

// Opens the dialog `make` builds and closes it once its loop has painted it.
void OpenDialog(const std::function<std::unique_ptr<CDialog>()>& make)
{
    std::unique_ptr<CDialog> dialog = make();
    dialog->DoModal();
}

void OpenBox()
{
    ::MessageBoxExW(nullptr, u"Set every channel and the system volume to 0 dB?", u"Console", MB_YESNO, 1033);
}

void MeasureKept(benchmark::State& state, const std::function<void()>& openAndClose)
{
    g_Dpi = 96;
    zephal::test::SetDpiOverride(96);
    g_LanguageId = 1033;
    g_ModelCode = 9;
    g_AudioSource = 1;
    g_Aux34Hidden = 0;
    // Every window shown for real and ended by its own Escape once painted.
    setenv("ZEPHAL_TEST_STRICT_MODAL", "0", 1);
    zephal::test::SetModalResponder([](HWND dlg, UINT) {
        zephal::win::PumpPending();
        zephal::test::SimulateKey(VK_ESCAPE);
        if (::IsWindow(dlg) && ::IsWindowVisible(dlg))
            ::EndDialog(dlg, IDCANCEL);
        return true;
    });
    constexpr int kFirstOpenings = 20;
    for (int i = 0; i < kFirstOpenings; ++i)
        openAndClose();
    const long before = zephal::test::ResidentKilobytes();
    int64_t openings = 0;
    for (auto _ : state) {
        openAndClose();
        ++openings;
    }
    const long after = zephal::test::ResidentKilobytes();
    zephal::test::SetModalResponder(nullptr);
    state.counters["kept_KiB_per_dialog"] =
        openings > 0 ? static_cast<double>(after - before) / static_cast<double>(openings) : 0.0;
}

struct Kind {
    const char* name;
    std::function<void()> openAndClose;
};

const Kind kKinds[] = {
    {"InputVolumeModel9",
     [] { OpenDialog([] { return std::make_unique<CDialogChInputVol>(input_volume::TemplateForModel(9), nullptr); }); }},
    {"Settings", [] { OpenDialog([] { return std::make_unique<CDialogSetup>(45); }); }},
    {"ModeFileMenu", [] { OpenDialog([] { return std::make_unique<CDialogFile>(); }); }},
    {"SoundModeLoad", [] { OpenDialog([] { return std::make_unique<CImportModeDsp>(7, g_names); }); }},
    {"SoundModeSave", [] { OpenDialog([] { return std::make_unique<CSaveModeToDsp>(7, g_names); }); }},
    {"DelayCalculator", [] { OpenDialog([] { return std::make_unique<CDialogDelayCale>(); }); }},
    {"AudioSource", [] { OpenDialog([] { return std::make_unique<CInputAudioSource>(1, false); }); }},
    {"ChannelRename", [] { OpenDialog([] { return std::make_unique<CSaveChannelName>(4, g_channelName); }); }},
    {"About", [] { OpenDialog([] { return std::make_unique<CAboutDlg>(); }); }},
    {"QuestionBox", OpenBox},
};

const bool kRegistered = [] {
    for (const Kind& kind : kKinds)
        benchmark::RegisterBenchmark((std::string("BM_DialogMemoryKept/") + kind.name).c_str(),
                                     [&kind](benchmark::State& state) { MeasureKept(state, kind.openAndClose); })
            ->Iterations(100)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
