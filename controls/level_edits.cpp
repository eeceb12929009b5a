#include "controls/level_edits.h"

#include "model/messages.h"
#include "app/value_codes_ui.h"
#include "controls/newsliderctrl.h"
#include "model/parameter_model.h"

// ---- CH1..CH12 levels and input-volume cells ----

CWnd* COwnerLevelEdit::Owner() const
{
    return IsCell() ? GetParent() : AfxGetMainWnd();
}

void COwnerLevelEdit::Report(UINT message)
{
    SendToOwner(message, static_cast<WPARAM>(m_channel), static_cast<LPARAM>(m_sourceBit), Owner());
}

void COwnerLevelEdit::StepValue(UINT key, BOOL fromWheel)
{
    if (!StepLevel(key, m_channel, m_sourceBit))
        return;
    if (!fromWheel) {
        Report(WM_LEVEL_STEPPED);
    } else if (m_selectBeforeReport) {
        TakeFocusSelected();
        Report(WM_LEVEL_STEPPED);
    } else {
        Report(WM_LEVEL_STEPPED);
        TakeFocusSelected();
    }
}

void COwnerLevelEdit::CommitText()
{
    Report(WM_LEVEL_COMMIT);
    SelectAllText(FALSE);
}

void COwnerLevelEdit::MoveFocus(UINT key)
{
    if (key == VK_LEFT || key == VK_RIGHT) {
        AskOwnerToMoveFocus(key, Owner());
    } else if (IsCell()) {
        // Only the input-volume grid has rows to move between.
        AskOwnerToMoveFocus(key, GetParent());
    }
}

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

void CEditGain::OnKillFocus(CWnd* pNewWnd)
{
    CValueEdit::OnKillFocus(pNewWnd);
    if (IsCell())
        Report(WM_LEVEL_COMMIT);
}

// ---- system volume ----

void CEditSystemVol::Init(CNewSliderCtrl* slider, CWnd* muteButton)
{
    m_pSlider = slider;
    m_pMuteButton = muteButton;
}

void CEditSystemVol::UpdateMuteButton()
{
    SyncSystemMute(m_pMuteButton);
}

void CEditSystemVol::ShowVolume()
{
    CString text;
    ShowSystemVolume(m_pSlider, text);
    SetWindowText(text);
}

void CEditSystemVol::StepValue(UINT key, BOOL fromWheel)
{
    int volume = g_SystemVolume;
    if (!StepWithin(volume, key, VK_DOWN, 0, kMutedVolume))
        return;
    StoreEditedSystemVolume(volume);
    ShowVolume();
    // A released key brings the mute button along; a wheel notch has no release.
    if (fromWheel) {
        SelectAllText(FALSE);
        UpdateMuteButton();
    }
}

void CEditSystemVol::OnStepKeyReleased(UINT key)
{
    CValueEdit::OnStepKeyReleased(key);
    UpdateMuteButton();
}

void CEditSystemVol::CommitText()
{
    CString text = GetFieldText();
    const int volume = ParseVolumeText(text);
    // Stored even when unchanged; valid or not, the text is rewritten, so an invalid entry snaps back.
    if (volume >= 0) {
        StoreEditedSystemVolume(volume);
        ShowVolume();
    } else {
        FormatSystemVolume(text);
        SetWindowText(text);
    }
}

void CEditSystemVol::OnEnterReleased()
{
    SelectAllText(FALSE);
    UpdateMuteButton();
}

// ---- high-level mix volume ----

void CEditVol::StepValue(UINT key, BOOL)
{
    SendToOwner(WM_LEVEL_STEPPED, key, 0);
}

void CEditVol::CommitText()
{
    SendToOwner(WM_LEVEL_COMMIT, 0, 0);
}

void CEditVol::OnKillFocus(CWnd* pNewWnd)
{
    CValueEdit::OnKillFocus(pNewWnd);
    SendToOwner(WM_LEVEL_COMMIT, 0, 0);
}

// clang-format off
BEGIN_MESSAGE_MAP(COwnerLevelEdit, CValueEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CChannelLevelEdit, COwnerLevelEdit)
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

BEGIN_MESSAGE_MAP(CEditGain, COwnerLevelEdit)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditSystemVol, CValueEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditVol, CValueEdit)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()
// clang-format on
