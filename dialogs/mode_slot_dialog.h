// The processor keeps numbered sound modes, each with a name of 20 bytes. Two dialogs choose one: the
// load dialog (import_mode_dsp.h) picks the mode to recall and shows its name; the save dialog
// (save_mode_to_dsp.h) picks the slot to store the current settings in and takes the name to give it.
// Both open on the current mode with the eight stored names and hand back the chosen slot; the caller
// does the sending. What they share lives here.
#pragma once

#include "dialogs/skinned_dialog.h"

// Number of name records the dialogs take; the slot list offers the first seven of them.
inline constexpr int kModeNameRecords = 8;
inline constexpr int kModeSlotListItems = 7;

// Controls both dialogs share.
inline constexpr int IDC_MODE_SLOT_LIST = 1054;
inline constexpr int IDC_MODE_NAME = 1237;

// Background of both dialogs (and of the audio-source dialog).
inline constexpr UINT IDB_MODE_DIALOG_BACKGROUND = 589;
// OK and Cancel: the panel's push-button bitmaps, captioned.
inline constexpr ButtonBitmaps kModeDialogButtonBitmaps = {199, 200};
inline constexpr UINT IDS_MODE_OK = 203;
inline constexpr UINT IDS_MODE_CANCEL = 204;
inline constexpr UINT IDS_MODE_DEFAULT_SLOT = 211;  // the list's name of slot 0
inline constexpr COLORREF kModeDialogTextColour = RGB(0xFE, 0xFE, 0xFE);

// What the two dialogs have in common: the slot and the names, the slot list, the name shown for the
// chosen slot, and the skin.
class CModeSlotDialog : public CSkinnedDialog {
public:
    // The chosen slot: the one the dialog opened with until the user picks another from the list.
    int GetSlot() const { return m_slot; }
    // The stored name of record `slot` (0..7) as the dialog shows it; empty for any other slot.
    CString GetModeName(int slot) const;

protected:
    // `names` are the eight 20-byte records in the ANSI code page; a record needs no terminating zero.
    CModeSlotDialog(UINT templateId, int slot, const char names[kModeNameRecords][20], CWnd* parent);

    // Everything OnInitDialog does after the base initialisation: the background and the two brushes,
    // the slot list with `m_slot` selected (none when the list has no such item), the slot's name,
    // the captioned OK and Cancel buttons, and the labels' and title's font with the title text.
    void InitModeDialog(COLORREF brush1, COLORREF brush2, int slotLabelId, int nameLabelId, int titleId,
                        UINT titleStringId);
    // Shows the stored name of `m_slot` in the name edit (slots 0..7; any other slot changes nothing).
    void ShowSlotName();
    // The list's selection becomes the slot, and its name is shown.
    void TakeSlotFromList();

    int m_slot;
    CString m_modeNames[kModeNameRecords];

    DECLARE_DYNAMIC(CModeSlotDialog)
};
