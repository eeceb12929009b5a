// The layer's sample dialog (template 9000): one control of every kind the console's dialogs use,
// skinned the way the console skins them (dark background through WM_CTLCOLOR, an owner-drawn button
// and an owner-drawn list). Shared by the layer-sample program and its render test.
#pragma once

#include "layer.h"

namespace layer_sample {

// Ids of res/layer_sample.res.txt.
constexpr UINT kDialogId = 9000;
constexpr int kButtonId = 9010;
constexpr int kEditId = 9011;
constexpr int kComboId = 9012;
constexpr int kSliderId = 9013;
constexpr int kLabelId = 9014;
constexpr int kProgressId = 9015;
// Not in the template: made at start-up beside the button.
constexpr int kCounterId = 9016;

constexpr int kSliderMax = 600;
constexpr int kInitialPos = 240;

constexpr COLORREF kBackground = RGB(0x21, 0x2C, 0x3D);
constexpr COLORREF kField = RGB(0x2E, 0x3D, 0x54);
constexpr COLORREF kText = RGB(0xE8, 0xEE, 0xF6);
constexpr COLORREF kAccent = RGB(0x2F, 0x7F, 0xD8);
constexpr COLORREF kAccentPressed = RGB(0x1B, 0x55, 0x9A);

// The speaker-channel picker: each item shows a colour swatch (its item data) and its name.
class CChannelCombo : public CComboBox {
public:
    void AddChannel(LPCTSTR name, COLORREF swatch);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    // Item height in pixels for the dialog's font (the template's dialog units).
    static int ItemHeightFor(HWND dialog);
};

class CSampleDialog : public CDialogEx {
public:
    explicit CSampleDialog(CWnd* pParent = nullptr);
    ~CSampleDialog() override;

    CButton m_apply;
    CEdit m_value;
    CChannelCombo m_channel;
    CSliderCtrl m_slider;
    CProgressCtrl m_progress;
    CStatic m_counter;
    int m_clicks = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnApply();

    DECLARE_MESSAGE_MAP()

private:
    void DrawApplyButton(const DRAWITEMSTRUCT& dis);
    void ShowPosition(int pos);
    void ShowClicks();
    bool Chinese() const;

    CBrush m_backgroundBrush;
    CBrush m_fieldBrush;
};

}  // namespace layer_sample
