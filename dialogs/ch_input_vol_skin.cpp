// The input-volume dialog's own skin: the row labels of the input group the processor plays are lit and
// the others grey, disabled controls sit dark, and Enter never closes the dialog. The background, the
// hit test that drags the dialog and the close button's bitmaps are the skinned dialogs' common ones.
#include "dialogs/ch_input_vol.h"
#include "model/device_state.h"

using namespace input_volume;

namespace {

constexpr COLORREF kEditText = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kDialogColour = RGB(0x21, 0x2C, 0x3D);
constexpr COLORREF kLitText = RGB(0xFE, 0xFE, 0xFE);
constexpr COLORREF kGreyText = RGB(0x99, 0x99, 0x99);
constexpr COLORREF kBlack = RGB(0x00, 0x00, 0x00);
constexpr int kNotARowLabel = 10;

}  // namespace

int CDialogChInputVol::GetRowLabelSourceKind(int controlId)
{
    for (int k = 0; k < kSources; ++k) {
        if (kGridLabelIds[kChannels + k] == controlId)
            return SourceGroupOfBit(k);
    }
    return kNotARowLabel;
}

// Enter reaches the hidden default button; a field has already committed its text by then.
void CDialogChInputVol::OnBnClickedOk() {}

HBRUSH CDialogChInputVol::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH answer = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_LISTBOX) {
        pDC->SetTextColor(kEditText);
        pDC->SetBkColor(kDialogColour);
        return static_cast<HBRUSH>(m_darkBrush);
    }
    if (nCtlColor != CTLCOLOR_BTN && nCtlColor != CTLCOLOR_STATIC)
        return answer;

    const int group = GetRowLabelSourceKind(pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0);
    if (pWnd != nullptr && !pWnd->IsWindowEnabled()) {
        pDC->SetTextColor(kGreyText);
        pDC->SetBkColor(kBlack);
        return static_cast<HBRUSH>(m_darkBrush);
    }
    const int source = g_AudioSource;
    const bool active = group == kNotARowLabel || (group == 1 && source == 1) ||
                        (group == 2 && source == 2) || (group == 3 && (source == 3 || source == 9)) ||
                        (group == 5 && source == 5);
    pDC->SetTextColor(active ? kLitText : kGreyText);
    pDC->SetBkMode(TRANSPARENT);
    return reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}
