#include "x_display.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <type_traits>

extern char** environ;

namespace zephal::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& overrides)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!overrides.count(entry.substr(0, entry.find('='))))
            env.push_back(entry);
    }
    for (const auto& [name, value] : overrides)
        env.push_back(name + "=" + value);
    return env;
}

// posix_spawn with the merged environment; the child's standard output goes to `outFd` (when >= 0),
// its standard error to /dev/null when `quiet`.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& overrides,
            int outFd, bool quiet, int keepFd)
{
    std::vector<std::string> env = MergedEnvironment(overrides);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (std::string& w : words)
        args.push_back(w.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (outFd < 0)
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, keepFd);  // clears close-on-exec
    // The test's own process group: a test runner that ends the test on a time-out ends these with it.
    pid_t pid = 0;
    const std::string program =
        argv.front().find('/') == std::string::npos ? FindOnPath(argv.front()) : argv.front();
    const int rc = program.empty()
                       ? ENOENT
                       : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// Reaps `pid`, waiting up to `bound`; returns its wait status, or -1 when it is still running.
int ReapWithin(pid_t pid, std::chrono::milliseconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD))
            return r == pid ? status : 0;
        if (std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(10ms);
    }
}

std::string Trim(std::string s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    const auto e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

const char* PackageOf(const std::string& program)
{
    static const std::map<std::string, const char*> packages = {
        {"Xvfb", "xvfb"},       {"openbox", "openbox"},    {"xdotool", "xdotool"},
        {"xprop", "x11-utils"}, {"xwininfo", "x11-utils"}, {"pnmtopng", "netpbm"}};
    const auto it = packages.find(program);
    return it == packages.end() ? "?" : it->second;
}

}  // namespace

// ---- processes ------------------------------------------------------------------------------------

bool OwnedProcess::Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         int keepFd)
{
    Stop();
    m_pid = Spawn(argv, env, -1, true, keepFd);
    return m_pid > 0;
}

bool OwnedProcess::StartReadingLine(const std::vector<std::string>& argv,
                                    const std::map<std::string, std::string>& env, std::string* line,
                                    std::chrono::milliseconds bound)
{
    Stop();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    m_pid = Spawn(argv, env, fds[1], true, -1);
    ::close(fds[1]);
    m_out = fds[0];
    if (m_pid <= 0)
        return false;
    line->clear();
    const auto end = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{m_out, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char c = 0;
        if (::read(m_out, &c, 1) != 1)
            return false;
        if (c == '\n')
            return true;
        line->push_back(c);
    }
    return false;
}

bool OwnedProcess::Running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == 0)
        return true;
    m_pid = 0;
    return false;
}

void OwnedProcess::Stop()
{
    if (m_out >= 0) {
        ::close(m_out);
        m_out = -1;
    }
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    if (ReapWithin(m_pid, 2s) == -1) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    m_pid = 0;
}

CommandResult RunCommand(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         std::chrono::milliseconds bound)
{
    CommandResult result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return result;
    const pid_t pid = Spawn(argv, env, fds[1], true, -1);
    ::close(fds[1]);
    if (pid <= 0) {
        ::close(fds[0]);
        return result;
    }
    const auto end = std::chrono::steady_clock::now() + bound;
    char buffer[65536];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        result.out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    int status = ReapWithin(pid, std::max(left, std::chrono::milliseconds(0)));
    if (status == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return result;
    }
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

std::string FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// ---- the screen picture -----------------------------------------------------------------------------

uint32_t ScreenImage::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
}

namespace {

// The screen is read with libX11's XGetImage on the root window, loaded at run time (the library comes
// with xdotool): the window system's own picture of what is on the screen, stacking included.
// (xwd's reading of a screen whose windows use different colour maps leaves some windows black.)
struct XLib {
    void* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(void*) = nullptr;
    unsigned long (*defaultRootWindow)(void*) = nullptr;
    int (*defaultScreen)(void*) = nullptr;
    int (*displayWidth)(void*, int) = nullptr;
    int (*displayHeight)(void*, int) = nullptr;
    void* (*getImage)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    unsigned long (*getPixel)(void*, int, int) = nullptr;
    int (*destroyImage)(void*) = nullptr;
    bool loaded = false;
};

const XLib& LoadXLib()
{
    static XLib lib = [] {
        XLib l;
        void* h = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!h)
            return l;
        auto get = [h](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(h, name));
            return fn != nullptr;
        };
        l.loaded = get(l.openDisplay, "XOpenDisplay") && get(l.closeDisplay, "XCloseDisplay") &&
                   get(l.defaultRootWindow, "XDefaultRootWindow") && get(l.defaultScreen, "XDefaultScreen") &&
                   get(l.displayWidth, "XDisplayWidth") && get(l.displayHeight, "XDisplayHeight") &&
                   get(l.getImage, "XGetImage") && get(l.getPixel, "XGetPixel") &&
                   get(l.destroyImage, "XDestroyImage");
        return l;
    }();
    return lib;
}

// The screen split into monitors through libXrandr (loaded at run time, as libX11 is): a user-defined
// monitor holds the screen's one output (replacing the monitor the server makes of it), the others none.
// The virtual X server has a single output, so this is how it shows several monitors. Its Xinerama
// answers the same monitors, which is what the window manager reads.
bool SplitIntoMonitors(const std::string& display, const std::vector<XMonitor>& monitors, std::string* error)
{
    struct MonitorInfo {  // XRRMonitorInfo
        unsigned long name;
        int primary;
        int automatic;
        int noutput;
        int x, y, width, height, mwidth, mheight;
        unsigned long* outputs;
    };
    struct ScreenResources {  // the head of XRRScreenResources
        unsigned long timestamp;
        unsigned long configTimestamp;
        int ncrtc;
        unsigned long* crtcs;
        int noutput;
        unsigned long* outputs;
    };
    void* xrandr = ::dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL);
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!xrandr || !x11) {
        *error = "libXrandr.so.2 cannot be loaded: the test of several monitors needs the Debian package libxrandr2";
        return false;
    }
    auto openDisplay = reinterpret_cast<void* (*)(const char*)>(::dlsym(x11, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<int (*)(void*)>(::dlsym(x11, "XCloseDisplay"));
    auto rootWindow = reinterpret_cast<unsigned long (*)(void*)>(::dlsym(x11, "XDefaultRootWindow"));
    auto internAtom = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(::dlsym(x11, "XInternAtom"));
    auto sync = reinterpret_cast<int (*)(void*, int)>(::dlsym(x11, "XSync"));
    auto resources =
        reinterpret_cast<ScreenResources* (*)(void*, unsigned long)>(::dlsym(xrandr, "XRRGetScreenResourcesCurrent"));
    auto freeResources = reinterpret_cast<void (*)(ScreenResources*)>(::dlsym(xrandr, "XRRFreeScreenResources"));
    auto setMonitor = reinterpret_cast<void (*)(void*, unsigned long, MonitorInfo*)>(::dlsym(xrandr, "XRRSetMonitor"));
    if (!openDisplay || !closeDisplay || !rootWindow || !internAtom || !sync || !resources || !freeResources ||
        !setMonitor) {
        *error = "libXrandr.so.2 lacks the monitor calls (RandR 1.5)";
        return false;
    }
    void* dpy = openDisplay(display.c_str());
    if (!dpy) {
        *error = "cannot open " + display + " to set its monitors";
        return false;
    }
    const unsigned long root = rootWindow(dpy);
    ScreenResources* res = resources(dpy, root);
    if (!res || res->noutput < 1) {
        *error = "the X server " + display + " has no output to make monitors of";
        if (res)
            freeResources(res);
        closeDisplay(dpy);
        return false;
    }
    for (size_t i = 0; i < monitors.size(); ++i) {
        const XMonitor& m = monitors[i];
        const std::string name = "ZEPHAL-" + std::to_string(i + 1);
        // A desktop's 96 DPI: millimetres from pixels.
        MonitorInfo info{internAtom(dpy, name.c_str(), 0), i == 0, 0, i == 0 ? 1 : 0, m.x, m.y, m.width,
                         m.height, m.width * 254 / 960, m.height * 254 / 960, i == 0 ? res->outputs : nullptr};
        setMonitor(dpy, root, &info);
    }
    sync(dpy, 0);
    freeResources(res);
    closeDisplay(dpy);
    return true;
}

}  // namespace

// ---- the display --------------------------------------------------------------------------------------

XDisplay::~XDisplay()
{
    m_manager.Stop();
    m_server.Stop();
}

bool XDisplay::Start(int width, int height, const std::string& resources, std::string* error,
                     const std::vector<XMonitor>& monitors)
{
    for (const char* program : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "pnmtopng"}) {
        if (FindOnPath(program).empty()) {
            *error = std::string(program) +
                     " is not installed: the real-display test needs the Debian package " +
                     PackageOf(program) + " (tools/install-deps.sh installs it)";
            return false;
        }
    }
    if (!LoadXLib().loaded) {
        *error = "libX11.so.6 cannot be loaded: the real-display test needs the Debian package libx11-6";
        return false;
    }
    // The server picks a free display number itself and writes it back on this pipe.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *error = "cannot make a pipe for the X server's display number";
        return false;
    }
    const bool started = m_server.Start(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
         std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"},
        {}, fds[1]);
    ::close(fds[1]);
    std::string number;
    const auto end = std::chrono::steady_clock::now() + 15s;
    while (started && number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buffer[32];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            number.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fds[0]);
    number = Trim(number);
    if (!started || number.empty() || !m_server.Running()) {
        *error = "the X server (Xvfb) did not start";
        return false;
    }
    m_name = ":" + number;
    if (!resources.empty() &&
        Client({"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", resources})
                .status != 0) {
        *error = "cannot set the X resources on " + m_name;
        return false;
    }
    // Before the window manager starts: it reads the monitors once.
    if (!monitors.empty() && !SplitIntoMonitors(m_name, monitors, error))
        return false;
    // The manager's own configuration only: none of the user's.
    auto env = Environment();
    env["XDG_CONFIG_HOME"] = (fs::temp_directory_path() / "zephal-xdisplay-no-config").string();
    if (!m_manager.Start({"openbox", "--sm-disable"}, env)) {
        *error = "the window manager (openbox) did not start";
        return false;
    }
    if (!WaitUntil([&] { return !Property(0, "_NET_SUPPORTING_WM_CHECK").empty() || !m_manager.Running(); },
                   15s) ||
        !m_manager.Running()) {
        *error = "the window manager (openbox) did not come up on " + m_name;
        return false;
    }
    return true;
}

CommandResult XDisplay::Client(const std::vector<std::string>& argv, std::chrono::milliseconds bound) const
{
    return RunCommand(argv, Environment(), bound);
}

std::string XDisplay::Property(long window, const std::string& name) const
{
    std::vector<std::string> argv = {"xprop"};
    if (window == 0) {
        argv.push_back("-root");
    } else {
        argv.push_back("-id");
        argv.push_back(std::to_string(window));
    }
    argv.push_back(name);
    const CommandResult r = Client(argv);
    if (r.status != 0 || r.out.find("not found") != std::string::npos ||
        r.out.find("no such") != std::string::npos)
        return {};
    // "NAME(TYPE) = value", "NAME(WINDOW): window id # 0x..", or "NAME(TYPE):" followed by lines.
    std::string out = r.out;
    const size_t close = out.find(')');
    if (close == std::string::npos)
        return {};
    size_t start = close + 1;
    while (start < out.size() && (out[start] == ' ' || out[start] == '=' || out[start] == ':'))
        ++start;
    return Trim(out.substr(start));
}

std::vector<long> XDisplay::Stacking() const
{
    std::vector<long> ids;
    const std::string text = Property(0, "_NET_CLIENT_LIST_STACKING");
    const size_t hash = text.find('#');
    if (hash == std::string::npos)
        return ids;
    std::stringstream list(text.substr(hash + 1));
    for (std::string item; std::getline(list, item, ',');) {
        item = Trim(item);
        if (!item.empty())
            ids.push_back(std::strtol(item.c_str(), nullptr, 0));
    }
    return ids;
}

XGeometry XDisplay::Geometry(long window) const
{
    XGeometry g;
    const CommandResult r = Client({"xwininfo", "-id", std::to_string(window)});
    if (r.status != 0)
        return g;
    g.window = window;
    std::stringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        if (key == "Absolute upper-left X")
            g.x = std::atoi(value.c_str());
        else if (key == "Absolute upper-left Y")
            g.y = std::atoi(value.c_str());
        else if (key == "Width")
            g.width = std::atoi(value.c_str());
        else if (key == "Height")
            g.height = std::atoi(value.c_str());
        else if (key == "Map State")
            g.viewable = value == "IsViewable";
    }
    return g;
}

long XDisplay::Pid(long window) const
{
    const std::string text = Property(window, "_NET_WM_PID");
    return text.empty() ? 0 : std::atol(text.c_str());
}

bool XDisplay::MoveMouse(int x, int y) const
{
    return Client({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}).status == 0;
}

bool XDisplay::Button(bool down) const
{
    return Client({"xdotool", down ? "mousedown" : "mouseup", "1"}).status == 0;
}

bool XDisplay::Click(int x, int y) const
{
    return MoveMouse(x, y) && Client({"xdotool", "click", "1"}).status == 0;
}

ScreenImage ScreenImage::Crop(int x, int y, int w, int h) const
{
    ScreenImage out;
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = std::min(width, x + w), bottom = std::min(height, y + h);
    if (right <= left || bottom <= top)
        return out;
    out.width = right - left;
    out.height = bottom - top;
    out.rgb.reserve(static_cast<size_t>(out.width) * out.height * 3);
    for (int row = top; row < bottom; ++row) {
        const auto first = rgb.begin() + (static_cast<size_t>(row) * width + left) * 3;
        out.rgb.insert(out.rgb.end(), first, first + static_cast<ptrdiff_t>(out.width) * 3);
    }
    return out;
}

bool WritePng(const ScreenImage& img, const fs::path& png)
{
    if (!img.Valid())
        return false;
    const fs::path ppm = fs::temp_directory_path() / ("zephal-xshot-" + std::to_string(::getpid()) + ".ppm");
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << img.width << " " << img.height << "\n255\n";
        out.write(reinterpret_cast<const char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
    }
    const CommandResult encoded = RunCommand({"pnmtopng", ppm.string()}, {});
    std::error_code ec;
    fs::remove(ppm, ec);
    if (encoded.status != 0 || encoded.out.empty())
        return false;
    fs::create_directories(png.parent_path());
    std::ofstream(png, std::ios::binary).write(encoded.out.data(), static_cast<std::streamsize>(encoded.out.size()));
    return true;
}

ScreenImage XDisplay::Screenshot(const fs::path& png) const
{
    ScreenImage img;
    const XLib& x = LoadXLib();
    if (!x.loaded)
        return img;
    void* display = x.openDisplay(m_name.c_str());
    if (!display)
        return img;
    const int screen = x.defaultScreen(display);
    const int w = x.displayWidth(display, screen);
    const int h = x.displayHeight(display, screen);
    constexpr int kZPixmap = 2;
    void* shot = x.getImage(display, x.defaultRootWindow(display), 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), ~0UL, kZPixmap);
    if (shot) {
        img.width = w;
        img.height = h;
        img.rgb.resize(static_cast<size_t>(w) * h * 3);
        // A 24-bit true-colour screen: the pixel value is 0xRRGGBB.
        size_t i = 0;
        for (int y = 0; y < h; ++y) {
            for (int px = 0; px < w; ++px) {
                const unsigned long v = x.getPixel(shot, px, y);
                img.rgb[i++] = static_cast<uint8_t>(v >> 16);
                img.rgb[i++] = static_cast<uint8_t>(v >> 8);
                img.rgb[i++] = static_cast<uint8_t>(v);
            }
        }
        x.destroyImage(shot);
    }
    x.closeDisplay(display);
    if (!png.empty())
        WritePng(img, png);
    return img;
}

}  // namespace zephal::test
