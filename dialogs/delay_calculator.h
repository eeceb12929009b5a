// The delay calculator: the distance from each loudspeaker to the listener in, time alignment out. Every
// channel is delayed by the difference between the farthest distance and its own, so that the sound of
// all speakers arrives together. Distances and delays share one unit, the count of 48 kHz samples; the
// fields show distances in centimetres. Each result goes to the main window (WM_DELAY_CALC_RESULT),
// which sets the channel's delay and remembers the distance for the next opening.
#pragma once

#include "controls/delay_edits.h"
#include "dialogs/skinned_dialog.h"
#include "layer.h"

class CDialogDelayCale : public CSkinnedDialog {
public:
    enum { IDD = 306 };
    static constexpr int kChannels = 12;
    // Distance fields and their "CHn" labels, CH1..CH12.
    static constexpr int kDistanceFieldIds[kChannels] = {1237, 1238, 1239, 1240, 1242, 1243,
                                                         1507, 1508, 1511, 1512, 1513, 1514};
    static constexpr int kChannelLabelIds[kChannels] = {1498, 1499, 1500, 1501, 1502, 1503,
                                                        1504, 1505, 1515, 1516, 1517, 1518};
    static constexpr int kCalculateButton = 1506;
    static constexpr int kResetButton = 1510;
    static constexpr int kUnitLabel = 1509;
    static constexpr int kTitle = 1768;

    explicit CDialogDelayCale(CWnd* pParent = nullptr);
    ~CDialogDelayCale() override;

    // The distances (samples, CH1..CH12) the fields start with; call before DoModal.
    void SetDistances(int ch1, int ch2, int ch3, int ch4, int ch5, int ch6, int ch7, int ch8, int ch9,
                      int ch10, int ch11, int ch12);
    void SetDistances(const int (&distances)[kChannels]);

    // The value a distance field holds now, in samples (0 before the dialog opened).
    int FieldDistance(int channel) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void InitLabelFonts();
    void PlaceCloseButton();
    // Loads the fields from m_distance and shows the rows the processor model has.
    void ShowDistanceFields();

    afx_msg void OnCalculate();
    afx_msg void OnReset();
    // Enter does nothing: the template's OK button is hidden and has no command.
    afx_msg void OnBnClickedOk();
    afx_msg void OnKillFocusDistanceCh1();
    afx_msg void OnKillFocusDistanceCh2();
    afx_msg void OnKillFocusDistanceCh3();
    afx_msg void OnKillFocusDistanceCh4();
    afx_msg void OnKillFocusDistanceCh5();
    afx_msg void OnKillFocusDistanceCh6();
    afx_msg void OnKillFocusDistanceCh7();
    afx_msg void OnKillFocusDistanceCh8();
    afx_msg void OnKillFocusDistanceCh9();
    afx_msg void OnKillFocusDistanceCh10();
    afx_msg void OnKillFocusDistanceCh11();
    afx_msg void OnKillFocusDistanceCh12();
    // The family the twelve handlers share: the typed distance stored as the nearest step at or above it,
    // or the stored one written back over a text that is no distance. Nothing is sent.
    void OnKillFocusDistance(int channel);

    CEditDelayCale m_fields[kChannels];
    int m_distance[kChannels] = {};

    DECLARE_DYNAMIC(CDialogDelayCale)
    DECLARE_MESSAGE_MAP()
};
