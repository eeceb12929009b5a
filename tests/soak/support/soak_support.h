// What the soak of the console checks beside its walk: the order of block writes on every connection of
// the transcript, a watchdog on the UI thread, the console's packed blocks, and corrupted copies of files.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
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
// routing packets, each index at least once after its request). Returns one line per write too early.
struct WriteOrder {
    int connections = 0;
    int writes = 0;
    std::vector<std::string> early;
};
WriteOrder CheckWritesFollowFullReads(const std::vector<zephal::sim::TranscriptEntry>& entries,
                                      zephal::sim::Link link, int outputPackets, int routingPackets);

// Sends the window a message from a thread of its own whenever the step count moves on (and at least every
// `periodMs`) and calls `onHang` (on that thread) when the UI thread does not serve it within `limitMs`.
class UiWatchdog {
public:
    UiWatchdog(HWND window, int limitMs, std::function<void(uint64_t step)> onHang, int periodMs = 200);
    ~UiWatchdog();
    UiWatchdog(const UiWatchdog&) = delete;
    UiWatchdog& operator=(const UiWatchdog&) = delete;
    void Beat(uint64_t step);
    uint64_t Sends() const { return m_sends.load(); }

private:
    void Run();
    HWND m_window;
    int m_limitMs;
    int m_periodMs;
    std::function<void(uint64_t)> m_onHang;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    uint64_t m_step = 0;
    bool m_stop = false;
    std::atomic<uint64_t> m_sends{0};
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
