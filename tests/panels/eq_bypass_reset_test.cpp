// The equaliser's buttons in the main window: a band button between flat and the gain it had, over the
// coupled set and decided on the right channel; the bypass of the whole equaliser; the two resets behind
// their questions; and the PEQ/GEQ switch that greys out exactly the frequency and Q fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/control_ids.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_defaults.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/panels/support/defaults_window_test.h"
#include "tests/panels/support/settings_file_load.h"

namespace {

using zephal::test::DlgItemText;
using zephal::test::RunMainWindow;

class EqButtons : public zephal::test::DefaultsMainWindowTest {};

using zephal::test::ClickButton;

// Every band of every channel a different gain, frequency and Q, none flat, and no two saved gains alike.
void FillEveryBand()
{
    for (int c = 0; c < kChannelCount; ++c) {
        for (int b = 0; b < kBandCount; ++b) {
            g_BandGain[c][b] = (c * 31 + b) % 149;
            g_SavedBandGain[c][b] = 151 + (c * 31 + b) % 149;
            g_BandFreq[c][b] = 100 + c * 31 + b;
            g_BandQ[c][b] = 1.0 + 0.01 * b;
            g_BandQIndex[c][b] = c + b;
        }
    }
}

TEST_F(EqButtons, ABandButtonFlattensTheBandAndTheNextPressRestoresIt)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        const int band = 6;
        g_CurChannel = 3;
        g_BandGain[3][band] = 120;
        ClickButton(dlg, kBandButtonIds[band]);
        EXPECT_EQ(g_BandGain[3][band], 150);
        EXPECT_EQ(g_SavedBandGain[3][band], 120);
        EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[band]), "0.0");
        EXPECT_EQ(dlg.m_sliderBand[band].GetPos(), 150);
        EXPECT_EQ(dlg.m_spectrum.GetSelectedBand(), band);

        dlg.m_spectrum.SelectBand(0);
        ClickButton(dlg, kBandButtonIds[band]);
        EXPECT_EQ(g_BandGain[3][band], 120);
        EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[band]), "3.0");
        EXPECT_EQ(dlg.m_sliderBand[band].GetPos(), 120);
        EXPECT_EQ(dlg.m_spectrum.GetSelectedBand(), band);

        // Flattened, then +5.0 dB typed: the next press parks +5.0 dB, the +3.0 dB parked before is gone.
        ClickButton(dlg, kBandButtonIds[band]);
        g_BandGain[3][band] = 100;
        ClickButton(dlg, kBandButtonIds[band]);
        EXPECT_EQ(g_SavedBandGain[3][band], 100);
        ClickButton(dlg, kBandButtonIds[band]);
        EXPECT_EQ(g_BandGain[3][band], 100);
        EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[band]), "5.0");

        // Flat with a flat saved gain (as after a reset) stays flat.
        g_BandGain[3][band] = g_SavedBandGain[3][band] = 150;
        ClickButton(dlg, kBandButtonIds[band]);
        EXPECT_EQ(g_BandGain[3][band], 150);
        EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[band]), "0.0");
    });
}

// The bypass parks CH1's +3 dB and +6 dB; a settings file with a flat equaliser is loaded. The gains
// parked for the earlier setting are no longer there to come back: the band button and the bypass on the
// flat bands leave them flat.
TEST_F(EqButtons, AFileLoadForgetsTheGainsTheButtonsParked)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_CurChannel = 0;
        g_BandGain[0][6] = 120;
        g_BandGain[0][9] = 90;
        ClickButton(dlg, IDC_BYPASS_EQ);
        ASSERT_EQ(g_SavedBandGain[0][6], 120);
        ASSERT_EQ(g_SavedBandGain[0][9], 90);

        const SettingsSnapshot flat = zephal::test::WindowSetting(dlg);

        zephal::test::LoadSettingsFile(dlg, flat);
        ClickButton(dlg, IDC_BYPASS_EQ);
        EXPECT_EQ(g_BandGain[0][9], 150) << "the earlier setting's +6 dB came back";
        EXPECT_EQ(g_BandGain[0][6], 150) << "the earlier setting's +3 dB came back";

        zephal::test::LoadSettingsFile(dlg, flat);
        ClickButton(dlg, kBandButtonIds[6]);
        EXPECT_EQ(g_BandGain[0][6], 150) << "the earlier setting's +3 dB came back";
        EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[6]), "0.0");
    });
}

TEST_F(EqButtons, AGainTypedAndNotCommittedIsCommittedBeforeTheBandButtonActs)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        const int band = 20;
        g_CurChannel = 0;
        g_BandGain[0][band] = 120;
        CWnd* field = dlg.GetDlgItem(kBandGainEditIds[band]);
        field->SetFocus();
        field->SetWindowText(u"5.0");
        field->SendMessage(EM_SETMODIFY, TRUE, 0);  // as typed
        CWnd* button = dlg.GetDlgItem(kBandButtonIds[band]);
        CRect r;
        button->GetClientRect(&r);
        zephal::test::SimulateClick(button->GetSafeHwnd(), r.Width() / 2, r.Height() / 2);
        zephal::test::PumpFor(50);
        EXPECT_EQ(g_SavedBandGain[0][band], 100) << "the button parked the typed +5.0 dB";
        EXPECT_EQ(g_BandGain[0][band], 150);
        EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[band]), "0.0");
    });
}

struct BypassCase {
    const char* name;
    void (*arrange)();
    int current;
    int decider;
    unsigned set;
};

TEST_F(EqButtons, ABandButtonActsOnTheCoupledSetAsItsDecidingChannelSays)
{
    const BypassCase cases[] = {
        {"link CH3+CH7 from CH3", [] { g_LinkMask[2] = 0b1000100; }, 2, 2, 0b1000100},
        {"link CH3+CH7 from CH7", [] { g_LinkMask[2] = 0b1000100; }, 6, 6, 0b1000100},
        {"group mode from CH3: CH1 decides", [] { g_GroupMode = 2; }, 2, 0, 0b1111},
        {"bridge CH1+CH2 from CH2: CH1 decides", [] { g_BridgeFlag12 = 1; }, 1, 0, 0b11},
        {"bridge CH5+CH6 from CH5: CH6 decides", [] { g_BridgeFlag56 = 1; }, 4, 5, 0b110000},
        {"bridge CH11+CH12 from CH11: CH12 decides", [] { g_BridgeFlag1112 = 1; }, 10, 11, 0b110000000000},
        {"alone", [] {}, 8, 8, 0b100000000},
    };
    const int band = 15;
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const BypassCase& test : cases) {
            SCOPED_TRACE(test.name);
            ResetParametersToDefaults();
            for (int& mask : g_LinkMask)
                mask = 0;
            g_GroupMode = g_BridgeFlag12 = g_BridgeFlag56 = g_BridgeFlag1112 = 0;
            test.arrange();
            g_CurChannel = test.current;
            // The deciding channel flat, every other channel boosted: the set takes its saved gains back.
            for (int c = 0; c < kChannelCount; ++c) {
                g_BandGain[c][band] = c == test.decider ? 150 : 100 + c;
                g_SavedBandGain[c][band] = 200 + c;
            }
            ClickButton(dlg, kBandButtonIds[band]);
            for (int c = 0; c < kChannelCount; ++c) {
                const bool inSet = (test.set >> c & 1u) != 0;
                EXPECT_EQ(g_BandGain[c][band], inSet ? 200 + c : (c == test.decider ? 150 : 100 + c))
                    << "CH" << c + 1;
            }
            EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[band]),
                      "-" + std::to_string((200 + test.current - 150) / 10) + "." +
                          std::to_string((200 + test.current - 150) % 10));

            // The deciding channel boosted, every other channel flat: the set parks its gains and goes flat.
            for (int c = 0; c < kChannelCount; ++c) {
                g_BandGain[c][band] = c == test.decider ? 90 : 150;
                g_SavedBandGain[c][band] = 200 + c;
            }
            ClickButton(dlg, kBandButtonIds[band]);
            for (int c = 0; c < kChannelCount; ++c) {
                const bool inSet = (test.set >> c & 1u) != 0;
                const int before = c == test.decider ? 90 : 150;
                EXPECT_EQ(g_BandGain[c][band], inSet ? 150 : before) << "CH" << c + 1;
                EXPECT_EQ(g_SavedBandGain[c][band], inSet ? before : 200 + c) << "CH" << c + 1;
            }
        }
    });
}

TEST_F(EqButtons, BypassParksEveryGainOfEveryChannelAndTheNextPressRestoresThem)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_CurChannel = 2;
        // One band of one channel not flat, and a band flattened earlier by its own button.
        g_BandGain[9][30] = 80;
        g_SavedBandGain[2][4] = 110;
        g_BandFreq[2][0] = 33;
        ClickButton(dlg, IDC_BYPASS_EQ);
        for (int c = 0; c < kChannelCount; ++c) {
            for (int b = 0; b < kBandCount; ++b) {
                ASSERT_EQ(g_BandGain[c][b], 150) << "CH" << c + 1 << " band " << b + 1;
                ASSERT_EQ(g_SavedBandGain[c][b], c == 9 && b == 30 ? 80 : 150)
                    << "CH" << c + 1 << " band " << b + 1;
            }
        }
        EXPECT_EQ(g_BandFreq[2][0], 33) << "frequencies are not the bypass's";

        FillEveryBand();
        g_HighPassFreq[5] = 123;
        g_LowPassSlope[5] = 3;
        ClickButton(dlg, IDC_BYPASS_EQ);
        ClickButton(dlg, IDC_BYPASS_EQ);
        for (int c = 0; c < kChannelCount; ++c)
            for (int b = 0; b < kBandCount; ++b)
                ASSERT_EQ(g_BandGain[c][b], (c * 31 + b) % 149) << "CH" << c + 1 << " band " << b + 1;
        EXPECT_EQ(g_HighPassFreq[5], 123);
        EXPECT_EQ(g_LowPassSlope[5], 3);
        // The current channel's texts and sliders show the restored gains: CH3 band 1 is code 62, +8.8 dB.
        EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[0]), "8.8");
        EXPECT_EQ(dlg.m_sliderBand[0].GetPos(), 62);

        // Right after a reset the bypass on the flat equaliser changes nothing.
        ResetParametersToDefaults();
        ClickButton(dlg, IDC_BYPASS_EQ);
        for (int c = 0; c < kChannelCount; ++c)
            for (int b = 0; b < kBandCount; ++b)
                ASSERT_EQ(g_BandGain[c][b], 150);
    });
}

struct Answer {
    const char* name;
    int button;
};
// A box closed by its close button answers neither Yes nor No.
const Answer kRefusals[] = {{"No", IDNO}, {"closed", IDCANCEL}};

TEST_F(EqButtons, ResetEqAsksAndOnlyYesFlattensEveryChannelKeepingTheCrossovers)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        for (const Answer& answer : kRefusals) {
            SCOPED_TRACE(answer.name);
            FillEveryBand();
            zephal::test::ResetScripts();
            zephal::test::AnswerMessageBoxes(u"", answer.button);
            ClickButton(dlg, IDC_RESET_EQ);
            const auto boxes = zephal::test::MessageBoxLog();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, u"Whether Reset EQ of Selected Channels?");
            EXPECT_EQ(boxes[0].caption, std::u16string(g_MsgCaption.GetString()));
            EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
            for (int c = 0; c < kChannelCount; ++c) {
                for (int b = 0; b < kBandCount; ++b) {
                    ASSERT_EQ(g_BandGain[c][b], (c * 31 + b) % 149);
                    ASSERT_EQ(g_BandFreq[c][b], 100 + c * 31 + b);
                    ASSERT_EQ(g_SavedBandGain[c][b], 151 + (c * 31 + b) % 149);
                }
            }
        }

        zephal::test::AnswerMessageBoxes(u"", IDYES);
        FillEveryBand();
        g_CurChannel = 7;
        g_HighPassFreq[7] = 321;
        g_LowPassType[7] = 1;
        g_HighPassSlope[0] = 5;
        ClickButton(dlg, IDC_RESET_EQ);
        for (int c = 0; c < kChannelCount; ++c) {
            for (int b = 0; b < kBandCount; ++b) {
                ASSERT_EQ(g_BandGain[c][b], 150);
                ASSERT_EQ(g_SavedBandGain[c][b], 150);
                ASSERT_EQ(g_BandFreq[c][b], kEqFreqTable[b]);
                ASSERT_DOUBLE_EQ(g_BandQ[c][b], 4.32);
                ASSERT_EQ(g_BandQIndex[c][b], c + b) << "the Q step stays";
            }
        }
        EXPECT_EQ(g_HighPassFreq[7], 321);
        EXPECT_EQ(g_LowPassType[7], 1);
        EXPECT_EQ(g_HighPassSlope[0], 5);
        EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[3]), "0.0");
        EXPECT_EQ(DlgItemText(dlg, kBandFreqEditIds[30]), "20000");
        EXPECT_EQ(DlgItemText(dlg, kBandQEditIds[12]), "4.32");
        EXPECT_EQ(dlg.m_sliderBand[3].GetPos(), 150);

        // Only another channel off its defaults: it is reset and the current channel's texts are left.
        g_BandGain[11][5] = 40;
        dlg.SetDlgItemText(kBandGainEditIds[5], u"left alone");
        ClickButton(dlg, IDC_RESET_EQ);
        EXPECT_EQ(g_BandGain[11][5], 150);
        EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[5]), "left alone");
    });
}

TEST_F(EqButtons, ResetAllAsksAndOnlyYesResetsKeepingCouplingNamesCurvesAndSource)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        auto arrange = [&dlg] {
            FillEveryBand();
            g_CurChannel = 5;
            g_ChannelGain[3] = 250;
            g_HighPassFreq[4] = 500;
            g_LinkMask[1] = 0b1010;
            g_BridgeFlag910 = 1;
            g_GroupMode = 2;
            g_AudioSource = 3;
            dlg.m_spectrum.SetChannelMask(0b100000100);
            std::memcpy(g_ChannelNames[2], "Door L", 7);
        };
        for (const Answer& answer : kRefusals) {
            SCOPED_TRACE(answer.name);
            arrange();
            zephal::test::ResetScripts();
            zephal::test::AnswerMessageBoxes(u"", answer.button);
            ClickButton(dlg, IDC_RESET_ALL);
            const auto boxes = zephal::test::MessageBoxLog();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, u"Reset all? It is not recoverable after reset.");
            EXPECT_EQ(boxes[0].caption, std::u16string(g_MsgCaption.GetString()));
            EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
            EXPECT_EQ(g_CurChannel, 5);
            EXPECT_EQ(g_ChannelGain[3], 250);
            EXPECT_EQ(g_HighPassFreq[4], 500);
            EXPECT_EQ(g_BandGain[6][6], (6 * 31 + 6) % 149);
        }

        arrange();
        zephal::test::AnswerMessageBoxes(u"", IDYES);
        ClickButton(dlg, IDC_RESET_ALL);
        EXPECT_EQ(g_CurChannel, 0);
        EXPECT_EQ(g_ChannelGain[3], 0);
        EXPECT_EQ(g_HighPassFreq[4], 20);
        EXPECT_EQ(g_BandGain[6][6], 150);
        EXPECT_EQ(g_BandFreq[6][6], kEqFreqTable[6]);
        EXPECT_EQ(g_LinkMask[1], 0b1010);
        EXPECT_EQ(g_BridgeFlag910, 1);
        EXPECT_EQ(g_GroupMode, 2);
        EXPECT_EQ(g_AudioSource, 3);
        EXPECT_EQ(dlg.m_spectrum.GetChannelMask(), 0b100000100);
        EXPECT_STREQ(reinterpret_cast<const char*>(g_ChannelNames[2]), "Door L");
    });
}

TEST_F(EqButtons, GeqDisablesExactlyTheFrequencyAndQFieldsAndKeepsTheirValues)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        auto enabled = [&dlg](int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
        g_CurChannel = 0;
        dlg.RefreshBandTexts();
        ASSERT_EQ(dlg.m_bParametricEq, 1);
        for (const bool parametric : {false, true, false, true}) {
            SCOPED_TRACE(parametric ? "PEQ" : "GEQ");
            ClickButton(dlg, IDC_EQ_MODE);
            EXPECT_EQ(dlg.m_bParametricEq, parametric ? 1 : 0);
            EXPECT_EQ(dlg.m_spectrum.GetPeqMode(), parametric ? 1 : 0);
            for (int b = 0; b < kBandCount; ++b) {
                EXPECT_EQ(enabled(kBandFreqEditIds[b]), parametric) << "band " << b + 1;
                EXPECT_EQ(enabled(kBandQEditIds[b]), parametric) << "band " << b + 1;
                EXPECT_TRUE(enabled(kBandGainEditIds[b])) << "band " << b + 1;
                EXPECT_TRUE(enabled(kBandSliderIds[b])) << "band " << b + 1;
                EXPECT_TRUE(enabled(kBandButtonIds[b])) << "band " << b + 1;
            }
            EXPECT_TRUE(enabled(kGainEditIds[0]));
            EXPECT_TRUE(enabled(IDC_LOW_CUT_FREQ));
            EXPECT_EQ(DlgItemText(dlg, kBandFreqEditIds[17]), "1000");
            EXPECT_EQ(DlgItemText(dlg, kBandQEditIds[17]), "4.32");
            EXPECT_EQ(g_BandFreq[0][17], 1000);
        }
    });
}

}  // namespace
