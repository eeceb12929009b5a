// Level fields: channel levels, input-volume cells, the system volume and the high-level mix volume, all
// attenuations (larger is quieter, the top value is off). The channel and cell fields step the model and
// leave the text, the sliders and the commit of typed text to their owner's handlers of the step and
// commit messages; the system-volume field does everything itself; the mix-volume field only asks.
#pragma once

#include "controls/value_edit.h"

class CNewSliderCtrl;

// What the CH1..CH12 level fields and the input-volume cells share: a channel and a source bit (0 for an
// output level), stepping through the model and the two messages to the owner.
class COwnerLevelEdit : public CValueEdit {
public:
    ~COwnerLevelEdit() override = default;

    // Channel index 0..11.
    int GetChannel() const { return m_channel; }
    int GetSourceBit() const { return m_sourceBit; }

    int m_channel = 0;
    int m_sourceBit = 0;

protected:
    // selectBeforeReport: the CH1..CH6 fields take the focus and select before they report a wheel step,
    // CEditGain reports first.
    COwnerLevelEdit(int channel, BOOL selectBeforeReport)
        : m_channel(channel), m_selectBeforeReport(selectBeforeReport)
    {
    }
    // The window that handles the messages: the input-volume dialog for a cell, else the main window
    // (null without one: the parent then stands in).
    CWnd* Owner() const;
    // wParam the channel, lParam the source bit.
    void Report(UINT message);
    BOOL IsCell() const { return m_sourceBit != 0; }

    // The model steps (and its coupled channels follow); the owner rewrites the text and the sliders.
    void StepValue(UINT key, BOOL fromWheel) override;
    // The owner parses and stores the text.
    void CommitText() override;
    // The owner picks the neighbour: Left and Right along the channels, Page Up and Down along the
    // sources of the input-volume grid.
    void MoveFocus(UINT key) override;

    const BOOL m_selectBeforeReport;

    DECLARE_MESSAGE_MAP()
};

// The CH1..CH6 level fields. Each is handed the level sliders, the other level fields and the mute
// buttons of CH1..CH6; its behaviour does not depend on them.
class CChannelLevelEdit : public COwnerLevelEdit {
public:
    ~CChannelLevelEdit() override = default;

    // The sliders of CH1..CH6; the level fields of CH2..CH6 in channel order, with CH1's field standing
    // in this field's own position; the mute buttons of CH1..CH6.
    void SetLinkedControls(CWnd* slider1, CWnd* slider2, CWnd* slider3, CWnd* slider4, CWnd* slider5,
                           CWnd* slider6, CWnd* field1, CWnd* field2, CWnd* field3, CWnd* field4,
                           CWnd* field5, CWnd* mute1, CWnd* mute2, CWnd* mute3, CWnd* mute4, CWnd* mute5,
                           CWnd* mute6);

protected:
    explicit CChannelLevelEdit(int channel) : COwnerLevelEdit(channel, TRUE) {}

    CWnd* m_linkedSliders[6] = {};
    CWnd* m_linkedFields[5] = {};
    CWnd* m_linkedMuteButtons[6] = {};

    DECLARE_MESSAGE_MAP()
};

class CEditGainFL : public CChannelLevelEdit {
public:
    CEditGainFL() : CChannelLevelEdit(0) {}

    DECLARE_MESSAGE_MAP()
};

class CEditGainFR : public CChannelLevelEdit {
public:
    CEditGainFR() : CChannelLevelEdit(1) {}

    DECLARE_MESSAGE_MAP()
};

class CEditGainRL : public CChannelLevelEdit {
public:
    CEditGainRL() : CChannelLevelEdit(2) {}

    DECLARE_MESSAGE_MAP()
};

class CEditGainRR : public CChannelLevelEdit {
public:
    CEditGainRR() : CChannelLevelEdit(3) {}

    DECLARE_MESSAGE_MAP()
};

class CEditGainCenter : public CChannelLevelEdit {
public:
    CEditGainCenter() : CChannelLevelEdit(4) {}

    DECLARE_MESSAGE_MAP()
};

class CEditGainSubwoofer : public CChannelLevelEdit {
public:
    CEditGainSubwoofer() : CChannelLevelEdit(5) {}

    DECLARE_MESSAGE_MAP()
};

// The CH7..CH12 level fields of the main window (source bit 0) and the cells of the input-volume
// dialog (source bit 1 << k of the cell's source, in routing-mask order).
class CEditGain : public COwnerLevelEdit {
public:
    CEditGain() : COwnerLevelEdit(0, FALSE) {}

    // channel 0..11.
    void Init(int channel, int sourceBit);

protected:
    // A cell commits its text when it loses the focus; the main window commits its own six fields.
    afx_msg void OnKillFocus(CWnd* pNewWnd);

    DECLARE_MESSAGE_MAP()
};

// The system volume field, tied to its slider and the system mute button; either may be missing.
class CEditSystemVol : public CValueEdit {
public:
    void Init(CNewSliderCtrl* slider, CWnd* muteButton);
    // Brings the system mute bit and the mute button's caption in line with the volume.
    void UpdateMuteButton();

    CNewSliderCtrl* m_pSlider = nullptr;
    CWnd* m_pMuteButton = nullptr;

protected:
    // Text, slider and its repaint from the stored volume.
    void ShowVolume();

    // One dB of attenuation more (VK_DOWN) or less (VK_UP) within 0..60.
    void StepValue(UINT key, BOOL fromWheel) override;
    void OnStepKeyReleased(UINT key) override;
    // Parses the typed volume itself and always rewrites the text from the stored one.
    void CommitText() override;
    void OnEnterReleased() override;
    BOOL TakesNavigateFocus() const override { return FALSE; }

    DECLARE_MESSAGE_MAP()
};

// The high-level mix volume field of the settings dialog: it holds no value and leaves stepping and
// committing to its dialog.
class CEditVol : public CValueEdit {
protected:
    // Asks the dialog to step (wParam the key) and to commit; the dialog rewrites the text.
    void StepValue(UINT key, BOOL fromWheel) override;
    void CommitText() override;
    BOOL TakesNavigateFocus() const override { return FALSE; }

    afx_msg void OnKillFocus(CWnd* pNewWnd);

    DECLARE_MESSAGE_MAP()
};
