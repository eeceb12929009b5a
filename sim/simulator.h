// The processor stand-in: device state, the answer to every command of the device link, the firmware
// conversation, and the two links (TCP on loopback and the virtual HID device).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/device_state.h"
#include "sim/faults.h"
#include "sim/reply_pacer.h"
#include "sim/transcript.h"

namespace zephal::hid {
class VirtualHidEndpoint;
}

namespace zephal::sim {

class SimHidEndpoint;
class TcpServer;

// How the processor tells a USB console that it is ready for an image.
enum class UsbUpgradeEntry {
    Reply254,     // answers CMD_ENTER_UPGRADE with reply 254
    Reenumerate,  // leaves the bus and comes back with the upgrade product id
};

struct SimOptions {
    int modelCode = 4;                  // 1..9; the version string is made to decode to it
    std::string firmwareDate = "211118";
    std::string version;                // 14 characters; overrides modelCode/firmwareDate when set
    std::string mediaVersion = "MV1.04.0217";  // 11 characters

    Pacing pacing;

    uint16_t hidVendorId = 0x1209;
    uint16_t hidProductId = 0x0001;
    uint16_t hidProductIdUpgrade = 0x0002;
    bool hidAttached = true;  // the virtual device is present from the start

    UsbUpgradeEntry usbUpgradeEntry = UsbUpgradeEntry::Reply254;
    std::chrono::milliseconds reenumerateDelay{100};  // time off the bus when re-enumerating
    bool reenumerateAfterUpgrade = true;  // USB: come back with the normal id after CMD_FIRMWARE_DONE
    bool startInUpgradeMode = false;      // waits for an image from power-up (USB: upgrade product id)
    // The image size S to check the trailer against. Unset: the image is taken to end at the last byte
    // of the last block that is not 0xFF fill.
    std::optional<size_t> expectedImageSize;

    bool infoWithFlags = true;     // reply 1 with n = 20 (false: n = 19, no flags byte)
    bool aux34Absent = false;      // flags bit 6
    bool sendMediaVersion = true;  // reply 2 once per connection, after the first reply 1
    bool sendModeNames = true;     // eight replies 13 after the first reply 1 and after every store

    // Factory reset restarts the processor: the link drops and comes back after this long (0: it stays).
    std::chrono::milliseconds resetRestart{0};
};

enum class UpgradeState {
    Normal,     // ordinary commands
    Ready,      // in upgrade mode, waiting for CMD_FIRMWARE_START
    Receiving,  // requested a block, waiting for it (or for the trailer)
    Finishing,  // sent 255 FF FF, waiting for CMD_FIRMWARE_DONE
};
const char* UpgradeStateName(UpgradeState s);

struct FirmwareResult {
    bool started = false;         // CMD_FIRMWARE_START arrived
    bool trailerReceived = false;
    bool sumOk = false;           // the trailer matches the 8-bit sum of the image bytes
    bool done = false;            // CMD_FIRMWARE_DONE arrived
    Link link = Link::Tcp;
    int blocks = 0;               // blocks received
    uint8_t trailer = 0;
    std::vector<uint8_t> image;   // image bytes 0..S-2 (the fill of the last block cut off when the sum matched)
};

class Simulator {
public:
    explicit Simulator(SimOptions options = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // TCP: listens on a loopback address only (throws std::invalid_argument for any other, and
    // std::runtime_error when the socket cannot be bound). Port 0 picks a free port; returns the port.
    uint16_t listenTcp(const std::string& address = "127.0.0.1", uint16_t port = 0);
    uint16_t tcpPort() const;
    bool tcpClientConnected() const;
    void disconnectTcpClient();

    // USB: the virtual device (register it with zephal::hid::SetInProcessEndpoint).
    SimHidEndpoint& hid();
    hid::VirtualHidEndpoint& hidEndpoint();

    Transcript& transcript() { return transcript_; }
    // Frames from the console that it must never send: wrong sum, bad length, junk between frames,
    // unknown codes, wrong payload lengths, writes outside a block. Empty in a good run.
    std::vector<std::string> protocolErrors() const;
    void clearProtocolErrors();

    void addFault(const FaultRule& rule);
    void clearFaults();
    // The faults become `rules`, each kind's at once: no reply is made between the old ones and the new
    // without them, as one may be between clearFaults and addFault (a processor that answers under
    // another tag would tell its own tag then).
    void setFaults(const std::vector<FaultRule>& rules);
    void resume(Link link);  // ends a stall
    // Replies queued on `link` that have not gone out yet.
    size_t pendingReplies(Link link) const;
    void setPacing(Pacing pacing);

    DeviceState state() const;
    void updateState(const std::function<void(DeviceState&)>& change);
    UpgradeState upgradeState() const;
    FirmwareResult firmware() const;
    const SimOptions& options() const { return options_; }

    // Waits until `condition` (called under the simulator's lock) holds, for at most `timeout`.
    bool waitUntil(const std::function<bool(const DeviceState&, UpgradeState)>& condition,
                   std::chrono::milliseconds timeout) const;

    // --- used by the transports ---
    void onCommand(Link link, std::span<const uint8_t> payload);
    void onFirmwareFrame(Link link, std::span<const uint8_t> payload);  // TCP: FD hi lo + 512 bytes
    void onLinkUp(Link link);
    void onLinkDown(Link link);
    void protocolError(Link link, const std::string& what);

private:
    class Sink;
    void reply(Link link, std::vector<uint8_t> payload, bool bulk = false);  // lock held
    void sendDeviceInfo(Link link);
    void sendModeNames(Link link);
    void handleFirmware(Link link, std::span<const uint8_t> payload);
    void requestBlock(Link link, int block);
    // Whether the block request due now asks for the last block again (a repeat fault fires); `began`
    // is set when a repeat fault fires for the first time. Lock held.
    bool repeatsRequest(Link link, bool* began);
    void checkTrailer(uint8_t trailer);
    // The chatter fault: its frame now, and the next one due after its period. Lock not held.
    void chatter(unsigned serial);
    // An unasked-reply fault: its reply now (the `sent`th), and the next one due after its period, unless
    // the faults were cleared since it was added (`serial`). Lock not held.
    void unasked(const FaultRule& rule, unsigned serial, int sent);
    // The tag replies 1 and 2 carry on `link`. Lock held.
    uint8_t infoTag(Link link) const;
    void enterUpgrade(Link link);
    void reenumerate(uint16_t productId);

    SimOptions options_;
    Transcript transcript_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    DeviceState state_;
    UpgradeState upgrade_ = UpgradeState::Normal;
    FirmwareResult firmware_;
    int nextBlock_ = 0;
    // The repeat faults: they change what the processor asks for, not how its replies travel, so they
    // are kept here rather than with the reply pacer's faults.
    struct RepeatRule {
        FaultRule rule;
        int seen = 0;
        int fired = 0;
    };
    std::vector<RepeatRule> repeats_;
    // The chatter fault that is on, and a count of the chatter faults added (a period scheduled for an
    // earlier one ends when it sees a later count).
    std::optional<FaultRule> chatter_;
    unsigned chatterSerial_ = 0;
    // The other-tag faults that are on, and a count of the clearings (an unasked reply scheduled before
    // the last one is not sent).
    std::vector<FaultRule> otherTags_;
    unsigned unaskedSerial_ = 0;
    bool infoSent_[2] = {false, false};  // first reply 1 of the connection went out
    std::vector<std::string> errors_;

    std::unique_ptr<Sink> sink_;
    std::unique_ptr<ReplyPacer> pacer_;
    std::unique_ptr<SimHidEndpoint> hid_;
    std::unique_ptr<TcpServer> tcp_;
};

}  // namespace zephal::sim
