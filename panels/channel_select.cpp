// The channel buttons of the strips: a click makes the channel the one the equaliser panel and the response
// display edit, a double click renames it (its first click has selected it already), and a channel name
// received or typed repaints the button that shows it. None of these touches a parameter, so nothing goes
// to the processor from here; a new name leaves through EditChannelName.
#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/messages.h"
#include "model/parameter_model.h"

// The display is loaded with the new channel here and not at the next display tick: that tick reads the
// display back into the channel being edited, and would otherwise write the old channel's curve into the
// new one.
void CZephal_ConsoleDlg::SelectChannel(int channel)
{
    if (!IsChannelIndex(channel))
        return;
    g_CurChannel = channel;
    RedrawChannelButtons();
    RefreshBandTexts();
    RefreshEqCurve(TRUE);
}

void CZephal_ConsoleDlg::OnSelectChannelCh1()
{
    SelectChannel(0);
}
void CZephal_ConsoleDlg::OnSelectChannelCh2()
{
    SelectChannel(1);
}
void CZephal_ConsoleDlg::OnSelectChannelCh3()
{
    SelectChannel(2);
}
void CZephal_ConsoleDlg::OnSelectChannelCh4()
{
    SelectChannel(3);
}
void CZephal_ConsoleDlg::OnSelectChannelCh5()
{
    SelectChannel(4);
}
void CZephal_ConsoleDlg::OnSelectChannelCh6()
{
    SelectChannel(5);
}
void CZephal_ConsoleDlg::OnSelectChannelCh7()
{
    SelectChannel(6);
}
void CZephal_ConsoleDlg::OnSelectChannelCh8()
{
    SelectChannel(7);
}
void CZephal_ConsoleDlg::OnSelectChannelCh9()
{
    SelectChannel(8);
}
void CZephal_ConsoleDlg::OnSelectChannelCh10()
{
    SelectChannel(9);
}
void CZephal_ConsoleDlg::OnSelectChannelCh11()
{
    SelectChannel(10);
}
void CZephal_ConsoleDlg::OnSelectChannelCh12()
{
    SelectChannel(11);
}

// Bound to the double click in app/sound_modes.cpp, beside the other name and mode commands.
void CZephal_ConsoleDlg::OnRenameChannelCh1()
{
    EditChannelName(0);
}
void CZephal_ConsoleDlg::OnRenameChannelCh2()
{
    EditChannelName(1);
}
void CZephal_ConsoleDlg::OnRenameChannelCh3()
{
    EditChannelName(2);
}
void CZephal_ConsoleDlg::OnRenameChannelCh4()
{
    EditChannelName(3);
}
void CZephal_ConsoleDlg::OnRenameChannelCh5()
{
    EditChannelName(4);
}
void CZephal_ConsoleDlg::OnRenameChannelCh6()
{
    EditChannelName(5);
}
void CZephal_ConsoleDlg::OnRenameChannelCh7()
{
    EditChannelName(6);
}
void CZephal_ConsoleDlg::OnRenameChannelCh8()
{
    EditChannelName(7);
}
void CZephal_ConsoleDlg::OnRenameChannelCh9()
{
    EditChannelName(8);
}
void CZephal_ConsoleDlg::OnRenameChannelCh10()
{
    EditChannelName(9);
}
void CZephal_ConsoleDlg::OnRenameChannelCh11()
{
    EditChannelName(10);
}
void CZephal_ConsoleDlg::OnRenameChannelCh12()
{
    EditChannelName(11);
}

// The reply dispatcher posts a name reply for whatever channel byte the processor sent, though it stores
// only names of channels 0..11: any other channel has no button to repaint.
LRESULT CZephal_ConsoleDlg::OnRepaintChannelButton(WPARAM wParam, LPARAM)
{
    if (wParam < static_cast<WPARAM>(kChannelCount))
        InvalidateControl(kChannelButtonIds[wParam], TRUE);
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, channelSelect)
    ON_BN_CLICKED(kChannelButtonIds[0], &CZephal_ConsoleDlg::OnSelectChannelCh1)
    ON_BN_CLICKED(kChannelButtonIds[1], &CZephal_ConsoleDlg::OnSelectChannelCh2)
    ON_BN_CLICKED(kChannelButtonIds[2], &CZephal_ConsoleDlg::OnSelectChannelCh3)
    ON_BN_CLICKED(kChannelButtonIds[3], &CZephal_ConsoleDlg::OnSelectChannelCh4)
    ON_BN_CLICKED(kChannelButtonIds[4], &CZephal_ConsoleDlg::OnSelectChannelCh5)
    ON_BN_CLICKED(kChannelButtonIds[5], &CZephal_ConsoleDlg::OnSelectChannelCh6)
    ON_BN_CLICKED(kChannelButtonIds[6], &CZephal_ConsoleDlg::OnSelectChannelCh7)
    ON_BN_CLICKED(kChannelButtonIds[7], &CZephal_ConsoleDlg::OnSelectChannelCh8)
    ON_BN_CLICKED(kChannelButtonIds[8], &CZephal_ConsoleDlg::OnSelectChannelCh9)
    ON_BN_CLICKED(kChannelButtonIds[9], &CZephal_ConsoleDlg::OnSelectChannelCh10)
    ON_BN_CLICKED(kChannelButtonIds[10], &CZephal_ConsoleDlg::OnSelectChannelCh11)
    ON_BN_CLICKED(kChannelButtonIds[11], &CZephal_ConsoleDlg::OnSelectChannelCh12)
    ON_MESSAGE(WM_CHANNEL_NAME, &CZephal_ConsoleDlg::OnRepaintChannelButton)
END_MESSAGE_MAP_PART()
// clang-format on
