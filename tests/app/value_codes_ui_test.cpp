// Value codes in the main window: the source captions, the mode captions, and the sliders and fields that
// show the stored codes.
#include "app/value_codes_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/routing_block.h"
#include "model/value_codes.h"
#include "tests/app/support/model_window.h"
#include "tests/harness/main_window.h"
#include "tests/model/support/model_fixture.h"

namespace {

using zephal::test::DlgItemText;
using zephal::test::RunMainWindow;

std::string Utf8(const CString& text)
{
    return text.ToUtf8();
}

constexpr int kAux1Bit = 1 << 6;  // mask bit 6 is input-level index 8
constexpr int kAux1Index = 8;

class ValueCodes : public zephal::test::ModelTest {};

// ---------------------------------------------------------------- the main window

TEST_F(ValueCodes, SourceLabelKindsPerProcessorModel)
{
    // By mask bit: Hi.1..Hi.6, AUX-1, AUX-2, Opt-L, Opt-R, BT-L, BT-R, Hi.7, Hi.8, AUX-3, AUX-4, Hi.9..Hi.12.
    const int fullModel[20] = {1, 1, 1, 1, 1, 1, 2, 2, 5, 5, 3, 3, 1, 1, 2, 2, 1, 1, 1, 1};
    const int model7[20] = {1, 1, 10, 10, 10, 10, 2, 2, 5, 5, 3, 3, 10, 10, 10, 10, 1, 1, 1, 1};
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (int model : {4, 7}) {
            g_ModelCode = model;
            for (int channel : {0, 6, 11}) {
                for (int bit = 0; bit < kSourceCount; ++bit) {
                    EXPECT_EQ(dlg.GetSourceLabelKind(kSourceLabelIds[channel][bit]),
                              model == 7 ? model7[bit] : fullModel[bit])
                        << "model " << model << " CH" << channel + 1 << " bit " << bit;
                }
            }
            EXPECT_EQ(dlg.GetSourceLabelKind(kMixButtonIds[0][0]), 0);
            EXPECT_EQ(dlg.GetSourceLabelKind(1261), 0);
            EXPECT_EQ(dlg.GetSourceLabelKind(0), 0);
        }
    });
}

TEST_F(ValueCodes, CaptionsOfSourceAndModes)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        const struct {
            int source;
            const char* caption;
        } sources[] = {
            {1, "Source: High Level"},
            {2, "Source: Low Level"},
            {3, "Source: Bluetooth"},
            {4, "Source: Analog BT/AUX2"},
            {5, "Source: Optical/coaxial"},
            {6, "Source: AUX1&AUX2"},
            {9, "Source: USB"},
            {0, "Source: Invalid"},
            {7, "Source: Invalid"},
            {8, "Source: Invalid"},
        };
        for (const auto& s : sources) {
            g_ShownAudioSource = s.source;
            g_AudioSource = 2;  // the caption follows the source last shown, not the reported one
            dlg.UpdateSourceCaption();
            EXPECT_EQ(DlgItemText(dlg, 1261), s.caption);
        }

        const struct {
            int mode;
            const char* current;
            const char* saved;
        } modes[] = {
            {0, "CurrentMode: Default", "SaveMode: Default"},
            {3, "CurrentMode: 3", "SaveMode: 3"},
            {7, "CurrentMode: 7", "SaveMode: 7"},
        };
        for (const auto& m : modes) {
            g_CurrentMode = m.mode;
            g_SavedMode = 0;
            dlg.UpdateCurrentModeCaption();
            EXPECT_EQ(DlgItemText(dlg, 1260), m.current);
            g_SavedMode = m.mode;
            g_CurrentMode = 5;
            dlg.UpdateSavedModeCaption();
            EXPECT_EQ(DlgItemText(dlg, 1259), m.saved);
            EXPECT_EQ(DlgItemText(dlg, 1260), m.current) << "one caption at a time";
        }
    });
}

TEST_F(ValueCodes, LevelSlidersAndFieldsFollowTheModel)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        zephal::test::GiveSlidersTheirRanges(dlg);
        CNewSliderCtrl& slider = dlg.m_sliderGain[3];
        for (int refused : {-1, 601}) {
            SetChannelGainSlider(3, refused, &slider);
            EXPECT_EQ(g_ChannelGain[3], 0) << refused;
            EXPECT_EQ(slider.GetPos(), 0) << refused;
        }
        SetChannelGainSlider(3, 600, &slider);
        EXPECT_EQ(g_ChannelGain[3], 600);
        EXPECT_EQ(slider.GetPos(), 600);
        dlg.SetChannelGainText(3, kGainEditIds[3]);
        EXPECT_EQ(DlgItemText(dlg, kGainEditIds[3]), "OFF");

        g_ChannelGain[3] = 125;
        CString text;
        ShowChannelGain(&slider, text, 3);
        EXPECT_EQ(slider.GetPos(), 125);
        EXPECT_EQ(Utf8(text), "-12.5dB");

        SetInputVolume(3, kAux1Bit, 61);  // no level: stored as OFF
        EXPECT_EQ(g_InputVolume[3][kAux1Index], kMutedVolume);
        EXPECT_EQ(GetInputVolume(3, kAux1Bit), kMutedVolume);
        g_InputVolume[3][kAux1Index] = 61;  // a model value from nowhere shows nothing
        EXPECT_EQ(GetInputVolume(3, kAux1Bit), 61);
        text = u"stale";
        ShowInputVolume(nullptr, text, 3, kAux1Bit);
        EXPECT_EQ(Utf8(text), "");
    });

    const int dpi = g_Dpi;
    g_Dpi = 144;
    EXPECT_EQ(ScaleByDpi(12), 18);
    EXPECT_EQ(ScaleByDpi(7), 10);
    EXPECT_EQ(ScaleByDpi(-7), -10);  // toward zero, not down
    g_Dpi = dpi;
}

TEST_F(ValueCodes, BandSliderEchoesIntoItsGainFieldAndTheCoupledChannels)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        const int band = 4;
        const int editId = kBandGainEditIds[band];
        CNewSliderCtrl& slider = dlg.m_sliderBand[band];
        slider.SetRange(0, 400);
        g_CurChannel = 2;
        g_BridgeFlag34 = 1;

        slider.SetPos(120);
        dlg.ApplyBandGainSlider(band, &slider, editId);
        EXPECT_EQ(g_BandGain[2][band], 120);
        EXPECT_EQ(g_BandGain[3][band], 120) << "bridged partner";
        EXPECT_EQ(g_BandGain[1][band], 0);
        EXPECT_EQ(DlgItemText(dlg, editId), "3.0");
        CWnd* focus = CWnd::GetFocus();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->GetSafeHwnd(), dlg.GetDlgItem(editId)->GetSafeHwnd());
        const DWORD sel = static_cast<DWORD>(dlg.GetDlgItem(editId)->SendMessage(EM_GETSEL));
        EXPECT_EQ(LOWORD(sel), 0);
        EXPECT_EQ(HIWORD(sel), 3);

        slider.SetPos(163);
        dlg.ApplyBandGainSlider(band, &slider, editId);
        EXPECT_EQ(DlgItemText(dlg, editId), "-1.3");

        // A position beyond the gain range still lands in the model; the field shows the prepared "0".
        slider.SetPos(350);
        dlg.ApplyBandGainSlider(band, &slider, editId);
        EXPECT_EQ(g_BandGain[2][band], 350);
        EXPECT_EQ(DlgItemText(dlg, editId), "0");

        // No slider, or a band outside the table: nothing at all.
        g_BandGain[2][band] = 150;
        dlg.ApplyBandGainSlider(band, nullptr, editId);
        dlg.ApplyBandGainSlider(31, &slider, editId);
        dlg.ApplyBandGainSlider(-1, &slider, editId);
        EXPECT_EQ(g_BandGain[2][band], 150);
        EXPECT_EQ(DlgItemText(dlg, editId), "0");
    });
}

}  // namespace
