// The response display of the main window: a static control that keeps its own copy of the equaliser
// and crossover values of all twelve channels (the main window pushes them in, its curve timer reads the
// user's drags back through the getters) and draws the curves on a logarithmic grid. Painting, the
// curve layout and the mouse drags with their hook are added to this file and its source; for now the
// display keeps the values it is given and paints as a plain static.
#pragma once

#include "layer.h"

class CSpectrum : public CStatic {
public:
    static constexpr int kBands = 31;
    static constexpr int kChannels = 12;

    CSpectrum();
    ~CSpectrum() override;

    // ---- the channel being edited (n at most 31; a call with more stores nothing) ----
    // Frequencies outside 20..20000 Hz keep the band's previous one.
    UINT SetBandFreqs(const UINT* freqs, UINT n);
    // Gain codes 0..300 (code 150 is 0 dB); larger codes keep the band's previous gain.
    UINT SetBandGains(const UINT* codes, UINT n);
    UINT SetBandQs(const double* q, UINT n);
    // ---- all channels as one [12][31] array (n at most 372), same rules ----
    UINT SetChannelFreqs(const UINT* freqs, UINT n);
    UINT SetChannelGains(const UINT* codes, UINT n);
    UINT SetChannelQs(const double* q, UINT n);
    // Slope codes 0..7 are 6..48 dB/Oct, any other code turns that filter off.
    void SetFilters(UINT hpFreq, UINT lpFreq, UINT hpSlopeCode, UINT lpSlopeCode, int hpType, int lpType,
                    BYTE redraw);
    void SetChannelFilters(const UINT hpFreq[12], const UINT lpFreq[12], const UINT hpSlopeCode[12],
                           const UINT lpSlopeCode[12], const int hpType[12], const int lpType[12]);
    void SetChannelFilters(const UINT hpFreq[12], const UINT lpFreq[12], const int hpSlopeCode[12],
                           const int lpSlopeCode[12], const int hpType[12], const int lpType[12]);
    // The plotting area (the display's client rectangle).
    void SetPlotRect(CRect area);
    void SetPlotRect(int left, int top, int right, int bottom);
    void SetCurrentChannel(int channel, BYTE redraw);
    // 1 parametric (frequency drags and width handles), 0 graphic.
    void SetPeqMode(BYTE mode);
    // Bit c: channel c's curve is drawn besides the current one. Only the low 16 bits are kept.
    void SetChannelMask(int mask);
    int ToggleChannel(int channel);
    // Bands of 31 and above are refused; a negative band selects none. Clears the selected filter.
    bool SelectBand(int band);
    // 0 the high-pass marker, positive the low-pass marker, negative none. Clears the selected band.
    void SelectFilter(int which);
    void CalcBandPoints(BYTE redraw, int band);

    // ---- what the curve timer reads back ----
    const UINT* GetBandFreqs() const { return m_bandFreq; }
    const double* GetBandGains() const { return m_bandGain; }  // dB
    const double* GetBandQs() const { return m_bandQ; }
    UINT GetHighPassFreq() const { return m_hpFreq; }
    UINT GetLowPassFreq() const { return m_lpFreq; }
    int GetChannelMask() const { return m_channelMask; }
    int GetSelectedBand() const { return m_selectedBand; }
    int GetSelectedFilter() const { return m_selectedFilter; }

    // The band whose value label is shown and the marker (0 "H", 1 "L") whose frequency label is shown,
    // -1 for none; the main window clears both when it refreshes the display.
    int m_hoveredBand = -1;
    int m_hoveredFilter = -1;

    DECLARE_MESSAGE_MAP()

    CRect m_area;
    CBrush m_backgroundBrush;
    CPen m_gridPen;
    CPen* m_pOldPen = nullptr;  // selected before the grid was drawn
    int m_plotLeft = 0;
    int m_plotTop = 0;
    int m_plotRight = 0;
    int m_plotBottom = 0;
    int m_step = 0;  // pixels per 5 dB
    int m_zeroY = 0;
    int m_dragBand = -1;
    int m_widthDrag = 0;  // -1 left handle, 1 right handle
    int m_dragFilter = -1;
    int m_widthOffset = 0;
    int m_selectedBand = -1;
    double m_bandGain[kBands] = {};
    UINT m_bandFreq[kBands] = {};
    double m_bandQ[kBands] = {};
    BYTE m_peqMode = 0;
    UINT m_hpFreq = 0;
    UINT m_lpFreq = 0;
    int m_hpSlope = 0;  // dB/Oct, 0 when off
    int m_lpSlope = 0;
    int m_hpType = 0;
    int m_lpType = 0;
    int m_selectedFilter = -1;
    int m_filterOffBits = 0;  // bit 0 high-pass off, bit 1 low-pass off
    int m_hookInstalled = 0;
    double m_chGain[kChannels][kBands] = {};
    UINT m_chFreq[kChannels][kBands] = {};
    double m_chQ[kChannels][kBands] = {};
    UINT m_chHpFreq[kChannels] = {};
    UINT m_chLpFreq[kChannels] = {};
    int m_chHpSlope[kChannels] = {};
    int m_chLpSlope[kChannels] = {};
    int m_chHpType[kChannels] = {};
    int m_chLpType[kChannels] = {};
    int m_chOffBits[kChannels] = {};
    int m_channelMask = 0;
    int m_currentChannel = 0;
};

// The low-level mouse hook that keeps a drag on the display going outside its plot: one per process.
extern HHOOK g_hDragHook;
extern HWND g_hDragHookWnd;  // receives the forwarded moves and the release
// The plot rectangle in the client coordinates of g_hDragHookWnd. Defined by the application module.
extern CRect g_DragHookRect;

BOOL InstallDragMouseHook(HWND hwnd, int left, int top, int right, int bottom);
LRESULT CALLBACK DragMouseHookProc(int code, WPARAM wParam, LPARAM lParam);
// Removes the hook when `hwnd` is the hooked window; otherwise does nothing and returns FALSE.
BOOL RemoveDragMouseHook(HWND hwnd);
