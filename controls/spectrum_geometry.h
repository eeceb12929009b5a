// Curve geometry of the response display, free of any window: the plot layout, the mappings between
// frequency, gain and pixels, and the control points of the equaliser bumps and crossover slopes. The
// display (CSpectrum) keeps a SpectrumLayout and calls these from its CalcLayout / CalcBandPoints /
// CalcFilterPoints members; tests and benchmarks call them directly.
//
// The inputs are whatever the display was handed; nothing here writes back. Q values are taken as
// 0.1..10 and frequencies as 20..20000 Hz for the drawing only, so a stray value cannot reach a log of
// zero, a division by zero or an out-of-range double-to-int conversion.
#pragma once

#include "layer.h"
#include "model/parameter_model.h"

namespace spectrum_geometry {

// P0..P6 of a band, P3 its centre.
inline constexpr int kPointsPerBand = 7;

// The plot inside the display's client area. All coordinates are client pixels, y downwards.
struct SpectrumLayout {
    int plotLeft = 0;
    int plotTop = 0;
    int plotRight = 0;
    int plotBottom = 0;
    int step = 0;   // pixels per 5 dB; the scale is +-15 dB in six steps
    int zeroY = 0;  // the 0 dB line, plotBottom - 3 * step
    int pixelsPerDecade = 318;
    // False before the first layout and for an area too small to hold the grid (step below 1): the
    // display then paints its background only and ignores the mouse.
    bool usable = false;
};

// Pixels per frequency decade for a screen DPI: 318 / 360 / 450 / 546 / 590 by the five DPI tiers.
int GetPixelsPerDecade(int dpi);

// Lays the plot out in `area` (the client rectangle). Three decades from 20 Hz at plotLeft to 20 kHz at
// plotRight, centred when the area is wide enough.
SpectrumLayout CalcLayout(const RECT& area, int pixelsPerDecade);

// Truncates toward zero; NaN gives 0 and values beyond the int range give its limits.
int TruncToInt(double v);

// The guards: Q limited to the band Q's range, kMinBandQ..kMaxBandQ (NaN gives kMaxBandQ), frequency to
// 20..20000 Hz.
double ClampQ(double q);
UINT ClampFreq(UINT f);

// X(f) = plotLeft + trunc((log10 f - log10 20) * p), f limited to 20..20000.
int FreqToX(const SpectrumLayout& lay, UINT freq);
// f(x) = trunc(10 ^ ((x - plotLeft) / p + log10 20)); x is not limited (callers test the plot edges).
UINT XToFreq(const SpectrumLayout& lay, int x);
// y(g) = trunc(zeroY - step * g / 5); a NaN or infinite gain counts as 0 dB.
int GainToY(const SpectrumLayout& lay, double gainDb);
// g(y) = (zeroY - y) * (5 / step); 0 when the layout has no step.
double YToGain(const SpectrumLayout& lay, int y);
// Where the "H" / "L" marker text starts: trunc((log10 f - log10 20) * p + plotLeft - 5.0).
int FilterMarkerX(const SpectrumLayout& lay, UINT freq);

// P0..P6 of one band (P3 the centre) from its frequency, gain (dB) and Q, by the two width rules
// (Q >= 0.7 and Q < 0.7). A gain of exactly 0.0 leaves all seven points on the zero line.
void CalcBandPointsOf(const SpectrumLayout& lay, UINT freq, double gainDb, double q, CPoint out[7]);
// The x of P0, P1, P2, P4, P5, P6 recomputed around the present P3.x for a new Q; every y stays.
void RecalcBandWidth(CPoint pts[7], double q);

// Depth of a slope's far end, an absolute client y, by slope (dB/Oct) and type (0 or any other);
// zeroY for a slope outside the table (0 = off).
int FilterDepth(int slopeDbPerOct, int type, int zeroY);
// P0..P3 of the high-pass and low-pass slopes; the frequency is limited to 20..20000.
void CalcHighPassPoints(const SpectrumLayout& lay, UINT freq, int slopeDbPerOct, int type, CPoint out[4]);
void CalcLowPassPoints(const SpectrumLayout& lay, UINT freq, int slopeDbPerOct, int type, CPoint out[4]);

// Width handles of the selected band: the drawn offset for a Q, 99 - trunc(10 * Q) (Q 10 gives -1,
// Q 0.1 gives 98), and the Q a drag offset r in 0..99 stands for, 10.0 - r / 10.0 (never below 0.1).
int WidthOffsetForQ(double q);
double QForWidthOffset(int offset);

}  // namespace spectrum_geometry
