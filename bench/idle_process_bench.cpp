// The console program as a user runs it, measured from outside while it sits idle: `zephal-console`
// (Qt offscreen) started as a process against `dsp-sim` on 127.0.0.1, left alone once its first read is
// through, and its threads looked at in /proc over the idle time. For the whole process and for each of
// its threads by name (the link's threads name themselves; "ui" is the main thread): how often it was
// woken (voluntary context switches: a sleeping thread that is woken and goes back to sleep) and how
// much of one core it took. Beside them the frames that crossed the link in that time, from the
// simulator's transcript, so that a change that saves wake-ups is seen not to change the wire.
//
// Targets: the floor is the UI thread's fastest timer (the timer loop's 10 ms tick, some 100 wake-ups a
// second); every other thread wakes only for the frames of the keep-alive (a device-information request
// every 300 ms and its reply) and the connection's 300 ms check; under 0.5 % of a core on a quiet machine.
//
// The same over USB (BM_IdleConnectedUsb: dsp-sim's virtual HID device on a Unix-domain socket, the
// layer's socket backend) and without a processor (BM_IdleWithoutProcessor: the console keeps trying to
// connect and looks for a USB device); measured beside the network link, without targets of their own.
//
// BM_FloorOfA10msTimer is the yardstick: a thread that does nothing but sleep 10 ms at a time, which is
// what the UI thread's fastest timer costs at the least on this machine, whatever the program does in it.
//
// Settings: ZEPHAL_IDLE_BENCH_SECONDS (default 10), the idle time measured; ZEPHAL_IDLE_BENCH_CONSOLE and
// ZEPHAL_IDLE_BENCH_SIM, other builds of the two programs to measure (an older one, to compare); the
// console's own settings (ZEPHAL_HID_BACKEND, ...) pass through. Run it on a quiet machine: the time taken grows with the load,
// the wake-ups much less.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A child process with its standard output in a file; ended (SIGTERM) when it goes out of scope.
class Child {
public:
    Child(const std::vector<std::string>& argv, const fs::path& output, const std::vector<std::string>& env)
    {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // The settings given here first, and in place of the inherited ones of the same name.
        std::vector<std::string> envStrings = env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string inherited = *e;
            bool replaced = false;
            for (const std::string& given : env)
                replaced = replaced || inherited.compare(0, given.find('=') + 1, given, 0, given.find('=') + 1) == 0;
            if (!replaced)
                envStrings.push_back(inherited);
        }
        std::vector<char*> envp;
        for (const std::string& e : envStrings)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }
    bool Running()
    {
        if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) != 0)
            m_pid = -1;  // ended (and reaped): nothing left to end
        return m_pid > 0;
    }

private:
    pid_t m_pid = -1;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// One thread of the console at one moment.
struct TaskSample {
    std::string name;
    double wakeups = 0;   // voluntary context switches so far
    double cpuNs = 0;     // time on a processor so far
};

double StatusField(const std::string& status, const char* key)
{
    const size_t at = status.find(key);
    return at == std::string::npos ? 0 : std::strtod(status.c_str() + at + std::strlen(key), nullptr);
}

// Every thread of the process by thread id.
std::map<std::string, TaskSample> SampleTasks(pid_t pid)
{
    std::map<std::string, TaskSample> tasks;
    std::error_code error;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", error)) {
        TaskSample sample;
        sample.name = ReadFile(task.path() / "comm");
        while (!sample.name.empty() && (sample.name.back() == '\n' || sample.name.back() == ' '))
            sample.name.pop_back();
        sample.wakeups = StatusField(ReadFile(task.path() / "status"), "voluntary_ctxt_switches:");
        // schedstat gives nanoseconds; stat only clock ticks (utime and stime, after the command name).
        const std::string schedstat = ReadFile(task.path() / "schedstat");
        if (!schedstat.empty()) {
            sample.cpuNs = std::strtod(schedstat.c_str(), nullptr);
        } else {
            const std::string stat = ReadFile(task.path() / "stat");
            std::istringstream fields(stat.substr(stat.rfind(')') + 2));
            std::string field;
            double ticks = 0;
            for (int i = 3; i <= 15 && fields >> field; ++i)
                if (i >= 14)
                    ticks += std::strtod(field.c_str(), nullptr);
            sample.cpuNs = ticks * 1e9 / static_cast<double>(ticksPerSecond);
        }
        tasks[task.path().filename().string()] = sample;
    }
    return tasks;
}

size_t LineCount(const fs::path& path)
{
    std::ifstream file(path);
    size_t lines = 0;
    std::string line;
    while (std::getline(file, line))
        ++lines;
    return lines;
}

// A port of 127.0.0.1 that was free a moment ago.
unsigned FreeLoopbackPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    unsigned port = 0;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0)
        close(s);
    return port;
}

// Waits until `done` holds or `seconds` pass; false when they passed.
template <class Done>
bool WaitFor(Done done, double seconds)
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

double IdleSeconds()
{
    const char* setting = std::getenv("ZEPHAL_IDLE_BENCH_SECONDS");
    return setting != nullptr && std::atof(setting) > 0 ? std::atof(setting) : 10;
}

double ThreadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_FloorOfA10msTimer(benchmark::State& state)
{
    for (auto _ : state) {
        const double cpu0 = ThreadCpuSeconds();
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration<double>(IdleSeconds());
        double sleeps = 0;
        while (Clock::now() < end) {
            poll(nullptr, 0, 10);
            ++sleeps;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(wall);
        state.counters["wakeups_per_s"] = sleeps / wall;
        state.counters["cpu_percent_of_core"] = (ThreadCpuSeconds() - cpu0) / wall * 100;
    }
}

enum class Processor { Network, Usb, None };

void RunIdle(benchmark::State& state, Processor processor)
{
    const bool withProcessor = processor != Processor::None;
    const double idleSeconds = IdleSeconds();
    char folderTemplate[] = "/tmp/zephal-idle-bench-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr) {
        state.SkipWithError("no folder of its own");
        return;
    }
    const fs::path folder = folderTemplate;
    const fs::path transcript = folder / "transcript.txt";
    const fs::path hidSocket = folder / "hid.sock";
    const char* consoleSetting = std::getenv("ZEPHAL_IDLE_BENCH_CONSOLE");
    const char* simSetting = std::getenv("ZEPHAL_IDLE_BENCH_SIM");
    const std::string consoleProgram = consoleSetting != nullptr && *consoleSetting ? consoleSetting : ZEPHAL_CONSOLE;
    const std::string simProgram = simSetting != nullptr && *simSetting ? simSetting : ZEPHAL_DSP_SIM;

    for (auto _ : state) {
        std::unique_ptr<Child> sim;
        unsigned port = FreeLoopbackPort();  // without a processor: nobody listens there
        if (withProcessor) {
            std::vector<std::string> simArgs{simProgram, "--transcript", transcript.string()};
            if (processor == Processor::Usb) {
                simArgs.insert(simArgs.end(), {"--no-tcp", "--hid-socket", hidSocket.string()});
            } else {
                simArgs.insert(simArgs.end(), {"--listen", "127.0.0.1:0"});
            }
            sim = std::make_unique<Child>(simArgs, folder / "sim.out", std::vector<std::string>{});
            if (!WaitFor([&] { return !ReadFile(folder / "sim.out").empty(); }, 10)) {
                state.SkipWithError("dsp-sim did not start");
                return;
            }
            if (processor == Processor::Network)
                port = static_cast<unsigned>(std::strtoul(ReadFile(folder / "sim.out").c_str(), nullptr, 10));
        }
        std::vector<std::string> settings{
            "QT_QPA_PLATFORM=offscreen", "ZEPHAL_DEVICE_ADDR=127.0.0.1", "ZEPHAL_LOOPBACK_ONLY=1",
            "ZEPHAL_DEVICE_PORT=" + std::to_string(port), "ZEPHAL_LOCK_DIR=" + folder.string(),
            "ZEPHAL_DRIVE_C=" + (folder / "drive-c").string()};
        if (processor == Processor::Usb)
            settings.insert(settings.end(),
                            {"ZEPHAL_HID_BACKEND=sim-socket", "ZEPHAL_HID_SIM_SOCKET=" + hidSocket.string()});
        const fs::path drive = folder / "drive-c";
        fs::create_directories(drive);
        Child console({consoleProgram}, folder / "console.out", settings);
        if (console.pid() <= 0) {
            state.SkipWithError("the console did not start");
            return;
        }
        if (withProcessor) {
            // Connected once the processor heard from it; the first read (both blocks, the names) is
            // through once the transcript grows only by the keep-alive.
            if (!WaitFor([&] { return LineCount(transcript) > 0; }, 20)) {
                state.SkipWithError("the console did not connect to dsp-sim");
                return;
            }
            size_t before = 0;
            WaitFor(
                [&] {
                    const size_t now = LineCount(transcript);
                    const bool quiet = now - before < 20;  // a second of keep-alive is some 7 lines
                    before = now;
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                    return quiet;
                },
                30);
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));  // settled: the first syncs written back
        if (!console.Running() || (sim && !sim->Running())) {
            state.SkipWithError("the console ended");
            return;
        }

        const size_t frames0 = LineCount(transcript);
        const auto start = Clock::now();
        const auto tasks0 = SampleTasks(console.pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        const auto tasks1 = SampleTasks(console.pid());
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const size_t frames1 = LineCount(transcript);

        std::map<std::string, std::pair<double, double>> byName;  // wake-ups, ns
        double wakeups = 0;
        double cpuNs = 0;
        const std::string mainTid = std::to_string(console.pid());
        for (const auto& [tid, after] : tasks1) {
            const auto found = tasks0.find(tid);
            const TaskSample before = found != tasks0.end() ? found->second : TaskSample{};
            const std::string name = tid == mainTid ? "ui" : after.name;
            byName[name].first += after.wakeups - before.wakeups;
            byName[name].second += after.cpuNs - before.cpuNs;
            wakeups += after.wakeups - before.wakeups;
            cpuNs += after.cpuNs - before.cpuNs;
        }
        state.SetIterationTime(wall);
        state.counters["threads"] = static_cast<double>(tasks1.size());
        state.counters["wakeups_per_s"] = wakeups / wall;
        state.counters["cpu_percent_of_core"] = cpuNs / 1e9 / wall * 100;
        state.counters["frames_per_s"] = static_cast<double>(frames1 - frames0) / wall;
        for (const auto& [name, figures] : byName) {
            state.counters["wakeups_per_s." + name] = figures.first / wall;
            state.counters["cpu_percent." + name] = figures.second / 1e9 / wall * 100;
        }
    }
    std::error_code error;
    fs::remove_all(folder, error);
}

void BM_IdleConnected(benchmark::State& state)
{
    RunIdle(state, Processor::Network);
}

void BM_IdleConnectedUsb(benchmark::State& state)
{
    RunIdle(state, Processor::Usb);
}

void BM_IdleWithoutProcessor(benchmark::State& state)
{
    RunIdle(state, Processor::None);
}

BENCHMARK(BM_FloorOfA10msTimer)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleConnected)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleConnectedUsb)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleWithoutProcessor)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
