// The crossover frequency fields: the high-pass ("low cut") and low-pass ("high cut") frequency of the
// channel being edited, in the main window and in the filter-setup dialog. They step, parse and pass the
// change on to the coupled channels themselves and tell no owner; Left and Right hand the focus to the
// other of the pair. Enter stores only a text the user typed: a field's text may be older than the
// model's value, which a read under a dialog replaces.
#pragma once

#include "controls/value_edit.h"

class CCutFreqEdit : public CValueEdit {
public:
    ~CCutFreqEdit() override = default;

    // The frequency parser's kind: 1 high-pass, 2 low-pass.
    int GetKind() const { return m_kind; }
    // From now on the field edits `channel`, whichever channel the main window edits meanwhile: the
    // filter-setup dialog stays on the channel it opened for.
    void HoldChannel(int channel) { m_heldChannel = channel; }

protected:
    explicit CCutFreqEdit(int kind) : m_kind(kind) {}

    // The held channel, else the channel being edited.
    int Channel() const;
    // The stored frequency of Channel(), or null when that channel is out of range.
    int* StoredFreq() const;
    void WriteStoredFreq();

    // One hertz up or down within 20..20000, copied to the coupled channels. The wheel selects nothing
    // either: the text is rewritten while the user keeps turning.
    void StepValue(UINT key, BOOL fromWheel) override;
    void CommitText() override;
    void OnEnterReleased() override;
    // Left and Right lead to the other field of the pair.
    void MoveFocus(UINT key) override;

    const int m_kind;
    int m_heldChannel = -1;  // -1: the channel being edited

    DECLARE_MESSAGE_MAP()
};

// The high-pass field. The misspelt name is the one every other part of the console uses.
class CEidtLowCutFreq : public CCutFreqEdit {
public:
    CEidtLowCutFreq() : CCutFreqEdit(1) {}

    DECLARE_MESSAGE_MAP()
};

// The low-pass field.
class CEditHighCutFreq : public CCutFreqEdit {
public:
    CEditHighCutFreq() : CCutFreqEdit(2) {}

    DECLARE_MESSAGE_MAP()
};
