#include "app/user_requests.h"

#include "app/resource.h"
#include "app/zephal_consoledlg.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "model/messages.h"

const UserRequestRow kUserRequests[kUserRequestCount] = {
    {UserRequest::StoreMode, "store a sound mode with its name", CMD_STORE_MODE, Needs::Processor},
    {UserRequest::RecallMode, "recall a sound mode", CMD_READ_DEVICE, Needs::Processor},
    {UserRequest::AudioSource, "audio source", CMD_SET_AUDIO_SOURCE, Needs::Processor},
    {UserRequest::FirmwareImport, "firmware import", CMD_ENTER_UPGRADE, Needs::Link},
    {UserRequest::FactoryReset, "factory reset", CMD_FACTORY_RESET, Needs::Processor},
    {UserRequest::ChannelName, "name a channel", CMD_SET_CHANNEL_NAME, Needs::Processor},
    {UserRequest::NoSignalMute, "no-signal mute switch", CMD_SET_NO_SIGNAL_MUTE, Needs::Processor},
};

const UserRequestRow& RowOf(UserRequest request)
{
    return kUserRequests[static_cast<size_t>(request)];
}

RequestFate FateOfRequest(UserRequest request, ReadState read, bool transfer)
{
    if (transfer)
        return RequestFate::Told;
    if (RowOf(request).needs == Needs::Processor && read == ReadState::GivenUp)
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
    if (!(RowOf(request).needs == Needs::Link ? RequireLink() : RequireProcessor()))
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
