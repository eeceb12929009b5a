#include "app/user_requests.h"

#include <chrono>
#include <functional>
#include <optional>

#include "app/resource.h"
#include "app/zephal_consoledlg.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "link/waits.h"
#include "model/messages.h"

namespace {

// How long a store still due may hold up the request that follows it while the link takes the chunks
// before it, and a group of commands may wait for room in the ring: what a whole synchronisation of both
// blocks takes on either link, many times over.
constexpr auto kCarryOutStoreLimit = std::chrono::seconds(3);
constexpr DWORD kCarryOutStorePollMs = 2;

}  // namespace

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

// The one maker of grants: a request goes out only where the table's rule says so.
class RequestDesk {
public:
    static std::optional<RequestGrant> Grant(const CZephal_ConsoleDlg& dlg, UserRequest request)
    {
        // A processor given up counts as not connected; the firmware import needs a link only.
        if (!(RowOf(request).needs == Needs::Link ? dlg.AnyLinkUp() : dlg.ProcessorReachable()))
            return std::nullopt;
        // The processor takes an image, or the console waits for it to report its upgrade mode, where it
        // takes nothing else either.
        const bool transfer =
            FirmwareTransferStage() != TransferStage::Idle || dlg.AwaitingReply(Wait::UpgradeMode);
        if (FateOfRequest(request, dlg.ReadStage(), transfer) != RequestFate::CarriedOut)
            return std::nullopt;
        return RequestGrant(request);
    }
};

std::optional<RequestGrant> CZephal_ConsoleDlg::GrantRequest(UserRequest request)
{
    return RequestDesk::Grant(*this, request);
}

std::optional<RequestGrant> CZephal_ConsoleDlg::RequireProcessorFor(UserRequest request)
{
    std::optional<RequestGrant> grant = RequestDesk::Grant(*this, request);
    // Refused as a processor not connected is: this one takes nothing now.
    SentOrTold(grant.has_value());
    return grant;
}

bool CZephal_ConsoleDlg::SentOrTold(bool sent)
{
    if (!sent)
        ShowMessage(IDS_DISCONNECTED, MB_OK | MB_ICONEXCLAMATION);
    return sent;
}

void CZephal_ConsoleDlg::DropPendingStoreAndTell()
{
    // A store still due, and one sent on a connection that is gone before the processor confirmed it:
    // the user cannot know whether the mode was stored.
    const bool due = DropPendingStore();
    if (ForgetStoresOfLostConnection(AnyLinkUp()) || due)
        PostMessage(WM_STORE_DROPPED, 0, 0);
}

bool CZephal_ConsoleDlg::CarryOutPendingStore()
{
    // The store goes when the processor holds everything the model says: every chunk the
    // synchronisation still owes first, as its ticks would send them, as fast as the link takes them.
    // Then the link has taken it: the request that follows finds room in the ring behind it.
    auto ringTaken = [] {
        std::lock_guard lock(g_TxRingLock);
        return g_HidConnected.load() == 1 ? HidTxRing().Empty() : NetTxRing().Empty();
    };
    const auto deadline = std::chrono::steady_clock::now() + kCarryOutStoreLimit;
    bool sent = false;
    while (g_StoreModeRequest.load(std::memory_order_acquire) == 1 && SyncAllowed()) {
        if (SyncStep()) {
            sent = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        ::Sleep(kCarryOutStorePollMs);
    }
    while (sent && AnyLinkUp() && !ringTaken() && std::chrono::steady_clock::now() < deadline)
        ::Sleep(kCarryOutStorePollMs);
    return g_StoreModeRequest.load(std::memory_order_acquire) == 0;
}

bool CZephal_ConsoleDlg::SendAsTheLinkTakes(const std::function<bool()>& send)
{
    // A ring without room for the whole group frees it at the link's pace.
    const auto deadline = std::chrono::steady_clock::now() + kCarryOutStoreLimit;
    for (;;) {
        if (send())
            return true;
        if (!AnyLinkUp() || std::chrono::steady_clock::now() >= deadline)
            return false;
        ::Sleep(kCarryOutStorePollMs);
    }
}

LRESULT CZephal_ConsoleDlg::OnStoreDropped(WPARAM, LPARAM)
{
    SentOrTold(false);
    return 0;
}
