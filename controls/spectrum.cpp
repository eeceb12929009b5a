#include "controls/spectrum.h"

#include <utility>

#include "app/ui_state.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

namespace geo = spectrum_geometry;

namespace {

constexpr UINT kAllBands = kChannelCount * kBandCount;

const COLORREF kBackground = RGB(15, 23, 32);
const COLORREF kGridDots = RGB(49, 60, 43);
const COLORREF kGridSolid = RGB(52, 79, 58);
const COLORREF kGridText = RGB(77, 77, 77);
const COLORREF kLabelText = RGB(153, 153, 153);

// A frequency outside 20..20000 Hz keeps the slot's previous one.
void StoreFreq(UINT& slot, UINT f)
{
    if (f >= kMinFreq && f <= kMaxFreq)
        slot = f;
}

// A gain code above 300 keeps the slot's previous gain; the display holds dB.
void StoreGain(double& slot, UINT code)
{
    if (code <= static_cast<UINT>(kMaxBandGainCode))
        slot = 15.0 - code / 10.0;
}

// Hands values 0..n-1 to `take`; a call with more values than the table holds stores nothing.
template <typename T, typename Take>
UINT TakeValues(const T* values, UINT n, UINT capacity, Take take)
{
    if (n > capacity || values == nullptr)
        return 0;
    for (UINT i = 0; i < n; ++i)
        take(i, values[i]);
    return n;
}

// A slope code as dB/Oct (0 when off) and whether it turns the filter off.
int SlopeOfCode(UINT code, bool& off)
{
    off = code >= 8;
    return off ? 0 : 6 * (static_cast<int>(code) + 1);
}

int OffBits(bool hpOff, bool lpOff)
{
    return (hpOff ? 1 : 0) | (lpOff ? 2 : 0);
}

void SelectSwissFont(CFont& font, int height)
{
    font.CreateFont(height, 0, 0, 0, 500, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, FF_SWISS, u"黑体");
}

void TextAt(CDC* dc, int x, int y, const CString& text)
{
    dc->TextOut(x, y, text);
}

}  // namespace

HHOOK g_hDragHook = nullptr;
HWND g_hDragHookWnd = nullptr;

// clang-format off
BEGIN_MESSAGE_MAP(CSpectrum, CStatic)
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONUP()
    ON_MESSAGE(WM_MBUTTONUP, &CSpectrum::OnMButtonUp)
    ON_WM_DESTROY()
END_MESSAGE_MAP()
// clang-format on

CSpectrum::CSpectrum()
{
    m_backgroundBrush.CreateSolidBrush(kBackground);
    m_gridPen.CreatePen(PS_DOT, 0, kGridDots);

    // The model's reset values, so that a paint before the main window's first refresh shows a flat
    // response rather than bands at 0 Hz.
    const double flatDb = 15.0 - kFlatGainCode / 10.0;
    for (int b = 0; b < kBandCount; ++b) {
        m_bandGain[b] = flatDb;
        m_bandFreq[b] = static_cast<UINT>(kEqFreqTable[b]);
        m_bandQ[b] = kDefaultQ;
        for (int c = 0; c < kChannelCount; ++c) {
            m_chGain[c][b] = flatDb;
            m_chFreq[c][b] = static_cast<UINT>(kEqFreqTable[b]);
            m_chQ[c][b] = kDefaultQ;
        }
    }
    bool hpOff = false;
    bool lpOff = false;
    m_hpFreq = static_cast<UINT>(kMinFreq);
    m_lpFreq = static_cast<UINT>(kMaxFreq);
    m_hpSlope = SlopeOfCode(kSlopeOff, hpOff);
    m_lpSlope = SlopeOfCode(kSlopeOff, lpOff);
    m_filterOffBits = OffBits(hpOff, lpOff);
    for (int c = 0; c < kChannelCount; ++c) {
        m_chHpFreq[c] = m_hpFreq;
        m_chLpFreq[c] = m_lpFreq;
        m_chOffBits[c] = m_filterOffBits;
    }
}

CSpectrum::~CSpectrum()
{
    // A display that goes away mid-drag must not leave the process hook pointing at its window.
    if (m_hookInstalled != 0 && m_hWnd != nullptr)
        RemoveDragMouseHook(m_hWnd);
}

// ---- setters ------------------------------------------------------------------------------------

UINT CSpectrum::SetBandFreqs(const UINT* freqs, UINT n)
{
    return TakeValues(freqs, n, kBandCount, [this](UINT i, UINT f) { StoreFreq(m_bandFreq[i], f); });
}

UINT CSpectrum::SetBandGains(const UINT* codes, UINT n)
{
    return TakeValues(codes, n, kBandCount, [this](UINT i, UINT code) { StoreGain(m_bandGain[i], code); });
}

UINT CSpectrum::SetBandQs(const double* q, UINT n)
{
    return TakeValues(q, n, kBandCount, [this](UINT i, double v) { m_bandQ[i] = v; });
}

UINT CSpectrum::SetChannelFreqs(const UINT* freqs, UINT n)
{
    InvalidateUnderlay();
    return TakeValues(freqs, n, kAllBands,
                      [this](UINT i, UINT f) { StoreFreq(m_chFreq[i / kBandCount][i % kBandCount], f); });
}

UINT CSpectrum::SetChannelGains(const UINT* codes, UINT n)
{
    InvalidateUnderlay();
    return TakeValues(codes, n, kAllBands,
                      [this](UINT i, UINT c) { StoreGain(m_chGain[i / kBandCount][i % kBandCount], c); });
}

UINT CSpectrum::SetChannelQs(const double* q, UINT n)
{
    InvalidateUnderlay();
    return TakeValues(q, n, kAllBands,
                      [this](UINT i, double v) { m_chQ[i / kBandCount][i % kBandCount] = v; });
}

void CSpectrum::SetFilters(UINT hpFreq, UINT lpFreq, UINT hpSlopeCode, UINT lpSlopeCode, int hpType,
                           int lpType, BYTE redraw)
{
    bool hpOff = false;
    bool lpOff = false;
    m_hpFreq = hpFreq;
    m_lpFreq = lpFreq;
    m_hpSlope = SlopeOfCode(hpSlopeCode, hpOff);
    m_lpSlope = SlopeOfCode(lpSlopeCode, lpOff);
    m_filterOffBits = OffBits(hpOff, lpOff);
    m_hpType = hpType;
    m_lpType = lpType;
    if (redraw == 1 && GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CSpectrum::SetChannelFilters(const UINT hpFreq[12], const UINT lpFreq[12], const UINT hpSlopeCode[12],
                                  const UINT lpSlopeCode[12], const int hpType[12], const int lpType[12])
{
    InvalidateUnderlay();
    for (int c = 0; c < kChannelCount; ++c) {
        bool hpOff = false;
        bool lpOff = false;
        m_chHpFreq[c] = hpFreq[c];
        m_chLpFreq[c] = lpFreq[c];
        m_chHpSlope[c] = SlopeOfCode(hpSlopeCode[c], hpOff);
        m_chLpSlope[c] = SlopeOfCode(lpSlopeCode[c], lpOff);
        m_chOffBits[c] = OffBits(hpOff, lpOff);
        m_chHpType[c] = hpType[c];
        m_chLpType[c] = lpType[c];
    }
}

void CSpectrum::SetChannelFilters(const UINT hpFreq[12], const UINT lpFreq[12], const int hpSlopeCode[12],
                                  const int lpSlopeCode[12], const int hpType[12], const int lpType[12])
{
    // A negative code reads as a huge unsigned one, which is "off" like any code of 8 and above.
    UINT hp[kChannelCount];
    UINT lp[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c) {
        hp[c] = static_cast<UINT>(hpSlopeCode[c]);
        lp[c] = static_cast<UINT>(lpSlopeCode[c]);
    }
    SetChannelFilters(hpFreq, lpFreq, hp, lp, hpType, lpType);
}

void CSpectrum::SetPlotRect(CRect area)
{
    m_area = area;
    InvalidateUnderlay();
    CalcLayout();
    CalcBandPoints(0, kBandCount);
}

void CSpectrum::SetPlotRect(int left, int top, int right, int bottom)
{
    SetPlotRect(CRect(left, top, right, bottom));
}

void CSpectrum::SetCurrentChannel(int channel, BYTE redraw)
{
    if (channel < 0 || channel >= kChannelCount)
        return;
    m_bezier.SetColorIndex(channel);
    m_currentChannel = channel;
    InvalidateUnderlay();
    if (redraw == 1 && GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CSpectrum::SetPeqMode(BYTE mode)
{
    m_peqMode = mode;
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CSpectrum::SetChannelMask(int mask)
{
    m_channelMask = mask & 0xFFFF;
    InvalidateUnderlay();
}

int CSpectrum::ToggleChannel(int channel)
{
    if (channel >= 0 && channel < kChannelCount) {
        m_channelMask ^= 1 << channel;
        InvalidateUnderlay();
    }
    return m_channelMask;
}

bool CSpectrum::SelectBand(int band)
{
    if (band >= kBandCount)
        return false;
    m_selectedBand = band < 0 ? -1 : band;
    m_selectedFilter = -1;
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
    return true;
}

void CSpectrum::SelectFilter(int which)
{
    m_selectedFilter = which == 0 ? 0 : (which > 0 ? 1 : -1);
    m_selectedBand = -1;
}

// ---- geometry -----------------------------------------------------------------------------------

int CSpectrum::GetPixelsPerDecade() const
{
    return geo::GetPixelsPerDecade(LayoutDpi());
}

void CSpectrum::CalcLayout()
{
    m_layout = geo::CalcLayout(m_area, GetPixelsPerDecade());
    m_gridValid = false;
}

void CSpectrum::CalcBandPoints(BYTE redraw, int band)
{
    if (band < 0 || band > kBandCount)
        return;
    const int first = band == kBandCount ? 0 : band;
    const int last = band == kBandCount ? kBandCount - 1 : band;
    for (int b = first; b <= last; ++b) {
        CPoint pts[7];
        geo::CalcBandPointsOf(m_layout, m_bandFreq[b], m_bandGain[b], m_bandQ[b], pts);
        m_bezier.SetBandPoints(pts, b);
    }
    if (redraw == 1 && GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CSpectrum::CalcChannelBandPoints(BYTE redraw, int channel)
{
    if (channel < 0 || channel >= kChannelCount)
        return;
    for (int b = 0; b < kBandCount; ++b) {
        CPoint pts[7];
        geo::CalcBandPointsOf(m_layout, m_chFreq[channel][b], m_chGain[channel][b], m_chQ[channel][b], pts);
        m_bezier.SetBandPoints(pts, b);
    }
    if (redraw == 1 && GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CSpectrum::CalcFilterPoints()
{
    geo::CalcHighPassPoints(m_layout, m_hpFreq, m_hpSlope, m_hpType, m_bezier.m_highPass);
    geo::CalcLowPassPoints(m_layout, m_lpFreq, m_lpSlope, m_lpType, m_bezier.m_lowPass);
}

void CSpectrum::CalcChannelFilterPoints(int channel)
{
    if (channel < 0 || channel >= kChannelCount)
        return;
    geo::CalcHighPassPoints(m_layout, m_chHpFreq[channel], m_chHpSlope[channel], m_chHpType[channel],
                            m_bezier.m_highPass);
    geo::CalcLowPassPoints(m_layout, m_chLpFreq[channel], m_chLpSlope[channel], m_chLpType[channel],
                           m_bezier.m_lowPass);
}

UINT CSpectrum::FreqAtX(int x) const
{
    // The edges of the plot must give exactly 20 and 20000 Hz, whatever the last bit of the power does.
    return geo::ClampFreq(geo::XToFreq(m_layout, x));
}

int CSpectrum::MarkerX(UINT freq) const
{
    return geo::FilterMarkerX(m_layout, freq);
}

CPoint CSpectrum::GetBandCentre(int band) const
{
    const CPoint* pts = m_bezier.GetBandPoints(band);
    return pts != nullptr ? pts[3] : CPoint(0, 0);
}

CPoint CSpectrum::GetMarkerPos(int which) const
{
    const int bottom = m_layout.plotBottom;
    const int step = m_layout.step;
    if (which == 0)
        return CPoint(MarkerX(m_hpFreq), bottom - 2 * step);
    return CPoint(MarkerX(m_lpFreq), bottom - step - 15);
}

// ---- painting -----------------------------------------------------------------------------------

void CSpectrum::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    Render(&dc, client);
}

void CSpectrum::Render(CDC* dc, const CRect& client)
{
    m_area = client;
    const int w = client.Width();
    const int h = client.Height();
    if (w <= 0 || h <= 0)
        return;
    if (m_canvasSize != CSize(w, h) || m_canvas.GetSafeHandle() == nullptr) {
        m_canvas.DeleteObject();
        m_canvas.CreateCompatibleBitmap(dc, w, h);
        m_canvasSize = CSize(w, h);
    }
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* oldBitmap = mem.SelectObject(&m_canvas);
    mem.SetBkMode(TRANSPARENT);

    // Without a usable layout there is no grid to draw in and no point to place.
    if (!HasLayout()) {
        FillBackground(&mem);
    } else {
        if (!m_underlayValid || m_underlaySize != CSize(w, h) || m_underlayDpi != LayoutDpi())
            BuildUnderlay(dc, w, h);
        CDC under;
        under.CreateCompatibleDC(nullptr);
        CBitmap* oldUnder = under.SelectObject(&m_underlay);
        mem.BitBlt(0, 0, w, h, &under, 0, 0, SRCCOPY);
        under.SelectObject(oldUnder);
        under.DeleteDC();
        // The current channel's curve is laid out from its values at every paint: the other channels'
        // curves went through the same CBezier, and a drag or a setter changes only the values.
        CalcBandPoints(0, kBandCount);
        CalcFilterPoints();
        m_bezier.SetColorIndex(m_currentChannel);
        m_bezier.DrawResponse(&mem, m_selectedBand, m_layout.zeroY, m_layout.plotLeft, m_layout.plotTop,
                              m_layout.plotRight, m_layout.plotBottom, m_selectedFilter, m_filterOffBits);
        DrawBandNumbers(&mem);
        DrawWidthHandles(&mem);
        DrawBandValueLabel(&mem);
        DrawFilterMarkers(&mem);
    }

    dc->BitBlt(client.left, client.top, w, h, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(oldBitmap);
    mem.DeleteDC();
}

void CSpectrum::BuildUnderlay(CDC* like, int w, int h)
{
    if (m_underlaySize != CSize(w, h) || m_underlay.GetSafeHandle() == nullptr) {
        m_underlay.DeleteObject();
        m_underlay.CreateCompatibleBitmap(like, w, h);
        m_underlaySize = CSize(w, h);
    }
    if (!m_gridValid || m_gridSize != CSize(w, h) || m_gridDpi != LayoutDpi() ||
        m_grid.GetSafeHandle() == nullptr) {
        if (m_gridSize != CSize(w, h) || m_grid.GetSafeHandle() == nullptr) {
            m_grid.DeleteObject();
            m_grid.CreateCompatibleBitmap(like, w, h);
            m_gridSize = CSize(w, h);
        }
        CDC grid;
        grid.CreateCompatibleDC(nullptr);
        CBitmap* oldGrid = grid.SelectObject(&m_grid);
        grid.SetBkMode(TRANSPARENT);
        FillBackground(&grid);
        DrawGrid(&grid);
        grid.SelectObject(oldGrid);
        grid.DeleteDC();
        m_gridDpi = LayoutDpi();
        m_gridValid = true;
    }
    CDC grid;
    grid.CreateCompatibleDC(nullptr);
    CBitmap* oldGrid = grid.SelectObject(&m_grid);
    CDC under;
    under.CreateCompatibleDC(nullptr);
    CBitmap* old = under.SelectObject(&m_underlay);
    under.SetBkMode(TRANSPARENT);
    under.BitBlt(0, 0, w, h, &grid, 0, 0, SRCCOPY);
    grid.SelectObject(oldGrid);
    grid.DeleteDC();
    DrawOtherChannels(&under);
    under.SelectObject(old);
    under.DeleteDC();
    m_underlayDpi = LayoutDpi();
    m_underlayValid = true;
}

void CSpectrum::FillBackground(CDC* dc)
{
    CRect rc(0, 0, m_area.Width(), m_area.Height());
    dc->FillRect(&rc, &m_backgroundBrush);
}

void CSpectrum::DrawGrid(CDC* dc)
{
    const int L = m_layout.plotLeft;
    const int T = m_layout.plotTop;
    const int R = m_layout.plotRight;
    const int B = m_layout.plotBottom;
    const int s = m_layout.step;
    auto X = [this](UINT f) { return geo::FreqToX(m_layout, f); };

    dc->SetTextColor(kGridText);
    CFont font;
    SelectSwissFont(font, ScaleTextByDpi(12));
    CFont* oldFont = dc->SelectObject(&font);
    CPen solid(PS_SOLID, 0, kGridSolid);

    m_pOldPen = dc->SelectObject(&solid);
    dc->MoveTo(L, T);
    dc->LineTo(L, B);
    dc->LineTo(R, B);

    dc->SelectObject(&m_gridPen);
    TextAt(dc, L - 5, B + 4, CString(u"20"));
    struct Label {
        UINT freq;
        const char16_t* text;
        int dx;
    };
    static const Label kLabels[] = {{50, u"50", -5},   {100, u"100", -8},  {200, u"200", -8},
                                    {500, u"500", -8}, {1000, u"1K", -6},  {2000, u"2K", -6},
                                    {5000, u"5K", -5}, {10000, u"10K", -8}};
    auto drawDecade = [&](UINT first, UINT stepHz, UINT last) {
        for (UINT f = first; f <= last; f += stepHz) {
            const int x = X(f);
            for (const Label& label : kLabels) {
                if (label.freq == f)
                    TextAt(dc, x + label.dx, B + 4, CString(label.text));
            }
            dc->MoveTo(x, B);
            dc->LineTo(x, T);
        }
    };
    drawDecade(30, 10, 90);
    drawDecade(100, 100, 900);
    drawDecade(1000, 1000, 10000);

    dc->SelectObject(&solid);
    TextAt(dc, X(20000) - 16, B + 4, CString(u"20K"));
    dc->MoveTo(R, B);
    dc->LineTo(R, T);

    dc->SelectObject(&m_gridPen);
    const int xScale = L - ScaleTextByDpi(24);
    TextAt(dc, xScale, B - 6 * s - 6, CString(u"+15"));
    TextAt(dc, xScale, B - 5 * s - 6, CString(u"+10"));
    TextAt(dc, xScale, B - 4 * s - 6, CString(u" +5"));
    TextAt(dc, xScale, B - 3 * s - 6, CString(u"0dB"));
    TextAt(dc, xScale, B - 2 * s - 6, CString(u" -5"));
    TextAt(dc, xScale, B - s - 6, CString(u"-10"));
    TextAt(dc, xScale, B - 8, CString(u"-15"));
    for (int k = 1; k <= 5; ++k) {
        dc->MoveTo(L, B - k * s);
        dc->LineTo(R, B - k * s);
    }

    dc->SelectObject(&solid);
    dc->MoveTo(L, B - 6 * s);
    dc->LineTo(R, B - 6 * s);

    dc->SelectObject(m_pOldPen);
    dc->SelectObject(oldFont);
}

void CSpectrum::DrawOtherChannels(CDC* dc)
{
    for (int c = 0; c < kChannelCount; ++c) {
        if ((m_channelMask & (1 << c)) == 0 || c == m_currentChannel)
            continue;
        CalcChannelBandPoints(0, c);
        CalcChannelFilterPoints(c);
        m_bezier.SetColorIndex(c);
        m_bezier.DrawResponse(dc, -1, m_layout.zeroY, m_layout.plotLeft, m_layout.plotTop, m_layout.plotRight,
                              m_layout.plotBottom, -1, m_chOffBits[c]);
    }
}

void CSpectrum::DrawBandNumbers(CDC* dc)
{
    dc->SetTextColor(kLabelText);
    CFont font;
    static constexpr int kHeightByTier[5] = {16, 16, 20, 20, 24};
    SelectSwissFont(font, kHeightByTier[LayoutTier() - 1]);
    CFont* oldFont = dc->SelectObject(&font);
    for (int b = 0; b < kBandCount; ++b) {
        const CPoint pos = m_bezier.GetBandLabelPos(static_cast<unsigned>(b));
        CString number;
        number.Format(u"%d", b + 1);
        TextAt(dc, pos.x, pos.y, number);
    }
    dc->SelectObject(oldFont);
}

void CSpectrum::BuildWidthArrow(int x0, int cy, Gdiplus::PointF pts[10]) const
{
    static const int kShape[10][2] = {{0, 0},  {6, -6}, {6, -3}, {12, -3}, {12, -6},
                                      {18, 0}, {12, 6}, {12, 3}, {6, 3},   {6, 6}};
    for (int i = 0; i < 10; ++i)
        pts[i] =
            Gdiplus::PointF(static_cast<float>(x0 + kShape[i][0]), static_cast<float>(cy + kShape[i][1]));
}

void CSpectrum::DrawWidthHandles(CDC* dc)
{
    if (m_selectedBand < 0 || m_selectedBand >= kBandCount || m_peqMode != 1)
        return;
    const CPoint centre = GetBandCentre(m_selectedBand);
    const int r = geo::WidthOffsetForQ(m_bandQ[m_selectedBand]);
    Gdiplus::PointF left[10];
    Gdiplus::PointF right[10];
    BuildWidthArrow(centre.x - 38 - r, centre.y, left);
    BuildWidthArrow(centre.x + r + 20, centre.y, right);

    Gdiplus::Graphics g(dc->GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::SolidBrush idle(Gdiplus::Color(199, 255, 255, 0));
    Gdiplus::SolidBrush dragged(Gdiplus::Color(255, 255, 0, 0));
    // The handle being dragged goes second, in red, so it stays visible where the two overlap.
    Gdiplus::PointF* first = left;
    Gdiplus::PointF* second = right;
    if (m_widthDrag == -1)
        std::swap(first, second);
    g.FillPolygon(&idle, first, 10, Gdiplus::FillModeAlternate);
    g.FillPolygon(m_widthDrag != 0 ? &dragged : &idle, second, 10, Gdiplus::FillModeAlternate);
}

CString CSpectrum::GetBandValueLabel(int b) const
{
    CString text;
    if (b < 0 || b >= kBandCount)
        return text;
    // A drag leaves the point between two tenths; the band takes the gain's code, so the label shows
    // that and not the point's gain rounded, which may be a tenth off what the band and its field hold.
    const int code = BandGainCodeFromDb(m_bandGain[b]);
    text.Format(u"F:%d Q:%.2lf G:%.1lf", static_cast<int>(m_bandFreq[b]), m_bandQ[b],
                (kFlatGainCode - code) / 10.0);
    return text;
}

void CSpectrum::DrawBandValueLabel(CDC* dc)
{
    const int b = m_hoveredBand;
    if (b < 0 || b >= kBandCount)
        return;
    const CPoint centre = GetBandCentre(b);
    const CString text = GetBandValueLabel(b);
    int x = centre.x - 50;
    if (x < m_layout.plotLeft + 2)
        x = m_layout.plotLeft + 2;
    else if (x > m_layout.plotRight - 150)
        x = m_layout.plotRight - 150;
    // A cut gets its label above the point, a boost or a flat band below, so the curve never hides it.
    const int y = centre.y > m_layout.zeroY ? centre.y - 20 : centre.y + 20;
    dc->SetTextColor(kLabelText);
    TextAt(dc, x, y, text);
}

void CSpectrum::DrawFilterMarkers(CDC* dc)
{
    const CPoint h = GetMarkerPos(0);
    const CPoint l = GetMarkerPos(1);
    dc->SetTextColor(kLabelText);
    TextAt(dc, h.x, h.y, CString(u"H"));
    TextAt(dc, l.x, l.y, CString(u"L"));

    // The frequency label goes above "H" and below "L", kept inside the plot.
    const int lo = m_layout.plotLeft + 2;
    const int hi = m_layout.plotRight - 54;
    auto limit = [lo, hi](int x) { return x < lo ? lo : (x > hi ? hi : x); };
    CString text;
    if (m_hoveredFilter == 0) {
        text.Format(u"F:%d ", static_cast<int>(m_hpFreq));
        TextAt(dc, limit(h.x), h.y - 15, text);
    } else if (m_hoveredFilter == 1) {
        text.Format(u"F:%d ", static_cast<int>(m_lpFreq));
        TextAt(dc, limit(l.x), l.y + 15, text);
    }
}
