// The whole console started against the processor simulator running as its own process on 127.0.0.1:
// how long from constructing the main window to the end of the first full read of both blocks, and how
// much processor time the console (its UI thread and every link thread) spends while it stays connected
// and idle for 10 s. The simulator's own time is not counted: it runs in the child process.
//
// One start per program: the link threads of a started window run until the process ends.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/messages.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "platform/test/test_hooks.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kMainTemplate = 102;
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

private:
    pid_t m_pid = -1;
    unsigned m_port = 0;
};

// The main window as the program runs it, noting when the routing block (the second and last block of a
// full read) has been loaded.
class WatchedMainWindow : public CZephal_ConsoleDlg {
public:
    bool routingRead = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT result = CZephal_ConsoleDlg::WindowProc(message, wParam, lParam);
        if (message == WM_ROUTING_BLOCK_READ)
            routingRead = true;
        return result;
    }
};

void BM_StartToFirstFullReadThenIdle(benchmark::State& state)
{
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
        auto* dlg = new WatchedMainWindow;  // kept: its link threads outlive the window
        bool read = false;
        double startupSeconds = 0;
        double idleCpu = 0;
        const auto start = Clock::now();
        zephal::test::SetModalResponder([&](HWND hwnd, UINT templateId) {
            if (templateId != kMainTemplate)
                return false;  // the progress window runs as it does for a user
            read = zephal::test::PumpUntil([&] { return dlg->routingRead; }, 30000);
            startupSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (read) {
                const double cpu0 = ProcessCpuSeconds();
                const auto idle0 = Clock::now();
                zephal::test::PumpFor(kIdleMs);
                const double wall = std::chrono::duration<double>(Clock::now() - idle0).count();
                idleCpu = (ProcessCpuSeconds() - cpu0) / wall;
            }
            ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
            return true;
        });
        dlg->DoModal();
        zephal::test::SetModalResponder(nullptr);
        if (!read) {
            state.SkipWithError("the first full read did not end within 30 s");
            return;
        }
        state.SetIterationTime(startupSeconds);
        state.counters["start_to_read_ms"] = startupSeconds * 1000.0;
        state.counters["idle_cpu_percent_of_core"] = idleCpu * 100.0;
    }
}
BENCHMARK(BM_StartToFirstFullReadThenIdle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
