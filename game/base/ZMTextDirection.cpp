/*
 * Copies a text with a right-to-left mark put in after each newline as well as at the front,
 * taking the direction from the caller or from the language manager.
 */
#include "base/ZMTextDirection.h"

#include "base/LanguageManager.h"

namespace {

constexpr std::string_view kRightToLeftMark = "\u200F";

}  // namespace

std::string inReadingDirection(std::string_view text, bool rightToLeft) {
    if (!rightToLeft) return std::string(text);
    std::string out;
    // Reserves room for eight marks; further lines only cost a reallocation.
    out.reserve(text.size() + 8 * kRightToLeftMark.size());
    out += kRightToLeftMark;
    for (char c : text) {
        out += c;
        if (c == '\n') out += kRightToLeftMark;
    }
    return out;
}

std::string inPlayerDirection(std::string_view text) {
    return inReadingDirection(text, LanguageManager::getInstance()->isRightToLeft());
}
