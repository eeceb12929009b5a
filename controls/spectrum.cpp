#include "controls/spectrum.h"

namespace {

constexpr UINT kMinFreq = 20;
constexpr UINT kMaxFreq = 20000;
constexpr UINT kMaxGainCode = 300;
constexpr UINT kAllBands = CSpectrum::kChannels * CSpectrum::kBands;

// A frequency outside 20..20000 Hz keeps the slot's previous one.
void StoreFreq(UINT& slot, UINT f)
{
    if (f >= kMinFreq && f <= kMaxFreq)
        slot = f;
}

// A gain code above 300 keeps the slot's previous gain; the display holds dB.
void StoreGain(double& slot, UINT code)
{
    if (code <= kMaxGainCode)
        slot = 15.0 - code / 10.0;
}

// Hands values 0..n-1 to `take`; a call with more values than the table holds stores nothing.
template <typename T, typename Take>
UINT TakeValues(const T* values, UINT n, UINT capacity, Take take)
{
    if (n > capacity)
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

}  // namespace

HHOOK g_hDragHook = nullptr;
HWND g_hDragHookWnd = nullptr;

// clang-format off
BEGIN_MESSAGE_MAP(CSpectrum, CStatic)
END_MESSAGE_MAP()
// clang-format on

CSpectrum::CSpectrum()
{
    m_backgroundBrush.CreateSolidBrush(RGB(15, 23, 32));
    m_gridPen.CreatePen(PS_DOT, 0, RGB(49, 60, 43));
}

CSpectrum::~CSpectrum() = default;

UINT CSpectrum::SetBandFreqs(const UINT* freqs, UINT n)
{
    return TakeValues(freqs, n, kBands, [this](UINT i, UINT f) { StoreFreq(m_bandFreq[i], f); });
}

UINT CSpectrum::SetBandGains(const UINT* codes, UINT n)
{
    return TakeValues(codes, n, kBands, [this](UINT i, UINT code) { StoreGain(m_bandGain[i], code); });
}

UINT CSpectrum::SetBandQs(const double* q, UINT n)
{
    return TakeValues(q, n, kBands, [this](UINT i, double v) { m_bandQ[i] = v; });
}

UINT CSpectrum::SetChannelFreqs(const UINT* freqs, UINT n)
{
    return TakeValues(freqs, n, kAllBands,
                      [this](UINT i, UINT f) { StoreFreq(m_chFreq[i / kBands][i % kBands], f); });
}

UINT CSpectrum::SetChannelGains(const UINT* codes, UINT n)
{
    return TakeValues(codes, n, kAllBands,
                      [this](UINT i, UINT code) { StoreGain(m_chGain[i / kBands][i % kBands], code); });
}

UINT CSpectrum::SetChannelQs(const double* q, UINT n)
{
    return TakeValues(q, n, kAllBands, [this](UINT i, double v) { m_chQ[i / kBands][i % kBands] = v; });
}

void CSpectrum::SetFilters(UINT hpFreq, UINT lpFreq, UINT hpSlopeCode, UINT lpSlopeCode, int hpType,
                           int lpType, BYTE)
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
}

void CSpectrum::SetChannelFilters(const UINT hpFreq[12], const UINT lpFreq[12], const UINT hpSlopeCode[12],
                                  const UINT lpSlopeCode[12], const int hpType[12], const int lpType[12])
{
    for (int c = 0; c < kChannels; ++c) {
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
    UINT hp[kChannels];
    UINT lp[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        hp[c] = static_cast<UINT>(hpSlopeCode[c]);
        lp[c] = static_cast<UINT>(lpSlopeCode[c]);
    }
    SetChannelFilters(hpFreq, lpFreq, hp, lp, hpType, lpType);
}

void CSpectrum::SetPlotRect(CRect area)
{
    m_area = area;
}

void CSpectrum::SetPlotRect(int left, int top, int right, int bottom)
{
    SetPlotRect(CRect(left, top, right, bottom));
}

void CSpectrum::SetCurrentChannel(int channel, BYTE)
{
    m_currentChannel = channel;
}

void CSpectrum::SetPeqMode(BYTE mode)
{
    m_peqMode = mode;
}

void CSpectrum::SetChannelMask(int mask)
{
    m_channelMask = mask & 0xFFFF;
}

int CSpectrum::ToggleChannel(int channel)
{
    m_channelMask ^= 1 << channel;
    return m_channelMask;
}

bool CSpectrum::SelectBand(int band)
{
    if (band >= kBands)
        return false;
    m_selectedBand = band < 0 ? -1 : band;
    m_selectedFilter = -1;
    return true;
}

void CSpectrum::SelectFilter(int which)
{
    m_selectedFilter = which == 0 ? 0 : (which > 0 ? 1 : -1);
    m_selectedBand = -1;
}

void CSpectrum::CalcBandPoints(BYTE, int) {}

BOOL InstallDragMouseHook(HWND, int, int, int, int)
{
    return FALSE;
}

LRESULT CALLBACK DragMouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL RemoveDragMouseHook(HWND)
{
    return FALSE;
}
