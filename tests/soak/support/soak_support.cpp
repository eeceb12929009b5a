#include "tests/soak/support/soak_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

#include "app/zephal_consoledlg.h"
#include "link/link_state.h"

namespace zephal::soak {

using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::Link;
using zephal::sim::TranscriptEntry;

WriteOrderCheck::WriteOrderCheck(Link link, int routingPackets) : m_link(link), m_routingPackets(routingPackets) {}

void WriteOrderCheck::Add(const std::vector<TranscriptEntry>& entries, int outputPackets)
{
    for (const TranscriptEntry& e : entries) {
        if (e.link != m_link)
            continue;
        if (e.kind == EntryKind::Event) {
            if (e.note == "client connected" || e.note == "device attached") {
                ++m_seen.connections;
                m_outputAsked = m_routingAsked = false;
                m_outputGot.clear();
                m_routingGot.clear();
            }
            continue;
        }
        if (e.kind != EntryKind::Frame)
            continue;
        const auto p = e.payload();
        if (p.empty())
            continue;
        if (e.direction == Direction::FromDevice) {
            if (p.size() >= 2 && p[0] == REPLY_OUTPUT_PACKET && m_outputAsked)
                m_outputGot.insert(p[1]);
            if (p.size() >= 2 && p[0] == REPLY_ROUTING_PACKET && m_routingAsked)
                m_routingGot.insert(p[1]);
            continue;
        }
        // Packets count from the connection's first request of their block. A request repeated while the
        // packets come in (the read's watchdog asks again when one is late) keeps those already in: the
        // processor's setting does not change during the read, and the console keeps them too. After the
        // first full read of both blocks, later reads (a recall) no longer matter here.
        const bool outputFull = static_cast<int>(m_outputGot.size()) >= outputPackets;
        const bool routingFull = static_cast<int>(m_routingGot.size()) >= m_routingPackets;
        const bool readBack = outputFull && routingFull;
        if (p[0] == CMD_READ_DEVICE && !readBack) {
            m_outputAsked = true;
        } else if (p[0] == CMD_GET_ROUTING_BLOCK && !readBack) {
            m_routingAsked = true;
        } else if (p[0] == CMD_WRITE_OUTPUT_BLOCK || p[0] == CMD_WRITE_ROUTING_BLOCK) {
            ++m_seen.writes;
            if (!readBack)
                m_seen.early.push_back(ToString(e) + " (output packets " + std::to_string(m_outputGot.size()) + "/" +
                                       std::to_string(outputPackets) + ", routing packets " +
                                       std::to_string(m_routingGot.size()) + "/" + std::to_string(m_routingPackets) +
                                       ", connection " + std::to_string(m_seen.connections) + ")");
        }
    }
}

WriteOrder CheckWritesFollowFullReads(const std::vector<TranscriptEntry>& entries, Link link, int outputPackets,
                                      int routingPackets)
{
    WriteOrderCheck check(link, routingPackets);
    check.Add(entries, outputPackets);
    return check.Seen();
}

std::vector<std::string> MemoryOverLimits(const std::vector<MemorySample>& samples, const MemoryLimits& limits)
{
    std::vector<std::string> over;
    auto text = [](const MemorySample& s) {
        char line[64];
        std::snprintf(line, sizeof line, "%ld KiB at minute %.1f", s.residentKiB, s.minutes);
        return std::string(line);
    };
    for (const MemorySample& s : samples)
        if (s.residentKiB * 1024LL > limits.ceilingBytes) {
            over.push_back("resident memory " + text(s) + ", above " + std::to_string(limits.ceilingBytes) + " bytes");
            break;
        }
    if (samples.empty() || samples.back().minutes < limits.warmMinutes + limits.settledMinutes)
        return over;
    // The last sample at or before the start of the settled stretch, and the highest one after it.
    const double from = samples.back().minutes - limits.settledMinutes;
    size_t start = 0;
    for (size_t i = 0; i < samples.size() && samples[i].minutes <= from; ++i)
        start = i;
    size_t highest = start;
    for (size_t i = start; i < samples.size(); ++i)
        if (samples[i].residentKiB > samples[highest].residentKiB)
            highest = i;
    const long long growth = (samples[highest].residentKiB - samples[start].residentKiB) * 1024LL;
    if (growth >= limits.settledGrowthBytes)
        over.push_back("resident memory grew " + std::to_string(growth) + " bytes in the last " +
                       std::to_string(static_cast<int>(limits.settledMinutes)) + " minutes, from " + text(samples[start]) +
                       " to " + text(samples[highest]) + " (limit " + std::to_string(limits.settledGrowthBytes) + ")");
    return over;
}

SleepMeter::SleepMeter()
    : m_statPath("/proc/self/task/" + std::to_string(static_cast<long>(::syscall(SYS_gettid))) + "/schedstat")
{
}

SleepMeter::Reading SleepMeter::Now() const
{
    Reading reading;
    reading.at = std::chrono::steady_clock::now();
    // "<ns on a core> <ns waiting for one> <slices>"
    std::ifstream stat(m_statPath);
    uint64_t onCore = 0;
    uint64_t queued = 0;
    if (stat >> onCore >> queued)
        reading.onCoreOrQueuedNs = onCore + queued;
    return reading;
}

long SleepMeter::AsleepMsSince(const Reading& from) const
{
    const Reading now = Now();
    const auto wallNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now.at - from.at).count();
    const auto awakeNs = static_cast<long long>(now.onCoreOrQueuedNs - from.onCoreOrQueuedNs);
    return static_cast<long>(std::max<long long>(0, wallNs - awakeNs) / 1000000);
}

UiWatchdog::UiWatchdog(HWND window, int limitMs, std::function<void(uint64_t)> onHang, int periodMs)
    : m_window(window), m_limitMs(limitMs), m_periodMs(periodMs), m_onHang(std::move(onHang))
{
    m_thread = std::thread([this] { Run(); });
}

UiWatchdog::~UiWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void UiWatchdog::Beat(uint64_t step)
{
    {
        std::lock_guard lock(m_mutex);
        m_step = step;
    }
    m_wake.notify_all();
}

void UiWatchdog::Run()
{
    uint64_t sent = ~uint64_t{0};
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait_for(lock, std::chrono::milliseconds(m_periodMs), [&] { return m_stop || m_step != sent; });
        if (m_stop)
            return;
        const uint64_t step = m_step;
        sent = step;
        lock.unlock();
        const SleepMeter::Reading before = m_uiThread.Now();
        DWORD_PTR answer = 0;
        const bool served = SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_NORMAL,
                                                static_cast<UINT>(m_limitMs * kGiveUpFactor), &answer) != 0;
        const bool gaveUp = !served && GetLastError() == static_cast<DWORD>(ERROR_TIMEOUT);
        const long asleepMs = m_uiThread.AsleepMsSince(before);
        m_longestAsleepMs = std::max(m_longestAsleepMs.load(), asleepMs);
        ++m_sends;
        lock.lock();
        // A hold seen when the message was served counts even while stopping; a message the window never
        // served counts only while the window is watched (not once it is being closed).
        if ((served && asleepMs > m_limitMs) || (gaveUp && !m_stop))
            m_onHang(step);
    }
}

Packed PackModel(CZephal_ConsoleDlg& dlg)
{
    std::lock_guard lock(g_LinkLock);
    const Bytes output(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE);
    const Bytes routing(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE);
    dlg.PackOutputBlock();
    dlg.PackRoutingBlock();
    Packed packed{Bytes(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE),
                  Bytes(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE)};
    std::memcpy(g_OutputBlock, output.data(), OUTPUT_BLOCK_SIZE);
    std::memcpy(g_RoutingBlock, routing.data(), ROUTING_BLOCK_SIZE);
    return packed;
}

std::string Differences(const Bytes& a, const Bytes& b, size_t limit)
{
    std::string text;
    size_t found = 0;
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = i < a.size() ? a[i] : -1;
        const int y = i < b.size() ? b[i] : -1;
        if (x == y)
            continue;
        if (++found > limit) {
            text += " ...";
            break;
        }
        char item[40];
        std::snprintf(item, sizeof item, " @%zu %02X!=%02X", i, x & 0xFF, y & 0xFF);
        text += item;
    }
    return text;
}

Bytes Corrupt(const Bytes& bytes, std::mt19937_64& rng, std::string* how)
{
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    Bytes out = bytes;
    switch (rng() % 6) {
        case 0: {
            const size_t flips = 1 + pick(8);
            for (size_t i = 0; i < flips && !out.empty(); ++i)
                out[pick(out.size())] ^= static_cast<uint8_t>(1 + pick(255));
            *how = "flipped " + std::to_string(flips) + " bytes";
            break;
        }
        case 1: {
            const size_t keep = pick(out.size());
            out.resize(keep);
            *how = "cut at " + std::to_string(keep);
            break;
        }
        case 2: {
            // A line doubled: the values after it move one line down.
            const size_t at = pick(out.size());
            const auto begin = std::find(out.begin() + static_cast<long>(at), out.end(), '\n');
            if (begin == out.end()) {
                *how = "nothing doubled";
                break;
            }
            const auto end = std::find(begin + 1, out.end(), '\n');
            const Bytes line(begin, end);
            out.insert(begin, line.begin(), line.end());
            *how = "line doubled at " + std::to_string(at);
            break;
        }
        case 3: {
            const size_t at = pick(out.size() + 1);
            Bytes junk(1 + pick(40));
            for (auto& b : junk)
                b = static_cast<uint8_t>(rng());
            out.insert(out.begin() + static_cast<long>(at), junk.begin(), junk.end());
            *how = "junk inserted at " + std::to_string(at);
            break;
        }
        case 4: {
            // A digit changed to a letter or a sign: numbers that no longer read as numbers.
            const char replacements[] = "x-.+ \t,";
            std::vector<size_t> digits;
            for (size_t i = 0; i < out.size(); ++i)
                if (out[i] >= '0' && out[i] <= '9')
                    digits.push_back(i);
            if (!digits.empty()) {
                const size_t at = digits[pick(digits.size())];
                out[at] = static_cast<uint8_t>(replacements[pick(sizeof replacements - 1)]);
                *how = "digit replaced at " + std::to_string(at);
            } else
                *how = "no digit to replace";
            break;
        }
        default:
            out.clear();
            *how = "emptied";
            break;
    }
    return out;
}

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zephal::soak
