#pragma once
// One remote-configuration value: text, boolean, 64-bit integer or double. A value read as
// another type converts through its text form, the way the mobile service converts the text it
// receives: the empty value (empty text) reads as "", false, 0 and 0.0.

#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace sdk {

class ConfigValue {
public:
    enum class Type { Text, Boolean, Integer, Double };
    using Storage = std::variant<std::string, bool, std::int64_t, double>;

    ConfigValue() = default;
    ConfigValue(std::string text) : storage_(std::move(text)) {}
    ConfigValue(const char* text) : storage_(std::string(text)) {}
    ConfigValue(bool flag) : storage_(flag) {}
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool>)
    ConfigValue(Integer number) : storage_(static_cast<std::int64_t>(number)) {}
    ConfigValue(double number) : storage_(number) {}

    Type type() const { return static_cast<Type>(storage_.index()); }
    const Storage& storage() const { return storage_; }

    // Text: as stored; booleans "true"/"false"; integers in decimal; doubles in the shortest
    // form that reads back to the same double.
    std::string asString() const;
    // True only for "1", "true", "t", "yes", "y", "on" (any letter case).
    bool asBoolean() const;
    // A text of an optional sign and decimal digits that fits 64 bits; anything else is 0.
    std::int64_t asLong() const;
    // A text of a decimal or scientific number; anything else is 0.0.
    double asDouble() const;

    friend bool operator==(const ConfigValue&, const ConfigValue&) = default;

private:
    Storage storage_;
};

// Values by key, in key order.
using ConfigValues = std::map<std::string, ConfigValue, std::less<>>;

}  // namespace sdk
