#include "controls/bezier.h"

#include <algorithm>
#include <cmath>

#include "controls/spectrum_geometry.h"

using Gdiplus::PointF;
using spectrum_geometry::kPointsPerBand;

namespace {

constexpr Gdiplus::ARGB kRedPen = 0xFFFF0000u;
constexpr Gdiplus::ARGB kShadingColor = 0x80452916u;  // alpha 128, RGB(69, 41, 22)

// Channel colours CH1..CH12, opaque.
constexpr Gdiplus::ARGB kChannelColors[kChannelCount] = {
    0xFFC62929u,  // CH1  198, 41, 41
    0xFF9C299Cu,  // CH2  156, 41, 156
    0xFFC2246Bu,  // CH3  194, 36, 107
    0xFF119999u,  // CH4  17, 153, 153
    0xFFC14401u,  // CH5  193, 68, 1
    0xFF5E2BAAu,  // CH6  94, 43, 170
    0xFF999908u,  // CH7  153, 153, 8
    0xFF198619u,  // CH8  25, 134, 25
    0xFF2B2EAAu,  // CH9  43, 46, 170
    0xFF4473C8u,  // CH10 68, 115, 200
    0xFF089956u,  // CH11 8, 153, 86
    0xFFC1CC0Fu,  // CH12 193, 204, 15
};

int Trunc(float v)
{
    return spectrum_geometry::TruncToInt(static_cast<double>(v));
}

float Limit(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Adds one sampled segment's deviation from the zero line to the columns it covers. `centreOwnedBefore`
// is the rule of a band's second half: its first column is the centre, which the first half already
// added, so it starts one column to the right of its first sample.
void AddSegment(float* col, int left, int right, const PointF s[CBezier::kSamples], float zeroY,
                bool centreOwnedBefore)
{
    constexpr int kLast = CBezier::kSamples - 1;
    int kStart = -1;
    int xStart = 0;
    if (centreOwnedBefore) {
        const int x0 = Trunc(s[0].X);
        for (int k = 1; k <= kLast; ++k) {
            if (Trunc(s[k].X) > x0) {
                kStart = k;
                break;
            }
        }
        xStart = x0 + 1;
    } else {
        for (int k = 0; k <= kLast; ++k) {
            if (s[k].X >= static_cast<float>(left)) {
                kStart = k;
                break;
            }
        }
        xStart = kStart > 0 ? left : Trunc(s[0].X);
    }
    if (kStart < 0)
        return;

    int kEnd = -1;
    int xEnd = 0;
    for (int k = kLast; k >= 0; --k) {
        if (s[k].X <= static_cast<float>(right)) {
            kEnd = k == kLast ? kLast : k + 1;
            xEnd = k == kLast ? Trunc(s[kLast].X) : right;
            break;
        }
    }
    if (kEnd < 0)
        return;

    // A sample whose x equals the column exactly also truncates to it, so "the first sample at or right
    // of the column" is the first whose truncated x reaches it; that sample never lies before the one
    // that served the column to its left, so one forward walk finds them all.
    int tx[CBezier::kSamples];
    for (int i = std::max(kStart - 1, 0); i <= kEnd; ++i)
        tx[i] = Trunc(s[i].X);
    // Each sample serves the columns from the one after the last served up to its own; within one
    // sample's columns the slope is fixed, so the inner loop is a plain run the compiler vectorises.
    int x = std::max(xStart, left);
    const int xLast = std::min(xEnd, right);
    for (int k = kStart; k <= kEnd && x <= xLast; ++k) {
        const int xTo = std::min(tx[k], xLast);
        if (xTo < x)
            continue;
        const float sx = s[k].X;
        const float sy = s[k].Y;
        // A pair of samples inside one column (only left of the plot) has no slope to interpolate.
        if (k == 0 || tx[k] == tx[k - 1]) {
            for (; x <= xTo; ++x)
                col[x - left] -= zeroY - sy;
            continue;
        }
        const int xa = tx[k - 1];
        const float ya = s[k - 1].Y;
        const float dy = ya - sy;
        const float dx = static_cast<float>(tx[k] - xa);
        // Only the sample's own column can hold it exactly (its x truncates to that column).
        const int xInterpTo = sx == static_cast<float>(xTo) ? xTo - 1 : xTo;
        float* __restrict c = col + (x - left);
        const int count = xInterpTo - x + 1;
        for (int j = 0; j < count; ++j)
            c[j] -= zeroY - (ya - static_cast<float>(x + j - xa) * dy / dx);
        x = std::max(x, xInterpTo + 1);
        for (; x <= xTo; ++x)
            col[x - left] -= zeroY - sy;
    }
}

// BezierPoint for degree 3 with its binomials written out, in the same order of operations so that the
// samples come out bit for bit the same; every curve of a paint takes thousands of them.
PointF CubicPoint(const CPoint pts[4], double t)
{
    const double s = 1.0 - t;
    double bx = pts[0].x * s;
    double by = pts[0].y * s;
    double u = t;
    bx = (u * 3.0 * pts[1].x + bx) * s;
    by = (u * 3.0 * pts[1].y + by) * s;
    u *= t;
    bx = (u * 3.0 * pts[2].x + bx) * s;
    by = (u * 3.0 * pts[2].y + by) * s;
    bx += u * t * pts[3].x;
    by += u * t * pts[3].y;
    return PointF(static_cast<float>(bx), static_cast<float>(by));
}

}  // namespace

CBezier::CBezier() = default;

CBezier::~CBezier() = default;

void CBezier::SetBandPoints(const CPoint pts[7], int band)
{
    if (band < 0 || band >= kBandCount || !pts)
        return;
    std::copy(pts, pts + kPointsPerBand, m_bandPoints + band * kPointsPerBand);
}

const CPoint* CBezier::GetBandPoints(int band) const
{
    if (band < 0 || band >= kBandCount)
        return nullptr;
    return m_bandPoints + band * kPointsPerBand;
}

void CBezier::SetColorIndex(int index)
{
    m_colorIndex = index;
}

Gdiplus::ARGB CBezier::PenColor(int index)
{
    if (index < 0 || index >= kChannelCount)
        return kRedPen;
    return kChannelColors[index];
}

PointF CBezier::BezierPoint(int degree, const CPoint* pts, double t)
{
    if (degree < 0 || !pts)
        return PointF();
    const double s = 1.0 - t;
    double u = 1.0;
    long long c = 1;
    double bx = pts[0].x * s;
    double by = pts[0].y * s;
    for (int i = 1; i < degree; ++i) {
        u *= t;
        c = c * (degree - i + 1) / i;
        bx = (u * static_cast<double>(c) * pts[i].x + bx) * s;
        by = (u * static_cast<double>(c) * pts[i].y + by) * s;
    }
    bx += u * t * pts[degree].x;
    by += u * t * pts[degree].y;
    return PointF(static_cast<float>(bx), static_cast<float>(by));
}

void CBezier::SampleSegment(const CPoint pts[4], PointF out[kSamples])
{
    // t advances by adding 1/38, not by k / 38: the last sample lies a hair before t = 1.
    int k = 0;
    for (double t = 0.0; t < 1.01 && k < kSamples; t += 1.0 / 38, ++k)
        out[k] = CubicPoint(pts, t);
    for (; k < kSamples; ++k)
        out[k] = CubicPoint(pts, 1.0);
}

int CBezier::HitTestBand(int x, int y, int band) const
{
    const CPoint* p = GetBandPoints(band);
    if (!p)
        return -1;
    const CRect box(p[3].x - 8, p[3].y - 8, p[3].x + 8, p[3].y + 8);
    return PtInRect(&box, CPoint(x, y)) ? band : -1;
}

int CBezier::HitTestBandWidth(int x, int y, int band, int offset) const
{
    const CPoint* p = GetBandPoints(band);
    if (!p)
        return 0;
    const CPoint pt(x, y);
    const CRect leftBox(p[3].x - 38 - offset, p[3].y - 6, p[3].x - 20 - offset, p[3].y + 6);
    if (PtInRect(&leftBox, pt))
        return -1;
    const CRect rightBox(p[3].x + 20 + offset, p[3].y - 6, p[3].x + 38 + offset, p[3].y + 6);
    return PtInRect(&rightBox, pt) ? 1 : 0;
}

CPoint CBezier::GetBandLabelPos(unsigned band) const
{
    const CPoint* p = GetBandPoints(band < static_cast<unsigned>(kBandCount) ? static_cast<int>(band) : -1);
    if (!p)
        return CPoint(0, 0);
    return CPoint(p[3].x - (band <= 8 ? 3 : 8), p[3].y - 7);
}

void CBezier::ComputeResponse(Trace& out, int selBand, int zeroY, int left, int top, int right, int bottom,
                              int selFilter, int filterOffBits) const
{
    out.points.clear();
    out.sums.clear();
    out.runs.clear();
    std::fill(std::begin(out.polygon), std::end(out.polygon), PointF());
    out.polygonCount = 0;
    // A plot wider than any screen is not a plot; refusing it keeps the buffer bounded.
    const long long width = static_cast<long long>(right) - left + 1;
    if (width <= 0 || width > (1 << 20))
        return;
    const int n = static_cast<int>(width);
    const float fLeft = static_cast<float>(left);
    const float fRight = static_cast<float>(right);
    const float fTop = static_cast<float>(top);
    const float fBottom = static_cast<float>(bottom);
    const float fZero = static_cast<float>(zeroY);

    out.sums.assign(n, fZero);
    float* col = out.sums.data();
    PointF s[kSamples];

    for (int band = 0; band < kBandCount; ++band) {
        const CPoint* p = m_bandPoints + band * kPointsPerBand;
        for (int seg = 0; seg < 2; ++seg) {
            SampleSegment(p + 3 * seg, s);
            if (band == selBand) {
                for (int k = 0; k < kSamples; ++k)
                    out.polygon[seg * kSamples + k] = PointF(Limit(s[k].X, fLeft, fRight), s[k].Y);
            }
            AddSegment(col, left, right, s, fZero, seg == 1);
        }
    }

    // Beyond its slope a crossover has cut everything: those columns go below the plot.
    const double push = (bottom - zeroY) + 0.01;
    for (int which = 0; which < 2; ++which) {
        if (filterOffBits & (1 << which))
            continue;
        SampleSegment(which == 0 ? m_highPass : m_lowPass, s);
        if (selFilter == which) {
            for (int k = 0; k < kSamples; ++k)
                out.polygon[k] = PointF(Limit(s[k].X, fLeft, fRight), Limit(s[k].Y, fTop, fBottom));
            out.polygon[39] = which == 0 ? PointF(fLeft, fZero) : PointF(fRight, fBottom);
            out.polygon[40] = which == 0 ? PointF(fLeft, fBottom) : PointF(fRight, fZero);
        }
        AddSegment(col, left, right, s, fZero, false);
        if (which == 0) {
            if (s[0].X > fLeft) {
                const int count = std::min(Trunc(s[0].X - fLeft), n);
                for (int c = 0; c < count; ++c)
                    col[c] = static_cast<float>(col[c] + push);
            }
        } else {
            const int last = std::min(Trunc(s[kSamples - 1].X - fLeft), right - left);
            for (int c = std::max(last + 1, 0); c < n; ++c)
                col[c] = static_cast<float>(col[c] + push);
        }
    }

    if (selBand >= 0)
        out.polygonCount = kBandPolygonPoints;
    else if (selFilter >= 0)
        out.polygonCount = kFilterPolygonPoints;

    // Runs of columns inside the plot vertically; a column that comes back into the plot starts at the
    // border it crossed, and a run ends on the border it leaves by.
    out.points.resize(n);
    for (int j = 0; j < n; ++j)
        out.points[j] = PointF(static_cast<float>(left + j), col[j]);
    int runStart = -1;
    for (int j = 0; j < n; ++j) {
        float& y = out.points[j].Y;
        if (runStart < 0) {
            if (fTop <= y && y <= fBottom) {
                runStart = j;
                if (j > 0 && out.points[j - 1].Y > fBottom)
                    y = fBottom;
                else if (j > 0 && out.points[j - 1].Y < fTop)
                    y = fTop;
                if (j == n - 1) {
                    out.runs.emplace_back(j, j);
                    runStart = -1;
                }
            }
        } else if (y >= fBottom || y <= fTop || j == n - 1) {
            y = Limit(y, fTop, fBottom);
            out.runs.emplace_back(runStart, j);
            runStart = -1;
        }
    }
}

void CBezier::DrawResponse(CDC* dc, int selBand, int zeroY, int left, int top, int right, int bottom,
                           int selFilter, int filterOffBits)
{
    ComputeResponse(m_trace, selBand, zeroY, left, top, right, bottom, selFilter, filterOffBits);
    const HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    if (!hdc)
        return;
    Gdiplus::GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(hdc, &graphics) != Gdiplus::Ok || !graphics)
        return;
    GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeHighQuality);
    Gdiplus::GpPen* pen = nullptr;
    GdipCreatePen1(PenColor(m_colorIndex), 2.0f, Gdiplus::UnitWorld, &pen);
    for (const auto& [first, last] : m_trace.runs) {
        // A one-column run is no curve; the drawing API refuses it and nothing shows.
        if (last > first)
            GdipDrawCurve(graphics, pen, m_trace.points.data() + first, last - first + 1);
    }
    if (m_trace.polygonCount > 0) {
        Gdiplus::GpSolidFill* brush = nullptr;
        GdipCreateSolidFill(kShadingColor, &brush);
        GdipFillPolygon(graphics, brush, m_trace.polygon, m_trace.polygonCount, Gdiplus::FillModeAlternate);
        GdipDeleteBrush(brush);
    }
    GdipDeletePen(pen);
    GdipDeleteGraphics(graphics);
}
