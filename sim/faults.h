// Faults the simulator injects into its own replies on demand. Each is a named switch a test turns
// on; the console must survive every one of them the way a flaky processor or cable would make it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/transcript.h"

namespace zephal::sim {

enum class FaultKind {
    Drop,           // the reply is not sent
    Duplicate,      // the reply is sent twice in a row
    Reorder,        // the reply swaps places with the reply queued after it
    Corrupt,        // one payload byte is changed after the sum was made (the sum no longer matches)
    WrongSum,       // the sum byte is off by one
    BadLength,      // the length byte is replaced by `value` (default 63: above what the console takes)
    CutConnection,  // TCP: only the first `value` bytes (default: half) go out, then the connection is
                    // closed; USB: the device is removed before the reply goes out
    Stall,          // from this reply on nothing is sent on the link for `durationMs` (0: until resumed)
    Slow,           // the reply waits `durationMs` longer than the normal pacing
    Repeat,         // firmware block requests (reply 255) only: the processor takes the block it gets and
                    // asks for the same one again instead of the next; after `skip` requests that go as
                    // usual, `times` requests are repeats (0: every one from then on)
    Chatter,        // the processor keeps talking without taking anything further: every `durationMs`
                    // (default 300) it sends again a frame it has sent before, output packet `index`
                    // (default 0), or routing packet `index` when `replyCode` is 14; during a firmware
                    // transfer it asks again for the block it asked for last, and asks for no further
                    // block while the fault is on. On `link` only, or on every link that is up. Not a
                    // reply fault: it adds frames, and the other faults act on them as on any reply.
    Deaf,           // USB: the device takes no report any more (a write waits) while it goes on sending,
                    // until the faults are cleared or it leaves the bus
    OtherTag,       // replies 1 and 2 (the device information and the second version) carry the tag
                    // `value` (default 0x12) instead of 0x13, which the console does not take: it never
                    // learns the processor's model and works with the one picked by hand. On `link` only
                    // or on both; a processor fault, not a reply fault.
    Unasked,        // the processor sends reply `replyCode` (10 or 254; default 10) that nothing asked for,
                    // `times` times (0: for ever), the first at once and then every `durationMs` (default
                    // 300); on `link` only or on every link that is up. It changes nothing in the
                    // processor: a reply 254 sent so leaves it in its normal mode.
};
// Every kind above is one of the first kFaultKindCount values (a new kind goes last and moves it on).
inline constexpr int kFaultKindCount = static_cast<int>(FaultKind::Unasked) + 1;

const char* FaultName(FaultKind kind);
std::optional<FaultKind> FaultFromName(const std::string& name);

// Which replies a fault hits. Unset fields match anything.
struct FaultRule {
    FaultKind kind = FaultKind::Drop;
    std::optional<uint8_t> replyCode;  // reply code p0, e.g. 4 for output packets
    std::optional<uint8_t> index;      // p1, the packet index of replies 4 and 14 (or the channel of 15)
    std::optional<Link> link;
    int skip = 0;   // let this many matching replies pass first
    int times = 1;  // fire this many times, 0 = on every match from then on
    int value = -1;
    int durationMs = 0;
};

}  // namespace zephal::sim
