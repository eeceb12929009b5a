// The common base of the console's value fields: single-line edits that step on the arrow keys and the
// wheel, commit on Enter and hand the focus on with the arrow and page keys. The shared key, wheel and
// click handling is added to this file and its source; for now the base only passes every message on.
#pragma once

#include "layer.h"

class CValueEdit : public CEdit {
public:
    CValueEdit() = default;
    ~CValueEdit() override = default;

    DECLARE_MESSAGE_MAP()
};
