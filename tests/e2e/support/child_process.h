// A program of the build started as a child process with the inherited environment plus overrides,
// for tests that drive a whole program through its settings and watch how it ends.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zephal::test {

struct ChildOutcome {
    bool exited = false;  // ended by itself within the bound
    int status = -1;      // exit status when it exited normally
    int signal = 0;       // the signal that ended it otherwise
};

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // ZEPHAL_EXIT_AFTER_MS of the test's own environment is never passed on; give it in `overrides`.
    bool Start(const std::string& program, const std::map<std::string, std::string>& overrides,
               const std::vector<std::string>& args = {});
    // Waits up to `bound` for the child to end by itself; a child still running then is killed and
    // reported as not exited.
    ChildOutcome Wait(std::chrono::milliseconds bound);
    bool Running();

private:
    pid_t m_pid = 0;
};

// A loopback port nobody listens on right now (0 when none could be had).
int FreeLoopbackPort();

// The settings of the console started as a process by a test: all it writes or locks lies under `dir`
// (its drives, lock folder, screenshots under dir/shots; the folders are made here), English, the
// processor at 127.0.0.1:`port` with loopback only, and its test script dir/console.hooks: `hooks`, then a
// log of every box to dir/boxes.log. The caller adds or overrides the rest (platform, DPI, USB side, when
// to exit).
std::map<std::string, std::string> ConsoleProcessSettings(const std::filesystem::path& dir, int port,
                                                          const std::string& hooks);

}  // namespace zephal::test
