#include "controls/delay_edits.h"

#include "model/messages.h"
#include "model/value_codes.h"

void CDelayValueEdit::SetDelay(int samples)
{
    m_delay = samples;
    WriteDelayText();
}

void CDelayValueEdit::WriteDelayText()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CString text;
    FormatDelayText(&m_delay, text, m_alwaysCm);
    SetWindowText(text);
}

void CDelayValueEdit::ReportChange()
{
    if (!m_alwaysCm)
        SendToOwner(WM_DELAY_CHANGED, 0, 0, AfxGetMainWnd());
}

void CDelayValueEdit::StepValue(UINT key, BOOL fromWheel)
{
    if (!StepDelay(key, &m_delay))
        return;
    WriteDelayText();
    if (fromWheel)
        TakeFocusSelected();
    ReportChange();
}

void CDelayValueEdit::CommitText()
{
    // A text the user did not type is not read: it shows the count rounded to the unit's figures, and
    // the parser would clamp a count loaded above the limit of the processor connected now (700 became
    // 599). The stored count is reported all the same, so a bridged partner takes it.
    if (!GetModify()) {
        ReportChange();
        WriteDelayText();
        SelectAllText(FALSE);
        return;
    }
    CString text = GetFieldText();
    // An accepted text is reported before the canonical text replaces what was typed: the window's
    // mirror into a bridged partner reads the new count, whatever the field shows meanwhile. An
    // unchanged count is reported too.
    if (ParseDelayText(&m_delay, text, m_alwaysCm))
        ReportChange();
    else
        FormatDelayText(&m_delay, text, m_alwaysCm);
    SetWindowText(text);
    SelectAllText(FALSE);
}

void CDelayValueEdit::MoveFocus(UINT key)
{
    // The calculator's fields leave Left and Right to the caret; Page Up and Down lead nowhere.
    if (m_alwaysCm || (key != VK_LEFT && key != VK_RIGHT))
        return;
    AskOwnerToMoveFocus(key, AfxGetMainWnd());
}

void CChannelDelayEdit::SetDelay(int samples, int)
{
    CDelayValueEdit::SetDelay(samples);
}

void CChannelDelayEdit::RefreshText()
{
    WriteDelayText();
}

// clang-format off
BEGIN_MESSAGE_MAP(CDelayValueEdit, CValueEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CChannelDelayEdit, CDelayValueEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditDelayFL, CChannelDelayEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditDelayFR, CChannelDelayEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditDelayRL, CChannelDelayEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditDelayRR, CChannelDelayEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditDelayCenter, CChannelDelayEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditDelaySubwoofer, CChannelDelayEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditDelay, CChannelDelayEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditDelayCale, CDelayValueEdit)
END_MESSAGE_MAP()
// clang-format on
