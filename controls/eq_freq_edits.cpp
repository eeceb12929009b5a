#include "controls/eq_freq_edits.h"

#include "model/channel_coupling.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

void CBandFreqEdit::WriteStoredText()
{
    if (!IsChannelIndex(g_CurChannel))
        return;
    CString text;
    FormatFrequency(text, g_BandFreq[g_CurChannel][m_band]);
    SetWindowText(text);
}

void CBandFreqEdit::StepValue(UINT key, BOOL)
{
    if (!IsChannelIndex(g_CurChannel))
        return;
    // The stored value steps, never the text: typed digits that were not committed are replaced.
    if (!StepWithin(g_BandFreq[g_CurChannel][m_band], key, VK_UP, kMinFreq, kMaxFreq))
        return;
    WriteStoredText();
    PropagateBandFreq(m_band);
}

void CBandFreqEdit::CommitText()
{
    // An accepted new value keeps the digits as typed (leading zeros and all) until the owner rewrites
    // the field when it loses the focus; a rejected or unchanged text shows the stored value again.
    if (ParseFrequencyText(GetFieldText(), m_band, 0) == 0)
        WriteStoredText();
}

void CBandFreqEdit::OnEnterReleased()
{
    SelectAllText(FALSE);
}

void CBandFreqEdit::MoveFocus(UINT key)
{
    SendFocusTo(FindEqGridTarget(this, kEqRowFreq, m_band, key));
}

// clang-format off
BEGIN_MESSAGE_MAP(CBandFreqEdit, CValueEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre1, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre2, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre3, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre4, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre5, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre6, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre7, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre8, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre9, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre10, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre11, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre12, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre13, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre14, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre15, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre16, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre17, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre18, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre19, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre20, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre21, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre22, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre23, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre24, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre25, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre26, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre27, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre28, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre29, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre30, CBandFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFre31, CBandFreqEdit)
END_MESSAGE_MAP()
// clang-format on
