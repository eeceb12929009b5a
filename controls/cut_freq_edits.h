// The crossover frequency fields: the high-pass ("low cut") and low-pass ("high cut") frequency of the
// channel being edited, in the main window and in the filter-setup dialog. They step, parse and pass the
// change on to the coupled channels themselves and tell no owner; Left and Right hand the focus to the
// other of the pair.
#pragma once

#include "controls/value_edit.h"

class CCutFreqEdit : public CValueEdit {
public:
    ~CCutFreqEdit() override = default;

    // The frequency parser's kind: 1 high-pass, 2 low-pass.
    int GetKind() const { return m_kind; }

protected:
    explicit CCutFreqEdit(int kind) : m_kind(kind) {}

    // The stored frequency of the channel being edited, or null when that channel is out of range.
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
