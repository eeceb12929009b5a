// `cmake --install` of this build into a temporary prefix: exactly the programs, the desktop entry, its
// icons and the udev rule land there, the entry names what was installed, and the installed programs run
// from the prefix (the console shows its window and reads the installed simulator on 127.0.0.1).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/child_process.h"
#include "tests/harness/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kSourceDir = fs::path(ZEPHAL_TEST_DATA_DIR).parent_path().parent_path();
const int kIconSizes[] = {16, 32, 48, 64, 128, 256};
constexpr int kCloseButton = 1268;  // the main window's close button

struct Captured {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Runs a program to its end without a shell.
Captured RunCapturing(const std::string& program, const std::vector<std::string>& args)
{
    Captured run;
    int fds[2];
    if (::pipe(fds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> store{program};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : store)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const bool started = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char buf[4096];
    ssize_t n;
    while (started && (n = ::read(fds[0], buf, sizeof buf)) > 0)
        run.output.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (started && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Executable(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXOTH) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Width and height from a PNG's header; {0, 0} when the file is no PNG.
std::pair<int, int> PngSize(const fs::path& path)
{
    const std::string bytes = ReadFile(path);
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

// The [Desktop Entry] group of a desktop file as key -> value; a malformed line or a repeated key is
// added to `errors`.
std::map<std::string, std::string> ReadDesktopEntry(const fs::path& path, std::vector<std::string>& errors)
{
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    std::string line;
    std::string group;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                errors.push_back("line " + std::to_string(number) + ": bad group header");
            else if (group.empty() && line != "[Desktop Entry]")
                errors.push_back("the first group is " + line);
            group = line;
            continue;
        }
        const auto eq = line.find('=');
        if (group.empty() || eq == std::string::npos || eq == 0) {
            errors.push_back("line " + std::to_string(number) + ": not a key=value line in a group");
            continue;
        }
        if (group != "[Desktop Entry]")
            continue;
        std::string key = line.substr(0, eq);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        std::string value = line.substr(eq + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (!keys.emplace(key, value).second)
            errors.push_back("key " + key + " twice");
    }
    return keys;
}

// Files under `root`, as paths relative to it.
std::set<std::string> FilesUnder(const fs::path& root)
{
    std::set<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
        if (!e.is_directory())
            files.insert(fs::relative(e.path(), root).string());
    return files;
}

// Each test case is a process of its own under CTest: every one installs once, into its own prefix.
class Installed : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_temp = new zephal::test::ScopedTempDir("zephal-install");
        s_prefix = s_temp->path() / "prefix";
        s_install = RunCapturing(ZEPHAL_CMAKE_COMMAND,
                                 {"--install", ZEPHAL_BINARY_DIR, "--prefix", s_prefix.string(), "--strip"});
    }
    static void TearDownTestSuite()
    {
        delete s_temp;
        s_temp = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(s_install.exitCode, 0) << "cmake --install failed:\n" << s_install.output;
    }

    static fs::path Prefix() { return s_prefix; }
    static fs::path Scratch() { return s_temp->path(); }

private:
    static inline zephal::test::ScopedTempDir* s_temp = nullptr;
    static inline fs::path s_prefix;
    static inline Captured s_install;
};

TEST_F(Installed, PutsExactlyTheProgramsTheDesktopFilesAndTheRule)
{
    std::set<std::string> expected = {"bin/zephal-console", "bin/dsp-sim",
                                      "lib/udev/rules.d/70-zephal-console.rules",
                                      "share/applications/zephal-console.desktop"};
    for (int size : kIconSizes) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        expected.insert("share/icons/hicolor/" + dim + "/apps/zephal-console.png");
    }
    EXPECT_EQ(FilesUnder(Prefix()), expected) << "tests, benchmarks and build tools stay in the build";

    for (const char* program : {"bin/zephal-console", "bin/dsp-sim"})
        EXPECT_TRUE(Executable(Prefix() / program)) << program << " is not executable by everyone";
    for (int size : kIconSizes) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(PngSize(Prefix() / "share/icons/hicolor" / dim / "apps/zephal-console.png"),
                  std::make_pair(size, size))
            << "the " << dim << " icon";
    }
    EXPECT_EQ(ReadFile(Prefix() / "lib/udev/rules.d/70-zephal-console.rules"),
              ReadFile(kSourceDir / "packaging/udev/70-zephal-console.rules"));
}

TEST_F(Installed, DesktopEntryNamesTheInstalledProgramAndIcon)
{
    const fs::path entry = Prefix() / "share/applications/zephal-console.desktop";
    std::vector<std::string> errors;
    std::map<std::string, std::string> keys = ReadDesktopEntry(entry, errors);
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);

    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Zephal tuning console");
    EXPECT_EQ(keys["Categories"], "AudioVideo;Audio;");
    EXPECT_EQ(keys["Terminal"], "false");
    // Exec and TryExec name the program without a path (found on PATH under any prefix); it must be
    // the one installed in bin.
    std::string program = keys["Exec"].substr(0, keys["Exec"].find(' '));
    EXPECT_FALSE(program.empty());
    EXPECT_EQ(program.find('/'), std::string::npos) << program;
    EXPECT_TRUE(Executable(Prefix() / "bin" / program)) << "Exec=" << keys["Exec"];
    EXPECT_EQ(keys["TryExec"], program);
    // Icon is a theme name, installed in the hicolor theme at every size.
    const std::string icon = keys["Icon"];
    EXPECT_EQ(icon.find('/'), std::string::npos) << icon;
    for (int size : kIconSizes) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_TRUE(fs::exists(Prefix() / "share/icons/hicolor" / dim / "apps" / (icon + ".png")))
            << "Icon=" << icon << " at " << dim;
    }
    // Where the desktop's own checker is installed, it has the last word.
    if (::access("/usr/bin/desktop-file-validate", X_OK) == 0) {
        const Captured check = RunCapturing("/usr/bin/desktop-file-validate", {entry.string()});
        EXPECT_EQ(check.exitCode, 0) << check.output;
        EXPECT_EQ(check.output.find("error:"), std::string::npos) << check.output;
    }
}

TEST_F(Installed, ProgramsRunFromThePrefix)
{
    const std::string sim = (Prefix() / "bin/dsp-sim").string();
    const Captured help = RunCapturing(sim, {"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.output;
    EXPECT_NE(help.output.find("Usage: dsp-sim"), std::string::npos) << help.output;

    // The installed console against the installed simulator, headless: the model picker closes by
    // itself once the processor answers, the main window shows, with resources from the program, and
    // its close button ends the program.
    const fs::path dir = Scratch() / "run";
    const int port = zephal::test::FreeLoopbackPort();
    ASSERT_GT(port, 0);
    zephal::test::ChildProcess simulator;
    ASSERT_TRUE(simulator.Start(sim, {}, {"--model", "2", "--listen", "127.0.0.1:" + std::to_string(port)}));
    auto settings =
        zephal::test::ConsoleProcessSettings(dir, port, "dialog 102 = click " + std::to_string(kCloseButton) + "\n");
    settings["QT_QPA_PLATFORM"] = "offscreen";
    settings["ZEPHAL_EXIT_AFTER_MS"] = "40000";
    zephal::test::ChildProcess console;
    ASSERT_TRUE(console.Start((Prefix() / "bin/zephal-console").string(), settings));
    const zephal::test::ChildOutcome out = console.Wait(50s);  // within the test timeout
    EXPECT_TRUE(out.exited);
    EXPECT_EQ(out.status, 0);

    std::set<std::string> shots;
    for (const auto& e : fs::directory_iterator(dir / "shots")) {
        const std::string name = e.path().filename().string();  // NN-<name>-<shown|closed>.png
        shots.insert(name.substr(name.find('-') + 1));
    }
    EXPECT_TRUE(shots.count("dialog556-shown.png")) << "the model picker did not open";
    EXPECT_TRUE(shots.count("dialog102-shown.png")) << "the main window never showed";
    EXPECT_TRUE(shots.count("dialog102-closed.png"));
    EXPECT_EQ(ReadFile(dir / "boxes.log"), "") << "no message box at a start against a processor";
}

}  // namespace
