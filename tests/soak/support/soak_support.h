// What the soak of the console checks beside its walk: the order of block writes on every connection of
// the transcript, a watchdog on the UI thread, the console's packed blocks, and corrupted copies of files.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "layer.h"
#include "sim/transcript.h"

class CZephal_ConsoleDlg;

namespace zephal::soak {

using Bytes = std::vector<uint8_t>;

// Per connection of `link` (from each "client connected" / "device attached" on): a write of the output
// or the routing block is allowed only once the console has asked for both blocks in that connection
// and the processor has sent every packet of each (`outputPackets` output packets, `routingPackets`
// routing packets, each index at least once after its request). One line per write too early.
struct WriteOrder {
    int connections = 0;
    int writes = 0;
    std::vector<std::string> early;
};

// The same check taken piece by piece, so that a long run can let go of the transcript it has checked:
// Add() each stretch of entries in order, with the output block's packets of the model in force, the
// state of the connection running on from one stretch to the next.
class WriteOrderCheck {
public:
    WriteOrderCheck(zephal::sim::Link link, int routingPackets);
    void Add(const std::vector<zephal::sim::TranscriptEntry>& entries, int outputPackets);
    const WriteOrder& Seen() const { return m_seen; }

private:
    zephal::sim::Link m_link;
    int m_routingPackets;
    WriteOrder m_seen;
    bool m_outputAsked = false;
    bool m_routingAsked = false;
    std::set<int> m_outputGot;
    std::set<int> m_routingGot;
};

WriteOrder CheckWritesFollowFullReads(const std::vector<zephal::sim::TranscriptEntry>& entries,
                                      zephal::sim::Link link, int outputPackets, int routingPackets);

// The console's resident memory at some minute of a walk (the soak samples it every minute).
struct MemorySample {
    double minutes = 0;
    long residentKiB = 0;
};

// The soak's limits on that memory. It never passes `ceilingBytes`; and once a walk has run long enough for
// its first visits to be over (`warmMinutes`: the toolkit's caches, the decoded images and the glyphs filled
// as each dialog is first opened), its last `settledMinutes` grow by less than `settledGrowthBytes`, counted
// from the sample that starts them to the highest one after it.
struct MemoryLimits {
    long long ceilingBytes = 80'000'000;
    long long settledGrowthBytes = 2'000'000;
    double settledMinutes = 10;
    double warmMinutes = 10;
};
// One line per limit passed; empty when the samples keep to them.
std::vector<std::string> MemoryOverLimits(const std::vector<MemorySample>& samples, const MemoryLimits& limits = {});

// How long a thread slept, neither running nor waiting for a core, from the kernel's schedule statistics:
// a window held by a lock or a wait sleeps, one painting on a machine busy with other tests does not.
// Where the kernel keeps no such statistics every moment counts as asleep.
class SleepMeter {
public:
    SleepMeter();  // the calling thread
    // A reading to measure from, and the milliseconds slept since it.
    struct Reading {
        std::chrono::steady_clock::time_point at;
        uint64_t onCoreOrQueuedNs = 0;
    };
    Reading Now() const;
    long AsleepMsSince(const Reading& from) const;

private:
    std::string m_statPath;
};

// Sends the window a message from a thread of its own whenever the step count moves on (and at least every
// `periodMs`) and calls `onHang` (on that thread) when the UI thread, while the message waited, slept longer
// than `limitMs`, or did not serve it within `kGiveUpFactor` times that (a thread spinning for ever).
// Constructed on the window's thread.
class UiWatchdog {
public:
    static constexpr int kGiveUpFactor = 20;
    UiWatchdog(HWND window, int limitMs, std::function<void(uint64_t step)> onHang, int periodMs = 200);
    ~UiWatchdog();
    UiWatchdog(const UiWatchdog&) = delete;
    UiWatchdog& operator=(const UiWatchdog&) = delete;
    void Beat(uint64_t step);
    uint64_t Sends() const { return m_sends.load(); }
    // The longest the UI thread slept with a message of the watchdog waiting, in milliseconds.
    long LongestAsleepMs() const { return m_longestAsleepMs.load(); }

private:
    void Run();
    HWND m_window;
    int m_limitMs;
    int m_periodMs;
    std::function<void(uint64_t)> m_onHang;
    SleepMeter m_uiThread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    uint64_t m_step = 0;
    bool m_stop = false;
    std::atomic<uint64_t> m_sends{0};
    std::atomic<long> m_longestAsleepMs{0};
    std::thread m_thread;
};

// The console's model packed as the synchronisation would write it (output block, routing block); the
// link's working copies are left as they were.
struct Packed {
    Bytes output;
    Bytes routing;
    bool operator==(const Packed&) const = default;
};
Packed PackModel(CZephal_ConsoleDlg& dlg);

// The offsets where `a` and `b` differ, as text ("@12 01!=02 ..."), at most `limit` of them.
std::string Differences(const Bytes& a, const Bytes& b, size_t limit = 12);

// A copy of `bytes` hurt the way a disk or a hand editor hurts a file: bytes flipped, a cut, a line
// doubled, junk inserted, or nothing left.
Bytes Corrupt(const Bytes& bytes, std::mt19937_64& rng, std::string* how);

Bytes ReadFile(const std::filesystem::path& path);

}  // namespace zephal::soak
