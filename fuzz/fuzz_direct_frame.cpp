// The direct transport's frames as they arrive from the peer, cut into pieces of any size.
// Every frame read must encode back to exactly the bytes it was read from, within the cap.
#include "host/frame_codec.h"

#include "fuzz_scratch.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte sets the size of the pieces, the second the cap on a body.
    const std::size_t piece = 1 + data[0];
    const std::size_t maxBody = 16u * data[1];
    const std::string_view stream = fuzz::asText(data + 2, size - 2);
    host::FrameReader reader(maxBody);
    std::string readBack;
    for (std::size_t at = 0; at < stream.size() && !reader.broken(); at += piece) {
        reader.feed(stream.substr(at, piece));
        while (const auto frame = reader.next()) {
            const std::string encoded = host::encodeFrame(*frame);
            if (encoded.size() - 4 > maxBody) std::abort();
            readBack += encoded;
        }
    }
    if (stream.substr(0, readBack.size()) != readBack) std::abort();
    return 0;
}
