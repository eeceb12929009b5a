// The response display of the main window: a static control that keeps its own copy of the equaliser
// and crossover values of all twelve channels (the main window pushes them in, its curve timer reads the
// user's drags back through the getters) and draws the curves on a logarithmic grid. The user drags a
// band's centre point (gain, and frequency in parametric mode), the selected band's width handles (Q)
// and the "H"/"L" crossover markers; a low-level mouse hook carries a drag on outside the plot.
// The curve geometry itself lives in controls/spectrum_geometry.h and controls/bezier.h.
#pragma once

#include "controls/bezier.h"
#include "controls/spectrum_geometry.h"
#include "layer.h"
#include "model/parameter_model.h"

class CSpectrum : public CStatic {
public:
    // Starts from the model's reset values: every band flat at its default frequency and Q, the
    // high-pass at 20 Hz and the low-pass at 20 kHz, both off.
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
    // Slope codes 0..7 are 6..48 dB/Oct, any other code turns that filter off. Frequencies are kept as
    // given; the curve and the markers use them limited to 20..20000 Hz.
    void SetFilters(UINT hpFreq, UINT lpFreq, UINT hpSlopeCode, UINT lpSlopeCode, int hpType, int lpType,
                    BYTE redraw);
    void SetChannelFilters(const UINT hpFreq[12], const UINT lpFreq[12], const UINT hpSlopeCode[12],
                           const UINT lpSlopeCode[12], const int hpType[12], const int lpType[12]);
    void SetChannelFilters(const UINT hpFreq[12], const UINT lpFreq[12], const int hpSlopeCode[12],
                           const int lpSlopeCode[12], const int hpType[12], const int lpType[12]);
    // The plotting area (the display's client rectangle). Until it is given, or while it is too small
    // for a 5 dB step of at least one pixel, the display paints its background only and ignores the mouse.
    void SetPlotRect(CRect area);
    void SetPlotRect(int left, int top, int right, int bottom);
    // A channel outside 0..11 changes nothing.
    void SetCurrentChannel(int channel, BYTE redraw);
    // 1 parametric (frequency drags and width handles), 0 graphic.
    void SetPeqMode(BYTE mode);
    // Bit c: channel c's curve is drawn besides the current one. Only the low 16 bits are kept.
    void SetChannelMask(int mask);
    // Flips channel c's bit and returns the mask; a channel outside 0..11 leaves it as it is.
    int ToggleChannel(int channel);
    // Bands of 31 and above are refused; a negative band selects none. Clears the selected filter.
    bool SelectBand(int band);
    // 0 the high-pass marker, positive the low-pass marker, negative none. Clears the selected band.
    void SelectFilter(int which);
    // Band 0..30, or 31 for all of them; any other band changes nothing.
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
    int GetCurrentChannel() const { return m_currentChannel; }
    BYTE GetPeqMode() const { return m_peqMode; }
    // Whether a drag of a band, a width handle or a marker is under way.
    bool IsDragging() const { return m_dragBand >= 0 || m_widthDrag != 0 || m_dragFilter >= 0; }
    // The plot rectangle (empty until laid out), the pixels per 5 dB and the 0 dB line.
    CRect GetPlotRect() const
    {
        return CRect(m_layout.plotLeft, m_layout.plotTop, m_layout.plotRight, m_layout.plotBottom);
    }
    int GetStep() const { return m_layout.step; }
    int GetZeroY() const { return m_layout.zeroY; }
    // Where band b's centre point and the "H"/"L" markers (which 0/1) sit now, in client pixels.
    CPoint GetBandCentre(int band) const;
    CPoint GetMarkerPos(int which) const;

    // The whole picture, double-buffered, into `dc` over `client` (what a paint does; also used to
    // paint into an off-screen image).
    void Render(CDC* dc, const CRect& client);

    // The value label of band b: its frequency, Q and the gain the band holds (a dragged point's gain as
    // the main window takes it into the band, in whole tenths of a dB toward 0 dB).
    CString GetBandValueLabel(int b) const;

    // The band whose value label is shown and the marker (0 "H", 1 "L") whose frequency label is shown,
    // -1 for none; the main window clears both when it refreshes the display.
    int m_hoveredBand = -1;
    int m_hoveredFilter = -1;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMButtonUp(WPARAM wParam, LPARAM lParam);
    // A window that goes away mid-drag takes its drag, and the process hook, with it.
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // ---- geometry, over controls/spectrum_geometry.h ----
    int GetPixelsPerDecade() const;
    void CalcLayout();
    void CalcChannelBandPoints(BYTE redraw, int channel);
    void CalcFilterPoints();
    void CalcChannelFilterPoints(int channel);
    bool HasLayout() const { return m_layout.usable; }
    UINT FreqAtX(int x) const;
    int MarkerX(UINT freq) const;

    // ---- painting ----
    void FillBackground(CDC* dc);
    void DrawGrid(CDC* dc);
    void DrawOtherChannels(CDC* dc);
    void DrawBandNumbers(CDC* dc);
    void DrawWidthHandles(CDC* dc);
    void BuildWidthArrow(int x0, int cy, Gdiplus::PointF pts[10]) const;
    void DrawBandValueLabel(CDC* dc);
    void DrawFilterMarkers(CDC* dc);
    // The background, the grid and the other channels' curves, kept between paints: a drag changes
    // only the current channel, so its repaints need not redraw up to eleven curves that did not move.
    void BuildUnderlay(CDC* like, int w, int h);
    void InvalidateUnderlay() { m_underlayValid = false; }

    // ---- interaction ----
    void HoverBand(int x, int y);
    int HitTestFilterMarker(int x, int y) const;
    void DragFilterMarker(int x, int y);
    void EndDrag();

    CRect m_area;
    CBrush m_backgroundBrush;
    CPen m_gridPen;
    CPen* m_pOldPen = nullptr;  // selected before the grid was drawn
    // plotLeft/Top/Right/Bottom, step (pixels per 5 dB), zeroY and whether the area could be laid out
    spectrum_geometry::SpectrumLayout m_layout;
    int m_dragBand = -1;
    int m_widthDrag = 0;  // -1 left handle, 1 right handle
    int m_dragFilter = -1;
    CBezier m_bezier;
    int m_selectedBand = -1;
    double m_bandGain[kBandCount] = {};
    UINT m_bandFreq[kBandCount] = {};
    double m_bandQ[kBandCount] = {};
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
    double m_chGain[kChannelCount][kBandCount] = {};
    UINT m_chFreq[kChannelCount][kBandCount] = {};
    double m_chQ[kChannelCount][kBandCount] = {};
    UINT m_chHpFreq[kChannelCount] = {};
    UINT m_chLpFreq[kChannelCount] = {};
    int m_chHpSlope[kChannelCount] = {};
    int m_chLpSlope[kChannelCount] = {};
    int m_chHpType[kChannelCount] = {};
    int m_chLpType[kChannelCount] = {};
    int m_chOffBits[kChannelCount] = {};
    int m_channelMask = 0;
    int m_currentChannel = 0;
    CBitmap m_underlay;
    CSize m_underlaySize;
    int m_underlayDpi = 0;
    bool m_underlayValid = false;
    // The background with the grid alone, under the other channels' curves: it changes only with the
    // layout, so a change of the curves shown does not draw its lines and labels again.
    CBitmap m_grid;
    CSize m_gridSize;
    int m_gridDpi = 0;
    bool m_gridValid = false;
    // The off-screen picture of a paint, kept for the next one of the same size.
    CBitmap m_canvas;
    CSize m_canvasSize;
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
