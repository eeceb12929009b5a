// Pictures of the skinned main window, as a user sees it, under <build>/screenshots/skin/: the three
// channel layouts at the lowest, a middle and the highest DPI tier in both languages, and one window in
// full use (channels muted and inverted, links, lit matrix cells, bands cut and boosted next to flat ones,
// a selected channel, named channels, curves shown, both link pictures connected). Beside taking them,
// each run checks what a broken paint would show at once: the window is not left unpainted, and the
// connected USB picture differs from the unconnected one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/control_ids.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/app/support/loopback_listener.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"
#include "tests/platform/support/scoped_env.h"

namespace {

using zephal::test::LoopbackListener;
using zephal::test::ScopedEnv;

struct Shot {
    int model;
    int dpi;
    LANGID language;
    bool busy;
};

std::string NameOf(const Shot& s)
{
    return "skin_model" + std::to_string(s.model) + "_tier" + std::to_string(DpiTier(s.dpi)) +
           (s.language == 1033 ? "_en" : "_zh") + (s.busy ? "_busy" : "");
}

class SkinScreenshots : public testing::TestWithParam<Shot> {
protected:
    void SetUp() override { zephal::test::ResetModelToStartValues(); }
    void TearDown() override
    {
        g_OpenMainWindowBare = false;
        g_HidConnected = 0;
        zephal::test::ResetScripts();
        zephal::test::SetDpiOverride(0);
        SetThreadUILanguage(1033);
    }
};

// The model of a console in use, as the loaders leave it; the window shows it after its own refreshes.
void MakeBusy(CZephal_ConsoleDlg& dlg, int model)
{
    g_CurChannel = 2;
    for (int c : {1, 4}) {
        g_ChannelGain[c] = 600;  // muted
        dlg.SyncChannelMute(c);
    }
    g_ChannelGain[0] = 35;
    g_PhaseBits = (1 << 0) | (1 << 3) | (1 << 7);
    g_LinkMask[0] = kChannelBit[2] | kChannelBit[3];
    g_LinkMask[5] = kChannelBit[5] | kChannelBit[6] | kChannelBit[7];
    for (int c = 0; c < 12; ++c)
        g_MixMask[c] = (1 << (c % 6)) | (c % 3 == 0 ? (1 << 6) | (1 << 10) : 0) | (c == 0 ? 0xFFFFF : 0);
    for (int b = 0; b < kBandCount; ++b)
        g_BandGain[g_CurChannel][b] = b % 3 == 0 ? 150 : (b % 3 == 1 ? 150 - 4 * b : 150 + 3 * b);
    std::memcpy(g_ChannelNames[0], "Front L", 8);
    std::memcpy(g_ChannelNames[5], "\xB5\xCD\xD2\xF4 Sub", 9);  // "低音 Sub" in the ANSI code page
    std::memset(g_ChannelNames[8], 'W', 20);                    // a full name without a terminator
    g_HighLevelMixOn = 1;
    g_AudioSource = 2;
    for (int c : {0, 2, 6})
        dlg.m_spectrum.ToggleChannel(c);
    (void)model;
    dlg.ShowAllChannelStrips();
    dlg.RefreshBandTexts();
    dlg.RefreshEqCurve(1);
    dlg.RedrawSourceLabels();
    g_ShownAudioSource = g_AudioSource.load();
    dlg.UpdateSourceCaption();
    dlg.UpdateSourceCombo();
    g_HidConnected = 1;
    dlg.m_tcpClient.Connect();
}

TEST_P(SkinScreenshots, ShowTheWholeWindowPainted)
{
    const Shot& shot = GetParam();
    SetThreadUILanguage(shot.language);
    zephal::test::SetDpiOverride(shot.dpi);
    g_OpenMainWindowBare = true;
    g_ModelCode = shot.model;
    LoopbackListener listener;
    ScopedEnv address("ZEPHAL_DEVICE_ADDR", "127.0.0.1");
    ScopedEnv loopback("ZEPHAL_LOOPBACK_ONLY", "1");
    ScopedEnv port("ZEPHAL_DEVICE_PORT", listener.port().c_str());
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.ResetAllToDefaults();
        dlg.RelayoutAll();
        const HWND hwnd = dlg.GetSafeHwnd();
        zephal::test::Settle();
        const CRect usb = [&] {
            CRect r;
            dlg.GetDlgItem(IDC_USB_INDICATOR)->GetWindowRect(&r);
            dlg.ScreenToClient(&r);
            return r;
        }();
        const std::vector<COLORREF> unplugged = zephal::test::Pixels(hwnd, usb);
        if (shot.busy) {
            ASSERT_FALSE(listener.port().empty());
            MakeBusy(dlg, shot.model);
            ASSERT_EQ(dlg.m_tcpClient.GetState(), 1);
        }
        dlg.Invalidate(TRUE);
        zephal::test::Settle();
        if (shot.busy)
            EXPECT_NE(zephal::test::Pixels(hwnd, usb), unplugged) << "the USB picture did not change";

        // Painted: the window's middle is not the system face colour an unpainted dialog shows.
        CRect client;
        dlg.GetClientRect(&client);
        EXPECT_NE(zephal::test::PixelAt(hwnd, client.Width() / 2, client.Height() / 2), RGB(240, 240, 240));
        EXPECT_TRUE(zephal::test::SaveScreenshot(hwnd, "skin", NameOf(shot) + ".png"));
        if (shot.busy)
            dlg.m_tcpClient.Close();
    });
}

INSTANTIATE_TEST_SUITE_P(
    ModelsTiersLanguages, SkinScreenshots,
    testing::Values(Shot{1, 96, 1033, false}, Shot{4, 96, 1033, false}, Shot{2, 96, 1033, false},
                    Shot{1, 144, 1033, false}, Shot{4, 144, 1033, false}, Shot{2, 144, 1033, false},
                    Shot{1, 192, 1033, false}, Shot{4, 192, 1033, false}, Shot{2, 192, 1033, false},
                    Shot{1, 96, 2052, false}, Shot{4, 96, 2052, false}, Shot{2, 96, 2052, false},
                    Shot{1, 144, 2052, false}, Shot{4, 144, 2052, false}, Shot{2, 144, 2052, false},
                    Shot{1, 192, 2052, false}, Shot{4, 192, 2052, false}, Shot{2, 192, 2052, false},
                    Shot{2, 96, 1033, true}, Shot{2, 144, 2052, true}, Shot{4, 192, 1033, true},
                    Shot{4, 120, 1033, false}, Shot{4, 168, 1033, false}),
    [](const testing::TestParamInfo<Shot>& info) { return NameOf(info.param); });

}  // namespace
