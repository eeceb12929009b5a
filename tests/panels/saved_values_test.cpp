// What a button puts back belongs to the setting it was saved in. Every value a button saves to bring
// back later (each channel's unmute level, the system volume's, every band gain the band buttons and the
// bypass park) is forgotten when another setting comes in: a read of the processor's blocks, a recall of
// a stored mode (which comes back through the same read) and a settings file loaded. After each, every
// such button leaves its value where the new setting put it, and nothing comes back louder.
#include <gtest/gtest.h>

#include <cstring>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/harness/request_grants.h"
#include "tests/panels/support/defaults_window_test.h"
#include "tests/panels/support/settings_file_load.h"

namespace {

using zephal::test::DlgItemText;
using zephal::test::RunMainWindow;

class SavedValues : public zephal::test::DefaultsMainWindowTest {};

using zephal::test::ClickButton;

// The processor's output block arrives as the console holds it now (the synchronisation sent every
// change), and the window loads it as at the end of a read.
void OutputBlockComesBack(CZephal_ConsoleDlg& dlg)
{
    dlg.PackOutputBlock();
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(g_OutputBlockShadow, g_OutputBlock, OUTPUT_BLOCK_SIZE);
    }
    dlg.SendMessage(WM_OUTPUT_BLOCK_READ, 0, 0);
}

struct Event {
    const char* name;
    void (*run)(CZephal_ConsoleDlg& dlg);
};

const Event kEvents[] = {
    {"a read", [](CZephal_ConsoleDlg& dlg) { OutputBlockComesBack(dlg); }},
    {"a recall",
     [](CZephal_ConsoleDlg& dlg) {
         dlg.BeginRecallRead(zephal::test::GrantFor(UserRequest::RecallMode), 3);
         OutputBlockComesBack(dlg);
     }},
    {"a file load",
     [](CZephal_ConsoleDlg& dlg) { zephal::test::LoadSettingsFile(dlg, zephal::test::WindowSetting(dlg)); }},
};

// Levels and gains of their own on every channel and band, then every button that saves something pressed
// once: each channel's mute, the system mute, and the bypass of the whole equaliser (which parks every band
// gain of every channel, the band buttons' store too).
void SaveEverything(CZephal_ConsoleDlg& dlg)
{
    dlg.ResetAllToDefaults();
    for (int c = 0; c < kChannelCount; ++c) {
        g_ChannelGain[c] = 10 * c + 5;
        for (int b = 0; b < kBandCount; ++b)
            g_BandGain[c][b] = (c + b) % 100;  // boosts of up to +15 dB
    }
    g_SystemVolume = 7;
    dlg.ShowAllChannelStrips();
    for (int c = 0; c < kChannelCount; ++c)
        ClickButton(dlg, kMuteButtonIds[c]);
    ClickButton(dlg, IDC_SYSTEM_MUTE);
    ClickButton(dlg, IDC_BYPASS_EQ);
    for (int c = 0; c < kChannelCount; ++c) {
        ASSERT_EQ(g_ChannelGain[c], kMutedLevel);
        ASSERT_EQ(g_SavedGain[c], 10 * c + 5);
        for (int b = 0; b < kBandCount; ++b)
            ASSERT_EQ(g_SavedBandGain[c][b], (c + b) % 100);
    }
    ASSERT_EQ(g_SystemVolume, kMutedVolume);
    ASSERT_EQ(g_SavedSystemVolume, 7);
}

TEST_F(SavedValues, EveryValueAButtonPutsBackIsForgottenAfterAReadARecallAndAFileLoad)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        for (const Event& event : kEvents) {
            SCOPED_TRACE(event.name);
            SaveEverything(dlg);
            event.run(dlg);

            for (int c = 0; c < kChannelCount; ++c) {
                ClickButton(dlg, kMuteButtonIds[c]);
                EXPECT_EQ(g_ChannelGain[c], kMutedLevel) << "CH" << c + 1 << " unmuted to a level of before";
                EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[c]), "静音") << "CH" << c + 1;
            }
            ClickButton(dlg, IDC_SYSTEM_MUTE);
            EXPECT_EQ(g_SystemVolume, kMutedVolume) << "the system volume unmuted to a volume of before";

            // The bypass on the flat equaliser, then each band button of each channel on its flat band.
            ClickButton(dlg, IDC_BYPASS_EQ);
            for (int c = 0; c < kChannelCount; ++c) {
                g_CurChannel = c;
                for (int b = 0; b < kBandCount; ++b) {
                    ASSERT_EQ(g_BandGain[c][b], kFlatGainCode)
                        << "CH" << c + 1 << " band " << b + 1 << " back by the bypass";
                    ClickButton(dlg, kBandButtonIds[b]);
                    ASSERT_EQ(g_BandGain[c][b], kFlatGainCode)
                        << "CH" << c + 1 << " band " << b + 1 << " back by its button";
                }
            }
        }
    });
}

}  // namespace
