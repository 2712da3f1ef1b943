#pragma once
// Apple property lists in their XML form: dictionaries, arrays, strings, numbers, booleans.
// <data> and <date> are kept as their text.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class PlistValue;
using PlistDict = std::map<std::string, PlistValue, std::less<>>;
using PlistArray = std::vector<PlistValue>;

class PlistValue {
public:
    using Storage = std::variant<std::string, double, bool, PlistArray, PlistDict>;

    PlistValue() = default;
    explicit PlistValue(Storage value) : value_(std::move(value)) {}

    const std::string* asString() const { return std::get_if<std::string>(&value_); }
    const PlistDict* asDict() const { return std::get_if<PlistDict>(&value_); }
    const PlistArray* asArray() const { return std::get_if<PlistArray>(&value_); }
    // A number, or a string holding one.
    std::optional<double> asNumber() const;
    // <true/>/<false/>, a non-zero number, or a string "true"/"YES"/"1".
    bool asBool(bool fallback = false) const;

    // The member of a dictionary; null when this is no dictionary or lacks the key.
    const PlistValue* find(std::string_view key) const;

private:
    Storage value_;
};

// The top-level value of the document; nothing when the XML is malformed or is no plist.
std::optional<PlistValue> parsePlist(std::string_view xml);

}  // namespace engine
