#include "controls/eq_gain_edits.h"

#include "controls/eq_grid_navigation.h"
#include "controls/newsliderctrl.h"
#include "model/channel_coupling.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

void CBandGainEdit::WriteStoredText()
{
    CString text;
    FormatBandGain(text, m_band);
    SetWindowText(text);
}

void CBandGainEdit::MoveSlider()
{
    if (m_pSlider == nullptr || m_pSlider->GetSafeHwnd() == nullptr || !IsChannelIndex(g_CurChannel))
        return;
    m_pSlider->SetPos(g_BandGain[g_CurChannel][m_band]);
}

void CBandGainEdit::StepValue(UINT key, BOOL)
{
    if (!IsChannelIndex(g_CurChannel))
        return;
    // Up raises the gain, which is a lower code; the stored code steps, never the text.
    if (!StepWithin(g_BandGain[g_CurChannel][m_band], key, VK_DOWN, kMinBandGainCode, kMaxBandGainCode))
        return;
    PropagateBandGain(m_band);
    WriteStoredText();
    MoveSlider();
}

void CBandGainEdit::CommitText()
{
    CString text = GetFieldText();
    if (ParseBandGainText(m_band, text) == 1) {
        MoveSlider();
        PropagateBandGain(m_band);
    }
    // Accepted text is shown in canonical form at once; rejected or unchanged text snaps back.
    WriteStoredText();
    SelectAllText(FALSE);
}

void CBandGainEdit::MoveFocus(UINT key)
{
    // Typed text is not committed here: the owner commits it when the field loses the focus.
    SendFocusTo(FindEqGridTarget(this, kEqRowGain, m_band, key));
}

// clang-format off
BEGIN_MESSAGE_MAP(CBandGainEdit, CValueEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain1, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain2, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain3, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain4, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain5, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain6, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain7, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain8, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain9, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain10, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain11, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain12, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain13, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain14, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain15, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain16, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain17, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain18, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain19, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain20, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain21, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain22, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain23, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain24, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain25, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain26, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain27, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain28, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain29, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain30, CBandGainEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditFreqGain31, CBandGainEdit)
END_MESSAGE_MAP()
// clang-format on
