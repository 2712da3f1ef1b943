// The online service's frames, read as the service reads a client's and the client the
// service's: cut out of a stream that arrives in pieces of any size, then put through the
// service's checks. A frame read must encode back to exactly its bytes; a frame the checks
// pass must hold the numbers they promise.
#include "host/service_wire.h"
#include "server/frame_checks.h"

#include "fuzz_scratch.h"

#include <cstdlib>

namespace {

void check(const host::wire::Frame& frame) {
    for (const auto& field : frame.fields)
        if (const auto value = host::wire::number(field); value && host::wire::number(std::to_string(*value)) != value)
            std::abort();
    server::helloProblem(frame);
    server::resumeProblem(frame);
    if (server::actionProblem(frame).empty())
        for (const auto& field : frame.fields)
            if (!host::wire::number(field)) std::abort();
    if (server::sendProblem(frame).empty() &&
        (frame.fields.size() != 4 || host::wire::number(frame.fields[1]).value_or(0) <= 0 ||
         frame.fields[3].size() > host::wire::kMaxPayloadBytes))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte sets the size of the pieces the stream arrives in.
    const std::size_t piece = 1 + data[0];
    const std::string_view stream = fuzz::asText(data + 1, size - 1);
    host::wire::FrameReader reader;
    std::string readBack;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        const std::string_view chunk = stream.substr(at, piece);
        reader.append(chunk.data(), chunk.size());
        host::wire::Frame frame;
        auto result = reader.next(frame);
        for (; result == host::wire::FrameReader::Result::Frame; result = reader.next(frame)) {
            const std::string encoded = host::wire::encode(frame);
            if (encoded.size() - 4 > host::wire::kMaxFrameBytes) std::abort();
            readBack += encoded;
            check(frame);
        }
        // The session and the client drop the connection here.
        if (result != host::wire::FrameReader::Result::NeedMore) break;
    }
    if (stream.substr(0, readBack.size()) != readBack) std::abort();
    return 0;
}
