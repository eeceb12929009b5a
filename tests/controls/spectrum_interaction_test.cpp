// The response display under the mouse: a real CSpectrum in a test dialog, driven through the window
// system's own mouse input (the same path a user's mouse takes, low-level hook included). Each drag is
// checked through the getters the main window's curve timer reads, against values worked out here from
// the plot formulas.
#include <gtest/gtest.h>

#include <functional>

#include "controls/spectrum.h"
#include "layer.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"
#include "test/test_hooks.h"
#include "tests/controls/support/skin_fixture.h"
#include "tests/controls/support/spectrum_host.h"

namespace {

using zephal::test::SimulateMouseDown;
using zephal::test::SimulateMouseMove;
using zephal::test::SimulateMouseUp;

using spectrumtest::CSpectrumHostDlg;
using spectrumtest::kDefaultBandFreqs;
using spectrumtest::Plot;

constexpr UINT kFlat = 150;

class SpectrumInteractionTest : public spectrumtest::SpectrumHostTest {
protected:
    void TearDown() override
    {
        SpectrumHostTest::TearDown();
        EXPECT_EQ(g_hDragHook, nullptr) << "every drag removes its hook";
    }

    // Runs `body` with the hosted display laid out over its client area, flat at the default band
    // frequencies and Q, in `peq` mode, the high-pass at 20 Hz and the low-pass at 20 kHz, both off.
    void WithDisplay(BYTE peq, const std::function<void(CSpectrum&, HWND, const Plot&)>& body,
                     bool layOut = true)
    {
        CSpectrumHostDlg dlg;
        ASSERT_TRUE(skintest::RunInDialog(dlg, [&](HWND) {
            CSpectrum& s = dlg.m_spectrum;
            const CRect client = dlg.SizeDisplayAsMainWindow();
            UINT gains[31];
            double qs[31];
            for (int b = 0; b < 31; ++b) {
                gains[b] = kFlat;
                qs[b] = 4.32;
            }
            s.SetBandQs(qs, 31);
            s.SetBandFreqs(kDefaultBandFreqs, 31);
            s.SetBandGains(gains, 31);
            if (layOut)
                s.SetPlotRect(client);
            s.SetFilters(20, 20000, 8, 8, 0, 0, FALSE);
            s.SetCurrentChannel(0, TRUE);
            s.SetPeqMode(peq);
            skintest::Settle();
            body(s, s.GetSafeHwnd(), Plot(client));
        }));
    }

    static void Press(HWND hwnd, CPoint p) { SimulateMouseDown(hwnd, p.x, p.y); }
    static void Move(HWND hwnd, CPoint p) { SimulateMouseMove(hwnd, p.x, p.y); }
    static void Release(HWND hwnd, CPoint p) { SimulateMouseUp(hwnd, p.x, p.y); }
    // Hover, press, move through `path`, release at its last point.
    static void Drag(HWND hwnd, CPoint from, std::initializer_list<CPoint> path)
    {
        Move(hwnd, from);
        Press(hwnd, from);
        CPoint last = from;
        for (CPoint p : path) {
            Move(hwnd, p);
            last = p;
        }
        Release(hwnd, last);
        skintest::Settle();
    }
};

TEST_F(SpectrumInteractionTest, OnlyAHoveredBandCanBeGrabbed)
{
    for (bool hoverFirst : {true, false}) {
        SCOPED_TRACE(hoverFirst ? "hovered before the press" : "pressed without hovering");
        WithDisplay(1, [&](CSpectrum& s, HWND hwnd, const Plot& p) {
            const CPoint centre(p.X(1000), p.zeroY);
            ASSERT_EQ(s.GetBandCentre(17), centre);
            if (hoverFirst)
                Move(hwnd, centre);
            EXPECT_EQ(s.m_hoveredBand, hoverFirst ? 17 : -1);
            Press(hwnd, centre);
            const CPoint to(p.X(2000), p.Y(9));
            Move(hwnd, to);
            Release(hwnd, to);
            if (hoverFirst) {
                EXPECT_DOUBLE_EQ(s.GetBandGains()[17], p.G(to.y));
                EXPECT_EQ(s.GetBandFreqs()[17], p.F(to.x));
                EXPECT_EQ(s.GetSelectedBand(), 17);
            } else {
                EXPECT_DOUBLE_EQ(s.GetBandGains()[17], 0.0);
                EXPECT_EQ(s.GetBandFreqs()[17], 1000u);
                EXPECT_EQ(s.GetSelectedBand(), -1);
            }
            EXPECT_FALSE(s.IsDragging());
        });
    }
}

TEST_F(SpectrumInteractionTest, BandDragChangesFrequencyOnlyInParametricMode)
{
    struct Case {
        BYTE peq;
        int band;
        double toFreq, toDb;
    };
    const Case cases[] = {
        {0, 17, 3000, 7.5},
        {1, 17, 3000, 7.5},
        {1, 5, 40, -12.5},
        {0, 25, 9000, -3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.peq) << " band " << c.band);
        WithDisplay(c.peq, [&](CSpectrum& s, HWND hwnd, const Plot& p) {
            const CPoint from(p.X(kDefaultBandFreqs[c.band]), p.zeroY);
            const CPoint to(p.X(c.toFreq), p.Y(c.toDb));
            Drag(hwnd, from, {CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), to});
            EXPECT_DOUBLE_EQ(s.GetBandGains()[c.band], p.G(to.y));
            EXPECT_EQ(s.GetBandFreqs()[c.band], c.peq == 1 ? p.F(to.x) : kDefaultBandFreqs[c.band]);
            // Only that band moved.
            for (int b = 0; b < 31; ++b) {
                if (b == c.band)
                    continue;
                EXPECT_DOUBLE_EQ(s.GetBandGains()[b], 0.0) << "band " << b;
                EXPECT_EQ(s.GetBandFreqs()[b], kDefaultBandFreqs[b]) << "band " << b;
            }
            // The next paint puts the point where the kept values say.
            EXPECT_EQ(s.GetBandCentre(c.band), CPoint(c.peq == 1 ? p.X(p.F(to.x)) : from.x, p.Y(p.G(to.y))));
        });
    }
}

// A dragged point stands between two tenths of a dB; the band takes its gain in whole tenths toward 0 dB.
// The label beside the point shows the gain the band then holds, as its gain field writes it, and not the
// point's gain rounded (which said "G:5.8" while the band held 5.9).
TEST_F(SpectrumInteractionTest, ValueLabelShowsTheGainTheBandHolds)
{
    const int channel = g_CurChannel;
    const int code = g_BandGain[0][17];
    g_CurChannel = 0;
    WithDisplay(1, [&](CSpectrum& s, HWND hwnd, const Plot& p) {
        int roundedOff = 0;  // positions where the rounded gain is not the band's
        for (int y = p.Y(14.5); y <= p.Y(-14.5); y += 7) {
            SCOPED_TRACE(y);
            const CPoint to(p.X(1000), y);
            Drag(hwnd, s.GetBandCentre(17), {to});
            const double dragged = s.GetBandGains()[17];
            ASSERT_DOUBLE_EQ(dragged, p.G(y));
            g_BandGain[0][17] = BandGainCodeFromDb(dragged);
            CString field;
            FormatBandGain(field, 17);
            CString expected;
            expected.Format(u"F:%d Q:4.32 G:", static_cast<int>(s.GetBandFreqs()[17]));
            expected += field;
            EXPECT_EQ(s.GetBandValueLabel(17).ToUtf8(), expected.ToUtf8());
            CString rounded;
            rounded.Format(u"%.1lf", dragged);
            roundedOff += rounded != field;
        }
        EXPECT_GT(roundedOff, 0) << "no position of the sweep would have shown the fault";
    });
    g_BandGain[0][17] = code;
    g_CurChannel = channel;
}

TEST_F(SpectrumInteractionTest, OutsideThePlotTheLastValuesInsideStay)
{
    WithDisplay(1, [&](CSpectrum& s, HWND hwnd, const Plot& p) {
        const CPoint from(p.X(1000), p.zeroY);
        const CPoint inside(p.X(500), p.top + 3);
        Move(hwnd, from);
        Press(hwnd, from);
        Move(hwnd, inside);
        const double gainInside = s.GetBandGains()[17];
        const UINT freqInside = s.GetBandFreqs()[17];
        EXPECT_DOUBLE_EQ(gainInside, p.G(inside.y));
        // Above the plot (outside the display's window too) and beyond its left edge.
        Move(hwnd, CPoint(inside.x, p.top - 25));
        EXPECT_DOUBLE_EQ(s.GetBandGains()[17], gainInside);
        Move(hwnd, CPoint(p.left - 20, p.top - 25));
        EXPECT_EQ(s.GetBandFreqs()[17], freqInside);
        EXPECT_DOUBLE_EQ(s.GetBandGains()[17], gainInside);
        EXPECT_TRUE(s.IsDragging());
        // Back inside at the bottom edge the drag still follows: -15 dB at 20 Hz.
        Move(hwnd, CPoint(p.left, p.bottom));
        EXPECT_DOUBLE_EQ(s.GetBandGains()[17], p.G(p.bottom));
        EXPECT_EQ(s.GetBandFreqs()[17], 20u);
        Release(hwnd, CPoint(p.left, p.bottom));
        skintest::Settle();
        EXPECT_EQ(s.GetBandCentre(17), CPoint(p.left, p.bottom));
    });
}

TEST_F(SpectrumInteractionTest, WidthHandleDragsSetQBetweenTenAndOneTenth)
{
    // Q 4.32 puts the handles 99 - 43 = 56 pixels beyond their closest position.
    struct Case {
        const char* what;
        int side;   // -1 left handle, 1 right handle
        int reach;  // pixels from the handle's closest position, outwards
        double q;
    };
    const Case cases[] = {
        {"right, 30 px out", 1, 30, 7.0},
        {"left, 45 px out", -1, 45, 5.5},
        {"right, onto its closest position", 1, 0, 10.0},
        {"left, inside its closest position", -1, -15, 10.0},
        {"right, 99 px out", 1, 99, 0.1},
        {"right, 100 px out", 1, 100, 0.1},
        {"left, 250 px out", -1, 250, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WithDisplay(1, [&](CSpectrum& s, HWND hwnd, const Plot& p) {
            const int band = 14;  // 500 Hz: both handles and their full reach stay inside the window
            s.SelectBand(band);
            skintest::Settle();
            const int cx = p.X(500);
            const int cy = p.zeroY;
            const CPoint grab = c.side > 0 ? CPoint(cx + 20 + 56 + 9, cy) : CPoint(cx - 38 - 56 + 9, cy);
            const int base = c.side > 0 ? cx + 20 : cx - 38;
            const CPoint to(base + c.side * c.reach, cy + 30);
            Drag(hwnd, grab, {to});
            const double q = s.GetBandQs()[band];
            EXPECT_NEAR(q, c.q, 1e-9);
            EXPECT_GE(q, 0.1) << "a width drag never goes below the smallest Q";
            EXPECT_DOUBLE_EQ(s.GetBandGains()[band], 0.0) << "the band's gain stays";
            EXPECT_EQ(s.GetBandFreqs()[band], 500u);
        });
    }
}

TEST_F(SpectrumInteractionTest, WidthHandlesDoNothingInGraphicMode)
{
    WithDisplay(0, [&](CSpectrum& s, HWND hwnd, const Plot& p) {
        s.SelectBand(14);
        skintest::Settle();
        const int cx = p.X(500);
        Drag(hwnd, CPoint(cx + 20 + 56 + 9, p.zeroY), {CPoint(cx + 200, p.zeroY)});
        EXPECT_DOUBLE_EQ(s.GetBandQs()[14], 4.32);
        EXPECT_EQ(s.GetBandFreqs()[14], 500u);
    });
}

TEST_F(SpectrumInteractionTest, MarkerDragsSetCrossoverFrequenciesUpToTheRangeEnds)
{
    struct Case {
        const char* what;
        int which;  // 0 "H", 1 "L"
        int toX;    // relative to plotLeft; beyond the ends is outside the display's window
        bool exact;
        UINT freq;  // when `exact`; else f(x)
    };
    const Case cases[] = {
        {"H inside", 0, 400, false, 0},
        {"H beyond the left end", 0, -60, true, 20},
        {"H beyond the right end", 0, 954 + 60, true, 20000},
        {"L inside", 1, 700, false, 0},
        {"L beyond the right end", 1, 954 + 60, true, 20000},
        {"L beyond the left end", 1, -60, true, 20},
        {"H onto the left end", 0, 0, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WithDisplay(1, [&](CSpectrum& s, HWND hwnd, const Plot& p) {
            s.SelectBand(3);
            const CPoint marker = c.which == 0 ? CPoint(p.MarkerX(20), p.bottom - 2 * p.step)
                                               : CPoint(p.MarkerX(20000), p.bottom - p.step - 15);
            const CPoint grab(marker.x + 4, marker.y + 6);
            const CPoint to(p.left + c.toX, grab.y + 10);
            Drag(hwnd, grab, {to});
            const UINT expected = c.exact ? c.freq : p.F(to.x);
            EXPECT_EQ(c.which == 0 ? s.GetHighPassFreq() : s.GetLowPassFreq(), expected);
            // The other marker stays, the dragged filter is selected and the band is not.
            EXPECT_EQ(c.which == 0 ? s.GetLowPassFreq() : s.GetHighPassFreq(), c.which == 0 ? 20000u : 20u);
            EXPECT_EQ(s.GetSelectedFilter(), c.which);
            EXPECT_EQ(s.GetSelectedBand(), -1);
        });
    }
}

TEST_F(SpectrumInteractionTest, DragThatLeavesTheWindowEndsWhereTheButtonIsReleasedOutside)
{
    WithDisplay(1, [&](CSpectrum& s, HWND hwnd, const Plot& p) {
        const CPoint from(p.X(250), p.zeroY);
        const CPoint inside(p.X(320), p.Y(6));
        Move(hwnd, from);
        Press(hwnd, from);
        EXPECT_NE(g_hDragHook, nullptr) << "the grab hooks the mouse";
        EXPECT_EQ(g_hDragHookWnd, hwnd);
        Move(hwnd, inside);
        // Far outside the dialog, then released there: only the hook sees these.
        Move(hwnd, CPoint(-300, -200));
        Release(hwnd, CPoint(-320, -220));
        skintest::Settle();
        EXPECT_FALSE(s.IsDragging());
        EXPECT_EQ(g_hDragHook, nullptr);
        EXPECT_DOUBLE_EQ(s.GetBandGains()[11], p.G(inside.y));
        EXPECT_EQ(s.GetBandFreqs()[11], p.F(inside.x));
        // A later move over the plot with no button changes nothing.
        Move(hwnd, CPoint(p.X(2000), p.Y(-10)));
        EXPECT_DOUBLE_EQ(s.GetBandGains()[11], p.G(inside.y));
        EXPECT_EQ(s.GetBandFreqs()[11], p.F(inside.x));
    });
}

TEST_F(SpectrumInteractionTest, WindowClosedMidDragTakesTheHookWithIt)
{
    WithDisplay(1, [&](CSpectrum&, HWND hwnd, const Plot& p) {
        const CPoint from(p.X(250), p.zeroY);
        Move(hwnd, from);
        Press(hwnd, from);
        ASSERT_NE(g_hDragHook, nullptr);
        // The dialog ends here with the button still held.
    });
    EXPECT_EQ(g_hDragHook, nullptr);
    EXPECT_EQ(g_hDragHookWnd, nullptr);
}

TEST_F(SpectrumInteractionTest, DragEndsOnAnyReleaseAndOnAMoveWithoutTheLeftButton)
{
    struct Case {
        const char* what;
        std::function<void(HWND, CPoint)> interrupt;
    };
    const Case cases[] = {
        {"middle button released over the plot",
         [](HWND h, CPoint at) {
             SimulateMouseDown(h, at.x, at.y, 2);
             SimulateMouseUp(h, at.x, at.y, 2);
         }},
        {"right button released over the plot",
         [](HWND h, CPoint at) {
             SimulateMouseDown(h, at.x, at.y, 1);
             SimulateMouseUp(h, at.x, at.y, 1);
         }},
        // The button went up where neither the display nor a hook saw it (as when the hook could not
        // be installed); a move whose flags still claim the button held must not carry the drag on.
        {"a move claiming a held button after an unseen release",
         [](HWND h, CPoint at) {
             RemoveDragMouseHook(h);
             SimulateMouseUp(::GetParent(h), 2, 2);
             ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WithDisplay(1, [&](CSpectrum& s, HWND hwnd, const Plot& p) {
            const CPoint from(p.X(1000), p.zeroY);
            const CPoint first(p.X(1100), p.Y(3));
            Move(hwnd, from);
            Press(hwnd, from);
            Move(hwnd, first);
            ASSERT_TRUE(s.IsDragging());
            c.interrupt(hwnd, first);
            EXPECT_FALSE(s.IsDragging());
            EXPECT_EQ(g_hDragHook, nullptr);
            Move(hwnd, CPoint(p.X(4000), p.Y(-12)));
            EXPECT_DOUBLE_EQ(s.GetBandGains()[17], p.G(first.y));
            EXPECT_EQ(s.GetBandFreqs()[17], p.F(first.x));
            Release(hwnd, CPoint(p.X(4000), p.Y(-12)));
        });
    }
}

TEST_F(SpectrumInteractionTest, WithoutUsablePlotTheMouseIsIgnored)
{
    for (bool tinyArea : {false, true}) {
        SCOPED_TRACE(tinyArea ? "area too small for a 5 dB step" : "before SetPlotRect");
        WithDisplay(
            1,
            [&](CSpectrum& s, HWND hwnd, const Plot&) {
                if (tinyArea)
                    s.SetPlotRect(0, 0, 992, 37);
                s.SelectBand(0);
                // Every corner and the middle, where points and markers would sit in any layout.
                for (CPoint at :
                     {CPoint(0, 0), CPoint(25, 5), CPoint(30, 0), CPoint(496, 100), CPoint(0, 30)}) {
                    Move(hwnd, at);
                    Press(hwnd, at);
                    Move(hwnd, CPoint(at.x + 40, at.y + 40));
                    Release(hwnd, CPoint(at.x + 40, at.y + 40));
                }
                EXPECT_EQ(s.m_hoveredBand, -1);
                EXPECT_EQ(s.m_hoveredFilter, -1);
                EXPECT_EQ(s.GetSelectedBand(), 0);
                EXPECT_EQ(s.GetHighPassFreq(), 20u);
                EXPECT_EQ(s.GetLowPassFreq(), 20000u);
                for (int b = 0; b < 31; ++b) {
                    EXPECT_DOUBLE_EQ(s.GetBandGains()[b], 0.0);
                    EXPECT_EQ(s.GetBandFreqs()[b], kDefaultBandFreqs[b]);
                    EXPECT_DOUBLE_EQ(s.GetBandQs()[b], 4.32);
                }
            },
            false);
    }
}

TEST(SpectrumState, StartsFromTheResetValuesAndRefusesIndicesOutsideItsTables)
{
    CSpectrum s;
    for (int b = 0; b < 31; ++b) {
        EXPECT_DOUBLE_EQ(s.GetBandGains()[b], 0.0);
        EXPECT_EQ(s.GetBandFreqs()[b], kDefaultBandFreqs[b]);
        EXPECT_DOUBLE_EQ(s.GetBandQs()[b], 4.32);
    }
    EXPECT_EQ(s.GetHighPassFreq(), 20u);
    EXPECT_EQ(s.GetLowPassFreq(), 20000u);

    s.SetCurrentChannel(3, FALSE);
    for (int bad : {-1, 12, 1000})
        s.SetCurrentChannel(bad, FALSE);
    EXPECT_EQ(s.GetCurrentChannel(), 3);

    s.SetChannelMask(0x21);
    for (int bad : {-1, 12, 31, 40})
        EXPECT_EQ(s.ToggleChannel(bad), 0x21);
    EXPECT_EQ(s.ToggleChannel(11), 0x821);

    s.SelectBand(4);
    EXPECT_FALSE(s.SelectBand(31));
    EXPECT_EQ(s.GetSelectedBand(), 4);
    EXPECT_TRUE(s.SelectBand(-7));
    EXPECT_EQ(s.GetSelectedBand(), -1);

    // Values beyond the tables the geometry can take are kept as given, never written back changed.
    const double wild[31] = {0.0, 50.0, -3.0, std::nan("")};
    s.SetBandQs(wild, 31);
    s.SetFilters(0, 99999, 3, 3, 0, 1, FALSE);
    s.SetPlotRect(0, 0, 992, 213);
    EXPECT_DOUBLE_EQ(s.GetBandQs()[1], 50.0);
    EXPECT_DOUBLE_EQ(s.GetBandQs()[2], -3.0);
    EXPECT_EQ(s.GetHighPassFreq(), 0u);
    EXPECT_EQ(s.GetLowPassFreq(), 99999u);
    // ...while their points stay inside the plot's reach.
    for (int b = 0; b < 4; ++b) {
        const CPoint c = s.GetBandCentre(b);
        EXPECT_GE(c.x, s.GetPlotRect().left);
        EXPECT_LE(c.x, s.GetPlotRect().right);
    }
    EXPECT_EQ(s.GetMarkerPos(0).x, s.GetPlotRect().left - 5);
    EXPECT_EQ(s.GetMarkerPos(1).x, s.GetPlotRect().right - 5);
}

}  // namespace
