#include "controls/value_edit.h"

// clang-format off
BEGIN_MESSAGE_MAP(CValueEdit, CEdit)
END_MESSAGE_MAP()
// clang-format on
