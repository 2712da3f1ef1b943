/*
 * Converts a configuration value, held as a string, boolean, integer or double, to the type its
 * reader asks for. A value already of that type is returned directly; others go through asString()
 * and are parsed from the text. Nothing here reports a failed conversion: numbers fall back to 0
 * and booleans to false.
 */
#include "sdk/config_value.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

namespace sdk {
namespace {

// Leading '+' is accepted as the mobile service's number parsing accepts it; from_chars does not.
std::string_view withoutPlus(std::string_view text) {
    // "+5" becomes "5", but "+-5" keeps its plus and is refused by from_chars rather than read as
    // -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

template <typename Number>
Number parseWhole(std::string_view text) {
    text = withoutPlus(text);
    Number number{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    // The whole text must be a number in range: "12abc", " 5", an empty text and an overflow give
    // 0.
    if (error != std::errc() || stop != end) return Number{};
    return number;
}

}  // namespace

std::string ConfigValue::asString() const {
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) return value;
            else if constexpr (std::is_same_v<T, bool>) return value ? "true" : "false";
            else return fmt::format("{}", value);
        },
        storage_);
}

bool ConfigValue::asBoolean() const {
    if (const bool* flag = std::get_if<bool>(&storage_)) return *flag;
    // Numbers are judged by their text as well: the integer 1 is true, 2 is false. Case does not
    // matter, so "Yes" is true.
    std::string text = asString();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 6> kTrue{"1", "true", "t", "yes", "y", "on"};
    return std::find(kTrue.begin(), kTrue.end(), text) != kTrue.end();
}

std::int64_t ConfigValue::asLong() const {
    if (const auto* number = std::get_if<std::int64_t>(&storage_)) return *number;
    // A double is not rounded: 3.5 becomes "3.5", parsing stops at the point, and the result is 0.
    return parseWhole<std::int64_t>(asString());
}

double ConfigValue::asDouble() const {
    if (const auto* number = std::get_if<double>(&storage_)) return *number;
    if (const auto* number = std::get_if<std::int64_t>(&storage_)) return static_cast<double>(*number);
    return parseWhole<double>(asString());
}

}  // namespace sdk
