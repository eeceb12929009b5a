// The audio-source choice: which input the processor plays (high-level inputs, low-level inputs,
// Bluetooth, optical or coaxial, USB) and whether the high-level inputs are mixed in as well. The dialog
// works in list indexes; the caller turns them into the processor's source codes.
#pragma once

#include "dialogs/skinned_dialog.h"

inline constexpr UINT IDD_INPUT_AUDIO_SOURCE = 183;
inline constexpr int IDC_AUDIO_SOURCE_LIST = 1054;
inline constexpr int IDC_AUDIO_SOURCE_MIX_SWITCH = 1748;
inline constexpr int IDC_AUDIO_SOURCE_MIX_LABEL = 1749;
inline constexpr int IDC_AUDIO_SOURCE_TITLE = 1765;
inline constexpr int IDC_AUDIO_SOURCE_NOTE_OPTICAL = 1851;
inline constexpr int IDC_AUDIO_SOURCE_NOTE = 1852;

// The switch's faces: not available (the high-level source is chosen), on, off.
inline constexpr UINT IDB_MIX_SWITCH_UNAVAILABLE = 314;
inline constexpr UINT IDB_MIX_SWITCH_ON = 283;
inline constexpr UINT IDB_MIX_SWITCH_OFF = 284;

// The list's items by index: strings 129 "High Level", 130 "Low Level", 131 "Bluetooth",
// 133 "Optical/coaxial", 240 "USB".
inline constexpr UINT kAudioSourceItemStrings[5] = {129, 130, 131, 133, 240};

// OK (or Enter) returns IDOK, anything else IDCANCEL. GetSource is the chosen list index, or the index
// the dialog opened with when the user chose nothing (also one outside 0..4, which selects no item).
// The processor may report another source or mix switch while the dialog is open, so the caller applies
// only what the user chose: IsSourceChosen and IsHighLevelMixChosen tell which.
class CInputAudioSource : public CSkinnedDialog {
public:
    CInputAudioSource(int sourceIndex, bool highLevelMix, CWnd* pParent = nullptr);
    ~CInputAudioSource() override;

    int GetSource() const { return m_sourceIndex; }
    bool GetHighLevelMix() const { return m_highLevelMix; }
    // The user picked an item of the list (the one shown at opening included).
    bool IsSourceChosen() const { return m_sourceChosen; }
    // The user switched the mix at least once.
    bool IsHighLevelMixChosen() const { return m_highLevelMixChosen; }

protected:
    BOOL OnInitDialog() override;

    afx_msg void OnSelchangeSource();
    afx_msg void OnClickedHighLevelMix();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);

    int m_sourceIndex;
    bool m_highLevelMix;
    bool m_sourceChosen = false;
    bool m_highLevelMixChosen = false;

    DECLARE_DYNAMIC(CInputAudioSource)
    DECLARE_MESSAGE_MAP()
};
