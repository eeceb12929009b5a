// The device link's shared state: byte formats, the four rings, the firmware-transfer state and the
// commands' builders. The link's threads, the user-interface thread and the firmware upgrade meet here.
//
// Every ring follows the one ring rule of link/ring.h; the views below lay it over the globals. The send
// rings can have two producers (the user-interface thread and, during a firmware transfer, a reply
// thread): they produce under g_TxRingLock.
//
// The version strings, the name tables (model/device_state.h), both parameter blocks with their
// shadows, the firmware image and the network firmware frame are guarded by g_LinkLock; nobody holds
// it across a SendMessage or a message box.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>

#include "layer.h"
#include "link/ring.h"
#include "model/device_state.h"

// ---- byte formats ---------------------------------------------------------------------------------
constexpr int HID_REPORT_SIZE = 65;  // report id 0, length, payload, sum, then bytes of no meaning
constexpr int HID_MAX_PAYLOAD = 62;
constexpr int NET_MAX_TX_PAYLOAD = 131;
constexpr int NET_MAX_RX_PAYLOAD = 62;
constexpr int NET_TX_SLOT_SIZE = 134;   // 0x5A, length, payload, sum
constexpr int NET_RX_SLOT_SIZE = 63;    // length, payload (start byte and sum are not kept)
constexpr int NET_FW_FRAME_SIZE = 518;  // 0x5A 0xFF 0xFD hi lo, 512 image bytes, sum of bytes 2..516
constexpr uint8_t NET_TX_SYNC = 0x5A;
constexpr uint8_t NET_RX_SYNC = 0xA5;
constexpr int FW_BLOCK_SIZE_HID = 56;
constexpr int FW_BLOCK_SIZE_NET = 512;
constexpr uint8_t UPGRADE_BLOCKED_MAX_CODE = 28;  // codes 0..28 are dropped while a transfer runs
constexpr int OUTPUT_READ_PACKET_SIZE = 32;
constexpr int ROUTING_READ_PACKET_SIZE = 56;
constexpr int ROUTING_READ_PACKETS = 8;  // the last one carries 13 bytes
constexpr int MAX_CHUNK_BYTES = 58;      // block bytes in one write command

constexpr uint8_t INFO_TAG = 0x13;
constexpr uint8_t READ_TAG = 0x63;
constexpr uint8_t MODE_CURRENT = 0xFF;

// Commands.
constexpr uint8_t CMD_GET_DEVICE_INFO = 0x01;
constexpr uint8_t CMD_STORE_MODE = 0x0D;
constexpr uint8_t CMD_READ_DEVICE = 0x0F;
constexpr uint8_t CMD_SET_AUDIO_SOURCE = 0x10;
constexpr uint8_t CMD_WRITE_OUTPUT_BLOCK = 0x11;
constexpr uint8_t CMD_SET_MODE_NAME = 0x12;
constexpr uint8_t CMD_GET_ROUTING_BLOCK = 0x13;
constexpr uint8_t CMD_ENTER_UPGRADE = 0x14;
constexpr uint8_t CMD_WRITE_ROUTING_BLOCK = 0x16;
constexpr uint8_t CMD_FACTORY_RESET = 0x17;
constexpr uint8_t CMD_SET_CHANNEL_NAME = 0x19;
constexpr uint8_t CMD_GET_CHANNEL_NAMES = 0x1A;
constexpr uint8_t CMD_SET_NO_SIGNAL_MUTE = 0x1B;
constexpr uint8_t CMD_FIRMWARE_START = 0xFC;
constexpr uint8_t CMD_FIRMWARE_BLOCK = 0xFD;
constexpr uint8_t CMD_FIRMWARE_TRAILER = 0xFE;
constexpr uint8_t CMD_FIRMWARE_DONE = 0xFF;

// A command that belongs to a firmware transfer: the only kind that reaches a processor taking an image
// (every code up to UPGRADE_BLOCKED_MAX_CODE is an ordinary one, dropped meanwhile).
constexpr bool IsFirmwareCommand(uint8_t code)
{
    return code > UPGRADE_BLOCKED_MAX_CODE;
}

// Replies.
constexpr uint8_t REPLY_DEVICE_INFO = 1;
constexpr uint8_t REPLY_MEDIA_VERSION = 2;
constexpr uint8_t REPLY_OUTPUT_PACKET = 4;
constexpr uint8_t REPLY_SAVE_DONE = 10;
constexpr uint8_t REPLY_MODE_NAME = 13;
constexpr uint8_t REPLY_ROUTING_PACKET = 14;
constexpr uint8_t REPLY_CHANNEL_NAME = 15;
constexpr uint8_t REPLY_UPGRADE_READY = 254;
constexpr uint8_t REPLY_FIRMWARE_REQUEST = 255;

// The main window, taken on the user-interface thread when the link starts. The link's threads read it
// here instead of through the dialog object, whose handle member the user-interface thread clears when
// the window goes away.
extern std::atomic<HWND> g_LinkWindow;

// Counts the connections made on either link (a USB device accepted, a network connection made), and the
// network's taking the commands over from a USB device removed beside it. The timer loop tells a new
// connection by it even when the old one dropped and the new one came up between two of its ticks.
extern std::atomic<unsigned> g_LinkGeneration;
// Counts the USB devices accepted, raised once the device is marked connected. The status tick tells by it
// a device that came back and was pulled again between two of its ticks, which the connected flag alone
// shows as never back.
extern std::atomic<unsigned> g_HidConnections;

// ---- locks ----------------------------------------------------------------------------------------
extern std::mutex g_LinkLock;
extern std::mutex g_TxRingLock;

// ---- rings ----------------------------------------------------------------------------------------
// USB: whole 65-byte reports both ways.
extern uint8_t g_HidTxRing[RING_SLOTS][HID_REPORT_SIZE];
extern std::atomic<int> g_HidTxWrite;
extern std::atomic<int> g_HidTxRead;
extern uint8_t g_HidRxRing[RING_SLOTS][HID_REPORT_SIZE];
extern std::atomic<int> g_HidRxWrite;
extern std::atomic<int> g_HidRxRead;

// Network: frames to send with their lengths; received payloads with their length in byte 0.
extern uint8_t g_NetTxRing[RING_SLOTS][NET_TX_SLOT_SIZE];
extern int g_NetTxLen[RING_SLOTS];
extern std::atomic<int> g_NetTxWrite;
extern std::atomic<int> g_NetTxRead;
extern uint8_t g_NetRxRing[RING_SLOTS][NET_RX_SLOT_SIZE];
extern std::atomic<int> g_NetRxWrite;
extern std::atomic<int> g_NetRxRead;

// The rings under the ring rule.
inline Ring<HID_REPORT_SIZE> HidTxRing()
{
    return {g_HidTxRing, g_HidTxWrite, g_HidTxRead};
}
inline Ring<HID_REPORT_SIZE> HidRxRing()
{
    return {g_HidRxRing, g_HidRxWrite, g_HidRxRead};
}
inline Ring<NET_TX_SLOT_SIZE> NetTxRing()
{
    return {g_NetTxRing, g_NetTxWrite, g_NetTxRead};
}
inline Ring<NET_RX_SLOT_SIZE> NetRxRing()
{
    return {g_NetRxRing, g_NetRxWrite, g_NetRxRead};
}

// ---- wake-ups -------------------------------------------------------------------------------------
// A link thread with nothing to do sleeps on its own auto-reset event until there is something for it:
// every wake-up of a sleeping thread costs processor time, and threads that looked at their rings every
// few milliseconds kept an idle console busy. Whoever publishes work for a thread (a ring slot, the
// firmware frame) or changes what the thread waits for (a connection made or closed, a USB device
// accepted or dropped) sets the thread's event afterwards. An event set while its thread is busy stays
// set, so a thread that looks at its state and then waits never misses what changed in between. The
// wait is still bounded by LINK_IDLE_WAIT_MS: a change that no producer signals (a state another thread
// turns back, a device that shows again) is noticed a second later at worst instead of never, at one
// wake-up a second for each idle thread. The table below is every thread that waits so; tests walk it.
enum class LinkWake { HidSend, NetSend, HidReply, NetReply, NetReceive, HidDiscovery };
inline constexpr LinkWake kLinkWakes[] = {LinkWake::HidSend,  LinkWake::NetSend,    LinkWake::HidReply,
                                          LinkWake::NetReply, LinkWake::NetReceive, LinkWake::HidDiscovery};
constexpr DWORD LINK_IDLE_WAIT_MS = 1000;
void WakeLinkThread(LinkWake thread);
// Blocks until the thread's event is set or `milliseconds` pass (INFINITE: until it is set); true when
// it was set (it is reset then).
bool WaitForLinkWork(LinkWake thread, DWORD milliseconds = LINK_IDLE_WAIT_MS);

// The pace of a link thread that takes one entry at a time: at most one per LINK_PACE_MS. The thread
// waits for its next entry first and sleeps only the rest of the pace then, so that an idle thread
// wakes once per entry, not once more after it.
constexpr DWORD LINK_PACE_MS = 5;
class LinkPace {
public:
    // Sleeps the rest of the pace since the last entry; true when it slept (what the thread looked at
    // before may have changed meanwhile).
    bool SleepRest();
    // An entry was taken: the pace counts from now.
    void Taken() { m_last = std::chrono::steady_clock::now(); }

private:
    std::chrono::steady_clock::time_point m_last{};
};

// ---- firmware transfer ----------------------------------------------------------------------------
// Written only by the transfer's owner (link/firmware_transfer.h); read here by the link. Image, size,
// trailer and the network frame are under g_LinkLock. The image is a heap buffer of g_FirmwareSize bytes
// (new[]), its last byte the 8-bit sum of the others; null when none is loaded.
extern uint8_t* g_FirmwareImage;
extern uint64_t g_FirmwareSize;
extern uint8_t g_FirmwareTrailer;
extern uint8_t* g_NetFirmwareFrame;                // NET_FW_FRAME_SIZE bytes (new[]), null until first used
extern std::atomic<uint8_t> g_NetFirmwarePending;  // the frame waits for the network sender
extern std::atomic<uint8_t> g_UpgradeMode;         // a transfer runs: codes 0..28 are dropped
extern std::atomic<uint8_t> g_LastBlockSent;       // the next block request gets the trailer
extern std::atomic<uint8_t> g_StoreModeRequest;    // a store-to-mode command is due at the next tick
extern std::atomic<int> g_StoreModeSlot;           // the slot the due store writes, latched with the request

// ---- commands -------------------------------------------------------------------------------------
// Queues one command payload (byte 0 the code) on the link that is up: a USB report while the HID
// device is open, else a network frame. False when it was not queued (dropped during a transfer, too
// long for the link, or the ring is full), and for a command with no row in link/user_commands.h's
// table or one the user asks for, which goes only with its request's grant (SendForUser).
bool SendCommand(uint8_t length, const uint8_t* payload);
// One command payload of a group that goes out together.
struct CommandFrame {
    uint8_t length;
    const uint8_t* payload;
};
// Queues the commands one after the other on the link that is up, all of them or none (false): a ring
// without room for every one, or a transfer that lets one of them not through, queues nothing.
bool SendCommands(std::span<const CommandFrame> frames);
bool QueueHidReport(uint8_t length, const uint8_t* payload);
// The 8-bit sum that closes every frame and report of both links.
uint8_t Sum8(const uint8_t* bytes, int count);

// The builders, each one command; true when it was queued. Those of a user's request take its grant.
class RequestGrant;
bool SendStoreMode();  // only when a store is due, its latched name first; a refused one stays due
// The processor's confirmation of a store (reply 10): true when it answers a store sent on the current
// connection and not confirmed yet, which it then counts as confirmed; false for one nobody asked for.
bool TakeStoreConfirmation();
// Forgets a store that is due but not sent, with the name latched with it: the setting it was meant for
// is no longer the one to store. True when one was due: whoever drops it tells the user.
bool DropPendingStore();
// Forgets the stores sent and not confirmed on a connection that is gone (`linkUp` false: the one there
// was): their confirmation can no longer come. True when there was one: whoever forgets it tells the user.
bool ForgetStoresOfLostConnection(bool linkUp);
bool RequestDeviceRead(bool storedMode);            // stored mode: slot g_CurrentMode
bool RequestDeviceRead(bool storedMode, int slot);  // stored mode: the slot the caller chose
bool SendAudioSource(const RequestGrant& grant, int flag);
bool SendOutputChunk(int offset, unsigned count);
bool SendRoutingChunk(int offset, unsigned count);
bool RequestRoutingBlock();
bool SendSimpleCommand(uint8_t code);
bool SendSimpleCommand(const RequestGrant& grant, uint8_t code);  // a user's command without arguments
bool SendChannelName(const RequestGrant& grant, int channel);
// The twelve names in one queueing, all of them or none: true when they were queued.
bool SendAllChannelNames(const RequestGrant& grant, const char (&names)[kChannelCount][kNameBytes]);
bool RequestChannelNames();
bool SendNoSignalMuteToggle(const RequestGrant& grant);
// The transfer's own builders (link/firmware_transfer.cpp); each sets the progress to the block's share.
bool SendFirmwareBlock(uint8_t high, uint8_t low);     // USB: 56 image bytes through the send ring
bool SendNetFirmwareBlock(uint8_t high, uint8_t low);  // network: 512 bytes in the firmware frame
bool SendFirmwareTrailer();

// The channel being renamed (user-interface thread only).
extern int g_RenameChannel;

// The packets of a block read that arrived since its request went out. The requests clear them
// (RequestDeviceRead the output block's, RequestRoutingBlock the routing block's) before they queue.
void ClearOutputPacketsReceived();
void ClearRoutingPacketsReceived();
