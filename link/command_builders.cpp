// The builders of the processor's command set: each assembles one payload from the model or the device
// blocks and queues it with SendCommand. The firmware transfer's builders live with their owner
// (link/firmware_transfer.cpp).
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>

#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/link_state.h"
#include "link/user_commands.h"
#include "model/parameter_model.h"

namespace {

// k bytes of a block from `offset`: the chunk write of either block.
bool SendBlockChunk(uint8_t code, const uint8_t* block, int blockSize, int offset, unsigned count)
{
    if (count > static_cast<unsigned>(MAX_CHUNK_BYTES))
        return false;
    if (offset < 0 || offset + static_cast<int>(count) > blockSize)
        return false;
    uint8_t payload[4 + MAX_CHUNK_BYTES] = {};
    payload[0] = code;
    payload[1] = static_cast<uint8_t>(offset >> 8);
    payload[2] = static_cast<uint8_t>(offset);
    payload[3] = static_cast<uint8_t>(count);
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(payload + 4, block + offset, count);
    }
    return SendCommand(static_cast<uint8_t>(4 + count), payload);
}

// One user's command of `length` payload bytes through the grant's door.
bool SendUserCommand(const RequestGrant& grant, uint8_t length, const uint8_t* payload)
{
    const CommandFrame frame{length, payload};
    return SendForUser(grant, std::span(&frame, 1));
}

}  // namespace

bool CZephal_ConsoleDlg::RequestDeviceInfo()
{
    const uint8_t payload[2] = {CMD_GET_DEVICE_INFO, INFO_TAG};
    return SendCommand(sizeof payload, payload);
}

std::atomic<int> g_StoreModeSlot{0};

void CZephal_ConsoleDlg::RequestStoreMode(const RequestGrant& grant)
{
    RequestStoreMode(grant, g_CurrentMode.load());
}

void CZephal_ConsoleDlg::RequestStoreMode(const RequestGrant& grant, int slot)
{
    RequestStoreMode(grant, slot, nullptr);
}

namespace {

// The name the due store gives its slot, latched with it (user-interface thread only): name and store go
// out together, from the same tick, or not at all.
char g_StoreModeName[kNameBytes] = {};
bool g_StoreModeNameDue = false;
// The grant of the store that is due, latched with it: the tick sends name and store with it.
std::optional<RequestGrant> g_StoreModeGrant;

}  // namespace

bool CZephal_ConsoleDlg::RequestStoreMode(const RequestGrant& grant, int slot, const char* name)
{
    // Only this thread makes a store due; the tick that sends it, or a drop, ends it.
    if (g_StoreModeRequest.load(std::memory_order_acquire) == 1 || grant.request() != UserRequest::StoreMode)
        return false;
    g_StoreModeGrant = grant;
    g_StoreModeNameDue = name != nullptr;
    if (name != nullptr)
        std::memcpy(g_StoreModeName, name, kNameBytes);
    // The slot first: the tick that sees the request must find the slot it belongs to. A later keep-alive
    // answer rewrites g_CurrentMode, never the latched slot.
    g_StoreModeSlot.store(slot, std::memory_order_relaxed);
    g_StoreModeRequest.store(1, std::memory_order_release);
    return true;
}

bool DropPendingStore()
{
    g_StoreModeNameDue = false;
    g_StoreModeGrant.reset();
    return g_StoreModeRequest.exchange(0, std::memory_order_acq_rel) == 1;
}

namespace {

// The stores sent on one connection that the processor has not confirmed yet: the connection's count
// (g_LinkGeneration) in the high half, the stores in the low half, changed as one so that the user-
// interface thread that sends and the reply threads that take the confirmations never see half of it.
// A confirmation belongs to a store of the connection it comes over; a new connection awaits none.
std::atomic<uint64_t> g_StoresAwaited{0};

uint64_t StoresAwaited(unsigned connection, uint32_t stores)
{
    return uint64_t{connection} << 32 | stores;
}

void NoteStoreSent()
{
    const unsigned connection = g_LinkGeneration.load(std::memory_order_acquire);
    uint64_t seen = g_StoresAwaited.load(std::memory_order_acquire);
    for (;;) {
        const uint32_t stores = (seen >> 32) == connection ? static_cast<uint32_t>(seen) : 0;
        if (g_StoresAwaited.compare_exchange_weak(seen, StoresAwaited(connection, stores + 1),
                                                  std::memory_order_acq_rel))
            return;
    }
}

}  // namespace

bool TakeStoreConfirmation()
{
    const unsigned connection = g_LinkGeneration.load(std::memory_order_acquire);
    uint64_t seen = g_StoresAwaited.load(std::memory_order_acquire);
    for (;;) {
        if ((seen >> 32) != connection || static_cast<uint32_t>(seen) == 0)
            return false;
        if (g_StoresAwaited.compare_exchange_weak(seen, seen - 1, std::memory_order_acq_rel))
            return true;
    }
}

bool ForgetStoresOfLostConnection(bool linkUp)
{
    const unsigned connection = g_LinkGeneration.load(std::memory_order_acquire);
    uint64_t seen = g_StoresAwaited.load(std::memory_order_acquire);
    for (;;) {
        if (static_cast<uint32_t>(seen) == 0 || (linkUp && (seen >> 32) == connection))
            return false;
        if (g_StoresAwaited.compare_exchange_weak(seen, StoresAwaited(connection, 0), std::memory_order_acq_rel))
            return true;
    }
}

bool SendStoreMode()
{
    if (g_StoreModeRequest.exchange(0, std::memory_order_acq_rel) != 1)
        return true;
    if (!g_StoreModeGrant)
        return false;  // not reached: a store is made due only with its grant
    const int slot = g_StoreModeSlot.load();
    const uint8_t payload[2] = {CMD_STORE_MODE, static_cast<uint8_t>(slot)};
    // The slot's new name goes just before its store, in one queueing with it, and the model's table
    // takes it only then: a store that does not go out leaves the slot named as the processor names it.
    const bool named = g_StoreModeNameDue && slot >= 0 && slot < kModeCount;
    uint8_t name[2 + kNameBytes] = {CMD_SET_MODE_NAME, static_cast<uint8_t>(slot)};
    if (named)
        std::memcpy(name + 2, g_StoreModeName, kNameBytes);
    const CommandFrame frames[2] = {{sizeof name, name}, {sizeof payload, payload}};
    // Awaited before it is queued: the processor's answer may come before this thread goes on.
    NoteStoreSent();
    if (SendForUser(*g_StoreModeGrant, named ? std::span(frames) : std::span(frames).last(1))) {
        if (named) {
            std::lock_guard lock(g_LinkLock);
            std::memcpy(g_ModeNames[slot], g_StoreModeName, kNameBytes);
            g_StoreModeNameDue = false;
        }
        g_StoreModeGrant.reset();
        return true;
    }
    TakeStoreConfirmation();
    // Refused: the store stays due for the next tick.
    g_StoreModeRequest.store(1, std::memory_order_release);
    return false;
}

bool RequestDeviceRead(bool storedMode)
{
    return RequestDeviceRead(storedMode, g_CurrentMode.load());
}

bool RequestDeviceRead(bool storedMode, int slot)
{
    ClearOutputPacketsReceived();
    const uint8_t mode = storedMode ? static_cast<uint8_t>(slot) : MODE_CURRENT;
    const uint8_t payload[3] = {CMD_READ_DEVICE, READ_TAG, mode};
    return SendCommand(sizeof payload, payload);
}

bool SendAudioSource(const RequestGrant& grant, int flag)
{
    const uint8_t source = flag == 1 ? static_cast<uint8_t>(g_AudioSource.load()) : 0;
    const uint8_t payload[2] = {CMD_SET_AUDIO_SOURCE, source};
    return SendUserCommand(grant, sizeof payload, payload);
}

bool SendOutputChunk(int offset, unsigned count)
{
    return SendBlockChunk(CMD_WRITE_OUTPUT_BLOCK, g_OutputBlock, OUTPUT_BLOCK_SIZE, offset, count);
}

bool SendRoutingChunk(int offset, unsigned count)
{
    return SendBlockChunk(CMD_WRITE_ROUTING_BLOCK, g_RoutingBlock, ROUTING_BLOCK_SIZE, offset, count);
}

bool RequestRoutingBlock()
{
    ClearRoutingPacketsReceived();
    const uint8_t payload[1] = {CMD_GET_ROUTING_BLOCK};
    return SendCommand(sizeof payload, payload);
}

bool SendSimpleCommand(uint8_t code)
{
    return SendCommand(1, &code);
}

bool SendSimpleCommand(const RequestGrant& grant, uint8_t code)
{
    return SendUserCommand(grant, 1, &code);
}

bool SendChannelName(const RequestGrant& grant, int channel)
{
    if (channel < 0 || channel >= kChannelCount)
        return false;
    uint8_t payload[2 + kNameBytes] = {CMD_SET_CHANNEL_NAME, static_cast<uint8_t>(channel)};
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(payload + 2, g_ChannelNames[channel], kNameBytes);
    }
    return SendUserCommand(grant, sizeof payload, payload);
}

bool SendAllChannelNames(const RequestGrant& grant, const char (&names)[kChannelCount][kNameBytes])
{
    uint8_t payloads[kChannelCount][2 + kNameBytes] = {};
    CommandFrame frames[kChannelCount];
    for (int channel = 0; channel < kChannelCount; ++channel) {
        payloads[channel][0] = CMD_SET_CHANNEL_NAME;
        payloads[channel][1] = static_cast<uint8_t>(channel);
        std::memcpy(payloads[channel] + 2, names[channel], kNameBytes);
        frames[channel] = {sizeof payloads[channel], payloads[channel]};
    }
    return SendForUser(grant, frames);
}

bool RequestChannelNames()
{
    const uint8_t payload[1] = {CMD_GET_CHANNEL_NAMES};
    return SendCommand(sizeof payload, payload);
}

bool SendNoSignalMuteToggle(const RequestGrant& grant)
{
    const uint8_t payload[2] = {CMD_SET_NO_SIGNAL_MUTE,
                                static_cast<uint8_t>(g_NoSignalMute.load() == 0 ? 1 : 0)};
    return SendUserCommand(grant, sizeof payload, payload);
}
