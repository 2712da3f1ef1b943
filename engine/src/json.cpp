/*
 * Parses JSON text into a rapidjson document after a cheap scan has refused text nested too
 * deeply. A failure of either step leaves the document null and a message in error.
 */
#include "engine/json.h"

#include <fmt/format.h>
#include <rapidjson/error/en.h>

namespace engine {

// Counts open brackets outside strings and does not check that they match: [{"a":"[["}] gives 2.
// It stops as soon as the limit is passed, so a result over the limit is limit + 1, not the full
// depth.
std::size_t jsonNestingDepth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
            break;
        case ']':
        case '}':
            // A stray closing bracket must not take the unsigned depth below zero, where it would
            // wrap to a huge number.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return deepest;
}

bool parseJson(std::string_view text, rapidjson::Document& document, std::string& error) {
    if (jsonNestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        document.SetNull();
        error = fmt::format("nested deeper than {} levels", kMaxJsonDepth);
        return false;
    }
    // The iterative parser keeps its state on a heap stack, so nesting does not use up the call
    // stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        error = fmt::format("{} at offset {}", rapidjson::GetParseError_En(document.GetParseError()),
                            document.GetErrorOffset());
        document.SetNull();
        return false;
    }
    return true;
}

}  // namespace engine
