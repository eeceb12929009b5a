#include "controls/eq_freq_edits.h"

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/channel_coupling.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

namespace {

CZephal_ConsoleDlg* ConsoleWindowOf(const CWnd* from)
{
    if (auto* main = dynamic_cast<CZephal_ConsoleDlg*>(AfxGetMainWnd()))
        return main;
    return from != nullptr ? dynamic_cast<CZephal_ConsoleDlg*>(from->GetParent()) : nullptr;
}

// The 93 member fields of the main window by row and band.
CWnd* GridMember(CZephal_ConsoleDlg& d, int row, int band)
{
#define ZEPHAL_EQ_COLUMN(n) {&d.m_editFre##n, &d.m_editQ##n, &d.m_editFreqGain##n}
    CWnd* const columns[kBandCount][3] = {
        ZEPHAL_EQ_COLUMN(1),  ZEPHAL_EQ_COLUMN(2),  ZEPHAL_EQ_COLUMN(3),  ZEPHAL_EQ_COLUMN(4),
        ZEPHAL_EQ_COLUMN(5),  ZEPHAL_EQ_COLUMN(6),  ZEPHAL_EQ_COLUMN(7),  ZEPHAL_EQ_COLUMN(8),
        ZEPHAL_EQ_COLUMN(9),  ZEPHAL_EQ_COLUMN(10), ZEPHAL_EQ_COLUMN(11), ZEPHAL_EQ_COLUMN(12),
        ZEPHAL_EQ_COLUMN(13), ZEPHAL_EQ_COLUMN(14), ZEPHAL_EQ_COLUMN(15), ZEPHAL_EQ_COLUMN(16),
        ZEPHAL_EQ_COLUMN(17), ZEPHAL_EQ_COLUMN(18), ZEPHAL_EQ_COLUMN(19), ZEPHAL_EQ_COLUMN(20),
        ZEPHAL_EQ_COLUMN(21), ZEPHAL_EQ_COLUMN(22), ZEPHAL_EQ_COLUMN(23), ZEPHAL_EQ_COLUMN(24),
        ZEPHAL_EQ_COLUMN(25), ZEPHAL_EQ_COLUMN(26), ZEPHAL_EQ_COLUMN(27), ZEPHAL_EQ_COLUMN(28),
        ZEPHAL_EQ_COLUMN(29), ZEPHAL_EQ_COLUMN(30), ZEPHAL_EQ_COLUMN(31),
    };
#undef ZEPHAL_EQ_COLUMN
    return columns[band][row];
}

int GridControlId(int row, int band)
{
    switch (row) {
    case kEqRowFreq: return kBandFreqEditIds[band];
    case kEqRowQ: return kBandQEditIds[band];
    default: return kBandGainEditIds[band];
    }
}

}  // namespace

CWnd* FindEqGridTarget(const CWnd* from, int row, int band, UINT key)
{
    if (!IsBandIndex(band) || row < kEqRowFreq || row > kEqRowGain)
        return nullptr;
    switch (key) {
    case VK_RIGHT: band = (band + 1) % kBandCount; break;
    case VK_LEFT: band = (band + kBandCount - 1) % kBandCount; break;
    case VK_NEXT: row = (row + 1) % 3; break;
    case VK_PRIOR: row = (row + 2) % 3; break;
    default: return nullptr;
    }
    if (CZephal_ConsoleDlg* main = ConsoleWindowOf(from))
        return GridMember(*main, row, band);
    CWnd* parent = from != nullptr ? from->GetParent() : nullptr;
    return parent != nullptr ? parent->GetDlgItem(GridControlId(row, band)) : nullptr;
}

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
