// The crossover frequency fields: the high-pass ("low cut") and low-pass ("high cut") frequency of the
// channel being edited, in the main window and in the filter-setup dialog. Stepping, the commit on Enter
// and the focus move to the other field are added to this file and its source; for now each class
// carries only which of the two frequencies it edits.
#pragma once

#include "controls/value_edit.h"

class CCutFreqEdit : public CValueEdit {
public:
    ~CCutFreqEdit() override = default;

    // The frequency parser's kind: 1 high-pass, 2 low-pass.
    int GetKind() const { return m_kind; }

protected:
    explicit CCutFreqEdit(int kind) : m_kind(kind) {}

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
