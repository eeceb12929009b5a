// Every frame that crossed a link, both ways, with the bytes found between frames. Tests read it
// to see exactly what the console sent and what the processor answered.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zephal::sim {

enum class Link { Tcp, Hid };
enum class Direction { ToDevice, FromDevice };

enum class EntryKind {
    Frame,          // a well-formed frame (a command, or a reply as sent)
    FirmwareFrame,  // the 518-byte network firmware frame
    Invalid,        // bytes that are no frame: junk between frames, wrong sum, bad length, cut short
    Event,          // not bytes on the wire: connect, disconnect, attach, detach
};

struct TranscriptEntry {
    uint64_t seq = 0;
    std::chrono::steady_clock::time_point time;
    Direction direction = Direction::ToDevice;
    Link link = Link::Tcp;
    EntryKind kind = EntryKind::Frame;
    std::vector<uint8_t> bytes;  // as on the wire (whole 65-byte report on USB)
    std::string note;            // why an entry is invalid, which fault shaped it, what the event was

    // The payload of a well-formed frame (code first); empty for anything else.
    std::vector<uint8_t> payload() const;
    uint8_t code() const;  // payload()[0], or 0 when there is none
};

std::string ToString(const TranscriptEntry& e);

class Transcript {
public:
    void add(TranscriptEntry entry);
    std::vector<TranscriptEntry> entries() const;
    std::vector<TranscriptEntry> since(uint64_t seq) const;  // entries with a sequence number >= seq
    uint64_t nextSeq() const;
    void clear();
    // Forgets the entries before `seq` (a long run that has already looked at them); the numbering goes on.
    void dropBefore(uint64_t seq);

    // Waits until some entry with seq >= fromSeq satisfies `match`, for at most `timeout`.
    // Returns that entry's index in a copy, or false on time-out.
    bool waitFor(const std::function<bool(const TranscriptEntry&)>& match, std::chrono::milliseconds timeout,
                 uint64_t fromSeq = 0, TranscriptEntry* found = nullptr) const;

    // Each new entry is also passed here (dsp-sim logs with it). Called with no lock held.
    void setObserver(std::function<void(const TranscriptEntry&)> observer);

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<TranscriptEntry> entries_;
    uint64_t nextSeq_ = 0;
    std::function<void(const TranscriptEntry&)> observer_;
};

}  // namespace zephal::sim
