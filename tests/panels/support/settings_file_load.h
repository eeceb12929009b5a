// A settings file loaded through the main window's own load, as the user loads one: the snapshot is
// written to a file of a fresh folder and the window's open-file dialog answers with its path.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "model/settings_file.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/temp_dir.h"

namespace zephal::test {

// The window's current setting as a file holds it (the delays and display selection the window's).
inline SettingsSnapshot WindowSetting(CZephal_ConsoleDlg& dlg)
{
    SettingsSnapshot v;
    CaptureModelSettings(v);
    for (int c = 0; c < kChannelCount; ++c)
        v.delay[c] = dlg.DelayField(c)->GetDelay();
    v.displayMask = dlg.m_spectrum.GetChannelMask();
    return v;
}

inline void LoadSettingsFile(CZephal_ConsoleDlg& dlg, const SettingsSnapshot& values)
{
    ScopedTempDir dir("zephal-panel-load");
    ASSERT_FALSE(dir.path().empty());
    const std::filesystem::path path = dir.path() / "setting.txt";
    const std::vector<uint8_t> bytes = FormatSettingsFile(values);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    AnswerFileDialogs(std::u16string(CString::FromUtf8(path.string().c_str()).GetString()));
    dlg.OnLoadSettingsFromPc();
}

}  // namespace zephal::test
