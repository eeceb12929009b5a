#include "controls/delay_edits.h"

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
