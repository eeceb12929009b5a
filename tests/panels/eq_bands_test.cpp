// The equaliser's 93 band fields in the main window: what leaving a field commits for the channel being
// edited and its coupled channels, the text it leaves behind, the band slider, and the band that taking
// the focus selects on the response display. Every case types into the real field and moves the real
// focus, so the notifications reach the window's handlers the way the user's do.
#include <gtest/gtest.h>

#include <string>

#include "app/control_ids.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_defaults.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"
#include "tests/panels/support/defaults_window_test.h"

namespace {

using zephal::test::DlgItemText;
using zephal::test::RunMainWindow;

class EqBandFields : public zephal::test::DefaultsMainWindowTest {};

// Puts `text` into field `id` while it has the focus, as typed, then gives the focus to a label, which ends
// the edit.
void TypeAndLeave(CZephal_ConsoleDlg& dlg, int id, const std::u16string& text)
{
    CWnd* field = dlg.GetDlgItem(id);
    ASSERT_NE(field, nullptr);
    field->SetFocus();
    ASSERT_EQ(::GetFocus(), field->GetSafeHwnd()) << "field " << id << " takes no focus";
    field->SetWindowText(text.c_str());
    field->SendMessage(EM_SETMODIFY, TRUE, 0);
    dlg.GetDlgItem(IDC_FREQ_CAPTION)->SetFocus();
    ASSERT_NE(::GetFocus(), field->GetSafeHwnd());
}

struct TextCase {
    const char* name;
    std::u16string typed;
    int stored;         // code or Hz after leaving the field
    const char* shown;  // the field's text after leaving it
};

TEST_F(EqBandFields, FrequencyKeepsANewValueAsTypedAndShowsTheStoredIntegerOtherwise)
{
    const int band = 17;  // band 18, 1000 Hz by default
    const TextCase cases[] = {
        {"new value", u"1250", 1250, "1250"},
        {"leading zero kept as typed", u"0100", 100, "0100"},
        {"eight digits", u"00002000", 2000, "00002000"},
        {"lowest", u"20", 20, "20"},
        {"highest", u"20000", 20000, "20000"},
        {"same value", u"1000", 1000, "1000"},
        {"same value with zeros", u"01000", 1000, "1000"},
        {"below range", u"19", 1000, "1000"},
        {"above range", u"20001", 1000, "1000"},
        {"unit", u"1k", 1000, "1000"},
        {"minus", u"-50", 1000, "1000"},
        {"blank inside", u"10 00", 1000, "1000"},
        {"empty", u"", 1000, "1000"},
        {"nine characters", u"000001250", 1000, "1000"},
        {"Chinese", u"一千二百", 1000, "1000"},
        {"control character", u"12\u000150", 1000, "1000"},
        {"nan", u"nan", 1000, "1000"},
        {"exponent", u"1e3", 1000, "1000"},
        {"200 digits", std::u16string(200, u'5'), 1000, "1000"},
    };
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const TextCase& test : cases) {
            SCOPED_TRACE(test.name);
            g_CurChannel = 2;
            g_BandFreq[2][band] = 1000;
            TypeAndLeave(dlg, kBandFreqEditIds[band], test.typed);
            EXPECT_EQ(g_BandFreq[2][band], test.stored);
            EXPECT_EQ(DlgItemText(dlg, kBandFreqEditIds[band]), test.shown);
            EXPECT_EQ(g_BandFreq[2][band - 1], 800) << "the neighbour band";
            EXPECT_EQ(g_BandFreq[1][band], 1000) << "an uncoupled channel";
        }
    });
}

TEST_F(EqBandFields, FrequencyCommittedWithEnterShowsTheStoredIntegerWhenLeft)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_CurChannel = 0;
        CWnd* field = dlg.GetDlgItem(kBandFreqEditIds[17]);
        field->SetFocus();
        field->SetWindowText(u"0100");
        field->SendMessage(EM_SETMODIFY, TRUE, 0);  // as typed
        zephal::test::SimulateKey(VK_RETURN);
        EXPECT_EQ(g_BandFreq[0][17], 100);
        EXPECT_EQ(DlgItemText(dlg, kBandFreqEditIds[17]), "0100");
        dlg.GetDlgItem(IDC_FREQ_CAPTION)->SetFocus();
        EXPECT_EQ(g_BandFreq[0][17], 100);
        EXPECT_EQ(DlgItemText(dlg, kBandFreqEditIds[17]), "100");
    });
}

TEST_F(EqBandFields, GainIsStoredAsItsCodeAndAlwaysRewrittenCanonically)
{
    const int band = 9;
    // Each case starts from +3.0 dB (code 120).
    const TextCase cases[] = {
        {"boost", u"3.5", 115, "3.5"},
        {"cut", u"-3.5", 185, "-3.5"},
        {"top", u"15", 0, "15.0"},
        {"bottom", u"-15", 300, "-15.0"},
        {"second decimal cut", u"1.25", 138, "1.2"},
        {"second decimal cut below flat", u"-1.29", 162, "-1.2"},
        {"first five characters", u"12.345", 27, "12.3"},
        {"leading zero", u"015", 0, "15.0"},
        {"two leading zeros", u"0015", 0, "15.0"},
        {"empty is flat", u"", 150, "0.0"},
        {"minus alone is flat", u"-", 150, "0.0"},
        {"same value retyped", u"3.00", 120, "3.0"},
        {"above the top", u"15.1", 120, "3.0"},
        {"below the bottom", u"-15.5", 120, "3.0"},
        {"sixteen", u"16", 120, "3.0"},
        {"comma", u"3,5", 120, "3.0"},
        {"plus sign", u"+3", 120, "3.0"},
        {"bare fraction", u".5", 120, "3.0"},
        {"bare negative fraction", u"-.5", 120, "3.0"},
        {"Chinese", u"三点五", 120, "3.0"},
        {"nan", u"nan", 120, "3.0"},
        {"exponent", u"1e9", 120, "3.0"},
        {"control character", u"\u00071", 120, "3.0"},
        {"200 characters read from the first five", u"1.000" + std::u16string(195, u'9'), 140, "1.0"},
        {"200 digits", std::u16string(200, u'9'), 120, "3.0"},
    };
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const TextCase& test : cases) {
            SCOPED_TRACE(test.name);
            g_CurChannel = 4;
            g_BandGain[4][band] = 120;
            dlg.m_sliderBand[band].SetPos(120);
            TypeAndLeave(dlg, kBandGainEditIds[band], test.typed);
            EXPECT_EQ(g_BandGain[4][band], test.stored);
            EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[band]), test.shown);
            EXPECT_EQ(dlg.m_sliderBand[band].GetPos(), test.stored) << "the band's slider";
            EXPECT_EQ(g_BandGain[5][band], 150) << "an uncoupled channel";
        }
    });
}

struct QCase {
    const char* name;
    std::u16string typed;
    double stored;
    int index;
    const char* shown;
};

TEST_F(EqBandFields, QIsKeptAsTypedWithTheStepAtOrAboveIt)
{
    const int band = 4;
    const QCase cases[] = {
        {"between steps", u"4.3", 4.3, 87, "4.30"},
        {"more decimals than shown", u"4.321", 4.321, 88, "4.32"},
        {"top", u"10", 10.0, 111, "10.00"},
        {"bottom", u"0.1", 0.1, 0, "0.10"},
        {"below the bottom", u"0.05", 4.32, 87, "4.32"},
        {"zero", u"0", 4.32, 87, "4.32"},
        {"above the top", u"11", 4.32, 87, "4.32"},
        {"negative", u"-1", 4.32, 87, "4.32"},
        {"empty", u"", 4.32, 87, "4.32"},
        {"nan", u"nan", 4.32, 87, "4.32"},
        {"200 characters", u"2.500" + std::u16string(195, u'x'), 2.5, 67, "2.50"},
    };
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const QCase& test : cases) {
            SCOPED_TRACE(test.name);
            g_CurChannel = 1;
            g_BandQ[1][band] = 4.32;
            g_BandQIndex[1][band] = 87;
            TypeAndLeave(dlg, kBandQEditIds[band], test.typed);
            EXPECT_DOUBLE_EQ(g_BandQ[1][band], test.stored);
            EXPECT_EQ(g_BandQIndex[1][band], test.index);
            EXPECT_EQ(DlgItemText(dlg, kBandQEditIds[band]), test.shown);
        }
    });
}

struct CouplingCase {
    const char* name;
    void (*arrange)();
    int current;
    unsigned reached;  // bit c: channel c takes the committed values
};

TEST_F(EqBandFields, ACommittedValueReachesTheCoupledChannelsOnly)
{
    const CouplingCase cases[] = {
        {"link group CH1, CH3, CH5 from CH3", [] { g_LinkMask[0] = 0b10101; }, 2, 0b10101},
        {"link group wins over group mode",
         [] {
             g_LinkMask[0] = 0b10101;
             g_GroupMode = 1;
         },
         2, 0b10101},
        {"group mode from CH2", [] { g_GroupMode = 3; }, 1, 0b1111},
        {"bridge CH5+CH6 from CH6", [] { g_BridgeFlag56 = 1; }, 5, 0b110000},
        {"alone", [] { g_BridgeFlag12 = 1; }, 6, 0b1000000},
    };
    const int band = 12;
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const CouplingCase& test : cases) {
            SCOPED_TRACE(test.name);
            ResetParametersToDefaults();
            for (int& mask : g_LinkMask)
                mask = 0;
            g_GroupMode = 0;
            g_BridgeFlag12 = g_BridgeFlag56 = 0;
            test.arrange();
            g_CurChannel = test.current;
            for (int c = 0; c < kChannelCount; ++c)
                g_BandQIndex[c][band] = 10 + c;
            TypeAndLeave(dlg, kBandFreqEditIds[band], u"777");
            TypeAndLeave(dlg, kBandGainEditIds[band], u"-2.0");
            TypeAndLeave(dlg, kBandQEditIds[band], u"2.5");
            for (int c = 0; c < kChannelCount; ++c) {
                const bool reached = (test.reached >> c & 1u) != 0;
                EXPECT_EQ(g_BandFreq[c][band], reached ? 777 : kEqFreqTable[band]) << "CH" << c + 1;
                EXPECT_EQ(g_BandGain[c][band], reached ? 170 : 150) << "CH" << c + 1;
                EXPECT_DOUBLE_EQ(g_BandQ[c][band], reached ? 2.5 : 4.32) << "CH" << c + 1;
                // Only the channel being edited moves its arrow keys' step; the others keep theirs.
                EXPECT_EQ(g_BandQIndex[c][band], c == test.current ? 67 : 10 + c) << "CH" << c + 1;
                EXPECT_EQ(g_BandGain[c][band + 1], 150) << "CH" << c + 1 << ", the next band";
            }
        }
    });
}

TEST_F(EqBandFields, EveryFieldSelectsItsOwnBandWhenFocusedAndCommitsItsOwnBandWhenLeft)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_CurChannel = 3;
        for (int band = 0; band < kBandCount; ++band) {
            for (const int* ids : {kBandFreqEditIds, kBandGainEditIds, kBandQEditIds}) {
                dlg.m_spectrum.SelectFilter(1);
                CWnd* field = dlg.GetDlgItem(ids[band]);
                field->SetFocus();
                EXPECT_EQ(dlg.m_spectrum.GetSelectedBand(), band) << "field " << ids[band];
                EXPECT_EQ(dlg.m_spectrum.GetSelectedFilter(), -1) << "field " << ids[band];
            }
            TypeAndLeave(dlg, kBandFreqEditIds[band], u"30");
            TypeAndLeave(dlg, kBandGainEditIds[band], u"1.0");
            TypeAndLeave(dlg, kBandQEditIds[band], u"1.5");
            for (int b = 0; b < kBandCount; ++b) {
                EXPECT_EQ(g_BandFreq[3][b], b <= band ? 30 : kEqFreqTable[b]) << "band " << b + 1;
                EXPECT_EQ(g_BandGain[3][b], b <= band ? 140 : 150) << "band " << b + 1;
                EXPECT_DOUBLE_EQ(g_BandQ[3][b], b <= band ? 1.5 : 4.32) << "band " << b + 1;
            }
        }
    });
}

// A Q stored with more decimals than its field shows (typed, dragged on the response display or loaded),
// on CH1 linked with CH2..CH4 that hold other Qs. A field the user only passed through stores nothing and
// copies nothing, whether the focus left it for another control or the window was closed with it; Enter
// with nothing typed copies the stored Q, not the one the field shows, to the linked channels.
TEST_F(EqBandFields, AQFieldPassedThroughStoresNothingAndEnterCopiesTheStoredQ)
{
    const int band = 6;
    const double kStored[] = {1.237, 0.7, 2.0, 6.5};
    const auto arrange = [&](CZephal_ConsoleDlg& dlg) {
        g_CurChannel = 0;
        g_LinkMask[0] = 0b1111;
        for (int c = 0; c < 4; ++c) {
            g_BandQ[c][band] = kStored[c];
            g_BandQIndex[c][band] = QIndexAtOrAbove(kStored[c]);
        }
        dlg.RefreshBandTexts();
        ASSERT_EQ(DlgItemText(dlg, kBandQEditIds[band]), "1.24");
    };
    const auto expectStored = [&](const char* what, bool copiedToTheGroup) {
        SCOPED_TRACE(what);
        EXPECT_EQ(g_BandQ[0][band], 1.237);
        for (int c = 1; c < 4; ++c)
            EXPECT_EQ(g_BandQ[c][band], copiedToTheGroup ? 1.237 : kStored[c]) << "CH" << c + 1;
    };
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        arrange(dlg);
        CWnd* field = dlg.GetDlgItem(kBandQEditIds[band]);
        field->SetFocus();
        dlg.GetDlgItem(IDC_FREQ_CAPTION)->SetFocus();
        expectStored("focus in and out", false);
        EXPECT_EQ(DlgItemText(dlg, kBandQEditIds[band]), "1.24");

        field->SetFocus();
        zephal::test::SimulateKey(VK_RETURN);
        expectStored("Enter with nothing typed", true);
        EXPECT_EQ(DlgItemText(dlg, kBandQEditIds[band]), "1.24");

        arrange(dlg);
        field->SetFocus();
    });
    expectStored("closed with the focus in the field", false);
}

// The top bands hold five digits: at the small tiers a field one band wide showed "1000" for 10000 Hz.
// The digits' advance in the field's own font must fit inside the edit's text margins, at every tier,
// without making the row's font any shorter than the gain and Q rows'.
TEST_F(EqBandFields, FiveDigitFrequenciesFitTheirFieldsAtEveryDpiTier)
{
    constexpr int kTextMargins = 2 * 2;
    for (const int dpi : {96, 120, 144, 168, 192}) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        zephal::test::SetDpiOverride(dpi);
        RunMainWindow([](CZephal_ConsoleDlg& dlg) {
            for (int band = 0; band < kBandCount; ++band) {
                CWnd* field = dlg.GetDlgItem(kBandFreqEditIds[band]);
                CRect client;
                field->GetClientRect(&client);
                const int border = (field->GetStyle() & WS_BORDER) != 0 ? 2 : 0;
                CClientDC dc(field);
                CFont* old = dc.SelectObject(field->GetFont());
                const int digits = dc.GetTextExtent(CString(u"10000")).cx;
                dc.SelectObject(old);
                EXPECT_LE(digits, client.Width() - kTextMargins - border) << "band " << band + 1;
                LOGFONT freq{};
                LOGFONT gain{};
                field->GetFont()->GetLogFont(&freq);
                dlg.GetDlgItem(kBandGainEditIds[band])->GetFont()->GetLogFont(&gain);
                EXPECT_EQ(freq.lfHeight, gain.lfHeight) << "band " << band + 1;
            }
            dlg.SetDlgItemText(kBandFreqEditIds[27], u"10000");
            zephal::test::SaveScreenshot(dlg.GetSafeHwnd(), "eq_bands",
                                         "band_freq_" + std::to_string(g_Dpi) + "dpi.png");
        });
    }
    zephal::test::SetDpiOverride(0);
}

}  // namespace
