#include "sim/console_frame_parser.h"

#include <span>

#include "sim/protocol.h"

namespace zephal::sim {

void ConsoleFrameParser::emitInvalid(std::string reason)
{
    sink_(Output{Output::Invalid, raw_, {}, std::move(reason)});
    raw_.clear();
    state_ = State::Sync;
}

void ConsoleFrameParser::flushJunk()
{
    if (junk_.empty()) return;
    sink_(Output{Output::Invalid, junk_, {}, "bytes between frames"});
    junk_.clear();
}

void ConsoleFrameParser::reset()
{
    flushJunk();
    if (state_ != State::Sync) emitInvalid("frame cut short");
    state_ = State::Sync;
}

void ConsoleFrameParser::feed(const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        switch (state_) {
        case State::Sync:
            if (b != kNetTxSync) {
                junk_.push_back(b);
                break;
            }
            flushJunk();
            raw_.assign(1, b);
            state_ = State::Length;
            break;
        case State::Length:
            raw_.push_back(b);
            if (b == kNetFirmwareLengthMark) {
                state_ = State::FirmwareBody;
                want_ = kNetFirmwareFrameSize;
            } else if (b == 0 || b > kNetMaxCommandPayload) {
                emitInvalid("bad length " + std::to_string(b));
            } else {
                state_ = State::Payload;
                want_ = 2 + static_cast<size_t>(b);
            }
            break;
        case State::Payload:
            raw_.push_back(b);
            if (raw_.size() == want_) state_ = State::Sum;
            break;
        case State::Sum: {
            raw_.push_back(b);
            const std::span<const uint8_t> payload(raw_.data() + 2, raw_.size() - 3);
            if (Sum8(payload) != b) {
                emitInvalid("wrong sum");
            } else {
                sink_(Output{Output::Frame, raw_, {payload.begin(), payload.end()}, {}});
                raw_.clear();
                state_ = State::Sync;
            }
            break;
        }
        case State::FirmwareBody:
            raw_.push_back(b);
            if (raw_.size() == want_) {
                const std::span<const uint8_t> payload(raw_.data() + 2, kNetFirmwarePayload);
                if (Sum8(payload) != raw_.back()) {
                    emitInvalid("wrong sum (firmware frame)");
                } else {
                    sink_(Output{Output::FirmwareFrame, raw_, {payload.begin(), payload.end()}, {}});
                    raw_.clear();
                    state_ = State::Sync;
                }
            }
            break;
        }
    }
}

}  // namespace zephal::sim
