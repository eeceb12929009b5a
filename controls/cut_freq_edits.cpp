#include "controls/cut_freq_edits.h"

// clang-format off
BEGIN_MESSAGE_MAP(CCutFreqEdit, CValueEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEidtLowCutFreq, CCutFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditHighCutFreq, CCutFreqEdit)
END_MESSAGE_MAP()
// clang-format on
