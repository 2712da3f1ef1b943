/*
 * Screens a client's frames by shape and size before their fields are used. Each check returns the
 * text of the first problem it finds, or an empty string when the frame passes. The two handshake
 * checks share one test of field count, magic and version. No state is kept here, so rules that
 * depend on the match, such as sequence order, are left to the store's scripts.
 */
#include "server/frame_checks.h"

#include <algorithm>
#include <set>

namespace server {
namespace {

using host::wire::Frame;

// The message types of a match (6: a seat let its answer window close); anything else is refused.
const std::set<long long> kRelayedTypes{0, 2, 3, 4, 5, 6, 15, 17, 18};

// The magic and version of a handshake.
std::string greetingProblem(const Frame& frame, std::size_t fields) {
    // The count is compared first, so the indexing here and in the callers stays in range.
    if (frame.fields.size() != fields || frame.fields[0] != host::wire::kMagic) return "bad handshake";
    // A version that doesn't parse compares unequal too, and at most 8 bytes of it are echoed
    // back.
    if (host::wire::number(frame.fields[1]) != host::wire::kVersion)
        return "unsupported protocol version " + frame.fields[1].substr(0, 8);
    return {};
}

}  // namespace

std::string helloProblem(const Frame& frame) {
    if (auto problem = greetingProblem(frame, 5); !problem.empty()) return problem;
    const auto& id = frame.fields[2];
    if (id.empty() || id.size() > host::wire::kMaxIdBytes) return "bad player id";
    if (frame.fields[3].size() > host::wire::kMaxNameBytes) return "name too long";
    if (frame.fields[4].size() > host::wire::kMaxPhotoBytes) return "picture too large";
    return {};
}

std::string resumeProblem(const Frame& frame) {
    if (auto problem = greetingProblem(frame, 4); !problem.empty()) return problem;
    const std::string& token = frame.fields[2];
    const std::string& cursor = frame.fields[3];
    // Tokens are ours (32 hex digits) and cursors stream ids: nothing else reaches a key name.
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    const auto idChar = [](char c) { return (c >= '0' && c <= '9') || c == '-'; };
    if (token.size() != 32 || !std::all_of(token.begin(), token.end(), hex) || cursor.size() > 40 ||
        !std::all_of(cursor.begin(), cursor.end(), idChar))
        return "bad handshake";
    return {};
}

std::string actionProblem(const Frame& frame) {
    if (frame.fields.size() != 3) return "malformed action";
    // This tests whether a number was parsed, not its value, so a field of 0 passes.
    for (const auto& field : frame.fields)
        if (!host::wire::number(field)) return "malformed action";
    return {};
}

std::string sendProblem(const Frame& frame) {
    if (frame.fields.size() != 4) return "malformed message";
    const auto sequence = host::wire::number(frame.fields[1]);
    const auto type = host::wire::number(frame.fields[2]);
    // Sequences start at 1: kSend takes a missing last sequence as 0 and answers "dup" to anything
    // not above it.
    if (!sequence || *sequence <= 0 || !type) return "malformed message";
    if (frame.fields[3].size() > host::wire::kMaxPayloadBytes) return "message too large";
    // Type 17 passes for either seat; kSend refuses it from the one that isn't the dealer.
    if (!kRelayedTypes.contains(*type)) return "unknown message type";
    return {};
}

}  // namespace server
