// Drags on the response display reach the model through the display tick: the "H" and "L" crossover
// markers set the high-pass and low-pass frequencies of the channel and of its link group, with the cut
// fields showing them, and a band dragged to the top of the plot stores the highest gain code.
#include <gtest/gtest.h>

#include <string>

#include "app/resource.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"

namespace {

using zephal::test::DlgItemText;
using zephal::test::PumpFor;
using zephal::test::PumpUntil;

class DisplayReadback : public testing::Test {
protected:
    void SetUp() override
    {
        zephal::test::ResetModelToStartValues();
        // Twelve channels, so the link group below may hold any of them.
        zephal::test::SetStartPicker(2);
    }
    void TearDown() override { zephal::test::ResetScripts(); }
};

void Drag(HWND display, CPoint from, CPoint to)
{
    zephal::test::SimulateMouseMove(display, from.x, from.y);
    zephal::test::SimulateMouseDown(display, from.x, from.y);
    const CPoint half((from.x + to.x) / 2, (from.y + to.y) / 2);
    zephal::test::SimulateMouseMove(display, half.x, half.y);
    zephal::test::SimulateMouseMove(display, to.x, to.y);
    zephal::test::SimulateMouseUp(display, to.x, to.y);
}

TEST_F(DisplayReadback, CrossoverMarkersSetTheLinkGroupsCutFrequencies)
{
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_CurChannel = 0;
        g_LinkMask[0] = 1 << 0 | 1 << 4;
        PumpFor(400);  // the display takes CH1's curve
        const HWND display = dlg.m_spectrum.GetSafeHwnd();
        ASSERT_NE(display, nullptr);
        const int highBefore = g_HighPassFreq[0];
        const int lowBefore = g_LowPassFreq[0];

        const CPoint h = dlg.m_spectrum.GetMarkerPos(0);
        Drag(display, h, CPoint(h.x + 150, h.y));
        // The display tick may have taken a position half-way through the drag; the next one takes the last.
        const int dragged = static_cast<int>(dlg.m_spectrum.GetHighPassFreq());
        ASSERT_NE(dragged, highBefore) << "the H marker did not move";
        ASSERT_TRUE(PumpUntil([&] { return g_HighPassFreq[0] == dragged; }, 2000));
        const int high = g_HighPassFreq[0];
        EXPECT_GT(high, highBefore) << "dragged right: a higher corner";
        EXPECT_EQ(high, static_cast<int>(dlg.m_spectrum.GetHighPassFreq()));
        EXPECT_EQ(g_HighPassFreq[4], high) << "the link group follows";
        EXPECT_EQ(g_CurveHighPassFreq[4], high);
        EXPECT_EQ(g_HighPassFreq[1], highBefore) << "a channel outside the group";
        EXPECT_EQ(DlgItemText(dlg, IDC_LOW_CUT_FREQ), std::to_string(high));
        EXPECT_EQ(g_LowPassFreq[0], lowBefore) << "the other marker stays";

        const CPoint l = dlg.m_spectrum.GetMarkerPos(1);
        Drag(display, l, CPoint(l.x - 150, l.y));
        const int draggedLow = static_cast<int>(dlg.m_spectrum.GetLowPassFreq());
        ASSERT_NE(draggedLow, lowBefore) << "the L marker did not move";
        ASSERT_TRUE(PumpUntil([&] { return g_LowPassFreq[0] == draggedLow; }, 2000));
        const int low = g_LowPassFreq[0];
        EXPECT_LT(low, lowBefore) << "dragged left: a lower corner";
        EXPECT_EQ(g_LowPassFreq[4], low);
        EXPECT_EQ(DlgItemText(dlg, IDC_HIGH_CUT_FREQ), std::to_string(low));
        EXPECT_EQ(g_HighPassFreq[0], high);
    });
}

// A band dragged to the plot's top line stores code 0 (+15.0 dB) and the slider goes to its top.
TEST_F(DisplayReadback, BandDraggedToTheTopStoresTheHighestGain)
{
    constexpr int kBand = 12;
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_CurChannel = 0;
        PumpFor(400);
        const HWND display = dlg.m_spectrum.GetSafeHwnd();
        const CPoint centre = dlg.m_spectrum.GetBandCentre(kBand);
        const CRect plot = dlg.m_spectrum.GetPlotRect();
        Drag(display, centre, CPoint(centre.x, plot.top));
        ASSERT_GE(dlg.m_spectrum.GetBandGains()[kBand], 15.0);
        EXPECT_TRUE(PumpUntil([&] { return g_BandGain[0][kBand] == 0; }, 2000))
            << "code " << g_BandGain[0][kBand];
        EXPECT_EQ(dlg.m_sliderBand[kBand].GetPos(), 0);
    });
}

}  // namespace
