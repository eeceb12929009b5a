// Level fields: channel levels, input-volume cells, the system volume and the high-level mix volume,
// all attenuations. Stepping, the commit on Enter, the messages to the owners and the focus moves are
// added to this file and its source; for now the fields keep only what their owners hand them.
#pragma once

#include "controls/value_edit.h"

class CNewSliderCtrl;

// The CH1..CH6 level fields. Each is handed the level sliders, the other level fields and the mute
// buttons of CH1..CH6, which its stepping and muting drive.
class CChannelLevelEdit : public CValueEdit {
public:
    ~CChannelLevelEdit() override = default;

    // Channel index 0..5.
    int GetChannel() const { return m_channel; }
    // The sliders of CH1..CH6; the level fields of CH2..CH6 in channel order, with CH1's field standing
    // in this field's own position; the mute buttons of CH1..CH6.
    void SetLinkedControls(CWnd* slider1, CWnd* slider2, CWnd* slider3, CWnd* slider4, CWnd* slider5,
                           CWnd* slider6, CWnd* field1, CWnd* field2, CWnd* field3, CWnd* field4,
                           CWnd* field5, CWnd* mute1, CWnd* mute2, CWnd* mute3, CWnd* mute4, CWnd* mute5,
                           CWnd* mute6);

protected:
    explicit CChannelLevelEdit(int channel) : m_channel(channel) {}

    const int m_channel;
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
// dialog (source bit 1 << k of the cell's source).
class CEditGain : public CValueEdit {
public:
    // channel 0..11.
    void Init(int channel, int sourceBit);
    int GetChannel() const { return m_channel; }
    int GetSourceBit() const { return m_sourceBit; }

    DECLARE_MESSAGE_MAP()

    int m_channel = 0;
    int m_sourceBit = 0;
};

// The system volume field, tied to its slider and the system mute button.
class CEditSystemVol : public CValueEdit {
public:
    void Init(CNewSliderCtrl* slider, CWnd* muteButton);
    // Brings the system mute bit and the mute button's caption in line with the volume.
    void UpdateMuteButton();

    DECLARE_MESSAGE_MAP()

    CNewSliderCtrl* m_pSlider = nullptr;
    CWnd* m_pMuteButton = nullptr;
};

// The high-level mix volume field of the settings dialog: it holds no value and leaves stepping and
// committing to its dialog.
class CEditVol : public CValueEdit {
public:
    DECLARE_MESSAGE_MAP()
};
