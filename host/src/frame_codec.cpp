/*
 * Converts frames to and from a byte stream, each as a big-endian 32-bit body length, one kind
 * byte and a payload that depends on the kind. encodeFrame builds the whole string;
 * FrameReader::next cuts complete bodies from buffer_ and hands them to decodeBody. A body that
 * does not parse exactly, or is declared longer than maxBody_, sets broken_, and next returns
 * nothing while that is set.
 */
#include "host/frame_codec.h"

namespace host {

namespace {

void putU32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

std::uint32_t getU32(std::string_view in) {
    std::uint32_t value = 0;
    // Without the unsigned cast a byte such as 0xFF could sign-extend and set all the higher bits
    // of value.
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

void putField(std::string& out, std::string_view field) {
    putU32(out, static_cast<std::uint32_t>(field.size()));
    out.append(field);
}

// Takes a length-prefixed field off the front of `in`.
std::optional<std::string> takeField(std::string_view& in) {
    if (in.size() < 4) return std::nullopt;
    const std::uint32_t size = getU32(in);
    if (in.size() - 4 < size) return std::nullopt;
    std::string field(in.substr(4, size));
    in.remove_prefix(4 + size);
    return field;
}

std::optional<Frame> decodeBody(std::string_view body) {
    if (body.empty()) return std::nullopt;
    Frame frame;
    frame.kind = static_cast<FrameKind>(body[0]);
    body.remove_prefix(1);
    switch (frame.kind) {
        case FrameKind::Heartbeat:
        case FrameKind::Finished:
        case FrameKind::Quit:
            if (!body.empty()) return std::nullopt;
            return frame;
        case FrameKind::Message:
            if (body.size() < 4) return std::nullopt;
            frame.type = static_cast<std::int32_t>(getU32(body));
            // The text has no length of its own: it is whatever the body holds after the type,
            // possibly nothing.
            frame.text = std::string(body.substr(4));
            return frame;
        case FrameKind::Hello: {
            // The declarators run left to right, each taking its field off body, so their order
            // must match encodeFrame. A failed take leaves body as it was, and the check below
            // catches it.
            auto id = takeField(body), name = takeField(body), photo = takeField(body);
            if (!id || !name || !photo || !body.empty()) return std::nullopt;
            frame.playerId = std::move(*id);
            frame.playerName = std::move(*name);
            frame.photo = std::move(*photo);
            return frame;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string encodeFrame(const Frame& frame) {
    std::string body(1, static_cast<char>(frame.kind));
    if (frame.kind == FrameKind::Message) {
        putU32(body, static_cast<std::uint32_t>(frame.type));
        body.append(frame.text);
    } else if (frame.kind == FrameKind::Hello) {
        putField(body, frame.playerId);
        putField(body, frame.playerName);
        putField(body, frame.photo);
    }
    std::string out;
    putU32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

std::optional<Frame> FrameReader::next() {
    if (broken_ || buffer_.size() < 4) return std::nullopt;
    const std::uint32_t size = getU32(buffer_);
    // Tested before waiting for the body, so an oversized length fails at once instead of letting
    // buffer_ grow toward it.
    if (size > maxBody_) {
        broken_ = true;
        return std::nullopt;
    }
    if (buffer_.size() - 4 < size) return std::nullopt;
    std::optional<Frame> frame = decodeBody(std::string_view(buffer_).substr(4, size));
    buffer_.erase(0, 4 + size);
    if (!frame) broken_ = true;
    return frame;
}

}  // namespace host
