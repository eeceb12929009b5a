// The whole console started against the processor simulator running as its own process on 127.0.0.1:
// how long from constructing the main window to the end of the first full read of both blocks, to the
// end of the main window's first paint (its skinned background) and to the first whole frame (no window
// of it left to paint); the link's own connect pause (from the start of the network link to its first
// connection: the connect thread sleeps before its first attempt) apart from the rest; the resident
// memory once the first read is done; and how much processor time the console (its UI thread and every
// link thread) spends while it stays connected and idle for 10 s with the painted window shown, run by
// the window's own modal loop, with how often its threads were woken, and the UI thread's own share of
// both. The simulator's own time is not counted: it runs in the child process; nor is the benchmark's
// watcher thread, which sleeps through the idle time.
//
// Targets: start to the first painted window under 1 s apart from the connect pause; idle under 1 % of
// one core on a quiet machine; resident memory under 80 MB.
//
// One start per program: the link threads of a started window run until the process ends. For a median
// run the program a few times (bench/startup_runs.sh).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "app/zephal_consoledlg.h"
#include "dialogs/load_percent.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "platform/test/test_hooks.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kMainTemplate = 102;
constexpr UINT kProgressTemplate = CLoadPercent::IDD;
constexpr int kIdleMs = 10000;

double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// dsp-sim serving TCP on 127.0.0.1 at a port of its choosing, which it prints as its first line.
class SimulatorProcess {
public:
    SimulatorProcess()
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const char* argv[] = {ZEPHAL_DSP_SIM, "--listen", "127.0.0.1:0", nullptr};
        if (posix_spawn(&m_pid, ZEPHAL_DSP_SIM, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (FILE* f = fdopen(out[0], "r")) {
            unsigned port = 0;
            if (std::fscanf(f, "%u", &port) == 1)
                m_port = port;
            std::fclose(f);
        } else {
            close(out[0]);
        }
    }
    ~SimulatorProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    unsigned port() const { return m_pid > 0 ? m_port : 0; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    unsigned m_port = 0;
};

double MsSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A "VmRSS:" style line of /proc/self/status, in MB (0 when not found).
double StatusMegabytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t keyLength = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, keyLength, key) == 0)
            return std::strtod(line.c_str() + keyLength, nullptr) / 1024.0;  // the line gives kB
    }
    return 0;
}

double ThreadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Voluntary context switches of one thread (its /proc status file) so far.
double TaskWakeups(const std::filesystem::path& status)
{
    std::ifstream file(status);
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, 24, "voluntary_ctxt_switches:") == 0)
            return std::strtod(line.c_str() + 24, nullptr);
    }
    return 0;
}

// Voluntary context switches of every thread of the process so far: how often its threads went to sleep,
// which on an idle console is how often they were woken. Less bent by the machine's load than the time.
double ProcessWakeups()
{
    double total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
        total += TaskWakeups(task.path() / "status");
    return total;
}

// The same for the calling thread alone.
double ThreadWakeups()
{
    return TaskWakeups("/proc/thread-self/status");
}

// How long the process ran before `now`, from its start time in /proc/self/stat (clock ticks, so to
// 10 ms): the loading of the program and its libraries, before main.
double ProcessAgeMs()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    const double startTicks = std::strtod(field.c_str(), nullptr);
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0;
    uptimeFile >> uptime;
    return (uptime - startTicks / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// The main window's descendants: how many, how many show (with every parent), and how many hold an
// update area: shown ones are owed a paint, hidden ones keep theirs until shown.
struct WindowCensus {
    int windows = 0;
    int shown = 0;
    int dirtyShown = 0;
    int dirtyHidden = 0;
};

void CountWindows(HWND parent, WindowCensus& census)
{
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        ++census.windows;
        const bool shown = ::IsWindowVisible(child) != FALSE;
        const bool dirty = ::GetUpdateRect(child, nullptr, FALSE) != FALSE;
        census.shown += shown ? 1 : 0;
        census.dirtyShown += shown && dirty ? 1 : 0;
        census.dirtyHidden += !shown && dirty ? 1 : 0;
        CountWindows(child, census);
    }
}

// Timers of the benchmark's own on the main window; the window's timers use ids below 100.
constexpr UINT_PTR kFrameCheckTimer = 0xBE01;
constexpr UINT_PTR kSettleTimer = 0xBE02;
constexpr UINT_PTR kIdleTimer = 0xBE03;
constexpr int kSettleMs = 1000;  // the first synchronisation ticks write the console's own values back

// The main window as the program runs it, noting when the routing block (the second and last
// block of a full read) loaded, the end of its first paint and of its first whole frame, then, in its own
// modal loop, a short settling and the idle measurement, after which it closes itself.
class WatchedMainWindow : public CZephal_ConsoleDlg {
public:
    Clock::time_point readAt, firstPaintAt, framePaintedAt, mainLoopAt;
    bool routingRead = false;
    bool painted = false;
    bool paintedBeforeLoop = false;  // the first paint came before the main window's own loop ran
    bool framePainted = false;
    bool mainLoop = false;
    bool idleDone = false;
    double rssAtReadMb = 0;
    double hwmAtReadMb = 0;
    double rssAfterIdleMb = 0;
    double hwmAfterIdleMb = 0;
    double idleCpu = 0;  // share of one core
    double idleWakeupsPerSecond = 0;
    double idleUiCpu = 0;  // the UI thread's own
    double idleUiWakeupsPerSecond = 0;
    WindowCensus census;  // at the end of the idle time

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam >= kFrameCheckTimer && wParam <= kIdleTimer) {
            OnBenchTimer(wParam);
            return 0;
        }
        const LRESULT result = CZephal_ConsoleDlg::WindowProc(message, wParam, lParam);
        if (message == WM_ROUTING_BLOCK_READ && !routingRead) {
            routingRead = true;
            readAt = Clock::now();
            rssAtReadMb = StatusMegabytes("VmRSS:");
            hwmAtReadMb = StatusMegabytes("VmHWM:");
            StartIdleWhenReady();
        } else if (message == WM_PAINT && !painted) {
            painted = true;
            paintedBeforeLoop = !mainLoop;
            firstPaintAt = Clock::now();
            // A timer is dispatched only when no window has a paint owed: its first tick is the end of
            // the first whole frame, children included.
            SetTimer(kFrameCheckTimer, 1, nullptr);
        }
        return result;
    }

private:
    void StartIdleWhenReady()
    {
        if (routingRead && framePainted)
            SetTimer(kSettleTimer, kSettleMs, nullptr);
    }

    void OnBenchTimer(UINT_PTR id)
    {
        if (id == kFrameCheckTimer) {
            MSG pending;
            if (::PeekMessageW(&pending, GetSafeHwnd(), WM_PAINT, WM_PAINT, PM_NOREMOVE))
                return;
            KillTimer(kFrameCheckTimer);
            framePainted = true;
            framePaintedAt = Clock::now();
            StartIdleWhenReady();
        } else if (id == kSettleTimer) {
            KillTimer(kSettleTimer);
            m_idleCpu0 = ProcessCpuSeconds();
            m_idleWakeups0 = ProcessWakeups();
            m_idleUiCpu0 = ThreadCpuSeconds();
            m_idleUiWakeups0 = ThreadWakeups();
            m_idle0 = Clock::now();
            SetTimer(kIdleTimer, kIdleMs, nullptr);
        } else if (id == kIdleTimer) {
            KillTimer(kIdleTimer);
            const double wall = std::chrono::duration<double>(Clock::now() - m_idle0).count();
            idleCpu = (ProcessCpuSeconds() - m_idleCpu0) / wall;
            idleWakeupsPerSecond = (ProcessWakeups() - m_idleWakeups0) / wall;
            idleUiCpu = (ThreadCpuSeconds() - m_idleUiCpu0) / wall;
            idleUiWakeupsPerSecond = (ThreadWakeups() - m_idleUiWakeups0) / wall;
            rssAfterIdleMb = StatusMegabytes("VmRSS:");
            hwmAfterIdleMb = StatusMegabytes("VmHWM:");
            CountWindows(GetSafeHwnd(), census);
            idleDone = true;
            PostMessage(WM_CLOSE, 0, 0);
        }
    }

    double m_idleCpu0 = 0;
    double m_idleWakeups0 = 0;
    double m_idleUiCpu0 = 0;
    double m_idleUiWakeups0 = 0;
    Clock::time_point m_idle0;
};

// Watches the link from its own thread: when the network link started (it names its window) and when
// its client first connected; and ends the program, simulator and all, when the run is stuck.
class LinkWatcher {
public:
    LinkWatcher(WatchedMainWindow* dlg, pid_t simulator)
        : m_thread([this, dlg, simulator] { Run(dlg, simulator); })
    {
    }
    ~LinkWatcher()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_stopped.notify_all();
        m_thread.join();
    }
    Clock::time_point linkStartedAt, connectedAt;
    std::atomic<bool> linkStarted{false}, connected{false};

private:
    void Run(WatchedMainWindow* dlg, pid_t simulator)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (!linkStarted && g_LinkWindow.load(std::memory_order_acquire) != nullptr) {
                linkStartedAt = Clock::now();
                linkStarted = true;
            }
            if (linkStarted && !connected && dlg->m_tcpClient.GetState() != 0) {
                connectedAt = Clock::now();
                connected = true;
            }
            if (Clock::now() > deadline) {
                std::fprintf(stderr, "startup_bench: no idle end within 60 s (linked %d, connected %d)\n",
                             linkStarted.load(), connected.load());
                if (simulator > 0)
                    kill(simulator, SIGTERM);
                std::_Exit(1);
            }
            // Finely until the connection, then asleep until the end or the deadline: the idle
            // measurement counts every thread of the process, this one too.
            if (connected)
                m_stopped.wait_until(lock, deadline + std::chrono::milliseconds(1),
                                     [this] { return m_stop; });
            else
                m_stopped.wait_for(lock, std::chrono::microseconds(200), [this] { return m_stop; });
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::thread m_thread;  // last: it starts once the rest is made
};

void BM_StartToFirstPaintReadThenIdle(benchmark::State& state)
{
    const double processAgeMs = ProcessAgeMs();  // before the simulator's start is waited for
    char lockDir[] = "/tmp/zephal-bench-XXXXXX";
    if (!mkdtemp(lockDir)) {
        state.SkipWithError("no folder for the single-instance guard");
        return;
    }
    setenv("ZEPHAL_LOCK_DIR", lockDir, 1);
    SimulatorProcess sim;
    if (sim.port() == 0) {
        state.SkipWithError("dsp-sim did not start");
        return;
    }
    setenv("ZEPHAL_DEVICE_PORT", std::to_string(sim.port()).c_str(), 1);

    for (auto _ : state) {
        const auto start = Clock::now();
        auto* dlg = new WatchedMainWindow;  // kept: its link threads outlive the window
        LinkWatcher watcher(dlg, sim.pid());
        // The read's progress window runs in the loop that is running when the read starts: before the
        // main window's own loop, that is the model picker's, which then returns (and the main window
        // shows) only once the read is done.
        bool progressBeforeWindow = false;
        zephal::test::SetModalResponder([&](HWND, UINT templateId) {
            if (templateId == kProgressTemplate && !dlg->mainLoop)
                progressBeforeWindow = true;
            if (templateId != kMainTemplate)
                return false;  // the picker and the progress window run as they do for a user
            dlg->mainLoop = true;
            dlg->mainLoopAt = Clock::now();
            return true;  // the window's own loop runs on; the window closes itself after the idle time
        });
        dlg->DoModal();
        zephal::test::SetModalResponder(nullptr);
        if (!dlg->routingRead || !dlg->framePainted || !dlg->idleDone || !watcher.connected) {
            state.SkipWithError("the window closed before its read, paint and idle time were done");
            return;
        }
        const double pauseMs = MsSince(watcher.linkStartedAt, watcher.connectedAt);
        const double frameMs = MsSince(start, dlg->framePaintedAt);
        state.SetIterationTime(frameMs / 1000.0);
        state.counters["exec_to_start_ms"] = processAgeMs;
        state.counters["link_start_ms"] = MsSince(start, watcher.linkStartedAt);
        state.counters["connect_pause_ms"] = pauseMs;
        state.counters["connected_ms"] = MsSince(start, watcher.connectedAt);
        state.counters["main_loop_ms"] = MsSince(start, dlg->mainLoopAt);
        state.counters["first_paint_ms"] = MsSince(start, dlg->firstPaintAt);
        state.counters["first_paint_in_main_loop"] = dlg->paintedBeforeLoop ? 0 : 1;
        state.counters["first_frame_ms"] = frameMs;
        state.counters["read_began_before_window_shown"] = progressBeforeWindow ? 1 : 0;
        state.counters["first_frame_minus_pause_ms"] = frameMs - pauseMs;
        state.counters["start_to_read_ms"] = MsSince(start, dlg->readAt);
        state.counters["rss_at_read_mb"] = dlg->rssAtReadMb;
        state.counters["hwm_at_read_mb"] = dlg->hwmAtReadMb;
        state.counters["rss_after_idle_mb"] = dlg->rssAfterIdleMb;
        state.counters["hwm_after_idle_mb"] = dlg->hwmAfterIdleMb;
        state.counters["idle_cpu_percent_of_core"] = dlg->idleCpu * 100.0;
        state.counters["idle_wakeups_per_s"] = dlg->idleWakeupsPerSecond;
        state.counters["idle_ui_cpu_percent_of_core"] = dlg->idleUiCpu * 100.0;
        state.counters["idle_ui_wakeups_per_s"] = dlg->idleUiWakeupsPerSecond;
        state.counters["windows"] = dlg->census.windows;
        state.counters["windows_shown"] = dlg->census.shown;
        state.counters["windows_owed_paint"] = dlg->census.dirtyShown;
        state.counters["windows_hidden_with_update_area"] = dlg->census.dirtyHidden;
    }
}
BENCHMARK(BM_StartToFirstPaintReadThenIdle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
