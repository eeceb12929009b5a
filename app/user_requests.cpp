#include "app/user_requests.h"

#include "app/resource.h"
#include "app/zephal_consoledlg.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "model/messages.h"

const UserRequestRow kUserRequests[kUserRequestCount] = {
    {UserRequest::StoreMode, "store a sound mode with its name", CMD_STORE_MODE},
    {UserRequest::RecallMode, "recall a sound mode", CMD_READ_DEVICE},
    {UserRequest::AudioSource, "audio source", CMD_SET_AUDIO_SOURCE},
    {UserRequest::FirmwareImport, "firmware import", CMD_ENTER_UPGRADE},
    {UserRequest::FactoryReset, "factory reset", CMD_FACTORY_RESET},
    {UserRequest::ChannelName, "name a channel", CMD_SET_CHANNEL_NAME},
    {UserRequest::NoSignalMute, "no-signal mute switch", CMD_SET_NO_SIGNAL_MUTE},
};

RequestFate FateOfRequest(UserRequest request, ReadState read, bool transfer)
{
    if (transfer)
        return RequestFate::Told;
    // The firmware import is how a processor left in its upgrade mode is mended: it needs a link, not a
    // processor that was read.
    if (request == UserRequest::FirmwareImport)
        return RequestFate::CarriedOut;
    if (read == ReadState::GivenUp)
        return RequestFate::Told;
    switch (request) {
        case UserRequest::StoreMode:
            return read == ReadState::InStep ? RequestFate::CarriedOut : RequestFate::Told;
        case UserRequest::RecallMode:
        case UserRequest::AudioSource:
        case UserRequest::FirmwareImport:
        case UserRequest::FactoryReset:
        case UserRequest::ChannelName:
        case UserRequest::NoSignalMute:
            return RequestFate::CarriedOut;
    }
    return RequestFate::NoCase;
}

bool CZephal_ConsoleDlg::RequireProcessorFor(UserRequest request)
{
    if (!(request == UserRequest::FirmwareImport ? RequireLink() : RequireProcessor()))
        return false;
    const bool transfer = FirmwareTransferStage() != TransferStage::Idle;
    // Refused as a processor not connected is: this one takes nothing now.
    return SentOrTold(FateOfRequest(request, ReadStage(), transfer) == RequestFate::CarriedOut);
}

bool CZephal_ConsoleDlg::SentOrTold(bool sent)
{
    if (!sent)
        ShowMessage(IDS_DISCONNECTED, MB_OK | MB_ICONEXCLAMATION);
    return sent;
}

void CZephal_ConsoleDlg::DropPendingStoreAndTell()
{
    if (DropPendingStore())
        PostMessage(WM_STORE_DROPPED, 0, 0);
}

LRESULT CZephal_ConsoleDlg::OnStoreDropped(WPARAM, LPARAM)
{
    SentOrTold(false);
    return 0;
}
