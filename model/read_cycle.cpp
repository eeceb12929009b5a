#include "model/read_cycle.h"

#include <algorithm>
#include <iterator>

namespace {

ReadActions Do(uint16_t bits)
{
    return ReadActions{bits};
}

}  // namespace

const char* ReadStateName(ReadState state)
{
    for (const ReadStateEntry& entry : kReadStates)
        if (entry.state == state)
            return entry.name;
    return "?";
}

const CopyEventEntry& CopyEventOf(CopyEvent event)
{
    return kCopyEvents[static_cast<size_t>(event)];
}

static_assert(
    [] {
        for (size_t i = 0; i < std::size(kCopyEvents); ++i)
            if (static_cast<size_t>(kCopyEvents[i].event) != i)
                return false;
        return true;
    }(),
    "kCopyEvents lists every event in the enum's order");

void ReadCycle::Reset()
{
    *this = ReadCycle{};
}

ReadActions ReadCycle::LinkLost()
{
    // Nothing decided for the old connection may reach the next one, whatever the state. A lost link is
    // not a failed import: the status caption says "Disconnect" already, and a box here would hold up
    // nothing but the user. The read ends without a word and the next connection reads again.
    const uint16_t bits = EndReadWithoutABox();
    state_ = Waiting();
    quietWaitTicks_ = 0;
    // The next connection starts with every try.
    failures_ = 0;
    return Do(bits);
}

ReadActions ReadCycle::OutputPacket(bool addsIndex)
{
    quietTicks_ = 0;
    if (state_ == ReadState::Idle)
        state_ = ReadState::Quiet;
    else if (state_ == ReadState::AwaitingOutput && addsIndex)
        watchTicks_ = 0;
    return {};
}

ReadActions ReadCycle::KeepAliveTick(bool canRead, bool canRetry)
{
    quietTicks_ = std::min(quietTicks_ + 1, kQuietTicks);
    if (state_ == ReadState::Retrying)
        return canRetry ? RetryTick() : ReadActions{};
    if (state_ == ReadState::GivenUp)
        return canRetry ? ProbeTick() : ReadActions{};
    if (state_ == ReadState::Quiet)
        state_ = Waiting();
    if (state_ != ReadState::Quiet)
        quietWaitTicks_ = 0;
    else if (canRead && ++quietWaitTicks_ > kQuietGiveUpTicks)
        return GiveUp();
    if (state_ == ReadState::Idle && canRead)
        return StartConnectionRead();
    return {};
}

ReadActions ReadCycle::RetryTick()
{
    if (retryTicks_ < kRetryDelayTicks) {
        ++retryTicks_;
        return {};
    }
    // Packets of the read that was given up may still come, and would count for this one; bounded as the
    // quiet wait before the connection's read.
    if (quietTicks_ >= kQuietTicks)
        return StartConnectionRead();
    if (++quietWaitTicks_ > kQuietGiveUpTicks)
        return GiveUp();
    return {};
}

ReadActions ReadCycle::ProbeTick()
{
    // The processor is asked quietly: no window, no box, nothing loaded. A question not answered by the
    // next one is forgotten; the blocks the link completes for it are only looked at.
    if (++probeTicks_ < kProbeIntervalTicks)
        return {};
    probeTicks_ = 0;
    probe_ = Probe::Output;
    return Do(kSendReadRequest);
}

void ReadCycle::EnterGivenUp()
{
    state_ = ReadState::GivenUp;
    probeTicks_ = 0;
    probe_ = Probe::None;
}

ReadActions ReadCycle::StartConnectionRead()
{
    state_ = ReadState::AwaitingOutput;
    watchTicks_ = 0;
    outputRequests_ = 1;
    lastRequestTicks_ = 0;
    progressOpen_ = true;
    return Do(kStopSync | kDropStore | kRestartProgress | kSendReadRequest | kStartWatchdog | kOpenProgress);
}

ReadActions ReadCycle::WatchdogTick(bool held)
{
    // Nothing answers the read while the transfer runs: its silence is not the processor's. The read goes
    // on from where it was once the transfer has ended.
    if (held && (state_ == ReadState::AwaitingOutput || state_ == ReadState::AwaitingRouting))
        return {};
    switch (state_) {
        case ReadState::AwaitingOutput: {
            const int ticks = ++watchTicks_;
            ++lastRequestTicks_;
            if (ticks > kOutputGiveUpTicks)
                return GiveUp();
            if (outputRequests_ >= kOutputRequests) {
                if (lastRequestTicks_ > kOutputLastRequestTicks)
                    return GiveUp();
                return {};
            }
            if (std::find(std::begin(kOutputRepeatTicks), std::end(kOutputRepeatTicks), ticks) ==
                std::end(kOutputRepeatTicks))
                return {};
            ++outputRequests_;
            lastRequestTicks_ = 0;
            // Asked again for the current settings also for a recall: its processor has switched already.
            return Do(kSendReadRequest | (progressOpen_ ? kRestartProgress : 0));
        }
        case ReadState::AwaitingRouting:
            if (++watchTicks_ < kRoutingRepeatTicks)
                return {};
            watchTicks_ = 0;
            if (routingRepeats_ == kRoutingRepeats)
                return GiveUp();
            ++routingRepeats_;
            return Do(kSendRoutingRequest);
        default:
            // No read runs: a tick still queued when the watchdog was stopped stops it for good.
            return Do(kStopWatchdog);
    }
}

ReadActions ReadCycle::GiveUp()
{
    const uint16_t close = progressOpen_ ? kCloseProgress : 0;
    progressOpen_ = false;
    state_ = ReadState::Failed;
    ++failures_;
    // The progress window closes before the box tells why.
    return Do(kStopWatchdog | kStopSync | close | kShowImportFailed);
}

ReadActions ReadCycle::LeftInUpgradeMode()
{
    // Whatever the read waited for will not come: it ends as at a lost link, without a box of its own
    // beside the transfer's, and no read or try starts again on this connection.
    const uint16_t bits = EndReadWithoutABox();
    EnterGivenUp();
    return Do(bits);
}

uint16_t ReadCycle::EndReadWithoutABox()
{
    uint16_t bits = kStopSync | kDropStore;
    if (state_ == ReadState::AwaitingOutput || state_ == ReadState::AwaitingRouting) {
        bits |= kStopWatchdog;
        if (progressOpen_)
            bits |= kCloseProgress;
    }
    progressOpen_ = false;
    return bits;
}

ReadActions ReadCycle::FailureAnswered()
{
    // A link lost, or a recall, while the box stood has decided already.
    if (state_ != ReadState::Failed)
        return {};
    if (failures_ > kReadRetries) {
        EnterGivenUp();
        return {};
    }
    state_ = ReadState::Retrying;
    retryTicks_ = 0;
    quietWaitTicks_ = 0;
    return {};
}

ReadActions ReadCycle::OutputBlockRead()
{
    // Only the block the running read waits for is loaded. Late packets of a read that was given up, an
    // output block while none is asked for: none of them is a picture of what this read asked for.
    // The output block of a quiet question to a processor given up has it asked for the routing block.
    if (state_ == ReadState::GivenUp && probe_ == Probe::Output) {
        probe_ = Probe::Routing;
        return Do(kSendRoutingRequest);
    }
    if (state_ != ReadState::AwaitingOutput)
        return {};
    state_ = ReadState::AwaitingRouting;
    watchTicks_ = 0;
    routingRepeats_ = 0;
    progressOpen_ = false;
    // The load asks for the routing block; the watchdog now watches that request.
    return Do(kStartWatchdog | kLoadBlock);
}

ReadActions ReadCycle::RoutingBlockRead()
{
    // A routing block before the output block of its read would start the synchronisation from half a
    // read.
    if (state_ == ReadState::GivenUp && probe_ == Probe::Routing) {
        // The processor given up answered both blocks: it is read as after a reconnection, with every
        // try, as soon as no packet of the question can still come.
        state_ = ReadState::Retrying;
        retryTicks_ = kRetryDelayTicks;
        quietWaitTicks_ = 0;
        failures_ = 0;
        return {};
    }
    if (state_ != ReadState::AwaitingRouting)
        return {};
    state_ = ReadState::InStep;
    failures_ = 0;
    return Do(kStopWatchdog | kLoadBlock);
}

ReadActions ReadCycle::Recall()
{
    // Watched like the connection's read, also after a read that was given up: the processor switches
    // to the mode whether or not the console follows, so the model must follow too or say that it could
    // not. A connection read it replaces keeps its progress window until the recalled block is in. The
    // user asked for this read: it has every try again.
    state_ = ReadState::AwaitingOutput;
    failures_ = 0;
    watchTicks_ = 0;
    outputRequests_ = 1;
    lastRequestTicks_ = 0;
    return Do(kStopSync | kDropStore | kSendRecallRequest | kStartWatchdog);
}

ReadActions ReadCycle::CopyUntrusted(CopyEvent event)
{
    switch (CopyEventOf(event).renewal) {
        case CopyRenewal::NextConnection:
            return LinkLost();
        case CopyRenewal::ReadAgain:
            return ReadAgain();
        case CopyRenewal::WhenItAnswers:
            return LeftInUpgradeMode();
        case CopyRenewal::RecalledMode:
            return Recall();
    }
    return {};
}

ReadActions ReadCycle::ReadAgain()
{
    // The link stays, the processor's setting changed under it: whatever ran ends without a box, nothing
    // is written, and the connection's read starts (with every try) as soon as no packet of an earlier
    // read can still come. The model is known on this connection already, or the read waits for it as
    // a try does (a processor given up is asked again by this read too).
    const uint16_t bits = EndReadWithoutABox();
    state_ = ReadState::Retrying;
    retryTicks_ = kRetryDelayTicks;
    quietWaitTicks_ = 0;
    failures_ = 0;
    return Do(bits);
}
