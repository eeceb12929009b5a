#include "sim/reply_pacer.h"

#include <algorithm>

#include "sim/protocol.h"

namespace zephal::sim {

using Clock = std::chrono::steady_clock;

namespace {

int LinkIndex(Link link) { return link == Link::Tcp ? 0 : 1; }

bool Matches(const FaultRule& r, Link link, const std::vector<uint8_t>& payload)
{
    if (r.link && *r.link != link) return false;
    if (r.replyCode && (payload.empty() || payload[0] != *r.replyCode)) return false;
    if (r.index && (payload.size() < 2 || payload[1] != *r.index)) return false;
    return true;
}

}  // namespace

ReplyPacer::ReplyPacer(ReplySink& sink, Transcript& transcript) : sink_(sink), transcript_(transcript) {}

ReplyPacer::~ReplyPacer() { stop(); }

void ReplyPacer::start()
{
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void ReplyPacer::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ReplyPacer::enqueue(Link link, std::vector<uint8_t> payload, bool bulk, uint64_t connection)
{
    {
        std::lock_guard lock(mutex_);
        Reply r;
        r.payload = std::move(payload);
        r.bulk = bulk;
        r.connection = connection;
        queues_[LinkIndex(link)].replies.push_back(std::move(r));
    }
    wake_.notify_all();
}

void ReplyPacer::schedule(std::chrono::milliseconds delay, std::function<void()> action)
{
    {
        std::lock_guard lock(mutex_);
        actions_.push_back(Action{Clock::now() + delay, std::move(action)});
    }
    wake_.notify_all();
}

void ReplyPacer::flush(Link link)
{
    std::lock_guard lock(mutex_);
    queues_[LinkIndex(link)].replies.clear();
}

size_t ReplyPacer::pending(Link link) const
{
    std::lock_guard lock(mutex_);
    return queues_[LinkIndex(link)].replies.size();
}

void ReplyPacer::setPacing(Pacing pacing)
{
    {
        std::lock_guard lock(mutex_);
        pacing_ = pacing;
    }
    wake_.notify_all();
}

void ReplyPacer::addFault(const FaultRule& rule)
{
    std::lock_guard lock(mutex_);
    rules_.push_back(ActiveRule{rule, 0, 0});
}

void ReplyPacer::clearFaults() { setFaults({}); }

void ReplyPacer::setFaults(const std::vector<FaultRule>& rules)
{
    {
        std::lock_guard lock(mutex_);
        rules_.clear();
        for (const FaultRule& rule : rules) rules_.push_back(ActiveRule{rule, 0, 0});
        for (auto& q : queues_) q.stalledUntil = {};
    }
    wake_.notify_all();
}

void ReplyPacer::resume(Link link)
{
    {
        std::lock_guard lock(mutex_);
        queues_[LinkIndex(link)].stalledUntil = {};
    }
    wake_.notify_all();
}

std::optional<FaultRule> ReplyPacer::matchFault(Link link, const std::vector<uint8_t>& payload)
{
    for (auto& active : rules_) {
        if (!Matches(active.rule, link, payload)) continue;
        if (active.rule.times > 0 && active.fired >= active.rule.times) continue;
        if (active.seen++ < active.rule.skip) continue;
        ++active.fired;
        return active.rule;
    }
    return std::nullopt;
}

std::vector<uint8_t> ReplyPacer::encode(Link link, const std::vector<uint8_t>& payload) const
{
    return link == Link::Tcp ? EncodeNetReply(payload) : EncodeHidReport(payload);
}

void ReplyPacer::record(Link link, const std::vector<uint8_t>& bytes, bool valid, std::string note)
{
    TranscriptEntry e;
    e.direction = Direction::FromDevice;
    e.link = link;
    e.kind = valid ? EntryKind::Frame : EntryKind::Invalid;
    e.bytes = bytes;
    e.note = std::move(note);
    transcript_.add(std::move(e));
}

void ReplyPacer::deliver(Link link, const Reply& reply, const std::vector<uint8_t>& bytes, bool valid,
                         const std::string& note)
{
    // Recorded before it leaves, so that whoever has received a frame finds it in the transcript.
    record(link, bytes, valid, note);
    if (sink_.deliver(link, bytes, reply.connection)) return;
    TranscriptEntry e;
    e.direction = Direction::FromDevice;
    e.link = link;
    e.kind = EntryKind::Event;
    e.note = "the frame before was not delivered: link down";
    transcript_.add(std::move(e));
}

void ReplyPacer::send(Link link, const Reply& reply, std::chrono::microseconds gap)
{
    std::vector<uint8_t> bytes = encode(link, reply.payload);
    const size_t n = reply.payload.size();
    if (!reply.fault || reply.fault->kind == FaultKind::Slow || reply.fault->kind == FaultKind::Stall ||
        reply.fault->kind == FaultKind::Reorder) {
        std::string note;
        if (reply.fault) note = std::string("fault ") + FaultName(reply.fault->kind);
        deliver(link, reply, bytes, true, note);
        return;
    }
    const FaultRule& f = *reply.fault;
    const std::string note = std::string("fault ") + FaultName(f.kind);
    switch (f.kind) {
    case FaultKind::Drop: {
        TranscriptEntry e;
        e.direction = Direction::FromDevice;
        e.link = link;
        e.kind = EntryKind::Event;
        e.bytes = bytes;
        e.note = note + ": not sent";
        transcript_.add(std::move(e));
        return;
    }
    case FaultKind::Duplicate:
        for (int i = 0; i < 2; ++i) {
            if (i) std::this_thread::sleep_for(gap);
            deliver(link, reply, bytes, true, note);
        }
        return;
    case FaultKind::Corrupt:
        // Change the last payload byte after the sum was made, as line noise would.
        bytes[2 + n - 1] ^= 0x5A;
        break;
    case FaultKind::WrongSum:
        bytes[2 + n] = static_cast<uint8_t>(bytes[2 + n] + 1);
        break;
    case FaultKind::BadLength:
        bytes[1] = static_cast<uint8_t>(f.value >= 0 ? f.value : kMaxReplyPayload + 1);
        break;
    case FaultKind::CutConnection: {
        // What was queued behind this reply answered the connection being cut: none of it may reach
        // the next one.
        flush(link);
        if (link == Link::Tcp) {
            const size_t keep = f.value >= 0 ? std::min<size_t>(f.value, bytes.size()) : bytes.size() / 2;
            std::vector<uint8_t> partial(bytes.begin(), bytes.begin() + static_cast<long>(keep));
            record(link, partial, false, note + ": connection closed after " + std::to_string(keep) + " bytes");
            sink_.cut(link, partial);
        } else {
            record(link, bytes, false, note + ": device removed instead");
            sink_.cut(link, {});
        }
        return;
    }
    default:
        break;
    }
    deliver(link, reply, bytes, false, note);
}

void ReplyPacer::run()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto now = Clock::now();
        auto wakeAt = Clock::time_point::max();

        // Timed device actions first: they may take the link down, which must flush later replies.
        auto due = std::find_if(actions_.begin(), actions_.end(), [&](const Action& a) { return a.due <= now; });
        if (due != actions_.end()) {
            auto action = std::move(due->run);
            actions_.erase(due);
            lock.unlock();
            action();
            lock.lock();
            continue;
        }
        for (const auto& a : actions_) wakeAt = std::min(wakeAt, a.due);

        bool sent = false;
        for (Link link : {Link::Tcp, Link::Hid}) {
            auto& q = queues_[LinkIndex(link)];
            if (q.replies.empty()) continue;
            if (q.stalledUntil > now) {
                wakeAt = std::min(wakeAt, q.stalledUntil);
                continue;
            }
            Reply& head = q.replies.front();
            const auto gap = head.bulk ? pacing_.bulk : pacing_.frame;
            auto readyAt = std::max(q.lastSent + gap, head.notBefore);
            if (readyAt > now) {
                wakeAt = std::min(wakeAt, readyAt);
                continue;
            }
            if (!head.judged) {
                head.judged = true;
                head.fault = matchFault(link, head.payload);
                if (head.fault && head.fault->kind == FaultKind::Slow) {
                    head.notBefore = now + std::chrono::milliseconds(head.fault->durationMs);
                    wakeAt = std::min(wakeAt, head.notBefore);
                    continue;
                }
                if (head.fault && head.fault->kind == FaultKind::Stall) {
                    q.stalledUntil = head.fault->durationMs > 0
                                         ? now + std::chrono::milliseconds(head.fault->durationMs)
                                         : Clock::time_point::max();
                    TranscriptEntry e;
                    e.direction = Direction::FromDevice;
                    e.link = link;
                    e.kind = EntryKind::Event;
                    e.note = "fault stall begins";
                    lock.unlock();
                    transcript_.add(std::move(e));
                    lock.lock();
                    sent = true;  // re-evaluate from the top
                    break;
                }
            }
            std::vector<Reply> batch;
            batch.push_back(std::move(q.replies.front()));
            q.replies.pop_front();
            if (batch[0].fault && batch[0].fault->kind == FaultKind::Reorder && !q.replies.empty()) {
                // The one behind goes first.
                batch.insert(batch.begin(), std::move(q.replies.front()));
                q.replies.pop_front();
                batch[0].judged = true;
            }
            lock.unlock();
            for (size_t i = 0; i < batch.size(); ++i) {
                if (i) std::this_thread::sleep_for(gap);
                send(link, batch[i], gap);
            }
            lock.lock();
            q.lastSent = Clock::now();
            sent = true;
            break;
        }
        if (sent) continue;
        if (wakeAt == Clock::time_point::max())
            wake_.wait(lock);
        else
            wake_.wait_until(lock, wakeAt);
    }
}

}  // namespace zephal::sim
