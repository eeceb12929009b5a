// The main window's input-volume button: the dialog on the template of the processor model. The dialog
// writes every level into the model itself, so nothing is read back when it closes.
#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/ch_input_vol.h"
#include "model/device_state.h"

void CZephal_ConsoleDlg::OnInputVolume()
{
    CDialogChInputVol dlg{input_volume::TemplateForModel(g_ModelCode), nullptr};
    dlg.DoModal();
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, inputVolumeLaunch)
    ON_BN_CLICKED(IDC_INPUT_VOLUME, &CZephal_ConsoleDlg::OnInputVolume)
END_MESSAGE_MAP_PART()
// clang-format on
