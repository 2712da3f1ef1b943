#pragma once
// The frames the direct transport sends over TCP: a 4-byte big-endian body length, then the
// body, whose first byte is the kind. A reader that meets a length over its cap, an unknown
// kind or a body that does not match its kind is broken for good: the connection is dropped.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Finished: the sender's match has reached its result.
enum class FrameKind : char { Hello = 'H', Message = 'M', Heartbeat = 'B', Finished = 'E', Quit = 'Q' };

struct Frame {
    FrameKind kind = FrameKind::Heartbeat;
    // Hello: who is at the other end.
    std::string playerId, playerName, photo;
    // Message: the game's message type and payload.
    std::int32_t type = 0;
    std::string text;
};

std::string encodeFrame(const Frame& frame);

class FrameReader {
public:
    // Bodies longer than `maxBody` bytes break the reader.
    explicit FrameReader(std::size_t maxBody) : maxBody_(maxBody) {}
    void setMaxBody(std::size_t maxBody) { maxBody_ = maxBody; }
    void feed(std::string_view bytes) { buffer_.append(bytes); }
    // The next whole frame, if one is in; nothing once broken.
    std::optional<Frame> next();
    bool broken() const { return broken_; }

private:
    std::size_t maxBody_;
    std::string buffer_;
    bool broken_ = false;
};

}  // namespace host
