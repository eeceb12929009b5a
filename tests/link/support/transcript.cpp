#include "tests/link/support/transcript.h"

namespace zephal::test {

using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::Link;
using zephal::sim::Transcript;
using zephal::sim::TranscriptEntry;

std::vector<TranscriptEntry> TranscriptFrames(const Transcript& transcript, Direction direction,
                                              std::optional<Link> link, uint64_t fromSeq)
{
    std::vector<TranscriptEntry> out;
    for (const auto& e : transcript.since(fromSeq))
        if (e.direction == direction && e.kind == EntryKind::Frame && (!link || e.link == *link))
            out.push_back(e);
    return out;
}

int CountCommands(const Transcript& transcript, const CommandMatch& match)
{
    int n = 0;
    for (const auto& e : TranscriptFrames(transcript, Direction::ToDevice, match.link, match.fromSeq))
        n += (!match.code || e.code() == *match.code) && (!match.payload || e.payload() == *match.payload);
    return n;
}

}  // namespace zephal::test
