#include "controls/cut_freq_edits.h"

#include "app/resource.h"
#include "model/channel_coupling.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

int CCutFreqEdit::Channel() const
{
    return m_heldChannel >= 0 ? m_heldChannel : g_CurChannel;
}

int* CCutFreqEdit::StoredFreq() const
{
    const int c = Channel();
    if (!IsChannelIndex(c))
        return nullptr;
    return m_kind == 1 ? &g_HighPassFreq[c] : &g_LowPassFreq[c];
}

void CCutFreqEdit::WriteStoredFreq()
{
    const int* freq = StoredFreq();
    if (freq == nullptr)
        return;
    CString text;
    FormatFrequency(text, *freq);
    SetWindowText(text);
}

void CCutFreqEdit::StepValue(UINT key, BOOL)
{
    int* freq = StoredFreq();
    if (freq == nullptr)
        return;
    if (!StepWithin(*freq, key, VK_UP, kMinFreq, kMaxFreq))
        return;
    WriteStoredFreq();
    if (m_kind == 1)
        PropagateHighPassFreq(Channel());
    else
        PropagateLowPassFreq(Channel());
}

void CCutFreqEdit::CommitText()
{
    // A newly stored value stays on screen as typed (0440 keeps its zero) until the next rewrite. A text
    // the user did not type is not read at all: it shows the stored value again.
    if (!GetModify() || ParseCrossoverFrequencyText(GetFieldText(), Channel(), m_kind) == 0) {
        WriteStoredFreq();
        SelectAllText(FALSE);
    }
}

void CCutFreqEdit::OnEnterReleased()
{
    SelectAllText(FALSE);
}

void CCutFreqEdit::MoveFocus(UINT key)
{
    if (key != VK_LEFT && key != VK_RIGHT)
        return;
    // The other field under the same parent: in the filter-setup dialog that is the dialog's own field,
    // not the main window's one that lies behind the modal dialog.
    CWnd* parent = GetParent();
    SendFocusTo(parent != nullptr ? parent->GetDlgItem(m_kind == 1 ? IDC_HIGH_CUT_FREQ : IDC_LOW_CUT_FREQ)
                                  : nullptr);
}

// clang-format off
BEGIN_MESSAGE_MAP(CCutFreqEdit, CValueEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEidtLowCutFreq, CCutFreqEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditHighCutFreq, CCutFreqEdit)
END_MESSAGE_MAP()
// clang-format on
