#include "wire.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace simtest {

uint8_t SumOf(const Bytes& payload)
{
    unsigned s = 0;
    for (uint8_t b : payload) s += b;
    return static_cast<uint8_t>(s);
}

Bytes NetFrame(const Bytes& payload)
{
    Bytes f = {0x5A, static_cast<uint8_t>(payload.size())};
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(SumOf(payload));
    return f;
}

Bytes HidReport(const Bytes& payload)
{
    Bytes r(65, 0);
    r[1] = static_cast<uint8_t>(payload.size());
    for (size_t i = 0; i < payload.size(); ++i) r[2 + i] = payload[i];
    r[2 + payload.size()] = SumOf(payload);
    return r;
}

std::string Hex(const Bytes& b)
{
    std::string s;
    for (uint8_t x : b) {
        char t[4];
        std::snprintf(t, sizeof t, "%02X ", x);
        s += t;
    }
    return s;
}

NetClient::NetClient(uint16_t port)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        throw std::runtime_error("cannot connect to the simulator");
}

NetClient::~NetClient()
{
    if (fd_ >= 0) ::close(fd_);
}

void NetClient::send(const Bytes& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

namespace {

// Both clients' until(): payloads from client.next() until one with `code` (and index, when given),
// which is included, or until the timeout.
template <class Client>
std::vector<Bytes> CollectUntil(Client& client, uint8_t code, std::optional<uint8_t> index,
                                std::chrono::milliseconds timeout)
{
    std::vector<Bytes> got;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        auto p = client.next(left);
        if (!p) break;
        got.push_back(*p);
        if ((*p)[0] == code && (!index || (p->size() > 1 && (*p)[1] == *index))) break;
    }
    return got;
}

}  // namespace

bool NetClient::fill(std::chrono::steady_clock::time_point deadline)
{
    if (closed_) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    uint8_t buf[4096];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
        closed_ = true;
        // A frame cut short by the close never completes.
        skipped.insert(skipped.end(), buffer_.begin(), buffer_.end());
        buffer_.clear();
        return false;
    }
    buffer_.insert(buffer_.end(), buf, buf + n);
    return true;
}

std::optional<Bytes> NetClient::next(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // A5, n 1..62, payload, sum, exactly as the console's byte parser takes them.
        while (!buffer_.empty() && buffer_[0] != 0xA5) {
            skipped.push_back(buffer_[0]);
            buffer_.erase(buffer_.begin());
        }
        if (buffer_.size() >= 2) {
            const size_t n = buffer_[1];
            if (n == 0 || n > 62) {
                skipped.insert(skipped.end(), buffer_.begin(), buffer_.begin() + 2);
                buffer_.erase(buffer_.begin(), buffer_.begin() + 2);
                continue;
            }
            if (buffer_.size() >= n + 3) {
                Bytes payload(buffer_.begin() + 2, buffer_.begin() + 2 + static_cast<long>(n));
                const bool good = SumOf(payload) == buffer_[2 + n];
                if (!good) skipped.insert(skipped.end(), buffer_.begin(), buffer_.begin() + static_cast<long>(n) + 3);
                buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(n) + 3);
                if (good) return payload;
                continue;
            }
        }
        if (!fill(deadline)) return std::nullopt;
    }
}

std::vector<Bytes> NetClient::until(uint8_t code, std::optional<uint8_t> index, std::chrono::milliseconds timeout)
{
    return CollectUntil(*this, code, index, timeout);
}

bool HidClient::open()
{
    zephal::hid::VirtualDeviceInfo info;
    if (!endpoint_.Attached(&info)) return false;
    generation_ = info.generation;
    removed_ = false;
    return true;
}

bool HidClient::sendPayload(const Bytes& payload) { return sendReport(HidReport(payload)); }

bool HidClient::sendReport(const Bytes& report) { return endpoint_.WriteReport(generation_, report.data()); }

std::optional<Bytes> HidClient::next(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        Bytes r(65);
        const int got = endpoint_.ReadReport(generation_, r.data(), static_cast<int>(left.count()));
        if (got < 0) {
            removed_ = true;
            return std::nullopt;
        }
        if (got == 0) return std::nullopt;
        const size_t n = r[1];
        if (r[0] == 0 && n >= 1 && n <= 62) {
            Bytes payload(r.begin() + 2, r.begin() + 2 + static_cast<long>(n));
            if (SumOf(payload) == r[2 + n]) return payload;
        }
        badReports.push_back(r);
    }
}

std::vector<Bytes> HidClient::until(uint8_t code, std::optional<uint8_t> index, std::chrono::milliseconds timeout)
{
    return CollectUntil(*this, code, index, timeout);
}

}  // namespace simtest
