#include "sim/hid_endpoint.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "sim/protocol.h"
#include "sim/simulator.h"

namespace zephal::sim {

namespace {
// Sender-side pacing keeps this far below; the cap only protects against a console that never reads.
constexpr size_t kMaxQueuedReports = 4096;
}  // namespace

SimHidEndpoint::SimHidEndpoint(Simulator& sim, uint16_t vendorId, uint16_t productId)
    : sim_(sim), vendorId_(vendorId), productId_(productId)
{
}

std::string SimHidEndpoint::MakePath(uint16_t vendorId, uint16_t productId)
{
    char path[128];
    std::snprintf(path, sizeof path, "\\\\?\\hid#vid_%04x&pid_%04x#7&sim&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                  vendorId, productId);
    return path;
}

bool SimHidEndpoint::Attached(hid::VirtualDeviceInfo* info)
{
    std::lock_guard lock(mutex_);
    if (!attached_) return false;
    if (info) {
        info->path = MakePath(vendorId_, productId_);
        if (upperCase_)
            std::transform(info->path.begin(), info->path.end(), info->path.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        info->vendorId = vendorId_;
        info->productId = productId_;
        info->generation = generation_;
    }
    return true;
}

bool SimHidEndpoint::WriteReport(uint64_t generation, const uint8_t* report)
{
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !deaf_ || !attached_ || generation != generation_; });
        if (!attached_ || generation != generation_) return false;
    }
    TranscriptEntry e;
    e.direction = Direction::ToDevice;
    e.link = Link::Hid;
    e.bytes.assign(report, report + kHidReportSize);
    const size_t n = report[1];
    std::string bad;
    if (report[0] != 0)
        bad = "report id " + std::to_string(report[0]);
    else if (n == 0 || n > kHidMaxPayload)
        bad = "bad length " + std::to_string(n);
    else if (Sum8(std::span<const uint8_t>(report + 2, n)) != report[2 + n])
        bad = "wrong sum";
    e.kind = bad.empty() ? EntryKind::Frame : EntryKind::Invalid;
    e.note = bad;
    sim_.transcript().add(e);
    if (!bad.empty()) {
        char head[32];
        std::snprintf(head, sizeof head, " (%02X %02X %02X ...)", report[0], report[1], report[2]);
        sim_.protocolError(Link::Hid, "report with " + bad + head);
        return true;  // the write itself succeeded; the processor drops the report
    }
    sim_.onCommand(Link::Hid, std::span<const uint8_t>(report + 2, n));
    return true;
}

int SimHidEndpoint::ReadReport(uint64_t generation, uint8_t* report, int timeoutMs)
{
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (!attached_ || generation != generation_) return -1;
        if (!input_.empty()) {
            std::memcpy(report, input_.front().data(), kHidReportSize);
            input_.pop_front();
            return 1;
        }
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            if (!attached_ || generation != generation_) return -1;
            if (input_.empty()) return 0;
        }
    }
}

void SimHidEndpoint::attach(uint16_t productId)
{
    {
        std::lock_guard lock(mutex_);
        // Every appearance is a new generation, so handles opened before it are dead.
        static std::atomic<uint64_t> nextGeneration{1};
        attached_ = true;
        productId_ = productId;
        generation_ = nextGeneration.fetch_add(1);
        input_.clear();
    }
    changed_.notify_all();
    sim_.onLinkUp(Link::Hid);
}

void SimHidEndpoint::detach()
{
    {
        std::lock_guard lock(mutex_);
        if (!attached_) return;
        attached_ = false;
        input_.clear();
    }
    changed_.notify_all();
    sim_.onLinkDown(Link::Hid);
}

void SimHidEndpoint::setDeaf(bool deaf)
{
    {
        std::lock_guard lock(mutex_);
        deaf_ = deaf;
    }
    changed_.notify_all();
}

bool SimHidEndpoint::attached() const
{
    std::lock_guard lock(mutex_);
    return attached_;
}

uint64_t SimHidEndpoint::generation() const
{
    std::lock_guard lock(mutex_);
    return generation_;
}

uint16_t SimHidEndpoint::productId() const
{
    std::lock_guard lock(mutex_);
    return productId_;
}

std::string SimHidEndpoint::path() const
{
    hid::VirtualDeviceInfo info;
    if (!const_cast<SimHidEndpoint*>(this)->Attached(&info)) return MakePath(vendorId_, productId());
    return info.path;
}

void SimHidEndpoint::setPathUpperCase(bool upper)
{
    std::lock_guard lock(mutex_);
    upperCase_ = upper;
}

bool SimHidEndpoint::pushReport(const std::vector<uint8_t>& report, uint64_t generation)
{
    {
        std::lock_guard lock(mutex_);
        if (!attached_ || report.size() != kHidReportSize) return false;
        if (generation != 0 && generation != generation_) return false;
        if (input_.size() >= kMaxQueuedReports) input_.pop_front();
        input_.push_back(report);
    }
    changed_.notify_all();
    return true;
}

size_t SimHidEndpoint::queuedReports() const
{
    std::lock_guard lock(mutex_);
    return input_.size();
}

}  // namespace zephal::sim
