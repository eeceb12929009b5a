// The curve of one channel on the response display: the Bezier control points of its 31 equaliser bumps
// and two crossover slopes, the column-by-column sum of their deviations from the 0 dB line, and the
// drawing of that sum with its shading. The display owns one CBezier and reuses it for every channel it
// draws. ComputeResponse does all the arithmetic without a device context; DrawResponse only strokes
// its result.
#pragma once

#include <utility>
#include <vector>

#include "controls/spectrum_geometry.h"
#include "layer.h"
#include "model/parameter_model.h"

class CBezier {
public:
    static constexpr int kSamples = 39;          // per segment, t = 0, 1/38, ... while t < 1.01
    static constexpr int kBandPolygonPoints = 78;  // shading of a band: both segments' samples
    static constexpr int kFilterPolygonPoints = 41;  // shading of a slope: its samples and two corners

    // What one drawing consists of, kept so tests and benchmarks can look at it.
    struct Trace {
        // One point per plot column (column i at x = left + i): the summed curve after the run
        // limits of the drawing (a column that re-enters the plot moved to the border it crossed, a
        // run's last column limited to top..bottom).
        std::vector<Gdiplus::PointF> points;
        // The plain sum per column, before those limits (y may lie far outside the plot).
        std::vector<float> sums;
        // Column ranges [first, last] drawn as one cardinal curve each; a one-column run is kept too.
        std::vector<std::pair<int, int>> runs;
        // Shading polygon: 78 points for a band, 41 for a slope; polygonCount 0 when nothing is shaded.
        Gdiplus::PointF polygon[kBandPolygonPoints];
        int polygonCount = 0;
    };

    CBezier();
    virtual ~CBezier();

    // Copies P0..P6 of the band; a band outside 0..30 is ignored.
    void SetBandPoints(const CPoint pts[7], int band);
    // P0..P6 of the band (entries 7b..7b+6), or null for a band outside 0..30.
    const CPoint* GetBandPoints(int band) const;
    // The channel whose colour the curve takes; an index outside 0..11 draws with the red pen.
    void SetColorIndex(int index);
    int GetColorIndex() const { return m_colorIndex; }

    // The point at parameter t of the Bezier curve of `degree` over pts[0..degree].
    static Gdiplus::PointF BezierPoint(int degree, const CPoint* pts, double t);
    // Samples one cubic segment at the 39 parameters of a drawing.
    static void SampleSegment(const CPoint pts[4], Gdiplus::PointF out[kSamples]);

    // band when (x, y) lies in the 16 x 16 box around its centre point P3, else -1 (also for a band
    // outside 0..30).
    int HitTestBand(int x, int y, int band) const;
    // -1 on the left width handle, 1 on the right one, 0 elsewhere (and for a band outside 0..30).
    int HitTestBandWidth(int x, int y, int band, int offset) const;
    // Top-left corner of the band's number, centred on P3 for one and two digits.
    CPoint GetBandLabelPos(unsigned band) const;

    // Sums the curve of the points now held into `out` for the plot (left, top, right, bottom): selBand
    // is the band to shade or -1, selFilter 0 the high-pass slope, 1 the low-pass, -1 none; bit 0 of
    // filterOffBits skips the high-pass, bit 1 the low-pass. A plot with right < left gives no columns.
    void ComputeResponse(Trace& out, int selBand, int zeroY, int left, int top, int right, int bottom,
                         int selFilter, int filterOffBits) const;
    // ComputeResponse, then strokes its runs with the channel's 2-pixel pen and fills the shading
    // (alpha 128, RGB 69, 41, 22) through the antialiased drawing API.
    void DrawResponse(CDC* dc, int selBand, int zeroY, int left, int top, int right, int bottom, int selFilter,
                      int filterOffBits);
    // The curve's pen colour for a colour index: the channel table, red outside it.
    static Gdiplus::ARGB PenColor(int index);
    // The result of the last DrawResponse.
    const Trace& LastTrace() const { return m_trace; }

    // The slopes' control points, written directly by the display's filter-point calculation.
    CPoint m_highPass[4];
    CPoint m_lowPass[4];

private:
    CPoint m_bandPoints[kBandCount * spectrum_geometry::kPointsPerBand];
    int m_colorIndex = 0;
    Trace m_trace;  // reused so a drag's repaints do not allocate per curve
};
