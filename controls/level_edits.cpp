#include "controls/level_edits.h"

void CChannelLevelEdit::SetLinkedControls(CWnd* slider1, CWnd* slider2, CWnd* slider3, CWnd* slider4,
                                          CWnd* slider5, CWnd* slider6, CWnd* field1, CWnd* field2,
                                          CWnd* field3, CWnd* field4, CWnd* field5, CWnd* mute1, CWnd* mute2,
                                          CWnd* mute3, CWnd* mute4, CWnd* mute5, CWnd* mute6)
{
    CWnd* const sliders[] = {slider1, slider2, slider3, slider4, slider5, slider6};
    CWnd* const fields[] = {field1, field2, field3, field4, field5};
    CWnd* const mutes[] = {mute1, mute2, mute3, mute4, mute5, mute6};
    for (int i = 0; i < 6; ++i) {
        m_linkedSliders[i] = sliders[i];
        m_linkedMuteButtons[i] = mutes[i];
    }
    for (int i = 0; i < 5; ++i)
        m_linkedFields[i] = fields[i];
}

void CEditGain::Init(int channel, int sourceBit)
{
    m_channel = channel;
    m_sourceBit = sourceBit;
}

void CEditSystemVol::Init(CNewSliderCtrl* slider, CWnd* muteButton)
{
    m_pSlider = slider;
    m_pMuteButton = muteButton;
}

void CEditSystemVol::UpdateMuteButton() {}

// clang-format off
BEGIN_MESSAGE_MAP(CChannelLevelEdit, CValueEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditGainFL, CChannelLevelEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditGainFR, CChannelLevelEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditGainRL, CChannelLevelEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditGainRR, CChannelLevelEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditGainCenter, CChannelLevelEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditGainSubwoofer, CChannelLevelEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditGain, CValueEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditSystemVol, CValueEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditVol, CValueEdit)
END_MESSAGE_MAP()
// clang-format on
