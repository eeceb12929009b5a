// The network link as the processor sees it: how long a command takes from SendCommand to its frame
// arriving at the simulator over loopback TCP, and how much processor time the link's threads spend
// while the link is up and nothing is sent. The dialog object only carries the link's members; its
// window is never created.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/zephal_consoledlg.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "sim/simulator.h"

namespace {

using Clock = std::chrono::steady_clock;

std::set<int> ThreadIds()
{
    std::set<int> ids;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.')
                ids.insert(std::atoi(e->d_name));
        closedir(dir);
    }
    return ids;
}

// User plus system time of one thread, in clock ticks.
long long ThreadTicks(int tid)
{
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return 0;
    char buf[1024] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
    const char* p = std::strrchr(buf, ')');
    if (!p)
        return 0;
    long long utime = 0, stime = 0;
    std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", &utime, &stime);
    return utime + stime;
}

// The kernel hands out thread ids in rising order, wrapping at pid_max. Threads created one after the
// other therefore sort by id, except when the count wrapped between them: then the order starts after
// the widest gap between neighbouring ids (the wrap).
std::vector<int> InCreationOrder(const std::set<int>& ids)
{
    std::vector<int> order(ids.begin(), ids.end());
    if (order.size() < 2)
        return order;
    long long pidMax = 4194304;
    if (FILE* f = std::fopen("/proc/sys/kernel/pid_max", "r")) {
        if (std::fscanf(f, "%lld", &pidMax) != 1)
            pidMax = 4194304;
        std::fclose(f);
    }
    size_t first = 0;
    long long widest = order.front() + pidMax - order.back();
    for (size_t i = 1; i < order.size(); ++i) {
        if (order[i] - order[i - 1] > widest) {
            widest = order[i] - order[i - 1];
            first = i;
        }
    }
    std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(first), order.end());
    return order;
}

double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The simulator and the network threads, started once for the whole program (the threads never end).
struct NetLink {
    zephal::sim::Simulator sim{[] {
        zephal::sim::SimOptions o;
        o.hidAttached = false;
        return o;
    }()};
    CZephal_ConsoleDlg* dlg = new CZephal_ConsoleDlg;
    std::vector<int> linkThreads;  // in the order StartNetLink starts them
    bool up = false;

    NetLink()
    {
        const uint16_t port = sim.listenTcp("127.0.0.1", 0);
        setenv("ZEPHAL_DEVICE_PORT", std::to_string(port).c_str(), 1);
        g_HidConnected = 0;
        const std::set<int> before = ThreadIds();
        dlg->StartNetLink();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::set<int> started;
        for (int id : ThreadIds())
            if (!before.count(id))
                started.insert(id);
        linkThreads = InCreationOrder(started);
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (dlg->m_tcpClient.GetState() == 0 && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        up = dlg->m_tcpClient.GetState() != 0;
    }
};

NetLink& Link()
{
    static NetLink* link = new NetLink;  // outlives main: its threads run until the process ends
    return *link;
}

void BM_SendCommandToSimulator(benchmark::State& state)
{
    NetLink& link = Link();
    if (!link.up) {
        state.SkipWithError("the network link did not come up");
        return;
    }
    // The user's request, granted as the console grants it: the processor connected, nothing held.
    const auto grant = link.dlg->GrantRequest(UserRequest::AudioSource);
    if (!grant) {
        state.SkipWithError("the audio source request was not granted");
        return;
    }
    std::vector<double> latenciesMs;
    int source = 0;
    for (auto _ : state) {
        source = source % 200 + 1;
        g_AudioSource = source;
        const uint64_t from = link.sim.transcript().nextSeq();
        const auto start = Clock::now();
        if (!SendAudioSource(*grant, 1)) {
            state.SkipWithError("the send ring refused the command");
            return;
        }
        zephal::sim::TranscriptEntry found;
        const bool arrived = link.sim.transcript().waitFor(
            [&](const zephal::sim::TranscriptEntry& e) {
                return e.direction == zephal::sim::Direction::ToDevice && e.code() == CMD_SET_AUDIO_SOURCE &&
                       e.payload().size() == 2 && e.payload()[1] == source;
            },
            std::chrono::seconds(2), from, &found);
        if (!arrived) {
            state.SkipWithError("the frame never reached the simulator");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(found.time - start).count();
        latenciesMs.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    std::sort(latenciesMs.begin(), latenciesMs.end());
    state.counters["median_ms"] = latenciesMs[latenciesMs.size() / 2];
    state.counters["p90_ms"] = latenciesMs[latenciesMs.size() * 9 / 10];
    state.counters["max_ms"] = latenciesMs.back();
}
BENCHMARK(BM_SendCommandToSimulator)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// The link's four network threads while the link is up and idle for 10 s: their processor time as a
// share of one core (and the whole process's, simulator included, for comparison).
void BM_IdleLinkThreadsCpu(benchmark::State& state)
{
    NetLink& link = Link();
    if (!link.up) {
        state.SkipWithError("the network link did not come up");
        return;
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    for (auto _ : state) {
        std::vector<long long> each0;
        long long ticks0 = 0;
        for (int id : link.linkThreads) {
            each0.push_back(ThreadTicks(id));
            ticks0 += each0.back();
        }
        const double process0 = ProcessCpuSeconds();
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        long long ticks1 = 0;
        int index = 0;
        // In start order: connect, receive, reply, send.
        for (int id : link.linkThreads) {
            const long long t = ThreadTicks(id);
            ticks1 += t;
            state.counters["thread" + std::to_string(index) + "_pct"] =
                100.0 * double(t - each0[index]) / double(ticksPerSecond) / wall;
            ++index;
        }
        const double linkSeconds = double(ticks1 - ticks0) / double(ticksPerSecond);
        state.counters["link_threads"] = double(link.linkThreads.size());
        state.counters["link_cpu_pct_of_core"] = 100.0 * linkSeconds / wall;
        state.counters["process_cpu_pct_of_core"] = 100.0 * (ProcessCpuSeconds() - process0) / wall;
        state.counters["link_still_up"] = link.dlg->m_tcpClient.GetState() != 0 ? 1 : 0;
    }
}
BENCHMARK(BM_IdleLinkThreadsCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
