// Editing a cell of the input-volume dialog: the refresh after a field stepped its level, the commit of
// typed text (and only typed text), and the trackbars, whose every move is stored at once and whose steps
// start from the stored level. A change touches its own cell only: input levels are never copied to a
// bridged partner or a group.
#include "app/value_codes_ui.h"
#include "dialogs/ch_input_vol.h"
#include "model/routing_block.h"

using namespace input_volume;

int CDialogChInputVol::CellBit(WPARAM channel, LPARAM sourceBit)
{
    // A message from anything but a cell of the grid must not reach a level, Hi.1's least of all.
    if (channel >= static_cast<WPARAM>(kChannels) || !IsSourceBit(static_cast<int>(sourceBit)) ||
        sourceBit != static_cast<LPARAM>(static_cast<int>(sourceBit)))
        return -1;
    int bit = 0;
    while ((sourceBit >> bit) != 1)
        ++bit;
    return bit;
}

LRESULT CDialogChInputVol::OnCellStepped(WPARAM wParam, LPARAM lParam)
{
    const int bit = CellBit(wParam, lParam);
    if (bit < 0)
        return 0;
    const int c = static_cast<int>(wParam);
    CString text;
    ShowInputVolume(pInputVolSliderCrtl[c][bit], text, c, 1 << bit);
    pInputVolEditCrtl[c][bit]->SetWindowText(text);
    return 0;
}

LRESULT CDialogChInputVol::OnCellCommit(WPARAM wParam, LPARAM lParam)
{
    const int bit = CellBit(wParam, lParam);
    if (bit < 0)
        return 0;
    const int c = static_cast<int>(wParam);
    CEditGain* field = pInputVolEditCrtl[c][bit];
    CString text;
    field->GetWindowText(text);
    // Only a text the user typed is read. The cells keep the texts shown at opening while a reconnection
    // may load newer levels from the processor under the dialog: passing through a cell must not write
    // its old text back over them.
    if (!field->GetModify())
        FormatInputVolume(text, c, 1 << bit);
    else if (ParseLevelText(nullptr, text, c, 1 << bit) == 1)
        ShowInputVolume(pInputVolSliderCrtl[c][bit], text, c, 1 << bit);
    else
        FormatInputVolume(text, c, 1 << bit);
    // Taken or refused, the field shows the stored level in its canonical form.
    field->SetWindowText(text);
    field->SetSel(0, -1, TRUE);
    return 0;
}

BOOL CDialogChInputVol::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg != nullptr) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        const bool stepKey =
            pMsg->message == WM_KEYDOWN && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP ||
                                            key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT);
        // A press on the track pages; a press on the skinned thumb, a window of its own inside the
        // trackbar, reaches the trackbar as a drag from where the thumb stands, so a click that does not
        // move stores that position; a wheel turn over either steps the trackbar.
        const bool press = pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONDBLCLK;
        if (stepKey || press || pMsg->message == WM_MOUSEWHEEL) {
            MoveTrackbarToStoredLevel(pMsg->hwnd);
            MoveTrackbarToStoredLevel(::GetParent(pMsg->hwnd));
        }
    }
    return CSkinnedDialog::PreTranslateMessage(pMsg);
}

void CDialogChInputVol::MoveTrackbarToStoredLevel(HWND bar)
{
    if (bar == nullptr || ::GetParent(bar) != GetSafeHwnd())
        return;
    const int id = ::GetDlgCtrlID(bar);
    for (int c = 0; c < kChannels; ++c) {
        for (int k = 0; k < kSources; ++k) {
            CNewSliderCtrl* slider = pInputVolSliderCrtl[c][k];
            if (kVolumeSliderIds[c][k] != id || slider == nullptr || slider->GetSafeHwnd() != bar)
                continue;
            const int level = GetInputVolume(c, 1 << k);
            if (slider->GetPos() != level) {
                slider->SetPos(level);
                slider->Invalidate(TRUE);
                // The thumb window follows the position only when the trackbar paints. A press on the
                // thumb is handed on at the thumb window's place: it must stand on the new position
                // before that, or the press lands on the track and pages.
                slider->UpdateWindow();
            }
            return;
        }
    }
}

void CDialogChInputVol::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    const HWND bar = pScrollBar != nullptr ? pScrollBar->GetSafeHwnd() : nullptr;
    if (bar != nullptr) {
        const int id = ::GetDlgCtrlID(bar);
        for (int c = 0; c < kChannels; ++c) {
            for (int k = 0; k < kSources; ++k) {
                if (kVolumeSliderIds[c][k] != id || GetDlgItem(id)->GetSafeHwnd() != bar)
                    continue;
                // Every scroll code stores, so a drag follows in the field; the position comes from the
                // trackbar itself, not from the message.
                SetInputVolume(c, 1 << k, pInputVolSliderCrtl[c][k]->GetPos());
                CString text;
                FormatInputVolume(text, c, 1 << k);
                pInputVolEditCrtl[c][k]->SetWindowText(text);
            }
        }
    }
    CSkinnedDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}
