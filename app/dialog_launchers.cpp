// The settings and audio-source launchers and what follows from them: the settings dialog's commands,
// the audio source chosen in its dialog or in the source selector, the high-level mix button, and the
// entry point for a combo box that reports its own selection.
#include "app/control_ids.h"
#include "app/user_requests.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/input_audio_source.h"
#include "dialogs/setup_dialog.h"
#include "link/link_state.h"
#include "model/audio_source_items.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "model/read_cycle.h"

namespace {

constexpr UINT ID_AUDIO_SOURCE_COMMAND = 32822;

// Dispatch order of WM_COMBO_SELECTION: the first control whose window is the one reported wins.
struct ComboHandler {
    int id;
    void (CZephal_ConsoleDlg::*handler)();
};
constexpr ComboHandler kComboHandlers[] = {
    {IDC_GROUP_MODE_SELECT, &CZephal_ConsoleDlg::OnSelchangeGroupMode},
    {IDC_BRIDGE12_SELECT, &CZephal_ConsoleDlg::ToggleBridge12},
    {IDC_BRIDGE34_SELECT, &CZephal_ConsoleDlg::ToggleBridge34},
    {IDC_BRIDGE56_SELECT, &CZephal_ConsoleDlg::ToggleBridge56},
    {IDC_BRIDGE78_SELECT, &CZephal_ConsoleDlg::ToggleBridge78},
    {IDC_HIGH_PASS_TYPE, &CZephal_ConsoleDlg::OnSelchangeHighPassType},
    {IDC_HIGH_PASS_SLOPE, &CZephal_ConsoleDlg::OnSelchangeHighPassSlope},
    {IDC_LOW_PASS_TYPE, &CZephal_ConsoleDlg::OnSelchangeLowPassType},
    {IDC_LOW_PASS_SLOPE, &CZephal_ConsoleDlg::OnSelchangeLowPassSlope},
    {IDC_SOURCE_SELECT, &CZephal_ConsoleDlg::OnSelchangeAudioSource},
};

}  // namespace

void CZephal_ConsoleDlg::OnSettings()
{
    // The dialog reports while it is open (WM_MIX_VOLUME_CHANGED, WM_SETTINGS_COMMAND); its result says
    // nothing.
    CDialogSetup dialog(g_HighLevelMixVolume, nullptr);
    dialog.DoModal();
}

void CZephal_ConsoleDlg::OnAudioSourceButton()
{
    OnAudioSourceDialog();
}

void CZephal_ConsoleDlg::OnAudioSourceDialog()
{
    // The source is the processor's alone: a command, not a setting the next read brings back.
    if (!RequireProcessorFor(UserRequest::AudioSource))
        return;
    // A source without a list item (4, 6) opens with nothing selected; an OK without a new choice then
    // keeps it instead of turning it into a neighbour's code.
    const int index = SourceListIndexFromCode(g_AudioSource.load());
    CInputAudioSource dialog(index, g_HighLevelMixOn != 0, nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    // The timers run under the dialog: the processor reports its source with every device information and
    // a reconnection reads the mix switch again. Only what the user chose is applied, and the source is
    // sent only when chosen, so an untouched OK leaves what the processor reported meanwhile.
    if (dialog.IsSourceChosen()) {
        const int chosen = SourceCodeFromListIndex(dialog.GetSource());
        // The processor may have stopped taking commands while the dialog was open.
        if (chosen != 0) {
            if (const auto grant = RequireProcessorFor(UserRequest::AudioSource)) {
                const int before = g_AudioSource.exchange(chosen);
                if (!SentOrTold(SendAudioSource(*grant, 1)))
                    g_AudioSource = before;
            }
        }
    }
    if (dialog.IsHighLevelMixChosen())
        g_HighLevelMixOn = dialog.GetHighLevelMix() ? 1 : 0;
    // The selector and the mix button follow as well.
    ShowAudioSourceChange();
}

void CZephal_ConsoleDlg::OnSelchangeAudioSource()
{
    const int code = SourceCodeFromListIndex(m_comboSource.GetCurSel());
    if (code == 0)
        return;
    const auto grant = RequireProcessorFor(UserRequest::AudioSource);
    if (!grant) {
        // The selector goes back to the source the console knows.
        UpdateSourceCombo();
        return;
    }
    const int before = g_AudioSource.exchange(code);
    if (!SentOrTold(SendAudioSource(*grant, 1))) {
        g_AudioSource = before;
        UpdateSourceCombo();
        return;
    }
    ShowAudioSourceChange();
}

void CZephal_ConsoleDlg::ShowAudioSourceChange()
{
    // The labels repaint the group the caption showed until now as well as the new one, so they go first.
    RedrawSourceLabels();
    g_ShownAudioSource = g_AudioSource.load();
    UpdateSourceCaption();
    UpdateSourceCombo();
}

void CZephal_ConsoleDlg::OnHighLevelMix()
{
    // The high-level inputs are the source already: there is nothing to mix in.
    if (g_AudioSource.load() == 1)
        return;
    g_HighLevelMixOn = g_HighLevelMixOn == 1 ? 0 : 1;
    // The routing block carries the switch at the next synchronisation tick.
    InvalidateControl(IDC_HIGH_LEVEL_MIX);
}

LRESULT CZephal_ConsoleDlg::OnSettingsCommand(WPARAM command, LPARAM)
{
    switch (command) {
        case kSettingsImportFirmware:
            if (RequireProcessorFor(UserRequest::FirmwareImport))
                OnImportFirmware();
            break;
        case kSettingsFactoryReset:
            // The processor takes its factory setting, whether or not it restarts and drops the link: the
            // window's copy is the old tune, and nothing of it may be written. It is read again.
            // A store the user asked for before goes first: the reset would replace the setting it stores.
            if (const auto grant = RequireProcessorFor(UserRequest::FactoryReset)) {
                CarryOutPendingStore();
                if (SentOrTold(SendSimpleCommand(*grant, CMD_FACTORY_RESET)))
                    CopyUntrusted(CopyEvent::FactoryReset);
            }
            break;
        case kSettingsAbout:
            OnAbout();
            break;
        case kSettingsToggleNoSignalMute:
            if (const auto grant = RequireProcessorFor(UserRequest::NoSignalMute))
                SentOrTold(SendNoSignalMuteToggle(*grant));
            break;
        default:
            break;
    }
    return 0;
}

LRESULT CZephal_ConsoleDlg::OnComboSelection(WPARAM combo, LPARAM)
{
    const HWND reported = reinterpret_cast<HWND>(combo);
    if (reported == nullptr)
        return 0;
    for (const ComboHandler& entry : kComboHandlers) {
        CWnd* control = GetDlgItem(entry.id);
        if (control != nullptr && control->GetSafeHwnd() == reported) {
            (this->*entry.handler)();
            break;
        }
    }
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, dialogLaunchers)
    ON_BN_CLICKED(IDC_SETTINGS_BUTTON, &CZephal_ConsoleDlg::OnSettings)
    ON_BN_CLICKED(IDC_SOURCE_DIALOG, &CZephal_ConsoleDlg::OnAudioSourceButton)
    ON_COMMAND(ID_AUDIO_SOURCE_COMMAND, &CZephal_ConsoleDlg::OnAudioSourceDialog)
    ON_BN_CLICKED(IDC_HIGH_LEVEL_MIX, &CZephal_ConsoleDlg::OnHighLevelMix)
    ON_CBN_SELCHANGE(IDC_SOURCE_SELECT, &CZephal_ConsoleDlg::OnSelchangeAudioSource)
    ON_MESSAGE(WM_SETTINGS_COMMAND, &CZephal_ConsoleDlg::OnSettingsCommand)
    ON_MESSAGE(WM_COMBO_SELECTION, &CZephal_ConsoleDlg::OnComboSelection)
END_MESSAGE_MAP_PART()
// clang-format on
