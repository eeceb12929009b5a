// The main window's launchers of the mode-file menu and the delay calculator, and the calculator's
// results. The menu's commands come back through WM_MODE_FILE_COMMAND (app/sound_modes.cpp); the
// calculator reports each channel while it is open, and the window keeps the distances it reported for
// the next opening.
#include <algorithm>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/delay_calculator.h"
#include "dialogs/file_menu.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/value_domains.h"

void CZephal_ConsoleDlg::OnSceneFile()
{
    // No parent: the application's main window owns the menu, and the menu's commands run here after it
    // has ended.
    CDialogFile dialog(nullptr);
    dialog.DoModal();
}

void CZephal_ConsoleDlg::OnDelayCalculator()
{
    CDialogDelayCale dialog(nullptr);
    dialog.SetDistances(m_channelDistance);
    dialog.DoModal();
}

LRESULT CZephal_ConsoleDlg::OnDelayCalcResult(WPARAM channel, LPARAM value)
{
    if (channel >= 12)
        return 0;
    const int c = static_cast<int>(channel);
    const auto packed = static_cast<uint32_t>(value);
    // The calculator's distances reach the firmware's larger limit; an older processor's field stops at
    // its own. A delay beyond it asks for "as far as it goes": it takes the limit of the delay's domain,
    // not the domain's replacement (no delay).
    const int delay =
        std::min(static_cast<int>(packed & 0xFFFF), HighestOf(ValueKind::kDelay, g_FirmwareNumber.load()));
    if (CChannelDelayEdit* field = DelayField(c))
        field->SetDelay(delay);
    m_channelDistance[c] = static_cast<int>(packed >> 16);
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, fileDelayLaunchers)
    ON_BN_CLICKED(IDC_MODE_FILE, &CZephal_ConsoleDlg::OnSceneFile)
    ON_BN_CLICKED(IDC_DELAY_CALC, &CZephal_ConsoleDlg::OnDelayCalculator)
    ON_MESSAGE(WM_DELAY_CALC_RESULT, &CZephal_ConsoleDlg::OnDelayCalcResult)
END_MESSAGE_MAP_PART()
// clang-format on
