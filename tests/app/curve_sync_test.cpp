// The display tick's model-to-display half, one tick at a time through the window's timer message: only
// the first kind of band value that changed (Q, then frequency, then gain) reaches the response display
// in a tick, and nothing is read back from the display in that tick; the crossover comes only when no
// band value changed, selects the marker of the filter that moved, and lets the read-back run; a band
// change recomputes the points of every band. The window opens bare (no links, no timers of its own).
#include <gtest/gtest.h>

#include <string>

#include "app/zephal_consoledlg.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/bare_window_test.h"
#include "tests/harness/main_window.h"

namespace {

constexpr int kChannel = 2;  // CH3

class CurveSync : public zephal::test::BareMainWindowTest {};

void CurveTick(CZephal_ConsoleDlg& dlg)
{
    ::SendMessageW(dlg.GetSafeHwnd(), WM_TIMER, TIMER_CURVE_SYNC, 0);
}

// The defaults written, CH3 edited, and the display given every value of the model.
void Settle(CZephal_ConsoleDlg& dlg)
{
    dlg.ResetAllToDefaults();
    g_CurChannel = kChannel;
    for (int i = 0; i < 6; ++i)
        CurveTick(dlg);
}

// The display's gain of a band in dB (the model's code 150 is 0 dB, 10 codes a dB, smaller codes louder).
double DisplayGainDb(const CZephal_ConsoleDlg& dlg, int band)
{
    return dlg.m_spectrum.GetBandGains()[band];
}

TEST_F(CurveSync, QThenFrequencyThenGainOneKindPerTickAndNothingReadBackMeanwhile)
{
    zephal::test::RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        Settle(dlg);
        const UINT oldFreq = dlg.m_spectrum.GetBandFreqs()[7];
        const double oldGain = DisplayGainDb(dlg, 9);
        const double oldQ = dlg.m_spectrum.GetBandQs()[5];
        ASSERT_NE(oldFreq, 1234u);
        ASSERT_NE(oldGain, 3.0);
        ASSERT_NE(oldQ, 2.5);
        g_BandQ[kChannel][5] = 2.5;
        g_BandFreq[kChannel][7] = 1234;
        g_BandGain[kChannel][9] = 120;  // +3 dB

        CurveTick(dlg);
        EXPECT_EQ(dlg.m_spectrum.GetBandQs()[5], 2.5) << "Q goes first";
        EXPECT_EQ(dlg.m_spectrum.GetBandFreqs()[7], oldFreq) << "frequency went in the Q's tick";
        EXPECT_EQ(DisplayGainDb(dlg, 9), oldGain) << "gain went in the Q's tick";
        // Had the display been read back in this tick, its old values would have overwritten the model.
        EXPECT_EQ(g_BandFreq[kChannel][7], 1234);
        EXPECT_EQ(g_BandGain[kChannel][9], 120);

        CurveTick(dlg);
        EXPECT_EQ(dlg.m_spectrum.GetBandFreqs()[7], 1234u) << "frequency second";
        EXPECT_EQ(DisplayGainDb(dlg, 9), oldGain) << "gain went in the frequency's tick";
        EXPECT_EQ(g_BandGain[kChannel][9], 120);

        CurveTick(dlg);
        EXPECT_EQ(DisplayGainDb(dlg, 9), 3.0) << "gain third";

        CurveTick(dlg);
        EXPECT_EQ(g_BandQ[kChannel][5], 2.5);
        EXPECT_EQ(g_BandFreq[kChannel][7], 1234);
        EXPECT_EQ(g_BandGain[kChannel][9], 120);
    });
}

TEST_F(CurveSync, CrossoverComesWhenNoBandChangedAndSelectsTheMarkerOfTheFilterThatMoved)
{
    const struct {
        const char* what;
        int highPass, lowPass;  // 0: unchanged
        int selected;           // the display's selected marker: 0 high-pass, 1 low-pass
    } cases[] = {
        {"high-pass", 80, 0, 0},
        {"low-pass", 0, 5000, 1},
        {"both", 120, 8000, 0},
    };
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        Settle(dlg);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            dlg.m_spectrum.SelectFilter(-1);
            const UINT shownHigh = dlg.m_spectrum.GetHighPassFreq();
            const UINT shownLow = dlg.m_spectrum.GetLowPassFreq();
            if (c.highPass != 0)
                g_HighPassFreq[kChannel] = c.highPass;
            if (c.lowPass != 0)
                g_LowPassFreq[kChannel] = c.lowPass;
            const int highPass = g_HighPassFreq[kChannel];
            const int lowPass = g_LowPassFreq[kChannel];
            // A band change at the same time goes first: the crossover waits for the next tick.
            g_BandQ[kChannel][0] = g_BandQ[kChannel][0] == 3.0 ? 4.0 : 3.0;
            CurveTick(dlg);
            EXPECT_EQ(dlg.m_spectrum.GetSelectedFilter(), -1) << "crossover went in a band's tick";
            EXPECT_EQ(dlg.m_spectrum.GetHighPassFreq(), shownHigh);
            EXPECT_EQ(dlg.m_spectrum.GetLowPassFreq(), shownLow);
            EXPECT_EQ(g_HighPassFreq[kChannel], highPass) << "the display's crossover was read back";
            EXPECT_EQ(g_LowPassFreq[kChannel], lowPass);

            CurveTick(dlg);
            EXPECT_EQ(dlg.m_spectrum.GetSelectedFilter(), c.selected);
            EXPECT_EQ(static_cast<int>(dlg.m_spectrum.GetHighPassFreq()), highPass);
            EXPECT_EQ(static_cast<int>(dlg.m_spectrum.GetLowPassFreq()), lowPass);
            // The read-back ran in the same tick and found the display as the model: nothing written back.
            EXPECT_EQ(g_HighPassFreq[kChannel], highPass);
            EXPECT_EQ(g_LowPassFreq[kChannel], lowPass);
            EXPECT_EQ(g_CurveHighPassFreq[kChannel], highPass);
            EXPECT_EQ(g_CurveLowPassFreq[kChannel], lowPass);
        }
    });
}

TEST_F(CurveSync, ABandChangeRecomputesThePointsOfEveryBand)
{
    zephal::test::RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        Settle(dlg);
        ASSERT_GT(dlg.m_spectrum.GetStep(), 0) << "the display has no plot to place points on";
        const int bands[] = {1, 15, 29};  // 25 Hz, 630 Hz, 16 kHz: a fifth more stays in range

        int y[3];
        for (int i = 0; i < 3; ++i)
            y[i] = dlg.m_spectrum.GetBandCentre(bands[i]).y;
        for (int b : bands)
            g_BandGain[kChannel][b] = 90;  // +6 dB
        CurveTick(dlg);
        for (int i = 0; i < 3; ++i)
            EXPECT_LT(dlg.m_spectrum.GetBandCentre(bands[i]).y, y[i])
                << "band " << bands[i] + 1 << " not raised";

        int x[3];
        for (int i = 0; i < 3; ++i)
            x[i] = dlg.m_spectrum.GetBandCentre(bands[i]).x;
        for (int b : bands)
            g_BandFreq[kChannel][b] = static_cast<int>(dlg.m_spectrum.GetBandFreqs()[b] * 6 / 5);
        CurveTick(dlg);
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(dlg.m_spectrum.GetBandCentre(bands[i]).x, x[i])
                << "band " << bands[i] + 1 << " not moved";
    });
}

}  // namespace
