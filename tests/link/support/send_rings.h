// What the command builders left in the two send rings, read the way the sender threads read them.
#pragma once

#include <cstdint>
#include <vector>

namespace zephal::test {

// Both rings back at slot 0 with every slot zeroed, as at start-up.
void EmptySendRings();
// Both rings taken up to their write index, as if the senders had sent everything queued.
void DrainSendRings();

// The frames queued on the network ring, oldest first, as they would go out.
std::vector<std::vector<uint8_t>> QueuedNetFrames();
// The reports queued on the USB ring, oldest first, each cut after its sum byte.
std::vector<std::vector<uint8_t>> QueuedHidReports();

}  // namespace zephal::test
