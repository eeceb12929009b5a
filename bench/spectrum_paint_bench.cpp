// One full paint of the response display with all twelve channels' curves shown, busy equalisers and
// both crossovers on, a band selected with its width handles and its value label, into an off-screen
// image: what every mouse move of a drag costs. At the widest DPI tier (192 dpi: 590 pixels per decade,
// the display 1984 x 426 pixels) and, for comparison, the narrowest (96 dpi, 992 x 213) and a single
// curve; and the repaint of a drag, where only the current channel's curve changes. The goal is a paint
// of twelve curves under 8 ms, so a drag stays smooth.
#include <benchmark/benchmark.h>

#include "app/ui_state.h"
#include "controls/spectrum.h"
#include "gdi/gdi.h"
#include "gdi/gdi_test_support.h"
#include "model/parameter_model.h"

namespace {

void LoadBusyChannels(CSpectrum& s, int width, int height, int shown)
{
    UINT gain[kChannelCount][kBandCount];
    UINT freq[kChannelCount][kBandCount];
    double q[kChannelCount][kBandCount];
    UINT hpFreq[kChannelCount], lpFreq[kChannelCount], hpSlope[kChannelCount], lpSlope[kChannelCount];
    int hpType[kChannelCount], lpType[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c) {
        for (int b = 0; b < kBandCount; ++b) {
            gain[c][b] = static_cast<UINT>((b * 37 + c * 53) % 301);
            freq[c][b] = static_cast<UINT>(kEqFreqTable[b]);
            q[c][b] = 0.3 + ((b + c) % 11) * 0.9;
        }
        hpFreq[c] = 30 + 10 * static_cast<UINT>(c);
        lpFreq[c] = 18000 - 500 * static_cast<UINT>(c);
        hpSlope[c] = static_cast<UINT>(c % 8);
        lpSlope[c] = static_cast<UINT>((c + 3) % 8);
        hpType[c] = c % 2;
        lpType[c] = (c + 1) % 2;
    }
    const int cur = 4;
    s.SetBandQs(q[cur], kBandCount);
    s.SetBandFreqs(freq[cur], kBandCount);
    s.SetBandGains(gain[cur], kBandCount);
    s.SetChannelQs(&q[0][0], kChannelCount * kBandCount);
    s.SetChannelFreqs(&freq[0][0], kChannelCount * kBandCount);
    s.SetChannelGains(&gain[0][0], kChannelCount * kBandCount);
    s.SetPlotRect(0, 0, width, height);
    s.SetFilters(hpFreq[cur], lpFreq[cur], hpSlope[cur], lpSlope[cur], hpType[cur], lpType[cur], FALSE);
    s.SetChannelFilters(hpFreq, lpFreq, hpSlope, lpSlope, hpType, lpType);
    s.SetCurrentChannel(cur, FALSE);
    s.SetChannelMask((1 << shown) - 1);
    s.SetPeqMode(1);
    s.SelectBand(17);
    s.m_hoveredBand = 17;
}

// Every iteration paints everything: the other channels' curves are handed in anew, as after an edit of
// the model, so none of them is reused from the last paint.
void BM_SpectrumFullPaintTwelveCurves(benchmark::State& state)
{
    const int dpi = static_cast<int>(state.range(0));
    const int shown = static_cast<int>(state.range(1));
    const int savedDpi = g_Dpi;
    g_Dpi = dpi;
    const int width = 992 * dpi / 96;
    const int height = 213 * dpi / 96;
    CSpectrum display;
    LoadBusyChannels(display, width, height, shown);
    HDC target =
        zephal::gdi::testing::CreateSurfaceForTest(width, height, POINT{0, 0}, RECT{0, 0, width, height});
    CDC* dc = CDC::FromHandle(target);
    const CRect client(0, 0, width, height);
    for (auto _ : state) {
        display.SetChannelMask((1 << shown) - 1);
        display.Render(dc, client);
    }
    benchmark::DoNotOptimize(zephal::gdi::testing::DeleteSurfaceForTest(target));
    g_Dpi = savedDpi;
    state.counters["width_px"] = width;
}
// Arguments: dpi, channels shown (the current one among them). Twelve is the case to judge; one shows
// what a single curve and the rest of the picture cost.
BENCHMARK(BM_SpectrumFullPaintTwelveCurves)
    ->Args({192, 12})
    ->Args({96, 12})
    ->Args({192, 1})
    ->Unit(benchmark::kMillisecond);

// The repaint of a band drag: twelve channels shown, the current channel's band 17 moving every
// iteration, the other eleven unchanged.
void BM_SpectrumDragRepaintTwelveCurves(benchmark::State& state)
{
    const int dpi = static_cast<int>(state.range(0));
    const int savedDpi = g_Dpi;
    g_Dpi = dpi;
    const int width = 992 * dpi / 96;
    const int height = 213 * dpi / 96;
    CSpectrum display;
    LoadBusyChannels(display, width, height, kChannelCount);
    HDC target =
        zephal::gdi::testing::CreateSurfaceForTest(width, height, POINT{0, 0}, RECT{0, 0, width, height});
    CDC* dc = CDC::FromHandle(target);
    const CRect client(0, 0, width, height);
    UINT gains[kBandCount];
    for (UINT& g : gains)
        g = 150;
    UINT code = 0;
    for (auto _ : state) {
        gains[17] = code;
        code = (code + 7) % 301;
        display.SetBandGains(gains, kBandCount);
        display.Render(dc, client);
    }
    benchmark::DoNotOptimize(zephal::gdi::testing::DeleteSurfaceForTest(target));
    g_Dpi = savedDpi;
}
BENCHMARK(BM_SpectrumDragRepaintTwelveCurves)->Arg(192)->Arg(96)->Unit(benchmark::kMillisecond);

}  // namespace
