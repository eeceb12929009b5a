// The response display's picture, read back pixel by pixel from a test dialog that hosts a real
// CSpectrum the size of the main window's: nothing but the background before a usable plot, the grid
// lines where the logarithmic axis puts them, bands above and below the zero line in the channel's
// colour, the other channels in theirs, the "H"/"L" markers even for filters that are off, the width
// handles only in parametric mode, and the value label on the side of its point away from the curve.
// Expected positions are worked out here from the plot formulas, not read from the display. Screenshots
// go to <build>/screenshots/ for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "controls/spectrum.h"
#include "layer.h"
#include "test/test_hooks.h"
#include "tests/controls/support/skin_fixture.h"
#include "tests/controls/support/spectrum_host.h"

namespace {

using skintest::AnyPixel;
using skintest::PixelAt;
using skintest::Pixels;

using spectrumtest::CSpectrumHostDlg;
using spectrumtest::Plot;

const COLORREF kBackground = RGB(15, 23, 32);
const COLORREF kGridSolid = RGB(52, 79, 58);
const COLORREF kGridDots = RGB(49, 60, 43);
const COLORREF kChannelColour[12] = {RGB(198, 41, 41),  RGB(156, 41, 156), RGB(194, 36, 107),
                                     RGB(17, 153, 153), RGB(193, 68, 1),   RGB(94, 43, 170),
                                     RGB(153, 153, 8),  RGB(25, 134, 25),  RGB(43, 46, 170),
                                     RGB(68, 115, 200), RGB(8, 153, 86),   RGB(193, 204, 15)};

// The equaliser and crossovers of all twelve channels in model units, handed over as the main window
// does when it refreshes the display.
struct Eq {
    UINT gain[12][31];
    UINT freq[12][31];
    double q[12][31];
    UINT hpFreq[12], lpFreq[12], hpSlope[12], lpSlope[12];
    int hpType[12], lpType[12];
    Eq()
    {
        for (int c = 0; c < 12; ++c) {
            for (int b = 0; b < 31; ++b) {
                gain[c][b] = 150;
                freq[c][b] = spectrumtest::kDefaultBandFreqs[b];
                q[c][b] = 4.32;
            }
            hpFreq[c] = 20;
            lpFreq[c] = 20000;
            hpSlope[c] = lpSlope[c] = 8;
            hpType[c] = lpType[c] = 0;
        }
    }
};

void Load(CSpectrum& s, const Eq& eq, int channel)
{
    CRect client;
    s.GetClientRect(&client);
    s.SetBandQs(eq.q[channel], 31);
    s.SetBandFreqs(eq.freq[channel], 31);
    s.SetBandGains(eq.gain[channel], 31);
    s.SetChannelQs(&eq.q[0][0], 372);
    s.SetChannelFreqs(&eq.freq[0][0], 372);
    s.SetChannelGains(&eq.gain[0][0], 372);
    s.SetPlotRect(client);
    s.SetFilters(eq.hpFreq[channel], eq.lpFreq[channel], eq.hpSlope[channel], eq.lpSlope[channel],
                 eq.hpType[channel], eq.lpType[channel], FALSE);
    s.SetChannelFilters(eq.hpFreq, eq.lpFreq, eq.hpSlope, eq.lpSlope, eq.hpType, eq.lpType);
    s.SetCurrentChannel(channel, TRUE);
    s.SelectFilter(-1);
    s.m_hoveredBand = s.m_hoveredFilter = -1;
}

bool Near(COLORREF a, COLORREF b, int tolerance = 24)
{
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
               std::abs(GetBValue(a) - GetBValue(b)) <=
           tolerance;
}

// The light grey of band numbers, markers and the value label, also where a glyph's edge blends it.
bool LabelGrey(COLORREF c)
{
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return r >= 110 && std::abs(r - g) <= 14 && std::abs(r - b) <= 14;
}

std::function<bool(COLORREF)> Is(COLORREF colour)
{
    return [colour](COLORREF c) { return Near(c, colour); };
}

RECT Around(int x, int y, int r)
{
    return RECT{x - r, y - r, x + r + 1, y + r + 1};
}

class SpectrumPaintTest : public spectrumtest::SpectrumHostTest {
protected:
    // Runs `body` with the hosted display, its window and its client rectangle.
    void WithDisplay(const std::function<void(CSpectrum&, HWND, const CRect&)>& body)
    {
        CSpectrumHostDlg dlg;
        ASSERT_TRUE(skintest::RunInDialog(dlg, [&](HWND) {
            const CRect client = dlg.SizeDisplayAsMainWindow();
            body(dlg.m_spectrum, dlg.m_spectrum.GetSafeHwnd(), client);
        }));
    }

    static void Repaint(CSpectrum& s)
    {
        s.Invalidate(TRUE);
        skintest::Settle();
    }
};

TEST_F(SpectrumPaintTest, WithoutUsablePlotOnlyTheBackgroundIsPainted)
{
    struct Case {
        const char* what;
        bool setRect;
        CRect rect;
    };
    const Case cases[] = {
        {"before the first SetPlotRect", false, CRect()},
        {"an area whose 5 dB step is below one pixel", true, CRect(0, 0, 992, 37)},
        {"an empty area", true, CRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WithDisplay([&](CSpectrum& s, HWND hwnd, const CRect& client) {
            ASSERT_GT(client.Width(), 900);
            if (c.setRect)
                s.SetPlotRect(c.rect);
            s.SelectBand(17);
            s.m_hoveredBand = 17;
            s.m_hoveredFilter = 0;
            Repaint(s);
            const auto px = Pixels(hwnd, RECT{0, 0, client.right, client.bottom});
            size_t foreign = 0;
            for (COLORREF p : px)
                foreign += p != kBackground ? 1 : 0;
            EXPECT_EQ(foreign, 0u) << "grid, curve, numbers, markers and labels need a laid-out plot";
        });
    }
}

TEST_F(SpectrumPaintTest, GridLinesSitOnTheLogarithmicAxisAndTheDecibelSteps)
{
    WithDisplay([&](CSpectrum& s, HWND hwnd, const CRect& client) {
        Load(s, Eq(), 0);
        Repaint(s);
        const Plot p(client);
        ASSERT_EQ(s.GetPlotRect(), CRect(p.left, p.top, p.right, p.bottom));
        ASSERT_GT(p.step, 10);

        // Solid frame: left, bottom, right and the +15 dB line.
        const int belowZero = p.bottom - p.step / 2;
        EXPECT_TRUE(Near(PixelAt(hwnd, p.left, belowZero), kGridSolid));
        EXPECT_TRUE(Near(PixelAt(hwnd, (p.left + p.right) / 2, p.bottom), kGridSolid));
        EXPECT_TRUE(Near(PixelAt(hwnd, p.right, belowZero), kGridSolid));
        EXPECT_TRUE(Near(PixelAt(hwnd, (p.left + p.right) / 3, p.bottom - 6 * p.step), kGridSolid));

        // Dotted verticals at 100 Hz and 1 kHz, dotted horizontals at -10 dB and +10 dB: some pixels dot
        // colour, the gaps background.
        struct Line {
            const char* what;
            RECT run;
        };
        const Line dotted[] = {
            {"100 Hz", RECT{p.X(100), p.top + 2, p.X(100) + 1, p.zeroY - 6}},
            {"1 kHz", RECT{p.X(1000), p.top + 2, p.X(1000) + 1, p.zeroY - 6}},
            {"-10 dB", RECT{p.left + 40, p.bottom - p.step, p.left + 200, p.bottom - p.step + 1}},
            {"+10 dB", RECT{p.left + 40, p.bottom - 5 * p.step, p.left + 200, p.bottom - 5 * p.step + 1}},
        };
        for (const Line& l : dotted) {
            SCOPED_TRACE(l.what);
            EXPECT_TRUE(AnyPixel(hwnd, l.run, Is(kGridDots)));
            EXPECT_TRUE(AnyPixel(hwnd, l.run, [](COLORREF c) { return c == kBackground; }));
        }
        // No line two pixels beside them (between the +10 and +5 dB lines).
        EXPECT_FALSE(AnyPixel(
            hwnd, RECT{p.X(100) + 2, p.bottom - 5 * p.step + 3, p.X(100) + 3, p.bottom - 4 * p.step - 3},
            Is(kGridDots)));
        // Axis texts below the plot and scale texts left of it.
        EXPECT_TRUE(AnyPixel(hwnd, RECT{p.X(1000) - 8, p.bottom + 4, p.X(1000) + 10, client.bottom},
                             [](COLORREF c) { return c != kBackground; }));
        EXPECT_TRUE(AnyPixel(hwnd, RECT{p.left - 24, p.zeroY - 6, p.left - 2, p.zeroY + 6},
                             [](COLORREF c) { return c != kBackground; }));
    });
}

TEST_F(SpectrumPaintTest, BandPeakIsDrawnAtItsGainInTheChannelColour)
{
    struct Case {
        int channel;
        int band;
        UINT code;
        double db;
        double freq;
    };
    const Case cases[] = {
        {0, 17, 30, 12.0, 1000},  // boost: above the zero line
        {0, 5, 270, -12.0, 63},   // cut: below it
        {4, 24, 90, 6.0, 5000},   // another channel as the current one keeps its own colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " band " << c.band);
        WithDisplay([&](CSpectrum& s, HWND hwnd, const CRect& client) {
            Eq eq;
            eq.gain[c.channel][c.band] = c.code;
            Load(s, eq, c.channel);
            Repaint(s);
            const Plot p(client);
            const int x = p.X(c.freq);
            const int y = p.Y(c.db);
            const COLORREF colour = kChannelColour[c.channel];
            EXPECT_TRUE(AnyPixel(hwnd, Around(x, y, 2), Is(colour))) << "peak at " << x << "," << y;
            // Across that column the curve is nowhere near the zero line...
            EXPECT_FALSE(AnyPixel(hwnd, RECT{x, p.zeroY - 3, x + 1, p.zeroY + 4}, Is(colour)));
            // ...while far from the band it lies on it (between two band numbers).
            const int flatX = c.freq < 1000 ? p.X(7000) : p.X(36);
            EXPECT_TRUE(AnyPixel(hwnd, RECT{flatX, p.zeroY - 2, flatX + 1, p.zeroY + 3}, Is(colour)));
        });
    }
}

TEST_F(SpectrumPaintTest, OtherChannelsInTheMaskAreDrawnInTheirColoursUnderTheCurrentOne)
{
    WithDisplay([&](CSpectrum& s, HWND hwnd, const CRect& client) {
        Eq eq;
        eq.gain[3][10] = 60;   // CH4: +9 dB at 200 Hz
        eq.gain[7][24] = 240;  // CH8: -9 dB at 5 kHz
        eq.gain[5][17] = 0;    // CH6: +15 dB at 1 kHz, but not in the mask
        Load(s, eq, 0);
        s.SetChannelMask((1 << 3) | (1 << 7) | (1 << 0));
        Repaint(s);
        const Plot p(client);
        EXPECT_TRUE(AnyPixel(hwnd, Around(p.X(200), p.Y(9), 2), Is(kChannelColour[3])));
        EXPECT_TRUE(AnyPixel(hwnd, Around(p.X(5000), p.Y(-9), 2), Is(kChannelColour[7])));
        EXPECT_FALSE(AnyPixel(hwnd, Around(p.X(1000), p.Y(15), 3), Is(kChannelColour[5])));
        // Where every curve is flat, the current channel's lies on top.
        const RECT flat{p.X(36), p.zeroY - 1, p.X(36) + 1, p.zeroY + 2};
        EXPECT_TRUE(AnyPixel(hwnd, flat, Is(kChannelColour[0])));
        EXPECT_FALSE(AnyPixel(hwnd, flat, Is(kChannelColour[3])));
        EXPECT_TRUE(skintest::SaveScreenshot(hwnd, "spectrum_three_channels.png"));
    });
}

// The other channels' curves are kept between paints (a drag changes only the current channel); every
// way the main window changes them must show at the next paint.
TEST_F(SpectrumPaintTest, OtherChannelsFollowEveryChangeAtTheNextPaint)
{
    struct Case {
        const char* what;
        std::function<void(CSpectrum&, Eq&)> change;
        int channel;  // whose colour is looked for
        double freq, db;
        bool shown;
    };
    const Case cases[] = {
        {"a gain of the whole table",
         [](CSpectrum& s, Eq& eq) {
             eq.gain[3][10] = 150;
             eq.gain[3][20] = 0;
             s.SetChannelGains(&eq.gain[0][0], 372);
         },
         3, 2000, 15, true},
        {"a frequency",
         [](CSpectrum& s, Eq& eq) {
             eq.freq[3][10] = 800;
             s.SetChannelFreqs(&eq.freq[0][0], 372);
         },
         3, 800, 9, true},
        {"a crossover of that channel",
         [](CSpectrum& s, Eq& eq) {
             eq.hpFreq[3] = 2000;
             eq.hpSlope[3] = 7;
             s.SetChannelFilters(eq.hpFreq, eq.lpFreq, eq.hpSlope, eq.lpSlope, eq.hpType, eq.lpType);
         },
         3, 200, 9, false},
        {"its curve button", [](CSpectrum& s, Eq&) { s.ToggleChannel(3); }, 3, 200, 9, false},
        {"the mask", [](CSpectrum& s, Eq&) { s.SetChannelMask(1 << 5); }, 5, 1000, 15, true},
        {"the current channel",
         [](CSpectrum& s, Eq& eq) {
             s.SetBandGains(eq.gain[3], 31);
             s.SetCurrentChannel(3, TRUE);
         },
         0, 5000, -9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WithDisplay([&](CSpectrum& s, HWND hwnd, const CRect& client) {
            Eq eq;
            eq.gain[3][10] = 60;   // CH4: +9 dB at 200 Hz
            eq.gain[5][17] = 0;    // CH6: +15 dB at 1 kHz
            eq.gain[0][24] = 240;  // CH1: -9 dB at 5 kHz
            Load(s, eq, 0);
            s.SetChannelMask((1 << 3) | (1 << 0));
            Repaint(s);
            const Plot p(client);
            ASSERT_TRUE(AnyPixel(hwnd, Around(p.X(200), p.Y(9), 2), Is(kChannelColour[3])));
            c.change(s, eq);
            Repaint(s);
            EXPECT_EQ(AnyPixel(hwnd, Around(p.X(c.freq), p.Y(c.db), 2), Is(kChannelColour[c.channel])),
                      c.shown);
        });
    }
}

TEST_F(SpectrumPaintTest, MarkersAreDrawnEvenForFiltersThatAreOff)
{
    struct Case {
        const char* what;
        UINT hpFreq, lpFreq, hpSlope, lpSlope;
    };
    const Case cases[] = {
        {"both off at their ends", 20, 20000, 8, 8},
        {"both off inside the range", 200, 8000, 8, 8},
        {"both on", 200, 8000, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WithDisplay([&](CSpectrum& s, HWND hwnd, const CRect& client) {
            Eq eq;
            eq.hpFreq[0] = c.hpFreq;
            eq.lpFreq[0] = c.lpFreq;
            eq.hpSlope[0] = c.hpSlope;
            eq.lpSlope[0] = c.lpSlope;
            Load(s, eq, 0);
            Repaint(s);
            const Plot p(client);
            const int xH = p.MarkerX(c.hpFreq);
            const int xL = p.MarkerX(c.lpFreq);
            const int yH = p.bottom - 2 * p.step;
            const int yL = p.bottom - p.step - 15;
            EXPECT_TRUE(AnyPixel(hwnd, RECT{xH, yH, xH + 10, yH + 14}, LabelGrey)) << "H at " << xH;
            EXPECT_TRUE(AnyPixel(hwnd, RECT{xL, yL, xL + 10, yL + 14}, LabelGrey)) << "L at " << xL;
            // Nowhere else on those rows.
            const int away = (xH + xL) / 2;
            EXPECT_FALSE(AnyPixel(hwnd, RECT{away - 20, yH, away + 20, yH + 14}, LabelGrey));
        });
    }
}

TEST_F(SpectrumPaintTest, ValueLabelGoesAwayFromTheCurveAndStaysInsideThePlot)
{
    struct Case {
        const char* what;
        int band;
        UINT code;
        double db;
        double freq;
        bool leftEnd, rightEnd;
    };
    const Case cases[] = {
        {"cut: above its point", 15, 240, -9.0, 630, false, false},
        {"boost: below its point", 15, 60, 9.0, 630, false, false},
        {"flat: below its point", 15, 150, 0.0, 630, false, false},
        {"near the left end", 0, 60, 9.0, 20, true, false},
        {"near the right end", 29, 60, 9.0, 16000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WithDisplay([&](CSpectrum& s, HWND hwnd, const CRect& client) {
            Eq eq;
            eq.gain[0][c.band] = c.code;
            Load(s, eq, 0);
            const Plot p(client);
            const int cx = p.X(c.freq);
            const int cy = p.Y(c.db);
            int x = cx - 50;
            if (c.leftEnd)
                x = p.left + 2;
            if (c.rightEnd)
                x = p.right - 150;
            const int yLabel = cy > p.zeroY ? cy - 20 : cy + 20;
            const int yOther = cy > p.zeroY ? cy + 20 : cy - 20;

            Repaint(s);
            const RECT labelRow{x, yLabel + 2, x + 140, yLabel + 10};
            const RECT otherRow{x, yOther + 2, x + 140, yOther + 10};
            const bool greyBefore = AnyPixel(hwnd, labelRow, LabelGrey);

            s.m_hoveredBand = c.band;
            Repaint(s);
            EXPECT_FALSE(greyBefore) << "nothing grey there without the label";
            EXPECT_TRUE(AnyPixel(hwnd, labelRow, LabelGrey));
            EXPECT_FALSE(AnyPixel(hwnd, otherRow, LabelGrey));
            // The text starts where the rules put it, not a few pixels before.
            EXPECT_FALSE(AnyPixel(hwnd, RECT{x - 14, yLabel + 2, x - 2, yLabel + 10}, LabelGrey));
        });
    }
}

TEST_F(SpectrumPaintTest, WidthHandlesOfTheSelectedBandOnlyInParametricMode)
{
    for (BYTE peq : {BYTE(1), BYTE(0)}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(peq));
        WithDisplay([&](CSpectrum& s, HWND hwnd, const CRect& client) {
            Eq eq;
            eq.gain[0][17] = 90;  // +6 dB at 1 kHz, Q 4.32: handles at offset 99 - 43 = 56
            Load(s, eq, 0);
            s.SetPeqMode(peq);
            s.SelectBand(17);
            Repaint(s);
            const Plot p(client);
            const int cx = p.X(1000);
            const int cy = p.Y(6);
            const int r = 56;
            auto yellow = [](COLORREF c) {
                return GetRValue(c) > 180 && GetGValue(c) > 180 && GetBValue(c) < 90;
            };
            const bool right = AnyPixel(hwnd, Around(cx + r + 20 + 9, cy, 2), yellow);
            const bool left = AnyPixel(hwnd, Around(cx - 38 - r + 9, cy, 2), yellow);
            EXPECT_EQ(right, peq == 1);
            EXPECT_EQ(left, peq == 1);
            // Nothing yellow between the handles and the point.
            EXPECT_FALSE(AnyPixel(hwnd, RECT{cx + 5, cy - 3, cx + r + 15, cy + 4}, yellow));
            if (peq == 1)
                EXPECT_TRUE(skintest::SaveScreenshot(hwnd, "spectrum_band_selected.png"));
        });
    }
}

TEST_F(SpectrumPaintTest, ScreenshotsOfAFlatAndABusyEqualiser)
{
    WithDisplay([&](CSpectrum& s, HWND hwnd, const CRect&) {
        Load(s, Eq(), 0);
        Repaint(s);
        EXPECT_TRUE(skintest::SaveScreenshot(hwnd, "spectrum_flat.png"));

        Eq busy;
        static const UINT kCodes[31] = {60,  90,  120, 150, 180, 210, 240, 200, 150, 100, 80,
                                        120, 160, 190, 220, 150, 110, 70,  40,  90,  150, 200,
                                        250, 280, 230, 170, 120, 100, 130, 160, 190};
        for (int b = 0; b < 31; ++b) {
            busy.gain[2][b] = kCodes[b];
            busy.q[2][b] = 0.5 + (b % 7) * 1.4;
        }
        busy.hpFreq[2] = 45;
        busy.hpSlope[2] = 3;
        busy.lpFreq[2] = 12000;
        busy.lpSlope[2] = 1;
        busy.lpType[2] = 1;
        Load(s, busy, 2);
        s.m_hoveredBand = 12;
        Repaint(s);
        EXPECT_TRUE(AnyPixel(hwnd, RECT{0, 0, 200, 200}, Is(kChannelColour[2])));
        EXPECT_TRUE(skintest::SaveScreenshot(hwnd, "spectrum_busy_eq.png"));
    });
}

}  // namespace
