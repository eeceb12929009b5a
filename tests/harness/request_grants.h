// The grant of a user's request for tests that drive the link's builders by hand (the framing, the rings,
// the transfer), where no main window has read a processor to ask the request table. No program links it.
#pragma once

#include "link/user_commands.h"

namespace zephal::test {

RequestGrant GrantFor(UserRequest request);

}  // namespace zephal::test
