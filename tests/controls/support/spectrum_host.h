// The response display in a test dialog: a real CSpectrum on the main window's control id, laid out at
// the size the main window gives it at 96 dpi, the plot of its client area worked out from the layout
// rules (not read from the display), and a fixture that pins the DPI at 96 for each case.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "controls/spectrum.h"
#include "layer.h"

namespace spectrumtest {

constexpr int kDisplayId = 1233;
// The pixel size of the main window's display at 96 dpi (567 x 122 dialog units there).
constexpr int kDisplayWidth = 992;
constexpr int kDisplayHeight = 213;

// The band frequencies a new channel starts with.
inline constexpr UINT kDefaultBandFreqs[31] = {
    20,  25,   32,   40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

// The plot of a client area at 96 dpi (318 pixels per decade), by the layout rules.
struct Plot {
    int left, top, right, bottom, step, zeroY;
    explicit Plot(const CRect& a)
    {
        const int h = a.bottom - a.top - 32;
        const int m = (h % 6) / 2;
        bottom = a.bottom - 22 - m;
        top = m + 10;
        step = h / 6;
        const int span = 954;
        const int w = a.right - a.left;
        left = w > span + 40 ? a.left + (w - span - 40) / 2 + 30 : a.left + 30;
        right = left + span;
        zeroY = bottom - 3 * step;
    }
    int X(double f) const { return left + static_cast<int>((std::log10(f) - std::log10(20.0)) * 318); }
    int Y(double db) const { return static_cast<int>(zeroY - step * db / 5); }
    // The frequency and the gain a point of the plot stands for.
    UINT F(int x) const
    {
        return static_cast<UINT>(std::pow(10.0, static_cast<double>(x - left) / 318 + std::log10(20.0)));
    }
    double G(int y) const { return (zeroY - y) * (5.0 / step); }
    int MarkerX(double f) const
    {
        return static_cast<int>((std::log10(f) - std::log10(20.0)) * 318 + left - 5.0);
    }
};

class CSpectrumHostDlg : public CDialogEx {
public:
    CSpectrumHostDlg();
    CSpectrum m_spectrum;

    // Gives the display the main window's size and returns its client rectangle. Call it once the
    // dialog is shown.
    CRect SizeDisplayAsMainWindow();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Each case runs at 96 dpi; the DPI in force before is put back after it.
class SpectrumHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    int m_savedDpi = 96;
};

}  // namespace spectrumtest
