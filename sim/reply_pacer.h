// The processor's outgoing side: replies wait in one queue per link and a sender thread lets them out
// no faster than the console can take them (it handles one frame per 5 ms per link and its receive
// ring has no full test). Faults are applied here, at the moment a reply goes on the wire, and
// timed device actions (re-enumeration, restart) run on the same thread so they stay in order with
// the replies queued before them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/faults.h"
#include "sim/transcript.h"

namespace zephal::sim {

// Where the sender thread puts bytes. Called without the pacer's lock held.
class ReplySink {
public:
    virtual ~ReplySink() = default;
    // Returns false when the link is down or is no longer the connection the reply was made for
    // (`connection`, the device's appearance on USB; 0 on TCP): the bytes are lost.
    virtual bool deliver(Link link, const std::vector<uint8_t>& bytes, uint64_t connection) = 0;
    // Ends the link: TCP closes the connection after `partial` bytes went out; USB removes the device.
    virtual void cut(Link link, const std::vector<uint8_t>& partial) = 0;
};

struct Pacing {
    std::chrono::microseconds frame{6000};  // between ordinary replies
    std::chrono::microseconds bulk{10000};  // between the packets of a block read and name lists
};

class ReplyPacer {
public:
    ReplyPacer(ReplySink& sink, Transcript& transcript);
    ~ReplyPacer();
    ReplyPacer(const ReplyPacer&) = delete;
    ReplyPacer& operator=(const ReplyPacer&) = delete;

    void start();
    void stop();

    // `connection`: the connection the reply answers (ReplySink::deliver), so that a reply still on its
    // way when the link went down and came up again never reaches the new connection.
    void enqueue(Link link, std::vector<uint8_t> payload, bool bulk, uint64_t connection = 0);
    void schedule(std::chrono::milliseconds delay, std::function<void()> action);
    // Forgets replies not yet sent on the link (it went down; the next connection starts clean).
    void flush(Link link);
    size_t pending(Link link) const;

    void setPacing(Pacing pacing);
    void addFault(const FaultRule& rule);
    void clearFaults();  // ends stalls as well
    void setFaults(const std::vector<FaultRule>& rules);  // in place of the others at once, as clearFaults
    void resume(Link link);

private:
    struct Reply {
        std::vector<uint8_t> payload;
        bool bulk = false;
        uint64_t connection = 0;
        bool judged = false;  // the fault rules have looked at it (once, when it reached the head)
        std::optional<FaultRule> fault;
        std::chrono::steady_clock::time_point notBefore{};
    };
    struct Action {
        std::chrono::steady_clock::time_point due;
        std::function<void()> run;
    };
    struct ActiveRule {
        FaultRule rule;
        int seen = 0;
        int fired = 0;
    };
    struct LinkQueue {
        std::deque<Reply> replies;
        std::chrono::steady_clock::time_point lastSent{};
        std::chrono::steady_clock::time_point stalledUntil{};
    };

    void run();
    // Looks up the fault that fires for this reply (and counts it); nullptr when none. Lock held.
    std::optional<FaultRule> matchFault(Link link, const std::vector<uint8_t>& payload);
    // Puts one reply on the wire as its fault says. Called without the lock.
    void send(Link link, const Reply& reply, std::chrono::microseconds gap);
    std::vector<uint8_t> encode(Link link, const std::vector<uint8_t>& payload) const;
    void deliver(Link link, const Reply& reply, const std::vector<uint8_t>& bytes, bool valid,
                 const std::string& note);
    void record(Link link, const std::vector<uint8_t>& bytes, bool valid, std::string note);

    ReplySink& sink_;
    Transcript& transcript_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    LinkQueue queues_[2];
    std::vector<Action> actions_;
    std::vector<ActiveRule> rules_;
    Pacing pacing_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace zephal::sim
