// The commands the console sends to the processor because the user asked for them (UserRequest,
// link/user_commands.h), and what becomes of each request in every stage of the read of the processor,
// during a firmware transfer and while the console waits for the processor's upgrade mode. A request
// ends carried out (its command goes out, at once or with the synchronisation tick that follows) or
// told (a box says the processor could not take it); none is dropped in silence.
#pragma once

#include <cstdint>

#include "link/user_commands.h"
#include "model/read_cycle.h"

// What a request needs of the processor before it may go out.
enum class Needs : uint8_t {
    Processor,  // a processor that was read and is not given up
    Link,       // a link only: the firmware import, how a processor left in its upgrade mode (and given up
                // for it) is mended
};

struct UserRequestRow {
    UserRequest request;
    const char* name;
    uint8_t command;  // the command code the request sends
    Needs needs;
};

// One row per request, in the order of UserRequest.
inline constexpr int kUserRequestCount = static_cast<int>(UserRequest::LastRequest) + 1;
extern const UserRequestRow kUserRequests[kUserRequestCount];
const UserRequestRow& RowOf(UserRequest request);

enum class RequestFate : uint8_t {
    CarriedOut,  // sent now, or held until the synchronisation that follows sends it
    Told,        // refused with a box: the processor cannot take it now
    NoCase,      // not reached: a request this function has no case for
};

// What becomes of `request` while the read is in `read` and a firmware transfer runs or is about to
// (`transfer`: the processor takes an image or waits for one, or the console waits for it to report its
// upgrade mode). The grant of a request (RequestGrant) is made only where this says CarriedOut.
// - A transfer holds the link: the processor takes nothing else, so every request is told.
// - A store keeps what the processor holds as the window shows it: only with both blocks read and the
//   synchronisation running (`InStep`). Before that the window shows what the processor may not hold,
//   and the read about to come would replace it.
// - A processor given up counts as not connected: every request that needs a processor (the row's
//   `needs`) is told.
// - Otherwise the command goes out as the user asked.
RequestFate FateOfRequest(UserRequest request, ReadState read, bool transfer);
