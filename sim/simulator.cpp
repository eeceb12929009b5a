#include "sim/simulator.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "sim/hid_endpoint.h"
#include "sim/tcp_server.h"

namespace zephal::sim {

namespace {

int LinkIndex(Link link) { return link == Link::Tcp ? 0 : 1; }
const char* LinkName(Link link) { return link == Link::Tcp ? "tcp" : "hid"; }

std::string Hex(std::span<const uint8_t> bytes, size_t max = 16)
{
    std::string s;
    for (size_t i = 0; i < bytes.size() && i < max; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%s%02X", i ? " " : "", bytes[i]);
        s += b;
    }
    if (bytes.size() > max) s += " ...";
    return s;
}

}  // namespace

const char* UpgradeStateName(UpgradeState s)
{
    switch (s) {
    case UpgradeState::Normal: return "normal";
    case UpgradeState::Ready: return "ready";
    case UpgradeState::Receiving: return "receiving";
    case UpgradeState::Finishing: return "finishing";
    }
    return "?";
}

// Routes the sender thread's bytes to the link they belong to.
class Simulator::Sink final : public ReplySink {
public:
    explicit Sink(Simulator& sim) : sim_(sim) {}
    bool deliver(Link link, const std::vector<uint8_t>& bytes, uint64_t connection) override
    {
        if (link == Link::Hid) return sim_.hid_->pushReport(bytes, connection);
        return sim_.tcp_ && sim_.tcp_->send(bytes);
    }
    void cut(Link link, const std::vector<uint8_t>& partial) override
    {
        if (link == Link::Hid)
            sim_.hid_->detach();
        else if (sim_.tcp_)
            sim_.tcp_->cut(partial);
    }

private:
    Simulator& sim_;
};

Simulator::Simulator(SimOptions options) : options_(std::move(options))
{
    const std::string version =
        options_.version.empty() ? VersionForModel(options_.modelCode, options_.firmwareDate) : options_.version;
    if (version.size() != kVersionSize) throw std::invalid_argument("version string must be 14 characters");
    if (options_.mediaVersion.size() != kMediaVersionSize)
        throw std::invalid_argument("media version must be 11 characters");
    FactoryReset(state_);
    std::copy(version.begin(), version.end(), state_.version.begin());
    std::copy(options_.mediaVersion.begin(), options_.mediaVersion.end(), state_.mediaVersion.begin());
    state_.aux34Absent = options_.aux34Absent;
    if (options_.startInUpgradeMode) upgrade_ = UpgradeState::Ready;

    sink_ = std::make_unique<Sink>(*this);
    pacer_ = std::make_unique<ReplyPacer>(*sink_, transcript_);
    pacer_->setPacing(options_.pacing);
    hid_ = std::make_unique<SimHidEndpoint>(*this, options_.hidVendorId,
                                            options_.startInUpgradeMode ? options_.hidProductIdUpgrade
                                                                        : options_.hidProductId);
    pacer_->start();
    if (options_.hidAttached) hid_->attach();
}

Simulator::~Simulator()
{
    // The sender first: its actions and deliveries reach into the links.
    pacer_->stop();
    if (tcp_) tcp_->stop();
    hid_->detach();
}

uint16_t Simulator::listenTcp(const std::string& address, uint16_t port)
{
    if (!TcpServer::IsLoopbackAddress(address))
        throw std::invalid_argument("refusing to listen on " + address + ": loopback (127.0.0.0/8) only");
    if (tcp_) tcp_->stop();
    tcp_ = std::make_unique<TcpServer>(*this);
    return tcp_->listen(address, port);
}

uint16_t Simulator::tcpPort() const { return tcp_ ? tcp_->port() : 0; }
bool Simulator::tcpClientConnected() const { return tcp_ && tcp_->clientConnected(); }
void Simulator::disconnectTcpClient()
{
    if (tcp_) tcp_->disconnectClient();
}

SimHidEndpoint& Simulator::hid() { return *hid_; }
hid::VirtualHidEndpoint& Simulator::hidEndpoint() { return *hid_; }

std::vector<std::string> Simulator::protocolErrors() const
{
    std::lock_guard lock(mutex_);
    return errors_;
}

void Simulator::clearProtocolErrors()
{
    std::lock_guard lock(mutex_);
    errors_.clear();
}

void Simulator::addFault(const FaultRule& rule)
{
    if (rule.kind == FaultKind::Chatter) {
        unsigned serial = 0;
        {
            std::lock_guard lock(mutex_);
            chatter_ = rule;
            serial = ++chatterSerial_;
        }
        chatter(serial);
        return;
    }
    if (rule.kind == FaultKind::Deaf) {
        hid_->setDeaf(true);
        return;
    }
    if (rule.kind == FaultKind::OtherTag) {
        std::lock_guard lock(mutex_);
        otherTags_.push_back(rule);
        return;
    }
    if (rule.kind == FaultKind::Unasked) {
        unsigned serial = 0;
        {
            std::lock_guard lock(mutex_);
            serial = unaskedSerial_;
        }
        unasked(rule, serial, 0);
        return;
    }
    if (rule.kind != FaultKind::Repeat) return pacer_->addFault(rule);
    std::lock_guard lock(mutex_);
    repeats_.push_back({rule});
}

void Simulator::clearFaults() { setFaults({}); }

void Simulator::setFaults(const std::vector<FaultRule>& rules)
{
    std::vector<FaultRule> paced;
    std::vector<FaultRule> timed;  // the chatter and the unasked replies, sent on timers of their own
    bool deaf = false;
    {
        std::lock_guard lock(mutex_);
        repeats_.clear();
        chatter_.reset();
        ++chatterSerial_;
        otherTags_.clear();
        ++unaskedSerial_;
        for (const FaultRule& rule : rules) {
            switch (rule.kind) {
                case FaultKind::Repeat:
                    repeats_.push_back({rule});
                    break;
                case FaultKind::OtherTag:
                    otherTags_.push_back(rule);
                    break;
                case FaultKind::Deaf:
                    deaf = true;
                    break;
                case FaultKind::Chatter:
                case FaultKind::Unasked:
                    timed.push_back(rule);
                    break;
                default:
                    paced.push_back(rule);
                    break;
            }
        }
    }
    hid_->setDeaf(deaf);
    pacer_->setFaults(paced);
    for (const FaultRule& rule : timed) addFault(rule);
}

void Simulator::chatter(unsigned serial)
{
    std::chrono::milliseconds period{300};
    // The links' own locks are not taken under the simulator's.
    const bool up[2] = {tcp_ && tcp_->clientConnected(), hid_->attached()};
    {
        std::lock_guard lock(mutex_);
        if (!chatter_ || serial != chatterSerial_) return;
        const FaultRule& rule = *chatter_;
        if (rule.durationMs > 0) period = std::chrono::milliseconds(rule.durationMs);
        std::vector<uint8_t> frame;
        if (upgrade_ == UpgradeState::Receiving) {
            frame = {kReplyFirmwareRequest, static_cast<uint8_t>(nextBlock_ >> 8),
                     static_cast<uint8_t>(nextBlock_ & 0xFF)};
        } else if (upgrade_ == UpgradeState::Normal) {
            const bool routing = rule.replyCode == kReplyRoutingPacket;
            const int packet = rule.index.value_or(0);
            const int size = routing ? kRoutingBlockSize : state_.outputReadSize();
            const int packetSize = routing ? kRoutingPacketSize : kOutputPacketSize;
            const uint8_t* block = routing ? state_.routing.data() : state_.output.data();
            const int offset = std::min(packet * packetSize, size);
            const int len = std::min(packetSize, size - offset);
            frame = {routing ? kReplyRoutingPacket : kReplyOutputPacket, static_cast<uint8_t>(packet)};
            frame.insert(frame.end(), block + offset, block + offset + len);
        }
        if (!frame.empty()) {
            for (Link link : {Link::Tcp, Link::Hid})
                if (up[LinkIndex(link)] && (!rule.link || *rule.link == link)) reply(link, frame);
        }
    }
    pacer_->schedule(period, [this, serial] { chatter(serial); });
}

void Simulator::unasked(const FaultRule& rule, unsigned serial, int sent)
{
    // The links' own locks are not taken under the simulator's.
    const bool up[2] = {tcp_ && tcp_->clientConnected(), hid_->attached()};
    {
        std::lock_guard lock(mutex_);
        if (serial != unaskedSerial_) return;
        for (Link link : {Link::Tcp, Link::Hid})
            if (up[LinkIndex(link)] && (!rule.link || *rule.link == link))
                reply(link, {rule.replyCode.value_or(kReplySaveDone)});
    }
    ++sent;
    if (rule.times > 0 && sent >= rule.times) return;
    const std::chrono::milliseconds period{rule.durationMs > 0 ? rule.durationMs : 300};
    pacer_->schedule(period, [this, rule, serial, sent] { unasked(rule, serial, sent); });
}

uint8_t Simulator::infoTag(Link link) const
{
    for (const FaultRule& rule : otherTags_)
        if (!rule.link || *rule.link == link) return static_cast<uint8_t>(rule.value >= 0 ? rule.value : 0x12);
    return kInfoTag;
}

void Simulator::resume(Link link) { pacer_->resume(link); }
size_t Simulator::pendingReplies(Link link) const { return pacer_->pending(link); }
void Simulator::setPacing(Pacing pacing) { pacer_->setPacing(pacing); }

DeviceState Simulator::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

void Simulator::updateState(const std::function<void(DeviceState&)>& change)
{
    {
        std::lock_guard lock(mutex_);
        change(state_);
    }
    changed_.notify_all();
}

UpgradeState Simulator::upgradeState() const
{
    std::lock_guard lock(mutex_);
    return upgrade_;
}

FirmwareResult Simulator::firmware() const
{
    std::lock_guard lock(mutex_);
    return firmware_;
}

bool Simulator::waitUntil(const std::function<bool(const DeviceState&, UpgradeState)>& condition,
                          std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return condition(state_, upgrade_); });
}

void Simulator::protocolError(Link link, const std::string& what)
{
    const std::string line = std::string(LinkName(link)) + ": " + what;
    {
        std::lock_guard lock(mutex_);
        errors_.push_back(line);
    }
    std::fprintf(stderr, "dsp-sim: console protocol error: %s\n", line.c_str());
}

void Simulator::onLinkUp(Link link)
{
    // A processor that comes onto the bus with the upgrade id waits for a transfer from its start, even
    // when it left in the middle of one.
    const bool waitsForImage = link == Link::Hid && hid_ && hid_->productId() == options_.hidProductIdUpgrade;
    {
        std::lock_guard lock(mutex_);
        infoSent_[LinkIndex(link)] = false;
        if (waitsForImage && upgrade_ != UpgradeState::Ready) {
            upgrade_ = UpgradeState::Ready;
            firmware_ = FirmwareResult{};
            firmware_.link = link;
        }
    }
    TranscriptEntry e;
    e.link = link;
    e.kind = EntryKind::Event;
    e.note = link == Link::Tcp ? "client connected" : "device attached";
    transcript_.add(std::move(e));
}

void Simulator::onLinkDown(Link link)
{
    pacer_->flush(link);
    {
        std::lock_guard lock(mutex_);
        infoSent_[LinkIndex(link)] = false;
    }
    TranscriptEntry e;
    e.link = link;
    e.kind = EntryKind::Event;
    e.note = link == Link::Tcp ? "client disconnected" : "device detached";
    transcript_.add(std::move(e));
}

void Simulator::reply(Link link, std::vector<uint8_t> payload, bool bulk)
{
    // On USB a reply belongs to the device's appearance it answers: one still queued when the device was
    // removed and came back never reaches the new connection.
    pacer_->enqueue(link, std::move(payload), bulk, link == Link::Hid && hid_ ? hid_->generation() : 0);
}

void Simulator::sendDeviceInfo(Link link)
{
    std::vector<uint8_t> p = {kReplyDeviceInfo, infoTag(link), state_.savedMode};
    p.insert(p.end(), state_.version.begin(), state_.version.end());
    p.push_back(state_.audioSource);
    p.push_back(state_.currentMode);
    if (options_.infoWithFlags) p.push_back(state_.flags());
    reply(link, std::move(p));

    bool& first = infoSent_[LinkIndex(link)];
    if (first) return;
    first = true;
    if (options_.sendMediaVersion) {
        std::vector<uint8_t> m = {kReplyMediaVersion, infoTag(link), 0};
        m.insert(m.end(), state_.mediaVersion.begin(), state_.mediaVersion.end());
        reply(link, std::move(m));
    }
    if (options_.sendModeNames) sendModeNames(link);
}

void Simulator::sendModeNames(Link link)
{
    for (int m = 0; m < kModeCount; ++m) {
        std::vector<uint8_t> p = {kReplyModeName, static_cast<uint8_t>(m)};
        p.insert(p.end(), state_.modeNames[m].begin(), state_.modeNames[m].end());
        reply(link, std::move(p), true);
    }
}

void Simulator::onCommand(Link link, std::span<const uint8_t> p)
{
    if (p.empty()) return;
    const uint8_t code = p[0];
    const size_t n = p.size();
    auto wrongLength = [&](size_t expected) {
        protocolError(link, "command " + Hex(p.first(1)) + " with " + std::to_string(n) + " payload bytes, expected " +
                                std::to_string(expected) + ": " + Hex(p));
    };

    std::unique_lock lock(mutex_);
    if (code >= kCmdFirmwareStart) {
        lock.unlock();
        handleFirmware(link, p);
        return;
    }
    if (upgrade_ != UpgradeState::Normal) {
        // In upgrade mode the processor listens for the firmware commands only. The console may still
        // send a keep-alive that was queued before it saw reply 254; that is no error. Asked into its
        // upgrade mode again (a console that gave up a transfer starts over), it forgets the transfer
        // it was in and reports the mode again.
        if (code == kCmdEnterUpgrade && n == 1) {
            lock.unlock();
            enterUpgrade(link);
        }
        return;
    }

    switch (code) {
    case kCmdGetDeviceInfo:
        if (n != 2 || p[1] != kInfoTag) return lock.unlock(), wrongLength(2);
        sendDeviceInfo(link);
        break;
    case kCmdReadDevice: {
        if (n != 3 || p[1] != kReadTag) return lock.unlock(), wrongLength(3);
        const uint8_t mode = p[2];
        if (mode != kModeCurrent) {
            if (mode >= kModeCount) {
                lock.unlock();
                protocolError(link, "read of mode " + std::to_string(mode));
                return;
            }
            // Recall: the stored mode becomes the live one, then it is read back.
            state_.currentMode = mode;
            state_.output = state_.storedOutput[mode];
            state_.routing = state_.storedRouting[mode];
        }
        const int size = state_.outputReadSize();
        const int count = (size + kOutputPacketSize - 1) / kOutputPacketSize;
        for (int i = 0; i < count; ++i) {
            const int len = std::min(kOutputPacketSize, size - i * kOutputPacketSize);
            std::vector<uint8_t> r = {kReplyOutputPacket, static_cast<uint8_t>(i)};
            r.insert(r.end(), state_.output.begin() + i * kOutputPacketSize,
                     state_.output.begin() + i * kOutputPacketSize + len);
            reply(link, std::move(r), true);
        }
        break;
    }
    case kCmdGetRoutingBlock:
        if (n != 1) return lock.unlock(), wrongLength(1);
        for (int i = 0; i < kRoutingPacketCount; ++i) {
            const int len = std::min(kRoutingPacketSize, kRoutingBlockSize - i * kRoutingPacketSize);
            std::vector<uint8_t> r = {kReplyRoutingPacket, static_cast<uint8_t>(i)};
            r.insert(r.end(), state_.routing.begin() + i * kRoutingPacketSize,
                     state_.routing.begin() + i * kRoutingPacketSize + len);
            reply(link, std::move(r), true);
        }
        break;
    case kCmdGetChannelNames:
        if (n != 1) return lock.unlock(), wrongLength(1);
        for (int c = 0; c < kChannelCount; ++c) {
            std::vector<uint8_t> r = {kReplyChannelName, static_cast<uint8_t>(c)};
            r.insert(r.end(), state_.channelNames[c].begin(), state_.channelNames[c].end());
            reply(link, std::move(r), true);
        }
        break;
    case kCmdWriteOutputBlock:
    case kCmdWriteRoutingBlock: {
        const bool output = code == kCmdWriteOutputBlock;
        if (n < 4) return lock.unlock(), wrongLength(4);
        const size_t offset = size_t{p[1]} << 8 | p[2];
        const size_t k = p[3];
        const size_t blockSize = output ? kOutputBlockSize : kRoutingBlockSize;
        if (k > kMaxChunk || n != k + 4) return lock.unlock(), wrongLength(k + 4);
        // The console syncs all 3163 bytes even to a processor that reads back only 1579.
        if (offset + k > blockSize) {
            lock.unlock();
            protocolError(link, std::string(output ? "output" : "routing") + " write past the block: offset " +
                                    std::to_string(offset) + " + " + std::to_string(k));
            return;
        }
        uint8_t* dst = output ? state_.output.data() : state_.routing.data();
        std::copy(p.begin() + 4, p.end(), dst + offset);
        break;
    }
    case kCmdStoreMode: {
        if (n != 2) return lock.unlock(), wrongLength(2);
        const uint8_t mode = p[1];
        if (mode >= kModeCount) {
            lock.unlock();
            protocolError(link, "store to mode " + std::to_string(mode));
            return;
        }
        state_.storedOutput[mode] = state_.output;
        state_.storedRouting[mode] = state_.routing;
        state_.savedMode = mode;
        state_.currentMode = mode;
        reply(link, {kReplySaveDone});
        if (options_.sendModeNames) sendModeNames(link);
        break;
    }
    case kCmdSetModeName:
    case kCmdSetChannelName: {
        const bool mode = code == kCmdSetModeName;
        if (n != 2 + kNameSize) return lock.unlock(), wrongLength(2 + kNameSize);
        const uint8_t slot = p[1];
        if (slot >= (mode ? kModeCount : kChannelCount)) {
            lock.unlock();
            protocolError(link, std::string(mode ? "mode" : "channel") + " name for slot " + std::to_string(slot));
            return;
        }
        Name& name = mode ? state_.modeNames[slot] : state_.channelNames[slot];
        std::copy(p.begin() + 2, p.end(), name.begin());
        break;
    }
    case kCmdSetAudioSource:
        if (n != 2) return lock.unlock(), wrongLength(2);
        state_.audioSource = p[1];
        break;
    case kCmdSetNoSignalMute:
        if (n != 2) return lock.unlock(), wrongLength(2);
        if (p[1] > 1) {
            lock.unlock();
            protocolError(link, "no-signal mute value " + std::to_string(p[1]));
            return;
        }
        state_.noSignalMute = p[1] == 1;
        break;
    case kCmdFactoryReset: {
        if (n != 1) return lock.unlock(), wrongLength(1);
        const auto version = state_.version;
        const auto media = state_.mediaVersion;
        const bool aux = state_.aux34Absent;
        FactoryReset(state_);
        state_.version = version;
        state_.mediaVersion = media;
        state_.aux34Absent = aux;
        if (options_.resetRestart.count() > 0) {
            lock.unlock();
            // The processor restarts: it is gone from the link for a while.
            if (link == Link::Hid) {
                hid_->detach();
                pacer_->schedule(options_.resetRestart, [this] { hid_->attach(options_.hidProductId); });
            } else {
                disconnectTcpClient();
            }
            changed_.notify_all();
            return;
        }
        break;
    }
    case kCmdEnterUpgrade:
        if (n != 1) return lock.unlock(), wrongLength(1);
        lock.unlock();
        enterUpgrade(link);
        return;
    default:
        lock.unlock();
        protocolError(link, "unknown command " + Hex(p));
        return;
    }
    lock.unlock();
    changed_.notify_all();
}

void Simulator::enterUpgrade(Link link)
{
    {
        std::lock_guard lock(mutex_);
        upgrade_ = UpgradeState::Ready;
        firmware_ = FirmwareResult{};
        firmware_.link = link;
        if (link == Link::Tcp || options_.usbUpgradeEntry == UsbUpgradeEntry::Reply254)
            reply(link, {kReplyUpgradeReady});
    }
    changed_.notify_all();
    if (link == Link::Hid && options_.usbUpgradeEntry == UsbUpgradeEntry::Reenumerate)
        reenumerate(options_.hidProductIdUpgrade);
}

void Simulator::reenumerate(uint16_t productId)
{
    // Off the bus at once (from the sender thread, like every timed device action), back after the delay.
    pacer_->schedule(std::chrono::milliseconds(0), [this] { hid_->detach(); });
    pacer_->schedule(options_.reenumerateDelay, [this, productId] { hid_->attach(productId); });
}

void Simulator::requestBlock(Link link, int block)
{
    reply(link, {kReplyFirmwareRequest, static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block & 0xFF)});
}

bool Simulator::repeatsRequest(Link link, bool* began)
{
    for (auto& r : repeats_) {
        if (r.rule.link && *r.rule.link != link) continue;
        if (r.rule.replyCode && *r.rule.replyCode != kReplyFirmwareRequest) continue;
        if (r.rule.times > 0 && r.fired >= r.rule.times) continue;
        if (r.seen++ < r.rule.skip) continue;
        if (r.fired++ == 0) *began = true;
        return true;
    }
    return false;
}

void Simulator::onFirmwareFrame(Link link, std::span<const uint8_t> payload) { handleFirmware(link, payload); }

void Simulator::handleFirmware(Link link, std::span<const uint8_t> p)
{
    const uint8_t code = p[0];
    const size_t n = p.size();
    bool repeatBegan = false;  // a repeat fault fired for the first time: noted once the lock is let go
    std::unique_lock lock(mutex_);
    auto error = [&](const std::string& what) {
        const std::string line = what + " (upgrade state " + UpgradeStateName(upgrade_) + "): " + Hex(p);
        lock.unlock();
        protocolError(link, line);
    };
    switch (code) {
    case kCmdFirmwareStart:
        if (n != 1) return error("firmware start with a payload");
        if (upgrade_ != UpgradeState::Ready) return error("firmware start outside upgrade mode");
        firmware_ = FirmwareResult{};
        firmware_.link = link;
        firmware_.started = true;
        upgrade_ = UpgradeState::Receiving;
        nextBlock_ = 0;
        repeatsRequest(link, &repeatBegan);  // the first request has nothing before it to repeat, but it counts
        requestBlock(link, 0);
        break;
    case kCmdFirmwareBlock: {
        const size_t blockSize = link == Link::Hid ? kFirmwareBlockHid : kFirmwareBlockNet;
        if (n != 3 + blockSize) return error("firmware block of " + std::to_string(n) + " payload bytes");
        if (upgrade_ != UpgradeState::Receiving) return error("firmware block not requested");
        const int block = p[1] << 8 | p[2];
        if (block != nextBlock_) return error("firmware block " + std::to_string(block) + ", requested " +
                                              std::to_string(nextBlock_));
        firmware_.image.resize(static_cast<size_t>(block) * blockSize);
        firmware_.image.insert(firmware_.image.end(), p.begin() + 3, p.end());
        firmware_.blocks = block + 1;
        // The processor writes the block, then asks for the next; it does not know the image size, so
        // it keeps asking until the console answers with the trailer instead. A repeat fault has it ask
        // for the same block again; a chattering one asks only when its period comes round.
        if (chatter_) break;
        if (!repeatsRequest(link, &repeatBegan)) ++nextBlock_;
        requestBlock(link, nextBlock_);
        break;
    }
    case kCmdFirmwareTrailer:
        if (n != 2) return error("firmware trailer of " + std::to_string(n) + " payload bytes");
        if (upgrade_ != UpgradeState::Receiving) return error("firmware trailer not expected");
        firmware_.trailerReceived = true;
        checkTrailer(p[1]);
        upgrade_ = UpgradeState::Finishing;
        reply(link, {kReplyFirmwareRequest, 0xFF, 0xFF});
        if (!firmware_.sumOk) {
            lock.unlock();
            protocolError(link, "firmware image does not match its sum " + Hex(p.subspan(1)));
            changed_.notify_all();
            return;
        }
        break;
    case kCmdFirmwareDone:
        if (n != 1) return error("firmware done with a payload");
        if (upgrade_ != UpgradeState::Finishing) return error("firmware done before the end of the transfer");
        firmware_.done = true;
        upgrade_ = UpgradeState::Normal;
        if (link == Link::Hid && options_.reenumerateAfterUpgrade) {
            lock.unlock();
            changed_.notify_all();
            reenumerate(options_.hidProductId);
            return;
        }
        break;
    }
    if (lock.owns_lock()) lock.unlock();
    if (repeatBegan) {
        TranscriptEntry e;
        e.direction = Direction::FromDevice;
        e.link = link;
        e.kind = EntryKind::Event;
        e.note = "fault repeat begins";
        transcript_.add(std::move(e));
    }
    changed_.notify_all();
}

void Simulator::checkTrailer(uint8_t trailer)
{
    firmware_.trailer = trailer;
    auto& image = firmware_.image;
    auto sumOf = [&](size_t len) { return Sum8(std::span<const uint8_t>(image.data(), len)); };
    if (options_.expectedImageSize) {
        const size_t len = *options_.expectedImageSize - 1;
        firmware_.sumOk = len <= image.size() && sumOf(len) == trailer;
        if (firmware_.sumOk) image.resize(len);
        return;
    }
    // The last block is filled with 0xFF past the image, and the processor is not told the image's
    // size: it takes the image to end at the last byte that is not fill. (An image whose data ends in
    // 0xFF bytes needs `expectedImageSize`; trying every possible end would accept any trailer once
    // 255 bytes of fill are in play.)
    const size_t blockSize = firmware_.link == Link::Hid ? kFirmwareBlockHid : kFirmwareBlockNet;
    const size_t lastStart = image.size() >= blockSize ? image.size() - blockSize : 0;
    size_t len = image.size();
    while (len > lastStart + 1 && image[len - 1] == 0xFF) --len;
    firmware_.sumOk = sumOf(len) == trailer;
    if (firmware_.sumOk) image.resize(len);
}

}  // namespace zephal::sim
