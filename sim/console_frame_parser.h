// Splits the console's byte stream on the network link into frames: 0x5A, length, payload, sum;
// and the 518-byte firmware frame whose length byte is 0xFF. Whatever is not a good frame comes out
// as an invalid chunk so that the transcript shows it too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zephal::sim {

class ConsoleFrameParser {
public:
    struct Output {
        enum Kind { Frame, FirmwareFrame, Invalid } kind;
        std::vector<uint8_t> raw;      // the bytes as received
        std::vector<uint8_t> payload;  // code first; for the firmware frame FD hi lo + 512 bytes
        std::string reason;            // for Invalid
    };
    using Sink = std::function<void(Output)>;

    explicit ConsoleFrameParser(Sink sink) : sink_(std::move(sink)) {}
    void feed(const uint8_t* data, size_t size);
    // Reports bytes waiting between frames (called at the end of each receive) ...
    void flushJunk();
    // ... and, when the connection ends, also a frame cut short.
    void reset();

private:
    enum class State { Sync, Length, Payload, Sum, FirmwareBody };
    void emitInvalid(std::string reason);
    State state_ = State::Sync;
    size_t want_ = 0;
    std::vector<uint8_t> raw_;
    std::vector<uint8_t> junk_;
    Sink sink_;
};

}  // namespace zephal::sim
