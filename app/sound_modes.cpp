// The processor's sound modes and the channel names: storing the console's setting in a mode under a
// name, recalling a mode, renaming an output channel, and the check on silenced outputs that runs before
// anything is stored. These only queue commands; the store itself leaves with the synchronisation tick
// and a recalled mode comes back through the normal read of both blocks.
#include <cstring>
#include <mutex>

#include "app/control_ids.h"
#include "model/messages.h"
#include "app/sound_modes.h"
#include "app/user_requests.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/import_mode_dsp.h"
#include "dialogs/save_channel_name.h"
#include "dialogs/save_mode_to_dsp.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/name_records.h"
#include "model/parameter_model.h"

namespace {

constexpr UINT kMenuSaveToDevice = 32801;
constexpr UINT kMenuLoadDeviceMode = 32804;

constexpr UINT kSystemVolumeOffString = 147;
// The questions for CH1..CH6 at 600, by speaker role: front left .. subwoofer.
constexpr UINT kSilencedSpeakerStrings[6] = {148, 149, 150, 151, 152, 153};

}  // namespace

void CopyModeNames(char (&names)[kModeCount][kNameBytes])
{
    std::lock_guard lock(g_LinkLock);
    std::memcpy(names, g_ModeNames, sizeof names);
}

bool TakeChosenModeName(const CSaveModeToDsp& dialog, int slot, char (&record)[kNameBytes])
{
    const bool inTable = slot >= 0 && slot < kModeCount;
    std::lock_guard lock(g_LinkLock);
    if (inTable && !dialog.IsNameTyped()) {
        std::memcpy(record, g_ModeNames[slot], kNameBytes);
        return false;
    }
    StringToAnsiRecord(dialog.GetName(), record);
    return inTable && std::memcmp(record, g_ModeNames[slot], kNameBytes) != 0;
}

BYTE CZephal_ConsoleDlg::ConfirmSaveOutputs()
{
    if (g_SystemVolume == kMutedVolume) {
        ShowMessage(kSystemVolumeOffString, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // Only the six speaker channels are asked about; the first No ends the questions.
    for (int c = 0; c < 6; ++c) {
        if (g_ChannelGain[c] != kMutedLevel)
            continue;
        if (ShowMessage(kSilencedSpeakerStrings[c], MB_YESNO | MB_ICONEXCLAMATION) == IDNO)
            return 0;
    }
    return 1;
}

void CZephal_ConsoleDlg::OnSaveModeToDevice()
{
    if (!RequireProcessor())
        return;
    if (ConfirmSaveOutputs() != 1)
        return;
    char names[kModeCount][kNameBytes];
    CopyModeNames(names);
    CSaveModeToDsp dialog(g_CurrentMode.load(), names, this);
    if (dialog.DoModal() != IDOK)
        return;
    const int slot = dialog.GetSlot();
    if (slot < 0 || slot >= kModeCount)
        return;
    // Where the store is made, with the timers run under the dialog: a read may be due or under way, or a
    // transfer, that the store cannot follow.
    const auto grant = RequireProcessorFor(UserRequest::StoreMode);
    if (!grant)
        return;
    // Name and store both carry the slot chosen here: a keep-alive answer may rewrite g_CurrentMode
    // before the tick sends the store. A name that changes nothing is not sent. The name waits with the
    // store: a processor renamed over contents it never stored would show the name on the old setting.
    // A store still due (behind a long synchronisation) goes as it was asked: this one is told.
    char record[kNameBytes];
    const bool renamed = TakeChosenModeName(dialog, slot, record);
    if (!SentOrTold(RequestStoreMode(*grant, slot, renamed ? record : nullptr)))
        return;
    g_CurrentMode = slot;
}

void CZephal_ConsoleDlg::OnLoadDeviceMode()
{
    if (!RequireProcessorFor(UserRequest::RecallMode))
        return;
    char names[kModeCount][kNameBytes];
    CopyModeNames(names);
    CImportModeDsp dialog(g_CurrentMode.load(), names, this);
    if (dialog.DoModal() != IDOK)
        return;
    const int slot = dialog.GetSlot();
    if (slot < 0 || slot >= kModeCount)
        return;
    const auto grant = RequireProcessorFor(UserRequest::RecallMode);
    if (!grant)
        return;
    // A store the user asked for before goes first: the recall would replace the setting it stores.
    CarryOutPendingStore();
    g_CurrentMode = slot;
    BeginRecallRead(*grant, slot);
}

void CZephal_ConsoleDlg::EditChannelName(signed char channel)
{
    if (!IsChannelIndex(channel))
        return;
    // The names are the processor's: a name given with none connected would be lost at the next read.
    if (!RequireProcessorFor(UserRequest::ChannelName))
        return;
    char record[kNameBytes];
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(record, g_ChannelNames[channel], sizeof record);
    }
    CSaveChannelName dialog(channel, record, this);
    g_RenameChannel = channel;
    if (dialog.DoModal() != IDOK)
        return;
    // OK on an empty field names nothing: the channel keeps the name it has now, which a read under the
    // dialog may have brought. A name the channel has already is not sent again.
    const CString name = dialog.GetName();
    if (name.IsEmpty())
        return;
    StringToAnsiRecord(name, record);
    // The processor may have stopped taking commands while the dialog was open (a transfer began, a
    // read gave up): the name stays as the processor has it, and the user is told.
    const auto grant = RequireProcessorFor(UserRequest::ChannelName);
    if (!grant)
        return;
    char before[kNameBytes];
    {
        std::lock_guard lock(g_LinkLock);
        if (std::memcmp(record, g_ChannelNames[channel], sizeof record) == 0)
            return;
        std::memcpy(before, g_ChannelNames[channel], sizeof before);
        std::memcpy(g_ChannelNames[channel], record, sizeof record);
    }
    // The window names the channel only as the processor is told to.
    if (!SentOrTold(SendChannelName(*grant, channel))) {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(g_ChannelNames[channel], before, sizeof before);
        return;
    }
    SendMessage(WM_CHANNEL_NAME, static_cast<WPARAM>(channel), 0);
}

LRESULT CZephal_ConsoleDlg::OnModeFileCommand(WPARAM command, LPARAM)
{
    switch (command) {
    case 0:
        OnLoadDeviceMode();
        break;
    case 1:
        OnSaveModeToDevice();
        break;
    case 2:
        OnLoadSettingsFromPc();
        break;
    case 3:
        OnSaveSettingsToPc();
        break;
    default:
        break;
    }
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, soundModes)
    ON_COMMAND(kMenuSaveToDevice, &CZephal_ConsoleDlg::OnSaveModeToDevice)
    ON_COMMAND(kMenuLoadDeviceMode, &CZephal_ConsoleDlg::OnLoadDeviceMode)
    ON_BN_CLICKED(IDC_SAVE_MODE_TO_DEVICE, &CZephal_ConsoleDlg::OnSaveModeToDevice)
    ON_BN_CLICKED(IDC_LOAD_DEVICE_MODE, &CZephal_ConsoleDlg::OnLoadDeviceMode)
    ON_MESSAGE(WM_MODE_FILE_COMMAND, &CZephal_ConsoleDlg::OnModeFileCommand)
    // A double click on a channel's button renames that channel (panels/channel_select.cpp).
    ON_BN_DOUBLECLICKED(kChannelButtonIds[0], &CZephal_ConsoleDlg::OnRenameChannelCh1)
    ON_BN_DOUBLECLICKED(kChannelButtonIds[1], &CZephal_ConsoleDlg::OnRenameChannelCh2)
    ON_BN_DOUBLECLICKED(kChannelButtonIds[2], &CZephal_ConsoleDlg::OnRenameChannelCh3)
    ON_BN_DOUBLECLICKED(kChannelButtonIds[3], &CZephal_ConsoleDlg::OnRenameChannelCh4)
    ON_BN_DOUBLECLICKED(kChannelButtonIds[4], &CZephal_ConsoleDlg::OnRenameChannelCh5)
    ON_BN_DOUBLECLICKED(kChannelButtonIds[5], &CZephal_ConsoleDlg::OnRenameChannelCh6)
    ON_BN_DOUBLECLICKED(kChannelButtonIds[6], &CZephal_ConsoleDlg::OnRenameChannelCh7)
    ON_BN_DOUBLECLICKED(kChannelButtonIds[7], &CZephal_ConsoleDlg::OnRenameChannelCh8)
    ON_BN_DOUBLECLICKED(kChannelButtonIds[8], &CZephal_ConsoleDlg::OnRenameChannelCh9)
    ON_BN_DOUBLECLICKED(kChannelButtonIds[9], &CZephal_ConsoleDlg::OnRenameChannelCh10)
    ON_BN_DOUBLECLICKED(kChannelButtonIds[10], &CZephal_ConsoleDlg::OnRenameChannelCh11)
    ON_BN_DOUBLECLICKED(kChannelButtonIds[11], &CZephal_ConsoleDlg::OnRenameChannelCh12)
END_MESSAGE_MAP_PART()
// clang-format on
