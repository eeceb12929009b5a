// The builders of the processor's command set: each assembles one payload from the model, the device
// blocks or the firmware image and queues it with SendCommand (the network firmware block travels in
// its own frame instead).
#include <algorithm>
#include <cstring>
#include <mutex>

#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/link_state.h"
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

// A name table entry behind its code and index.
bool SendName(uint8_t code, int index, const char (*table)[kNameBytes], int entries)
{
    if (index < 0 || index >= entries)
        return false;
    uint8_t payload[2 + kNameBytes] = {};
    payload[0] = code;
    payload[1] = static_cast<uint8_t>(index);
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(payload + 2, table[index], kNameBytes);
    }
    return SendCommand(sizeof payload, payload);
}

// Where block `block` of `blockSize` bytes starts in the image, how many image bytes it carries and
// whether it is the last one. The last image byte is the trailer and never travels in a block; a
// request at or past the last block takes what is left of the image, possibly nothing.
struct FirmwareBlock {
    uint64_t offset = 0;
    uint64_t count = 0;
    bool last = false;
    uint64_t progress = 0;
};

FirmwareBlock PlanFirmwareBlock(uint64_t imageSize, unsigned block, unsigned blockSize)
{
    FirmwareBlock plan;
    const uint64_t data = imageSize - 1;  // imageSize >= 1
    const uint64_t blocks = (data + blockSize - 1) / blockSize;
    plan.offset = static_cast<uint64_t>(block) * blockSize;
    plan.count = blockSize;
    if (block + 1 >= blocks) {
        plan.last = true;
        plan.count = plan.offset >= data ? 0 : std::min<uint64_t>(data - plan.offset, blockSize);
    }
    // An image without data blocks is complete as it stands; a request past the end shows the last.
    plan.progress = blocks == 0 ? 1000 : std::min<uint64_t>(block, blocks - 1) * 1000 / blocks;
    return plan;
}

}  // namespace

bool CZephal_ConsoleDlg::RequestDeviceInfo()
{
    const uint8_t payload[2] = {CMD_GET_DEVICE_INFO, INFO_TAG};
    return SendCommand(sizeof payload, payload);
}

std::atomic<int> g_StoreModeSlot{0};

void CZephal_ConsoleDlg::RequestStoreMode()
{
    RequestStoreMode(g_CurrentMode.load());
}

void CZephal_ConsoleDlg::RequestStoreMode(int slot)
{
    // The slot first: the tick that sees the request must find the slot it belongs to. A later keep-alive
    // answer rewrites g_CurrentMode, never the latched slot.
    g_StoreModeSlot.store(slot, std::memory_order_relaxed);
    g_StoreModeRequest.store(1, std::memory_order_release);
}

void DropPendingStore()
{
    g_StoreModeRequest.store(0, std::memory_order_release);
}

bool SendStoreMode()
{
    if (g_StoreModeRequest.exchange(0, std::memory_order_acq_rel) != 1)
        return true;
    const uint8_t payload[2] = {CMD_STORE_MODE, static_cast<uint8_t>(g_StoreModeSlot.load())};
    if (SendCommand(sizeof payload, payload))
        return true;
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

bool SendAudioSource(int flag)
{
    const uint8_t source = flag == 1 ? static_cast<uint8_t>(g_AudioSource.load()) : 0;
    const uint8_t payload[2] = {CMD_SET_AUDIO_SOURCE, source};
    return SendCommand(sizeof payload, payload);
}

bool SendOutputChunk(int offset, unsigned count)
{
    return SendBlockChunk(CMD_WRITE_OUTPUT_BLOCK, g_OutputBlock, OUTPUT_BLOCK_SIZE, offset, count);
}

bool SendRoutingChunk(int offset, unsigned count)
{
    return SendBlockChunk(CMD_WRITE_ROUTING_BLOCK, g_RoutingBlock, ROUTING_BLOCK_SIZE, offset, count);
}

bool SendModeName()
{
    return SendModeName(g_CurrentMode.load());
}

bool SendModeName(int mode)
{
    return SendName(CMD_SET_MODE_NAME, mode, g_ModeNames, kModeCount);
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

bool SendChannelName()
{
    return SendChannelName(g_RenameChannel);
}

bool SendChannelName(int channel)
{
    return SendName(CMD_SET_CHANNEL_NAME, channel, g_ChannelNames, kChannelCount);
}

bool SendAllChannelNames()
{
    bool all = true;
    for (int channel = 0; channel < kChannelCount; ++channel)
        all = SendChannelName(channel) && all;
    return all;
}

bool RequestChannelNames()
{
    const uint8_t payload[1] = {CMD_GET_CHANNEL_NAMES};
    return SendCommand(sizeof payload, payload);
}

bool SendNoSignalMuteToggle()
{
    const uint8_t payload[2] = {CMD_SET_NO_SIGNAL_MUTE, static_cast<uint8_t>(g_NoSignalMute.load() == 0 ? 1 : 0)};
    return SendCommand(sizeof payload, payload);
}

bool SendFirmwareBlock(uint8_t high, uint8_t low)
{
    const unsigned block = high * 256u + low;
    uint8_t payload[3 + FW_BLOCK_SIZE_HID];
    std::memset(payload, 0xFF, sizeof payload);
    payload[0] = CMD_FIRMWARE_BLOCK;
    payload[1] = high;
    payload[2] = low;
    FirmwareBlock plan;
    uint8_t trailer = 0;
    {
        std::lock_guard lock(g_LinkLock);
        if (g_FirmwareImage == nullptr || g_FirmwareSize == 0)
            return false;
        plan = PlanFirmwareBlock(g_FirmwareSize, block, FW_BLOCK_SIZE_HID);
        trailer = g_FirmwareImage[g_FirmwareSize - 1];
        if (plan.count > 0)
            std::memcpy(payload + 3, g_FirmwareImage + plan.offset, plan.count);
    }
    const bool queued = SendCommand(sizeof payload, payload);
    // Only a last block that went out earns the trailer: a refused one is asked for again and must be
    // sent again, not answered with the trailer.
    if (queued && plan.last) {
        {
            std::lock_guard lock(g_LinkLock);
            g_FirmwareTrailer = trailer;
        }
        g_LastBlockSent.store(1, std::memory_order_release);
    }
    g_TransferProgress.store(plan.progress, std::memory_order_release);
    return queued;
}

bool SendNetFirmwareBlock(uint8_t high, uint8_t low)
{
    const unsigned block = high * 256u + low;
    FirmwareBlock plan;
    {
        std::lock_guard lock(g_LinkLock);
        if (g_FirmwareImage == nullptr || g_FirmwareSize == 0)
            return false;
        if (g_NetFirmwareFrame == nullptr)
            g_NetFirmwareFrame = new uint8_t[NET_FW_FRAME_SIZE];
        plan = PlanFirmwareBlock(g_FirmwareSize, block, FW_BLOCK_SIZE_NET);
        if (plan.last) {
            g_LastBlockSent.store(1, std::memory_order_release);
            g_FirmwareTrailer = g_FirmwareImage[g_FirmwareSize - 1];
        }
        uint8_t* frame = g_NetFirmwareFrame;
        std::memset(frame, 0xFF, NET_FW_FRAME_SIZE);
        frame[0] = NET_TX_SYNC;
        frame[1] = 0xFF;  // stands for the length: the real payload (515 bytes) does not fit a byte
        frame[2] = CMD_FIRMWARE_BLOCK;
        frame[3] = high;
        frame[4] = low;
        if (plan.count > 0)
            std::memcpy(frame + 5, g_FirmwareImage + plan.offset, plan.count);
        frame[NET_FW_FRAME_SIZE - 1] = Sum8(frame + 2, NET_FW_FRAME_SIZE - 3);
    }
    // The frame is complete before the sender may see it.
    g_NetFirmwarePending.store(1, std::memory_order_release);
    WakeLinkThread(LinkWake::NetSend);
    g_TransferProgress.store(plan.progress, std::memory_order_release);
    return true;
}

bool SendFirmwareTrailer()
{
    uint8_t payload[2] = {CMD_FIRMWARE_TRAILER, 0};
    {
        std::lock_guard lock(g_LinkLock);
        payload[1] = g_FirmwareTrailer;
    }
    return SendCommand(sizeof payload, payload);
}
