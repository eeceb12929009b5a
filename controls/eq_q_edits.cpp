#include "controls/eq_q_edits.h"

#include "controls/eq_grid_navigation.h"
#include "model/channel_coupling.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

void CBandQEdit::PropagateAndShow()
{
    if (!IsChannelIndex(g_CurChannel))
        return;
    CString text;
    FormatBandQ(text, g_BandQ[g_CurChannel][m_band]);
    PropagateBandQ(m_band);
    SetWindowText(text);
}

void CBandQEdit::StepValue(UINT key, BOOL)
{
    // The base turns a wheel notch into its arrow key, so both step the same table. At either end of the
    // table nothing changes: typed text that was not committed stays.
    if (StepBandQByKey(key, m_band) == 1)
        PropagateAndShow();
}

void CBandQEdit::CommitText()
{
    // Only typed text is read: the text the program wrote is the stored Q rounded to two decimals, and
    // read back it would replace a Q of 1.237 by 1.24.
    if (GetModify()) {
        CString text = GetFieldText();
        ParseBandQText(m_band, text);
    }
    // Also for unchanged or rejected text: the band's stored Q reaches the coupled channels once more.
    PropagateAndShow();
    SelectAllText(FALSE);
}

void CBandQEdit::MoveFocus(UINT key)
{
    SendFocusTo(FindEqGridTarget(this, kEqRowQ, m_band, key));
}

// clang-format off
BEGIN_MESSAGE_MAP(CBandQEdit, CValueEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ1, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ2, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ3, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ4, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ5, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ6, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ7, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ8, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ9, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ10, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ11, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ12, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ13, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ14, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ15, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ16, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ17, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ18, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ19, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ20, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ21, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ22, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ23, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ24, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ25, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ26, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ27, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ28, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ29, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ30, CBandQEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditQ31, CBandQEdit)
END_MESSAGE_MAP()
// clang-format on
