// The filter setup: the crossover of the channel being edited, its high-pass and low-pass type, slope and
// corner frequency. Each type or slope the user picks goes to the main window at once (it stores and
// applies it); the two frequency fields edit the model themselves, as in the main window. Closing the
// dialog undoes nothing.
#pragma once

#include "controls/cut_freq_edits.h"
#include "controls/mycombobox.h"
#include "dialogs/skinned_dialog.h"
#include "layer.h"

// What a WM_FILTER_PARAM_CHANGED reports in its wParam (lParam: the list index, which is the value).
inline constexpr int kFilterHighPassType = 0;
inline constexpr int kFilterHighPassSlope = 1;
inline constexpr int kFilterLowPassType = 2;
inline constexpr int kFilterLowPassSlope = 3;

// The wParam of a WM_FILTER_PARAM_CHANGED: the kind in its low byte and, in the byte above, the channel
// the choice is for plus one; 0 there names the channel being edited. The dialog names its own channel: a
// relayout under it may make another channel the one being edited.
inline constexpr WPARAM FilterParamWParam(int kind, int channel)
{
    return static_cast<WPARAM>(kind & 0xFF) | static_cast<WPARAM>(((channel + 1) & 0xFF) << 8);
}
// The kind and channel (-1: the channel being edited) a wParam names; false for bits beyond the two bytes.
inline constexpr bool SplitFilterParamWParam(WPARAM wParam, int* kind, int* channel)
{
    if ((wParam >> 16) != 0)
        return false;
    *kind = static_cast<int>(wParam & 0xFF);
    *channel = static_cast<int>((wParam >> 8) & 0xFF) - 1;
    return true;
}

class CDialogFilterSetup : public CSkinnedDialog {
public:
    enum { IDD = 297 };
    static constexpr int kHighPassHeading = 1480;
    static constexpr int kLowPassHeading = 1481;
    static constexpr int kFirstLabel = 1482;  // 1482..1487: "Type:", "Fre:", "Oct:" of each column
    static constexpr int kLastLabel = 1487;
    static constexpr int kHighPassFreq = 1051;
    static constexpr int kLowPassFreq = 1052;
    static constexpr int kHighPassType = 1054;
    static constexpr int kLowPassType = 1055;
    static constexpr int kHighPassSlope = 1056;
    static constexpr int kLowPassSlope = 1057;

    explicit CDialogFilterSetup(CWnd* pParent = nullptr);
    ~CDialogFilterSetup() override;

    // Height of the lists' selection fields at `dpi`: 18, 23, 30, and 40 from 188 on.
    static int SelectionFieldHeight(int dpi);

    CMyComboBox m_comboHighPassType;
    CMyComboBox m_comboHighPassSlope;
    CMyComboBox m_comboLowPassType;
    CMyComboBox m_comboLowPassSlope;
    CEidtLowCutFreq m_editLowCut;
    CEditHighCutFreq m_editHighCut;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void SizeFrequencyFields();
    void PlaceCloseButton();
    void InitLabelFonts();
    // The four lists' items, fonts, arrows and heights, then the current channel's values.
    void FillFilterControls();
    // Sends the choice of list `combo` to the main window as `kind`, for the dialog's channel.
    void ReportChoice(CMyComboBox& combo, int kind);

    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSelchangeHpfType();
    afx_msg void OnSelchangeHpfSlope();
    afx_msg void OnSelchangeLpfType();
    afx_msg void OnSelchangeLpfSlope();
    // The OK button is hidden: Enter does nothing here.
    afx_msg void OnBnClickedOk();

    // The channel the dialog opened for, -1 when the channel being edited was none.
    int m_channel = -1;

    DECLARE_DYNAMIC(CDialogFilterSetup)
    DECLARE_MESSAGE_MAP()
};
