// A real X display for tests: a virtual X server with a small window manager on it, the X clients that
// drive it (real input events through the server) and read it back (window geometry, properties,
// stacking, screenshots). Every process started here ends with the object that started it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace zephal::test {

// A child process that is ended (TERM, then KILL) and reaped when the object goes.
class OwnedProcess {
public:
    OwnedProcess() = default;
    ~OwnedProcess() { Stop(); }
    OwnedProcess(const OwnedProcess&) = delete;
    OwnedProcess& operator=(const OwnedProcess&) = delete;

    // `keepFd` (when >= 0) stays open in the child under the same number.
    bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               int keepFd = -1);
    // Starts it and reads the first line it prints (without the newline), waiting up to `bound`. Its
    // standard output stays open (and unread) until it is stopped.
    bool StartReadingLine(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                          std::string* line, std::chrono::milliseconds bound);
    bool Running();
    void Stop();
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = 0;
    int m_out = -1;
};

struct CommandResult {
    int status = -1;  // exit status; -1 when it could not start, was killed or ran past its bound
    std::string out;  // its standard output
};

// Runs `argv` (no shell) with the test's environment plus `env`, to its end or `bound`.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         std::chrono::milliseconds bound = std::chrono::seconds(10));

// The full path of `program` on PATH, or empty.
std::string FindOnPath(const std::string& program);

// An RGB picture of the screen.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    bool Valid() const { return width > 0 && height > 0; }
    uint32_t At(int x, int y) const;  // 0xRRGGBB; 0 outside
    // The part of the picture inside the rectangle (empty when none is).
    ScreenImage Crop(int x, int y, int w, int h) const;
};

// Writes the picture as a PNG (through netpbm's pnmtopng); false when it could not.
bool WritePng(const ScreenImage& image, const std::filesystem::path& png);

struct XGeometry {
    long window = 0;
    int x = 0;  // absolute position of the window's inside on the root
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;  // mapped, and every ancestor mapped
};

// A monitor of the display, in root-window pixels.
struct XMonitor {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XDisplay {
public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Starts the X server (a display number it finds free itself, no TCP) and the window manager on it.
    // `resources` (when not empty) is put in the root window's RESOURCE_MANAGER before anything else
    // connects, as a desktop session's resource database would be ("Xft.dpi:\t144\n"). On failure the
    // message names what is missing, with the Debian package that brings it.
    // With `monitors` (the first the primary), the screen shows itself as those monitors, to the programs
    // on it (RandR monitors) and to the window manager (through Xinerama), as a desktop of several
    // monitors does.
    bool Start(int width, int height, const std::string& resources, std::string* error,
               const std::vector<XMonitor>& monitors = {});

    const std::string& Name() const { return m_name; }  // ":N"
    std::map<std::string, std::string> Environment() const { return {{"DISPLAY", m_name}}; }

    // An X client run against this display.
    CommandResult Client(const std::vector<std::string>& argv,
                         std::chrono::milliseconds bound = std::chrono::seconds(10)) const;

    // Top-level client windows the window manager manages, bottom to top (_NET_CLIENT_LIST_STACKING).
    std::vector<long> Stacking() const;
    XGeometry Geometry(long window) const;
    // A property of `window` (0: the root) as xprop prints it after the "NAME(TYPE) = " part; empty
    // when it is not set.
    std::string Property(long window, const std::string& name) const;
    // The window's _NET_WM_PID.
    long Pid(long window) const;

    // Real input through the server (XTEST).
    bool MoveMouse(int x, int y) const;
    bool Button(bool down) const;  // left button
    bool Click(int x, int y) const;

    // The whole screen, also written to `png` when that is not empty.
    ScreenImage Screenshot(const std::filesystem::path& png) const;

private:
    OwnedProcess m_server;
    OwnedProcess m_manager;
    std::string m_name;
};

// How long a wait for something the console does with no bound of its own (a window shown after a click,
// a window mapped by the window manager) may take before the step fails naming it: only a hang reaches
// it, however busy the machine, while the case's own timeout stays above it.
inline constexpr std::chrono::seconds kNoBound{45};

// Waits (polling) until `ready` holds or `bound` passes; returns whether it held.
template <class Pred>
bool WaitUntil(Pred ready, std::chrono::milliseconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace zephal::test
