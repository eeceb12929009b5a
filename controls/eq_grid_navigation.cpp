#include "controls/eq_grid_navigation.h"

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"

namespace {

CZephal_ConsoleDlg* ConsoleWindowOf(const CWnd* from)
{
    if (auto* main = dynamic_cast<CZephal_ConsoleDlg*>(AfxGetMainWnd()))
        return main;
    return from != nullptr ? dynamic_cast<CZephal_ConsoleDlg*>(from->GetParent()) : nullptr;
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
    CWnd* owner = ConsoleWindowOf(from);
    if (owner == nullptr && from != nullptr)
        owner = from->GetParent();
    return owner != nullptr ? owner->GetDlgItem(GridControlId(row, band)) : nullptr;
}
