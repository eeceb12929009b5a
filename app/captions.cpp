// The main window's captions in the UI language: the fonts of captions, band numbers and "Delay" labels,
// the captions that carry meaning (set from the string table, not left to the template), the band-number
// row and the column of input names beside the mix matrix.
#include "app/captions.h"

#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/parameter_model.h"

const UINT kSourceLabelStringIds[kSourceCount] = {187, 188, 189, 190, 191, 192, 193, 194, 195, 196,
                                                  197, 198, 216, 217, 226, 227, 238, 241, 764, 765};

namespace {

struct Caption {
    int id;
    UINT stringId;
};

// In this order; the link row title first reads string 172 and then 222, which stays.
constexpr Caption kCaptions[] = {
    {IDC_BRIDGE_TITLE, 171},           {IDC_LINK_ROW_TITLE, 172},
    {IDC_LINK_ROW_TITLE, 222},         {IDC_SOURCE_TITLE, 140},
    {IDC_HIGH_LEVEL_MIX_CAPTION, 177}, {IDC_BAND_NUMBER_TITLE, 178},
    {IDC_FREQ_CAPTION, 179},           {IDC_Q_CAPTION, 181},
    {IDC_GAIN_CAPTION, 180},           {IDC_BYPASS_CAPTION, 182},
    {IDC_CONNECTION_STATUS, 185},      {IDC_SYSTEM_VOLUME_CAPTION, 186},
    {IDC_CHANNEL_ROW_TITLE, 224},      {IDC_PHASE_ROW_TITLE, 223},
};

// The crossover panel's labels keep the template's texts of the UI language and take only the font.
constexpr int kCrossoverLabelIds[] = {
    IDC_LOW_PASS_TITLE,       IDC_HIGH_PASS_TITLE,     IDC_HIGH_PASS_SLOPE_LABEL, IDC_LOW_PASS_SLOPE_LABEL,
    IDC_HIGH_PASS_TYPE_LABEL, IDC_LOW_PASS_TYPE_LABEL, IDC_HIGH_PASS_FREQ_LABEL,  IDC_LOW_PASS_FREQ_LABEL};

constexpr UINT kDelayLabelStringId = 183;
constexpr int kBandLabelRow = 0;
// The model whose narrow strips take a smaller "Delay" label.
constexpr int kModelWithSmallDelayLabels = 9;

void CreateCaptionFont(CFont& font, int height)
{
    font.DeleteObject();
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, u"宋体");
}

}  // namespace

void CZephal_ConsoleDlg::ApplyCaptions()
{
    CreateCaptionFont(m_bandLabelFont, ScaleTextByDpi(12));
    LOGFONT lf{};
    m_bandLabelFont.GetLogFont(&lf);
    m_captionFont.DeleteObject();
    m_captionFont.CreateFontIndirect(&lf);

    for (const Caption& caption : kCaptions) {
        CWnd* control = GetDlgItem(caption.id);
        if (control == nullptr)
            continue;
        control->SetFont(&m_captionFont);
        CString text;
        text.LoadString(caption.stringId);
        control->SetWindowText(text);
    }
    for (int id : kCrossoverLabelIds)
        if (CWnd* control = GetDlgItem(id))
            control->SetFont(&m_captionFont);

    for (int i = 0; i < kBandCount; ++i) {
        CWnd* label = GetDlgItem(kBandLabelIds[i]);
        if (label == nullptr)
            continue;
        label->SetFont(&m_bandLabelFont);
        const PixelRect r = BandFieldRect(LayoutDpi(), i, kBandLabelRow);
        PlaceControl(kBandLabelIds[i], r.x, r.y, r.cx, r.cy);
    }

    CreateCaptionFont(m_delayLabelFont,
                      ScaleTextByDpi(g_ModelCode.load() == kModelWithSmallDelayLabels ? 11 : 12));
    CString delayText;
    delayText.LoadString(kDelayLabelStringId);
    for (int id : kDelayLabelIds) {
        if (CWnd* label = GetDlgItem(id)) {
            label->SetFont(&m_delayLabelFont);
            label->SetWindowText(delayText);
        }
    }

    // Only the CH1 row serves as the column of input names beside the matrix; the others never show.
    for (int c = 0; c < kChannelCount; ++c) {
        for (int k = 0; k < kSourceCount; ++k) {
            CWnd* label = GetDlgItem(kSourceLabelIds[c][k]);
            if (label == nullptr)
                continue;
            label->SetFont(&m_captionFont);
            if (c == 0) {
                CString text;
                text.LoadString(kSourceLabelStringIds[k]);
                label->SetWindowText(text);
            } else {
                label->ShowWindow(SW_HIDE);
                label->EnableWindow(FALSE);
            }
        }
    }
}
