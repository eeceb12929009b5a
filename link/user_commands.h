// Every command the console sends, with its class: what the console sends by itself (the read, the
// keep-alive, the synchronisation, the firmware transfer) and what it sends because the user asked for
// it. A command the user asked for goes out only with the grant of its request, and the grant is made
// in one place: where the request table has said the request may go out (app/user_requests.cpp). The
// send door (link/send_command.cpp) refuses a command with no row here, and a user's command without
// the grant of its request, so neither can be sent by mistake.
#pragma once

#include <cstdint>

#include "link/link_state.h"

// The commands the user asks of the processor (the rows of app/user_requests.h's table).
enum class UserRequest : uint8_t {
    StoreMode,       // store the setting in a sound mode, with the name the user gave it
    RecallMode,      // switch to a stored sound mode and read it back
    AudioSource,     // the input the processor plays
    FirmwareImport,  // an image for the processor: the request to enter its upgrade mode
    FactoryReset,    // the processor's setting back to its factory values
    ChannelName,     // a channel's new name, or a settings file's twelve, which the processor keeps
    NoSignalMute,    // the processor's mute without an input signal switched
    LastRequest = NoSignalMute,  // a request added after it gets a row in the table and moves this along
};

enum class CommandClass : uint8_t {
    Read,           // asks for what the processor holds: the read of both blocks and the names (a recall's
                    // read is its request's, begun with its grant)
    KeepAlive,      // the device information, every few hundred milliseconds
    SyncWrite,      // a chunk of a block the synchronisation writes
    TransferFrame,  // a frame of a firmware transfer
    UserRequest,    // sent because the user asked for it: only with the grant of `request`
};

struct CommandRow {
    uint8_t code;
    const char* name;
    CommandClass kind;
    UserRequest request;  // the request whose grant sends it (UserRequest commands only)
};

// clang-format off
inline constexpr CommandRow kCommands[] = {
    {CMD_GET_DEVICE_INFO, "CMD_GET_DEVICE_INFO", CommandClass::KeepAlive, {}},
    {CMD_STORE_MODE, "CMD_STORE_MODE", CommandClass::UserRequest, UserRequest::StoreMode},
    {CMD_READ_DEVICE, "CMD_READ_DEVICE", CommandClass::Read, {}},
    {CMD_SET_AUDIO_SOURCE, "CMD_SET_AUDIO_SOURCE", CommandClass::UserRequest, UserRequest::AudioSource},
    {CMD_WRITE_OUTPUT_BLOCK, "CMD_WRITE_OUTPUT_BLOCK", CommandClass::SyncWrite, {}},
    {CMD_SET_MODE_NAME, "CMD_SET_MODE_NAME", CommandClass::UserRequest, UserRequest::StoreMode},
    {CMD_GET_ROUTING_BLOCK, "CMD_GET_ROUTING_BLOCK", CommandClass::Read, {}},
    {CMD_ENTER_UPGRADE, "CMD_ENTER_UPGRADE", CommandClass::UserRequest, UserRequest::FirmwareImport},
    {CMD_WRITE_ROUTING_BLOCK, "CMD_WRITE_ROUTING_BLOCK", CommandClass::SyncWrite, {}},
    {CMD_FACTORY_RESET, "CMD_FACTORY_RESET", CommandClass::UserRequest, UserRequest::FactoryReset},
    {CMD_SET_CHANNEL_NAME, "CMD_SET_CHANNEL_NAME", CommandClass::UserRequest, UserRequest::ChannelName},
    {CMD_GET_CHANNEL_NAMES, "CMD_GET_CHANNEL_NAMES", CommandClass::Read, {}},
    {CMD_SET_NO_SIGNAL_MUTE, "CMD_SET_NO_SIGNAL_MUTE", CommandClass::UserRequest, UserRequest::NoSignalMute},
    {CMD_FIRMWARE_START, "CMD_FIRMWARE_START", CommandClass::TransferFrame, {}},
    {CMD_FIRMWARE_BLOCK, "CMD_FIRMWARE_BLOCK", CommandClass::TransferFrame, {}},
    {CMD_FIRMWARE_TRAILER, "CMD_FIRMWARE_TRAILER", CommandClass::TransferFrame, {}},
    {CMD_FIRMWARE_DONE, "CMD_FIRMWARE_DONE", CommandClass::TransferFrame, {}},
};
// clang-format on

// The row of command `code`, or null for a code the console does not send.
constexpr const CommandRow* CommandRowOf(uint8_t code)
{
    for (const CommandRow& row : kCommands)
        if (row.code == code)
            return &row;
    return nullptr;
}

// The leave for one request of the user to go out: made only where the request table allowed it
// (RequestDesk, app/user_requests.cpp), and taken by the builders of that request's commands. Tests of
// the link's framing make theirs through their harness (RequestGrantForTests), which no program links.
// A grant holds for the connection it was given on: the table's rule was checked against the processor
// read on it, and a link that went, came or took over the commands since (a wait for the ring may span
// it) may reach a processor never read.
class RequestGrant {
public:
    UserRequest request() const { return request_; }
    unsigned connection() const { return connection_; }

private:
    friend class RequestDesk;
    friend struct RequestGrantForTests;
    explicit RequestGrant(UserRequest request)
        : request_(request), connection_(g_LinkGeneration.load(std::memory_order_acquire))
    {
    }
    UserRequest request_;
    unsigned connection_;
};

// The door for a user's commands: queues them as SendCommands does when each is a command of the
// grant's request and the connection is still the grant's; refuses them all otherwise.
bool SendForUser(const RequestGrant& grant, std::span<const CommandFrame> frames);
