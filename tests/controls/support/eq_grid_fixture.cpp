#include "tests/controls/support/eq_grid_fixture.h"

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"
#include "platform/test/test_hooks.h"

namespace eqgrid {

namespace {

CValueEdit* GridMember(CZephal_ConsoleDlg& d, Row row, int band)
{
#define C1_EQ_COLUMN(n) {&d.m_editFre##n, &d.m_editQ##n, &d.m_editFreqGain##n}
    CValueEdit* const columns[kBandCount][3] = {
        C1_EQ_COLUMN(1),  C1_EQ_COLUMN(2),  C1_EQ_COLUMN(3),  C1_EQ_COLUMN(4),  C1_EQ_COLUMN(5),
        C1_EQ_COLUMN(6),  C1_EQ_COLUMN(7),  C1_EQ_COLUMN(8),  C1_EQ_COLUMN(9),  C1_EQ_COLUMN(10),
        C1_EQ_COLUMN(11), C1_EQ_COLUMN(12), C1_EQ_COLUMN(13), C1_EQ_COLUMN(14), C1_EQ_COLUMN(15),
        C1_EQ_COLUMN(16), C1_EQ_COLUMN(17), C1_EQ_COLUMN(18), C1_EQ_COLUMN(19), C1_EQ_COLUMN(20),
        C1_EQ_COLUMN(21), C1_EQ_COLUMN(22), C1_EQ_COLUMN(23), C1_EQ_COLUMN(24), C1_EQ_COLUMN(25),
        C1_EQ_COLUMN(26), C1_EQ_COLUMN(27), C1_EQ_COLUMN(28), C1_EQ_COLUMN(29), C1_EQ_COLUMN(30),
        C1_EQ_COLUMN(31),
    };
#undef C1_EQ_COLUMN
    return columns[band][row];
}

CBandGainEdit& GainField(CZephal_ConsoleDlg& d, int band)
{
    return static_cast<CBandGainEdit&>(*GridMember(d, kGain, band));
}

POINT Middle(HWND hwnd)
{
    RECT r{};
    ::GetClientRect(hwnd, &r);
    return POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2};
}

}  // namespace

int FieldId(Row row, int band)
{
    switch (row) {
    case kFreq: return kBandFreqEditIds[band];
    case kQ: return kBandQEditIds[band];
    default: return kBandGainEditIds[band];
    }
}

CValueEdit& Field(CZephal_ConsoleDlg& dlg, Row row, int band)
{
    return *GridMember(dlg, row, band);
}

void BindEqGrid(CZephal_ConsoleDlg& dlg)
{
    for (int b = 0; b < kBandCount; ++b) {
        for (Row row : {kFreq, kQ, kGain}) {
            CValueEdit& field = Field(dlg, row, b);
            if (field.GetSafeHwnd() == nullptr)
                field.SubclassDlgItem(FieldId(row, b), &dlg);
        }
        if (GainField(dlg, b).GetSlider() == nullptr)
            GainField(dlg, b).SetSlider(&dlg.m_sliderBand[b]);
        if (dlg.m_sliderBand[b].GetRangeMax() != 300) {
            dlg.m_sliderBand[b].SetRange(0, 300, FALSE);
            dlg.m_sliderBand[b].SetLineSize(1);
            dlg.m_sliderBand[b].SetPageSize(0);
        }
    }
    AfxGetApp()->m_pMainWnd = &dlg;
}

void FlatEqualiser(CZephal_ConsoleDlg& dlg)
{
    for (int c = 0; c < kChannelCount; ++c) {
        g_LinkMask[c] = 0;
        for (int b = 0; b < kBandCount; ++b) {
            g_BandFreq[c][b] = kEqFreqTable[b];
            g_BandGain[c][b] = 150;
            g_BandQIndex[c][b] = 87;
            g_BandQ[c][b] = kQTable[87];
        }
    }
    g_BridgeFlag12 = g_BridgeFlag34 = g_BridgeFlag56 = 0;
    g_BridgeFlag78 = g_BridgeFlag910 = g_BridgeFlag1112 = 0;
    g_GroupMode = 0;
    g_CurChannel = 0;
    dlg.RefreshBandTexts();
}

std::string Text(CZephal_ConsoleDlg& dlg, Row row, int band)
{
    CString text;
    Field(dlg, row, band).GetWindowText(text);
    std::string out;
    for (char16_t ch : text.str())
        out.push_back(static_cast<char>(ch));
    return out;
}

int FocusedId()
{
    HWND focus = ::GetFocus();
    return focus != nullptr ? ::GetDlgCtrlID(focus) : 0;
}

void ClickField(CZephal_ConsoleDlg& dlg, Row row, int band)
{
    // Two quick presses at one spot of one window are a double click, which the fields leave to the
    // edit control; alternating the spot keeps every call a single click.
    static bool shifted = false;
    shifted = !shifted;
    HWND hwnd = Field(dlg, row, band).GetSafeHwnd();
    POINT p = Middle(hwnd);
    zephal::test::SimulateClick(hwnd, p.x + (shifted ? 3 : -3), p.y);
}

void TypeText(const std::u16string& text)
{
    zephal::test::SimulateText(text);
}

bool AllSelected(CZephal_ConsoleDlg& dlg, Row row, int band)
{
    CValueEdit& field = Field(dlg, row, band);
    int start = -1;
    int end = -1;
    field.GetSel(start, end);
    return start == 0 && end == field.GetWindowTextLength();
}

void WheelOver(CZephal_ConsoleDlg& dlg, Row row, int band, int delta)
{
    HWND hwnd = Field(dlg, row, band).GetSafeHwnd();
    POINT p = Middle(hwnd);
    zephal::test::SimulateWheel(hwnd, p.x, p.y, delta);
}

}  // namespace eqgrid
