#include "sim/transcript.h"

#include <algorithm>
#include <cstdio>

#include "sim/protocol.h"

namespace zephal::sim {

std::vector<uint8_t> TranscriptEntry::payload() const
{
    if (kind == EntryKind::FirmwareFrame && bytes.size() == kNetFirmwareFrameSize)
        return {bytes.begin() + 2, bytes.begin() + 2 + kNetFirmwarePayload};
    if (kind != EntryKind::Frame || bytes.size() < 3) return {};
    const size_t n = bytes[1];
    const size_t start = 2;
    if (link == Link::Hid && bytes.size() >= start + n + 1) return {bytes.begin() + start, bytes.begin() + start + n};
    if (link == Link::Tcp && bytes.size() == n + 3) return {bytes.begin() + start, bytes.begin() + start + n};
    return {};
}

uint8_t TranscriptEntry::code() const
{
    const auto p = payload();
    return p.empty() ? 0 : p[0];
}

std::string ToString(const TranscriptEntry& e)
{
    std::string s;
    char head[96];
    const char* kind = e.kind == EntryKind::Frame           ? "frame"
                       : e.kind == EntryKind::FirmwareFrame ? "fw-frame"
                       : e.kind == EntryKind::Invalid       ? "INVALID"
                                                            : "event";
    std::snprintf(head, sizeof head, "#%llu %s %s %s", static_cast<unsigned long long>(e.seq),
                  e.link == Link::Tcp ? "tcp" : "hid", e.direction == Direction::ToDevice ? "->dev" : "<-dev", kind);
    s = head;
    // A USB report is 65 bytes of which only the frame matters; print the frame part.
    size_t shown = e.bytes.size();
    if (e.link == Link::Hid && e.kind == EntryKind::Frame && shown == kHidReportSize) shown = 3 + e.bytes[1];
    if (shown > 48) shown = 48;
    for (size_t i = 0; i < shown; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, " %02X", e.bytes[i]);
        s += b;
    }
    if (shown < e.bytes.size()) s += " ...(" + std::to_string(e.bytes.size()) + " bytes)";
    if (!e.note.empty()) s += "  [" + e.note + "]";
    return s;
}

void Transcript::add(TranscriptEntry entry)
{
    std::function<void(const TranscriptEntry&)> observer;
    {
        std::lock_guard lock(mutex_);
        entry.seq = nextSeq_++;
        entry.time = std::chrono::steady_clock::now();
        entries_.push_back(entry);
        observer = observer_;
    }
    changed_.notify_all();
    if (observer) observer(entry);
}

std::vector<TranscriptEntry> Transcript::entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<TranscriptEntry> Transcript::since(uint64_t seq) const
{
    std::lock_guard lock(mutex_);
    std::vector<TranscriptEntry> out;
    for (const auto& e : entries_)
        if (e.seq >= seq) out.push_back(e);
    return out;
}

uint64_t Transcript::nextSeq() const
{
    std::lock_guard lock(mutex_);
    return nextSeq_;
}

void Transcript::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Transcript::dropBefore(uint64_t seq)
{
    std::lock_guard lock(mutex_);
    const auto end = std::find_if(entries_.begin(), entries_.end(), [&](const TranscriptEntry& e) { return e.seq >= seq; });
    entries_.erase(entries_.begin(), end);
}

bool Transcript::waitFor(const std::function<bool(const TranscriptEntry&)>& match,
                         std::chrono::milliseconds timeout, uint64_t fromSeq, TranscriptEntry* found) const
{
    std::unique_lock lock(mutex_);
    // Counted by sequence number, not by place: entries may be cleared or dropped meanwhile.
    uint64_t next = fromSeq;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto first = std::lower_bound(entries_.begin(), entries_.end(), next,
                                      [](const TranscriptEntry& e, uint64_t seq) { return e.seq < seq; });
        for (auto it = first; it != entries_.end(); ++it) {
            const auto& e = *it;
            if (match(e)) {
                if (found) *found = e;
                return true;
            }
        }
        next = std::max(next, nextSeq_);
        if (std::chrono::steady_clock::now() >= deadline) return false;
        changed_.wait_until(lock, deadline);
    }
}

void Transcript::setObserver(std::function<void(const TranscriptEntry&)> observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

}  // namespace zephal::sim
