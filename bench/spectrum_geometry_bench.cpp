// The response display's curve work for twelve channels, as one repaint during a drag does it: the
// control points of 31 bands and two slopes per channel and the column sum of each curve, at the plot
// widths of the narrowest (954 pixels) and widest (1770 pixels) DPI tiers. The goal is under 2 ms for
// the widest plot. A second measure adds the stroking of the twelve curves into an image.
#include <benchmark/benchmark.h>

#include "controls/bezier.h"
#include "controls/spectrum_geometry.h"
#include "gdi/gdi_test_support.h"
#include "model/parameter_model.h"

namespace sg = spectrum_geometry;

namespace {


// A busy equaliser: every band boosted or cut, Q from wide to narrow, both slopes on.
struct Channel {
    UINT freq[kBandCount];
    double gain[kBandCount];
    double q[kBandCount];
    UINT hpFreq, lpFreq;
    int hpSlope, lpSlope, hpType, lpType;
};

Channel MakeChannel(int c)
{
    Channel ch{};
    for (int b = 0; b < kBandCount; ++b) {
        ch.freq[b] = static_cast<UINT>(kEqFreqTable[b]);
        ch.gain[b] = ((b * 7 + c * 3) % 25) - 12.0;
        ch.q[b] = 0.3 + ((b + c) % 12) * 0.8;
    }
    ch.hpFreq = 30 + 10 * c;
    ch.lpFreq = 12000 - 500 * c;
    ch.hpSlope = 6 * (1 + c % 8);
    ch.lpSlope = 6 * (1 + (c + 3) % 8);
    ch.hpType = c % 2;
    ch.lpType = (c + 1) % 2;
    return ch;
}

void LoadCurve(CBezier& curve, const sg::SpectrumLayout& lay, const Channel& ch)
{
    for (int b = 0; b < kBandCount; ++b) {
        CPoint p[7];
        sg::CalcBandPointsOf(lay, ch.freq[b], ch.gain[b], ch.q[b], p);
        curve.SetBandPoints(p, b);
    }
    sg::CalcHighPassPoints(lay, ch.hpFreq, ch.hpSlope, ch.hpType, curve.m_highPass);
    sg::CalcLowPassPoints(lay, ch.lpFreq, ch.lpSlope, ch.lpType, curve.m_lowPass);
}

// The display area for a tier: as wide as its plot plus the margins, 250 pixels high.
sg::SpectrumLayout LayoutFor(int pixelsPerDecade)
{
    return sg::CalcLayout(RECT{0, 0, 3 * pixelsPerDecade + 80, 250}, pixelsPerDecade);
}

void BM_TwelveChannelsGeometry(benchmark::State& state)
{
    const sg::SpectrumLayout lay = LayoutFor(static_cast<int>(state.range(0)));
    Channel channels[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c)
        channels[c] = MakeChannel(c);
    CBezier curve;
    CBezier::Trace trace;
    for (auto _ : state) {
        for (int c = 0; c < kChannelCount; ++c) {
            LoadCurve(curve, lay, channels[c]);
            curve.ComputeResponse(trace, c == 0 ? 5 : -1, lay.zeroY, lay.plotLeft, lay.plotTop, lay.plotRight,
                                  lay.plotBottom, -1, 0);
            benchmark::DoNotOptimize(trace.points.data());
        }
        benchmark::ClobberMemory();
    }
    state.counters["plot_width"] = lay.plotRight - lay.plotLeft;
}
BENCHMARK(BM_TwelveChannelsGeometry)->Arg(318)->Arg(590)->Unit(benchmark::kMicrosecond);

void BM_TwelveChannelsDrawn(benchmark::State& state)
{
    namespace gt = zephal::gdi::testing;
    const sg::SpectrumLayout lay = LayoutFor(static_cast<int>(state.range(0)));
    Channel channels[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c)
        channels[c] = MakeChannel(c);
    const int width = lay.plotRight + 50;
    HDC hdc = gt::CreateSurfaceForTest(width, 250, POINT{0, 0}, RECT{0, 0, width, 250});
    CDC dc;
    dc.Attach(hdc);
    CBezier curve;
    for (auto _ : state) {
        for (int c = 0; c < kChannelCount; ++c) {
            LoadCurve(curve, lay, channels[c]);
            curve.SetColorIndex(c);
            curve.DrawResponse(&dc, c == 0 ? 5 : -1, lay.zeroY, lay.plotLeft, lay.plotTop, lay.plotRight,
                               lay.plotBottom, -1, 0);
        }
    }
    dc.Detach();
    gt::DeleteSurfaceForTest(hdc);
    state.counters["plot_width"] = lay.plotRight - lay.plotLeft;
}
BENCHMARK(BM_TwelveChannelsDrawn)->Arg(318)->Arg(590)->Unit(benchmark::kMicrosecond);

}  // namespace
