#pragma once
// The frames that the online service and its clients exchange over TCP. A frame is a 32-bit
// big-endian body length, then the body: one operation byte and its fields, each a 32-bit
// big-endian length and that many bytes. Numbers travel as decimal text. Header-only, so that
// the service shares it without linking the host.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::wire {

inline constexpr std::string_view kMagic = "RONDA";
inline constexpr int kVersion = 1;
// Caps the service enforces; a client stays well inside them.
inline constexpr std::size_t kMaxFrameBytes = 96 * 1024;
inline constexpr std::size_t kMaxNameBytes = 64;
inline constexpr std::size_t kMaxIdBytes = 64;
inline constexpr std::size_t kMaxPhotoBytes = 64 * 1024;
inline constexpr std::size_t kMaxPayloadBytes = 1024;

enum class Op : std::uint8_t {
    // client to service
    Hello = 1,   // magic, version, player id, name, photo
    Resume = 2,  // magic, version, session token, id of the last delivery received
    Quick = 3,   // look for an opponent
    Action = 4,  // code, a, b
    Send = 5,    // match id, sequence number, message type, payload
    Ping = 6,
    // service to client
    Welcome = 64,  // session token
    Paired = 65,   // delivery id, match id, opponent id, name, photo, "1" when this side deals
    Message = 66,  // delivery id (empty for a notice from the service itself), type, payload
    Ack = 67,      // sequence number of the last Send stored
    Close = 68,    // reason
    Pong = 69,
};

struct Frame {
    Op op{};
    std::vector<std::string> fields;
};

inline void appendLength(std::string& out, std::size_t n) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((n >> shift) & 0xff));
}

inline std::string encode(const Frame& frame) {
    std::size_t body = 1;
    for (const auto& field : frame.fields) body += 4 + field.size();
    std::string out;
    out.reserve(4 + body);
    appendLength(out, body);
    out.push_back(static_cast<char>(frame.op));
    for (const auto& field : frame.fields) {
        appendLength(out, field.size());
        out += field;
    }
    return out;
}

// Cuts frames out of a byte stream as it arrives.
class FrameReader {
public:
    enum class Result { Frame, NeedMore, TooLarge, Malformed };

    explicit FrameReader(std::size_t maxFrameBytes = kMaxFrameBytes) : max_(maxFrameBytes) {}

    void append(const char* data, std::size_t size) { buffer_.append(data, size); }

    Result next(Frame& frame) {
        if (buffer_.size() - start_ < 4) return compact(Result::NeedMore);
        const std::size_t body = readLength(start_);
        if (body > max_) return Result::TooLarge;
        if (body == 0) return Result::Malformed;
        if (buffer_.size() - start_ < 4 + body) return compact(Result::NeedMore);
        std::size_t at = start_ + 4;
        const std::size_t end = at + body;
        frame.op = static_cast<Op>(static_cast<std::uint8_t>(buffer_[at++]));
        frame.fields.clear();
        while (at < end) {
            if (end - at < 4) return Result::Malformed;
            const std::size_t size = readLength(at);
            at += 4;
            if (size > end - at) return Result::Malformed;
            frame.fields.emplace_back(buffer_, at, size);
            at += size;
        }
        start_ = end;
        return Result::Frame;
    }

private:
    std::size_t readLength(std::size_t at) const {
        std::size_t n = 0;
        for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<std::uint8_t>(buffer_[at + i]);
        return n;
    }
    Result compact(Result result) {
        buffer_.erase(0, start_);
        start_ = 0;
        return result;
    }

    std::size_t max_;
    std::string buffer_;
    std::size_t start_ = 0;
};

// A decimal field as a number; nothing when it is not exactly one.
inline std::optional<long long> number(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long value = 0;
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative) i = 1;
    if (i == text.size()) return std::nullopt;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace host::wire
