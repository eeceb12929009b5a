// The console's commands as the simulator's transcript recorded them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/transcript.h"

namespace zephal::test {

// The well-formed frames one way, on one link or on either, from sequence number `fromSeq` on.
std::vector<zephal::sim::TranscriptEntry> TranscriptFrames(const zephal::sim::Transcript& transcript,
                                                           zephal::sim::Direction direction,
                                                           std::optional<zephal::sim::Link> link = {},
                                                           uint64_t fromSeq = 0);

// Which commands to count: by their code (the first payload byte) or by their whole payload.
struct CommandMatch {
    std::optional<uint8_t> code;
    std::optional<std::vector<uint8_t>> payload;
    std::optional<zephal::sim::Link> link;  // either link when empty
    uint64_t fromSeq = 0;
};

// The well-formed commands that reached the device and fit `match`.
int CountCommands(const zephal::sim::Transcript& transcript, const CommandMatch& match);

}  // namespace zephal::test
