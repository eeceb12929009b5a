// dsp-sim: the processor simulator as a program, for tests and demos that run the console as a
// separate process. See kUsage.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "sim/hid_endpoint.h"
#include "sim/hid_socket_server.h"
#include "sim/simulator.h"
#include "sim/tcp_server.h"

using namespace zephal::sim;

namespace {

constexpr const char* kUsage = R"(Usage: dsp-sim [OPTION]...
Stands in for the car-audio processor on the console's two links: TCP on a loopback address and the
virtual USB HID device. Prints the TCP port as the first line on standard output, then runs until
SIGINT/SIGTERM or a "quit" command on standard input. Exits with status 3 when the console sent
anything it must never send (see below), 0 otherwise.

Links
  --listen ADDR:PORT        serve TCP on ADDR:PORT; ADDR must be in 127.0.0.0/8 (anything else is
                            refused); PORT 0 picks a free port (default 127.0.0.1:0)
  --no-tcp                  do not serve TCP (prints 0 as the port)
  --hid-socket PATH         serve the virtual HID device on this Unix-domain socket
  --hid-vid N               vendor id (default $ZEPHAL_HID_VID or 0x1209)
  --hid-pid N               product id in normal operation (default $ZEPHAL_HID_PID or 0x0001)
  --hid-pid-upgrade N       product id while waiting for an image (default $ZEPHAL_HID_PID_UPGRADE or 0x0002)
  --hid-detached            start with the HID device absent

Identity
  --model CODE              model code 1..9; the version string is made to decode to it (default 4)
  --firmware YYMMDD         six-digit firmware date (default 211118); model 1 below 190821 holds the
                            short output block (1579 bytes, 50 packets)
  --version-string S        the 14-character version string itself (overrides --model/--firmware)
  --media-version S         the 11-character second version string (default MV1.04.0217)
  --info-without-flags      reply 1 with 19 payload bytes (no flags byte)
  --aux34-absent            set flags bit 6 (AUX-3/AUX-4 absent)
  --no-media-version        never send reply 2
  --no-mode-names           never send reply 13

Behaviour
  --interval MS             pause between replies (default 6)
  --bulk-interval MS        pause between block packets and names (default 10)
  --usb-upgrade MODE        how USB enters upgrade mode: reply (reply 254, default) or reenumerate
                            (leave the bus, come back with the upgrade product id)
  --reenumerate-ms MS       time off the bus when re-enumerating (default 100)
  --no-reenumerate-after    stay on the upgrade product id after a USB transfer
  --start-in-upgrade        start in upgrade mode (USB: upgrade product id), waiting for 0xFC
  --image-size N            check the firmware trailer against exactly N image bytes
  --reset-restart MS        a factory reset drops the link and (USB) comes back after MS
  --fault SPEC              inject a fault (repeatable), SPEC = KIND[:key=value,...]
                            KIND: drop duplicate reorder corrupt wrong-sum bad-length cut stall slow
                                  repeat chatter deaf other-tag unasked
                            keys: code=N (reply code), index=N (packet index p1), link=tcp|hid,
                                  skip=N, times=N (0 = always), value=N, ms=N
                            repeat: firmware block requests only; after skip=N requests that go as
                                  usual, the processor takes each block it gets and asks for the same
                                  block again instead of the next, times=N times (0 = for ever)
                            chatter: the processor keeps talking without taking anything further:
                                  every ms=N (default 300) it sends output packet index=N (default 0)
                                  again, or routing packet index=N with code=14; in a firmware
                                  transfer it asks again for its last block and for no further one
                            deaf: USB only: the device takes no report (a write waits) while it goes
                                  on sending, until clear-faults or it leaves the bus
                            other-tag: replies 1 and 2 (device information, second version) carry
                                  the tag value=N (default 0x12) instead of 0x13: the console never
                                  learns the model and works with the one picked by hand
                            unasked: the processor sends reply code=N (10 or 254, default 10) that
                                  nothing asked for, times=N times (default once, 0 = for ever), the
                                  first at once, then every ms=N (default 300); its own state stays
                            e.g. --fault drop:code=4,index=50   --fault stall:code=4,index=10,ms=1500
                                 --fault repeat:skip=5,times=0      --fault chatter:ms=300
                                 --fault other-tag                  --fault unasked:code=254,times=0,ms=500

Output
  --verbose                 log every frame both ways to standard error
  --transcript FILE         write every frame both ways to FILE
  --help                    show this text

Commands on standard input (one per line): detach | attach [PID] | disconnect | fault SPEC |
  clear-faults | resume tcp|hid | errors | quit

Protocol errors of the console (wrong sums, bad lengths, junk, unknown commands) are logged to standard
error as "dsp-sim: console protocol error: ...". Environment: ZEPHAL_HID_VID, ZEPHAL_HID_PID,
ZEPHAL_HID_PID_UPGRADE.
)";

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "dsp-sim: %s\n", message.c_str());
    std::exit(2);
}

long ParseNumber(const std::string& text, const char* what)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 0);
    if (text.empty() || *end != 0 || errno != 0) Fail(std::string("bad ") + what + ": " + text);
    return v;
}

uint16_t IdFromEnv(const char* name, uint16_t fallback)
{
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    return static_cast<uint16_t>(ParseNumber(v, name));
}

std::optional<FaultRule> ParseFault(const std::string& spec, std::string* error)
{
    FaultRule rule;
    const auto colon = spec.find(':');
    const auto kind = FaultFromName(spec.substr(0, colon));
    if (!kind) {
        *error = "unknown fault kind in " + spec;
        return std::nullopt;
    }
    rule.kind = *kind;
    if (colon == std::string::npos) return rule;
    std::stringstream keys(spec.substr(colon + 1));
    std::string item;
    while (std::getline(keys, item, ',')) {
        const auto eq = item.find('=');
        if (eq == std::string::npos) {
            *error = "expected key=value in " + item;
            return std::nullopt;
        }
        const std::string key = item.substr(0, eq);
        const std::string value = item.substr(eq + 1);
        if (key == "link") {
            if (value != "tcp" && value != "hid") {
                *error = "link must be tcp or hid";
                return std::nullopt;
            }
            rule.link = value == "tcp" ? Link::Tcp : Link::Hid;
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 0);
        if (value.empty() || *end) {
            *error = "bad number in " + item;
            return std::nullopt;
        }
        if (key == "code") rule.replyCode = static_cast<uint8_t>(n);
        else if (key == "index") rule.index = static_cast<uint8_t>(n);
        else if (key == "skip") rule.skip = static_cast<int>(n);
        else if (key == "times") rule.times = static_cast<int>(n);
        else if (key == "value") rule.value = static_cast<int>(n);
        else if (key == "ms") rule.durationMs = static_cast<int>(n);
        else {
            *error = "unknown fault key " + key;
            return std::nullopt;
        }
    }
    return rule;
}

}  // namespace

int main(int argc, char** argv)
{
    SimOptions options;
    options.hidVendorId = IdFromEnv("ZEPHAL_HID_VID", options.hidVendorId);
    options.hidProductId = IdFromEnv("ZEPHAL_HID_PID", options.hidProductId);
    options.hidProductIdUpgrade = IdFromEnv("ZEPHAL_HID_PID_UPGRADE", options.hidProductIdUpgrade);
    std::string listen = "127.0.0.1:0";
    bool tcp = true;
    bool verbose = false;
    std::string hidSocket;
    std::string transcriptFile;
    std::vector<FaultRule> faults;
    int intervalMs = 6;
    int bulkMs = 10;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) Fail("missing value after " + arg);
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--listen") listen = next();
        else if (arg == "--no-tcp") tcp = false;
        else if (arg == "--hid-socket") hidSocket = next();
        else if (arg == "--hid-vid") options.hidVendorId = static_cast<uint16_t>(ParseNumber(next(), "vendor id"));
        else if (arg == "--hid-pid") options.hidProductId = static_cast<uint16_t>(ParseNumber(next(), "product id"));
        else if (arg == "--hid-pid-upgrade")
            options.hidProductIdUpgrade = static_cast<uint16_t>(ParseNumber(next(), "product id"));
        else if (arg == "--hid-detached") options.hidAttached = false;
        else if (arg == "--model") options.modelCode = static_cast<int>(ParseNumber(next(), "model code"));
        else if (arg == "--firmware") options.firmwareDate = next();
        else if (arg == "--version-string") options.version = next();
        else if (arg == "--media-version") options.mediaVersion = next();
        else if (arg == "--info-without-flags") options.infoWithFlags = false;
        else if (arg == "--aux34-absent") options.aux34Absent = true;
        else if (arg == "--no-media-version") options.sendMediaVersion = false;
        else if (arg == "--no-mode-names") options.sendModeNames = false;
        else if (arg == "--interval") intervalMs = static_cast<int>(ParseNumber(next(), "interval"));
        else if (arg == "--bulk-interval") bulkMs = static_cast<int>(ParseNumber(next(), "interval"));
        else if (arg == "--usb-upgrade") {
            const std::string mode = next();
            if (mode == "reply") options.usbUpgradeEntry = UsbUpgradeEntry::Reply254;
            else if (mode == "reenumerate") options.usbUpgradeEntry = UsbUpgradeEntry::Reenumerate;
            else Fail("--usb-upgrade takes reply or reenumerate");
        } else if (arg == "--reenumerate-ms")
            options.reenumerateDelay = std::chrono::milliseconds(ParseNumber(next(), "delay"));
        else if (arg == "--no-reenumerate-after") options.reenumerateAfterUpgrade = false;
        else if (arg == "--start-in-upgrade") options.startInUpgradeMode = true;
        else if (arg == "--image-size") options.expectedImageSize = static_cast<size_t>(ParseNumber(next(), "size"));
        else if (arg == "--reset-restart")
            options.resetRestart = std::chrono::milliseconds(ParseNumber(next(), "delay"));
        else if (arg == "--fault") {
            std::string error;
            auto rule = ParseFault(next(), &error);
            if (!rule) Fail(error);
            faults.push_back(*rule);
        } else if (arg == "--verbose") verbose = true;
        else if (arg == "--transcript") transcriptFile = next();
        else Fail("unknown option " + arg + " (see --help)");
    }
    if (intervalMs < 0 || bulkMs < 0) Fail("intervals must not be negative");
    options.pacing.frame = std::chrono::milliseconds(intervalMs);
    options.pacing.bulk = std::chrono::milliseconds(bulkMs);

    std::string host = listen;
    uint16_t port = 0;
    if (const auto colon = listen.rfind(':'); colon != std::string::npos) {
        host = listen.substr(0, colon);
        const long p = ParseNumber(listen.substr(colon + 1), "port");
        if (p < 0 || p > 65535) Fail("bad port in " + listen);
        port = static_cast<uint16_t>(p);
    }
    if (tcp && !TcpServer::IsLoopbackAddress(host))
        Fail("refusing to listen on " + host + ": only loopback addresses (127.0.0.0/8) are served");

    // Signals are taken by sigwait in the main thread; every thread started below inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<Simulator> sim;
    try {
        sim = std::make_unique<Simulator>(options);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    std::mutex logMutex;
    std::ofstream transcriptOut;
    if (!transcriptFile.empty()) {
        transcriptOut.open(transcriptFile);
        if (!transcriptOut) Fail("cannot write " + transcriptFile);
    }
    if (verbose || transcriptOut.is_open()) {
        sim->transcript().setObserver([&](const TranscriptEntry& e) {
            std::lock_guard lock(logMutex);
            const std::string line = ToString(e);
            if (verbose) std::fprintf(stderr, "%s\n", line.c_str());
            if (transcriptOut.is_open()) transcriptOut << line << '\n' << std::flush;
        });
    }
    for (const auto& f : faults) sim->addFault(f);

    uint16_t bound = 0;
    std::unique_ptr<HidSocketServer> hidServer;
    try {
        if (tcp) bound = sim->listenTcp(host, port);
        if (!hidSocket.empty()) {
            hidServer = std::make_unique<HidSocketServer>(sim->hid(), hidSocket);
            hidServer->start();
        }
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    std::printf("%u\n", bound);
    std::fflush(stdout);

    // Commands on standard input. The reader may still sit in getline when the process ends; it only
    // touches the simulator under `commandMutex` while `running` is set.
    std::mutex commandMutex;
    bool running = true;
    std::thread([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream words(line);
            std::string cmd, argument;
            words >> cmd >> argument;
            std::lock_guard lock(commandMutex);
            if (!running) return;
            if (cmd == "quit") {
                kill(getpid(), SIGTERM);
            } else if (cmd == "detach") {
                sim->hid().detach();
            } else if (cmd == "attach") {
                sim->hid().attach(argument.empty() ? options.hidProductId
                                                   : static_cast<uint16_t>(std::strtol(argument.c_str(), nullptr, 0)));
            } else if (cmd == "disconnect") {
                sim->disconnectTcpClient();
            } else if (cmd == "fault") {
                std::string error;
                if (auto rule = ParseFault(argument, &error)) sim->addFault(*rule);
                else std::fprintf(stderr, "dsp-sim: %s\n", error.c_str());
            } else if (cmd == "clear-faults") {
                sim->clearFaults();
            } else if (cmd == "resume") {
                sim->resume(argument == "hid" ? Link::Hid : Link::Tcp);
            } else if (cmd == "errors") {
                for (const auto& e : sim->protocolErrors()) std::fprintf(stderr, "dsp-sim: error: %s\n", e.c_str());
            } else if (!cmd.empty()) {
                std::fprintf(stderr, "dsp-sim: unknown command %s\n", cmd.c_str());
            }
        }
    }).detach();

    int signal = 0;
    sigwait(&stopSignals, &signal);
    int status = 0;
    {
        std::lock_guard lock(commandMutex);
        running = false;
        hidServer.reset();
        sim->transcript().setObserver(nullptr);
        const auto errors = sim->protocolErrors();
        if (!errors.empty()) {
            std::fprintf(stderr, "dsp-sim: the console sent %zu bad frame(s)\n", errors.size());
            status = 3;
        }
        sim.reset();
    }
    std::fflush(stderr);
    std::fflush(stdout);
    // The standard-input reader may still be blocked; leave without running static destructors under it.
    std::_Exit(status);
}
