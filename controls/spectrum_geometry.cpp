#include "controls/spectrum_geometry.h"

#include <cmath>
#include <limits>

#include "app/ui_state.h"

namespace spectrum_geometry {

namespace {

// log10 of the axis start; every mapping measures from it.
const double kLogMinFreq = std::log10(static_cast<double>(kMinFreq));

// The feet of a band stay this far from its centre for every Q below 0.7, so a band grows narrower
// when its Q drops below that threshold.
constexpr double kNarrowFoot = 542.8571428571429;  // 380 / 0.7
constexpr double kWideRuleQ = 0.7;

double LogSpan(UINT freq)
{
    return std::log10(static_cast<double>(ClampFreq(freq))) - kLogMinFreq;
}

// The depths of a slope's far end by slope step (6..48 dB/Oct), for type 0 and for the other types.
constexpr int kDepthType0[8] = {500, 900, 1350, 1750, 2150, 2550, 2900, 3600};
constexpr int kDepthOther[8] = {430, 750, 1200, 1400, 1700, 2000, 2150, 2500};

}  // namespace

int GetPixelsPerDecade(int dpi)
{
    static constexpr int kByTier[5] = {318, 360, 450, 546, 590};
    return kByTier[DpiTier(dpi) - 1];
}

int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

double ClampQ(double q)
{
    if (std::isnan(q))
        return kMaxBandQ;
    return q < kMinBandQ ? kMinBandQ : (q > kMaxBandQ ? kMaxBandQ : q);
}

UINT ClampFreq(UINT f)
{
    return f < kMinFreq ? kMinFreq : (f > kMaxFreq ? kMaxFreq : f);
}

SpectrumLayout CalcLayout(const RECT& area, int pixelsPerDecade)
{
    SpectrumLayout lay;
    lay.pixelsPerDecade = pixelsPerDecade > 0 ? pixelsPerDecade : 318;
    // 64-bit so an absurd rectangle cannot overflow; integer division truncates toward zero and the
    // remainder keeps the sign of h, as the centring of the grid expects.
    const long long h = static_cast<long long>(area.bottom) - area.top - 32;
    const long long m = (h % 6) / 2;
    lay.plotBottom = static_cast<int>(area.bottom - 22 - m);
    lay.plotTop = static_cast<int>(m + 10);
    lay.step = static_cast<int>(h / 6);
    const int span = TruncToInt((std::log10(static_cast<double>(kMaxFreq)) - kLogMinFreq) * lay.pixelsPerDecade);
    const long long w = static_cast<long long>(area.right) - area.left;
    if (w > span + 40)
        lay.plotLeft = static_cast<int>(area.left + (w - span - 40) / 2 + 30);
    else
        lay.plotLeft = area.left + 30;
    lay.plotRight = lay.plotLeft + span;
    lay.zeroY = lay.plotBottom - 3 * lay.step;
    lay.usable = lay.step >= 1;
    return lay;
}

int FreqToX(const SpectrumLayout& lay, UINT freq)
{
    return lay.plotLeft + TruncToInt(LogSpan(freq) * lay.pixelsPerDecade);
}

UINT XToFreq(const SpectrumLayout& lay, int x)
{
    if (lay.pixelsPerDecade <= 0)
        return kMinFreq;
    const double f = std::pow(10.0, static_cast<double>(x - lay.plotLeft) / lay.pixelsPerDecade + kLogMinFreq);
    if (!(f < 4294967295.0))
        return 4294967295u;
    return static_cast<UINT>(f);
}

int GainToY(const SpectrumLayout& lay, double gainDb)
{
    if (!std::isfinite(gainDb))
        gainDb = 0.0;
    return TruncToInt(lay.zeroY - lay.step * gainDb / 5);
}

double YToGain(const SpectrumLayout& lay, int y)
{
    if (lay.step == 0)
        return 0.0;
    return (lay.zeroY - y) * (5.0 / lay.step);
}

int FilterMarkerX(const SpectrumLayout& lay, UINT freq)
{
    return TruncToInt(LogSpan(freq) * lay.pixelsPerDecade + lay.plotLeft - 5.0);
}

void RecalcBandWidth(CPoint pts[7], double q)
{
    q = ClampQ(q);
    const double x = pts[3].x;
    if (q >= kWideRuleQ) {
        pts[0].x = TruncToInt(x - 398 / q);
        pts[1].x = TruncToInt(x);
        pts[2].x = TruncToInt(x - 39.8 / q);
        pts[4].x = TruncToInt(x + 39.8 / q);
        pts[5].x = TruncToInt(x);
        pts[6].x = TruncToInt(x + 398 / q);
    } else {
        pts[0].x = TruncToInt(x - kNarrowFoot);
        pts[1].x = TruncToInt(x - 35 / q);
        pts[2].x = TruncToInt(x - 30 / q);
        pts[4].x = TruncToInt(x + 30 / q);
        pts[5].x = TruncToInt(x + 35 / q);
        pts[6].x = TruncToInt(x + kNarrowFoot);
    }
}

void CalcBandPointsOf(const SpectrumLayout& lay, UINT freq, double gainDb, double q, CPoint out[7])
{
    for (int i = 0; i < kPointsPerBand; ++i) {
        out[i].x = 0;
        out[i].y = lay.zeroY;
    }
    out[3].x = FreqToX(lay, freq);
    RecalcBandWidth(out, q);
    if (gainDb != 0.0) {
        const int y = GainToY(lay, gainDb);
        out[2].y = out[3].y = out[4].y = y;
    }
}

int FilterDepth(int slopeDbPerOct, int type, int zeroY)
{
    if (slopeDbPerOct < 6 || slopeDbPerOct > 48 || slopeDbPerOct % 6 != 0)
        return zeroY;
    const int k = slopeDbPerOct / 6 - 1;
    return type == 0 ? kDepthType0[k] : kDepthOther[k];
}

void CalcHighPassPoints(const SpectrumLayout& lay, UINT freq, int slopeDbPerOct, int type, CPoint out[4])
{
    const int x = FreqToX(lay, freq);
    out[0] = CPoint(x - 954, FilterDepth(slopeDbPerOct, type, lay.zeroY));
    out[1] = CPoint(x, lay.zeroY);
    out[2] = CPoint(x - 95, lay.zeroY);
    out[3] = CPoint(x + (type == 0 ? 162 : 321), lay.zeroY);
}

void CalcLowPassPoints(const SpectrumLayout& lay, UINT freq, int slopeDbPerOct, int type, CPoint out[4])
{
    const int x = FreqToX(lay, freq);
    out[0] = CPoint(x - (type == 0 ? 162 : 321), lay.zeroY);
    out[1] = CPoint(x + 95, lay.zeroY);
    out[2] = CPoint(x, lay.zeroY);
    out[3] = CPoint(x + 954, FilterDepth(slopeDbPerOct, type, lay.zeroY));
}

int WidthOffsetForQ(double q)
{
    return 99 - TruncToInt(ClampQ(q) * 10);
}

double QForWidthOffset(int offset)
{
    offset = offset < 0 ? 0 : (offset > 99 ? 99 : offset);
    const double q = 10.0 - offset / 10.0;
    return q < kMinBandQ ? kMinBandQ : q;
}

}  // namespace spectrum_geometry
