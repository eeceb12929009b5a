// The input-volume dialog opened for a processor model, an audio source and the AUX-3/AUX-4 flag, in a
// language and at a DPI, with a test body running inside its loop.
#pragma once

#include <functional>

#include "dialogs/ch_input_vol.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/dialogs/support/dialog_fixture.h"

namespace dialogtest {

struct InputVolumeSetup {
    int model = 9;
    int source = 1;
    bool aux34Hidden = false;
    LANGID language = 1033;
    int dpi = 96;
};

// Runs the dialog on the template the main window would pick; returns DoModal's result.
inline INT_PTR RunInputVolume(const InputVolumeSetup& setup,
                              const std::function<void(HWND, CDialogChInputVol&)>& body)
{
    UiScope ui(setup.language, setup.dpi);
    g_ModelCode = setup.model;
    g_AudioSource = setup.source;
    g_Aux34Hidden = setup.aux34Hidden ? 1 : 0;
    CDialogChInputVol dlg{input_volume::TemplateForModel(setup.model), nullptr};
    return RunModal(dlg, [&](HWND h) { body(h, dlg); });
}

inline HWND Field(HWND dlg, int channel, int bit)
{
    return ::GetDlgItem(dlg, input_volume::kVolumeEditIds[channel][bit]);
}

inline HWND Slider(HWND dlg, int channel, int bit)
{
    return ::GetDlgItem(dlg, input_volume::kVolumeSliderIds[channel][bit]);
}

inline bool Shown(HWND control)
{
    return control != nullptr && ::IsWindowVisible(control);
}

}  // namespace dialogtest
