// Walking the input-volume grid with the keyboard: Left and Right along the channels, Page Up and Page Down
// along the sources of the input group the processor plays, each wrapping around. The walk stays on the
// cells the dialog shows and has enabled, so it never lands in a column or row the model does not have.
#include "dialogs/ch_input_vol.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"

using namespace input_volume;

namespace {

constexpr int kSourceUsb = 9;

}  // namespace

BYTE CDialogChInputVol::GetFirstNavRow()
{
    switch (g_AudioSource) {
        case 1:
            return 0;
        case 2:
            return 12;
        case 3:
        case kSourceUsb:
            return 18;
        case 5:
            return 16;
        default:
            return 0;
    }
}

BYTE CDialogChInputVol::GetLastNavRow()
{
    switch (g_AudioSource) {
        case 1:
            switch (LayoutModel(g_ModelCode)) {
                case 1:
                case 4:
                    return 5;
                case 3:
                case 8:
                    return 9;
                case 9:
                    return 11;
                default:  // 2, 5, 6
                    return 7;
            }
        case 2:
            return g_Aux34Hidden != 0 ? 13 : 15;
        case 3:
        case kSourceUsb:
            return 19;
        case 5:
            return 17;
        default:
            return 19;
    }
}

BYTE CDialogChInputVol::GetLastNavColumn()
{
    return static_cast<BYTE>(ShownChannelCount(LayoutModel(g_ModelCode)) - 1);
}

bool CDialogChInputVol::IsFieldReachable(int channel, int bit)
{
    CWnd* field = GetDlgItem(kVolumeEditIds[channel][bit]);
    return field != nullptr && field->IsWindowVisible() && field->IsWindowEnabled();
}

LRESULT CDialogChInputVol::OnNavigateGrid(WPARAM wParam, LPARAM)
{
    if (wParam != VK_LEFT && wParam != VK_RIGHT && wParam != VK_PRIOR && wParam != VK_NEXT)
        return 0;
    const HWND focus = ::GetFocus();
    if (focus == nullptr)
        return 0;

    const int last = GetLastNavColumn();
    const int first = GetFirstNavRow();
    const int lastRow = GetLastNavRow();
    int column = -1;
    int row = -1;
    for (int c = 0; c <= last && column < 0; ++c) {
        for (int r = first; r <= lastRow; ++r) {
            CWnd* field = GetDlgItem(kVolumeEditIds[c][kNavRowOrder[r]]);
            if (field != nullptr && field->GetSafeHwnd() == focus) {
                column = c;
                row = r;
                break;
            }
        }
    }
    if (column < 0)
        return 0;

    // Step in the key's direction around the ring of the row or the column, over cells the user cannot
    // reach; back at the start there is nowhere to go.
    const bool alongRow = wParam == VK_LEFT || wParam == VK_RIGHT;
    const int step = (wParam == VK_RIGHT || wParam == VK_NEXT) ? 1 : -1;
    const int ringStart = alongRow ? 0 : first;
    const int ringLength = alongRow ? last + 1 : lastRow - first + 1;
    int c = column;
    int r = row;
    for (int moved = 1; moved < ringLength; ++moved) {
        if (alongRow)
            c = ringStart + ((c - ringStart + step + ringLength) % ringLength);
        else
            r = ringStart + ((r - ringStart + step + ringLength) % ringLength);
        if (!IsFieldReachable(c, kNavRowOrder[r]))
            continue;
        GetDlgItem(kVolumeEditIds[c][kNavRowOrder[r]])->SendMessage(WM_EDIT_NAVIGATE, 0, 0);
        return 0;
    }
    return 0;
}
