#include "child_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <fstream>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zephal::test {

ChildProcess::~ChildProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
}

bool ChildProcess::Start(const std::string& program, const std::map<std::string, std::string>& overrides,
                         const std::vector<std::string>& args)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (overrides.count(name) || name == "ZEPHAL_EXIT_AFTER_MS")
            continue;
        env.push_back(entry);
    }
    for (const auto& [name, value] : overrides)
        env.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return ::posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0;
}

ChildOutcome ChildProcess::Wait(std::chrono::milliseconds bound)
{
    ChildOutcome out;
    if (m_pid <= 0)
        return out;
    const auto end = std::chrono::steady_clock::now() + bound;
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid)
            break;
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            m_pid = 0;
            return out;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_pid = 0;
    out.exited = true;
    if (WIFEXITED(status))
        out.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        out.signal = WTERMSIG(status);
    return out;
}

bool ChildProcess::Running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == 0)
        return true;
    m_pid = 0;
    return false;
}
int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

std::map<std::string, std::string> ConsoleProcessSettings(const std::filesystem::path& dir, int port,
                                                          const std::string& hooks)
{
    for (const char* folder : {"c", "d", "lock", "shots"})
        std::filesystem::create_directories(dir / folder);
    const std::filesystem::path script = dir / "console.hooks";
    std::ofstream(script) << hooks << "log " << (dir / "boxes.log").string() << "\n";
    return {{"ZEPHAL_TEST_STRICT_MODAL", "0"},
            {"ZEPHAL_TEST_HOOKS", script.string()},
            {"ZEPHAL_SCREENSHOT_DIR", (dir / "shots").string()},
            {"ZEPHAL_DRIVE_C", (dir / "c").string()},
            {"ZEPHAL_DRIVE_D", (dir / "d").string()},
            {"ZEPHAL_LOCK_DIR", (dir / "lock").string()},
            {"ZEPHAL_LANG", "en_US"},
            {"ZEPHAL_DEVICE_ADDR", "127.0.0.1"},
            {"ZEPHAL_DEVICE_PORT", std::to_string(port)},
            {"ZEPHAL_LOOPBACK_ONLY", "1"}};
}

}  // namespace zephal::test
