// The dsp-sim program as a test outside the project would start it.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "sim/faults.h"
#include "support/wire.h"

extern char** environ;

using namespace std::chrono_literals;
using simtest::Bytes;

namespace {

std::string SimProgram()
{
    for (const char* rel : {"/sim/dsp-sim", "/dsp-sim"}) {
        const std::string p = std::string(ZEPHAL_BINARY_DIR) + rel;
        if (std::filesystem::exists(p)) return p;
    }
    return {};
}

// dsp-sim with its standard input and output on pipes.
class Program {
public:
    explicit Program(std::vector<std::string> args)
    {
        int in[2], out[2];
        EXPECT_EQ(::pipe(in), 0);
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        args.insert(args.begin(), SimProgram());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
    }
    ~Program()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(stdin_);
        ::close(stdout_);
    }
    std::string line(std::chrono::milliseconds timeout = 5000ms)
    {
        std::string s;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        char c;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{stdout_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            if (::read(stdout_, &c, 1) != 1 || c == '\n') return s;
            s += c;
        }
        return s;
    }
    // Everything up to the end of the output.
    std::string rest(std::chrono::milliseconds timeout = 5000ms)
    {
        std::string s;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        char buf[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{stdout_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::read(stdout_, buf, sizeof buf);
            if (n <= 0) break;
            s.append(buf, static_cast<size_t>(n));
        }
        return s;
    }
    void command(const std::string& text) { [[maybe_unused]] auto r = ::write(stdin_, (text + "\n").data(), text.size() + 1); }
    // Exit status, or -1 when it does not end in time.
    int wait(std::chrono::milliseconds timeout = 5000ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(5ms);
        }
        return -1;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
};

bool ReadExact(int fd, uint8_t* buf, size_t n)
{
    size_t got = 0;
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 3000) <= 0) return false;
        const ssize_t r = ::recv(fd, buf + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

}  // namespace

class DspSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SimProgram().empty()) GTEST_SKIP() << "dsp-sim is not built";
    }
};

TEST_F(DspSim, HelpDocumentsTheCommandLine)
{
    Program p({"--help"});
    const std::string all = p.rest();
    for (const char* flag : {"--listen", "--model", "--firmware", "--hid-socket", "--fault"})
        EXPECT_NE(all.find(flag), std::string::npos) << flag;
    // Every fault the simulator knows, by the name --fault takes, in its list of kinds.
    const size_t kinds = all.find("KIND:");
    ASSERT_NE(kinds, std::string::npos);
    const std::string kindList = all.substr(kinds, all.find("keys:", kinds) - kinds);
    for (int k = 0; k < zephal::sim::kFaultKindCount; ++k) {
        const std::string name = zephal::sim::FaultName(static_cast<zephal::sim::FaultKind>(k));
        EXPECT_NE(name, "?") << "fault kind " << k << " has no name";
        EXPECT_NE(kindList.find(" " + name), std::string::npos) << name;
        EXPECT_EQ(zephal::sim::FaultFromName(name), static_cast<zephal::sim::FaultKind>(k)) << name;
    }
    EXPECT_EQ(p.wait(), 0);
}

TEST_F(DspSim, RefusesAnyAddressButLoopback)
{
    for (const char* address : {"203.0.113.10:6000", "0.0.0.0:0", "example.com:6000"}) {
        Program p({"--listen", address});
        EXPECT_EQ(p.wait(), 2) << address;
    }
}

TEST_F(DspSim, ServesTcpWithTheChosenModelAndFirmware)
{
    Program p({"--listen", "127.0.0.1:0", "--model", "1", "--firmware", "190820", "--interval", "1",
               "--bulk-interval", "1"});
    const int port = std::stoi(p.line());
    ASSERT_GT(port, 0);
    simtest::NetClient c(static_cast<uint16_t>(port));
    c.send({0x5A, 0x02, 0x01, 0x13, 0x14});
    auto info = c.next();
    ASSERT_TRUE(info);
    const std::string version(info->begin() + 3, info->begin() + 17);
    EXPECT_EQ(version[2], '8');  // '8' then '6' with v0 other than '1': model 1
    EXPECT_EQ(version[1], '6');
    EXPECT_NE(version[0], '1');
    EXPECT_EQ(version.substr(6, 6), "190820");
    c.send({0x5A, 0x03, 0x0F, 0x63, 0xFF, 0x71});
    auto packets = c.until(0x04, 49);
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.back()[1], 49);
    EXPECT_EQ(packets.back().size(), 2u + 11u);
    EXPECT_FALSE(c.next(100ms)) << "the short block ends at index 49";
    p.command("quit");
    EXPECT_EQ(p.wait(), 0);
}

// The repeat fault from the command line: after two block requests as usual, the processor asks for the
// block it got again and again.
TEST_F(DspSim, RepeatFaultAsksForTheSameFirmwareBlockAgain)
{
    Program p({"--listen", "127.0.0.1:0", "--interval", "1", "--fault", "repeat:skip=2,times=0"});
    const int port = std::stoi(p.line());
    simtest::NetClient c(static_cast<uint16_t>(port));
    c.sendPayload({0x14});
    auto ready = c.next();
    ASSERT_TRUE(ready);
    ASSERT_EQ(*ready, Bytes{0xFE});
    c.sendPayload({0xFC});
    std::vector<int> asked;
    for (int i = 0; i < 4; ++i) {
        auto request = c.next();
        ASSERT_TRUE(request) << "no request after " << asked.size();
        ASSERT_EQ((*request)[0], 0xFF);
        asked.push_back((*request)[1] << 8 | (*request)[2]);
        Bytes frame = {0x5A, 0xFF, 0xFD, (*request)[1], (*request)[2]};
        frame.resize(5 + 512, 0x11);
        frame.push_back(simtest::SumOf(Bytes(frame.begin() + 2, frame.end())));
        c.send(frame);
    }
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 1, 1}));
    p.command("quit");
    EXPECT_EQ(p.wait(), 0) << "the repeated blocks are no protocol error";
}

TEST_F(DspSim, ReportsConsoleProtocolErrorsInItsExitStatus)
{
    Program p({"--listen", "127.0.0.1:0"});
    const int port = std::stoi(p.line());
    simtest::NetClient c(static_cast<uint16_t>(port));
    c.send({0x5A, 0x02, 0x01, 0x13, 0x00});
    c.send({0x5A, 0x02, 0x01, 0x13, 0x14});
    ASSERT_TRUE(c.next());
    ::kill(p.pid(), SIGTERM);
    EXPECT_EQ(p.wait(), 3);
}

TEST_F(DspSim, ServesTheVirtualHidDeviceOnAUnixSocket)
{
    const std::string path = "/tmp/zephal-sim-test-" + std::to_string(::getpid()) + ".sock";
    Program p({"--no-tcp", "--hid-socket", path, "--hid-pid", "0x0005", "--interval", "1", "--no-media-version",
               "--no-mode-names"});
    EXPECT_EQ(p.line(), "0");
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::strncpy(sa.sun_path, path.c_str(), sizeof sa.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);

    // 'A', u16 vid, u16 pid, u64 generation, u16 path length, path (little-endian)
    uint8_t head[15];
    ASSERT_TRUE(ReadExact(fd, head, sizeof head));
    EXPECT_EQ(head[0], 'A');
    EXPECT_EQ(head[1] | head[2] << 8, 0x1209);
    EXPECT_EQ(head[3] | head[4] << 8, 0x0005);
    const size_t pathLen = head[13] | head[14] << 8;
    std::string devicePath(pathLen, '\0');
    ASSERT_TRUE(ReadExact(fd, reinterpret_cast<uint8_t*>(devicePath.data()), pathLen));
    EXPECT_NE(devicePath.find("vid_1209&pid_0005"), std::string::npos);

    Bytes w = {'W'};
    const Bytes report = simtest::HidReport({0x01, 0x13});
    w.insert(w.end(), report.begin(), report.end());
    ASSERT_EQ(::send(fd, w.data(), w.size(), 0), 66);
    uint8_t r[66];
    ASSERT_TRUE(ReadExact(fd, r, sizeof r));
    EXPECT_EQ(r[0], 'R');
    EXPECT_EQ(r[1], 0x00);
    EXPECT_EQ(r[2], 20);
    EXPECT_EQ(r[3], 0x01);
    EXPECT_EQ(r[4], 0x13);

    p.command("detach");
    uint8_t d;
    ASSERT_TRUE(ReadExact(fd, &d, 1));
    EXPECT_EQ(d, 'D');
    p.command("attach 0x0002");
    ASSERT_TRUE(ReadExact(fd, head, sizeof head));
    EXPECT_EQ(head[0], 'A');
    EXPECT_EQ(head[3] | head[4] << 8, 0x0002);
    ::close(fd);
    p.command("quit");
    EXPECT_EQ(p.wait(), 0);
}
