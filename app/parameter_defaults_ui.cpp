// The defaults in the main window: the reset of every parameter with its controls and response display,
// the flat equaliser, the copy into a link group, the cleared input levels and the default routing.
#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/channel_coupling.h"
#include "model/parameter_defaults.h"
#include "model/parameter_model.h"

void CZephal_ConsoleDlg::ResetAllToDefaults()
{
    for (int c = 0; c < kChannelCount; ++c)
        DelayField(c)->SetDelay(0);
    for (int& distance : m_channelDistance)
        distance = 0;

    ResetParametersToDefaults();
    RedrawChannelButtons();
    // The system mute button is captioned even though its bit was already clear.
    ShowAllChannelStrips(true);
    ClearInputVolumes();
    RefreshEqCurve(FALSE);
}

int CZephal_ConsoleDlg::ResetEqFlat()
{
    return FlattenAllBands();
}

void CZephal_ConsoleDlg::CopyToLinkedChannels(int channel)
{
    if (!IsChannelIndex(channel))
        return;
    const int s = channel;
    bool copied = false;
    for (int i = 0; i < kChannelCount; ++i) {
        if (i == s || (g_LinkMask[s] & (1 << i)) == 0)
            continue;
        CopyFiltersAndBands(s, i, CurveCopy::Always);
        copied = true;
    }
    if (copied)
        RefreshEqCurve(TRUE);
}

void CZephal_ConsoleDlg::ClearInputVolumes()
{
    for (int c = 0; c < kChannelCount; ++c) {
        for (int k = 0; k < kSourceCount; ++k) {
            InvalidateControl(kMixButtonIds[c][k]);
            g_InputVolume[c][k] = 0;
        }
    }
}

void CZephal_ConsoleDlg::SetDefaultMixMasks()
{
    ApplyDefaultMixMasks(false);
}
