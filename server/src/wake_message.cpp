/*
 * Decodes a MessagePack array of strings, reading front to back through one shared offset, and
 * returns an empty vector for malformed input as well as for an empty array.
 */
#include "server/wake_message.h"

namespace server {

std::vector<std::string> unpackWake(std::string_view bytes) {
    std::size_t at = 0;
    // A big-endian length of `width` bytes after the type byte.
    auto length = [&](std::size_t width, std::size_t& into) {
        if (bytes.size() - at < width) return false;
        into = 0;
        for (std::size_t i = 0; i < width; ++i) into = into << 8 | static_cast<unsigned char>(bytes[at++]);
        return true;
    };
    auto header = [&](std::size_t& count, bool array) {
        if (at >= bytes.size()) return false;
        const auto type = static_cast<unsigned char>(bytes[at++]);
        if (array) {
            // The short form holds the count in its low four bits: 0x92 means two items.
            if ((type & 0xf0) == 0x90) return count = type & 0x0f, true;
            return (type == 0xdc && length(2, count)) || (type == 0xdd && length(4, count));
        }
        if ((type & 0xe0) == 0xa0) return count = type & 0x1f, true;
        return (type == 0xd9 && length(1, count)) || (type == 0xda && length(2, count)) ||
               (type == 0xdb && length(4, count));
    };
    std::size_t count = 0;
    // Each item takes at least one byte, so a larger count is impossible; rejecting it here bounds
    // the reserve below.
    if (!header(count, true) || count > bytes.size()) return {};
    std::vector<std::string> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t size = 0;
        // Compared with the bytes left, because at + size could wrap.
        if (!header(size, false) || size > bytes.size() - at) return {};
        items.emplace_back(bytes.substr(at, size));
        at += size;
    }
    // Trailing bytes void the whole message.
    if (at != bytes.size()) return {};
    return items;
}

}  // namespace server
