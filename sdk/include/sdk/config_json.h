#pragma once
// The JSON form of a set of configuration values: one object whose members are the keys, each
// holding a string, a boolean, an integer or a number. Both the packaged configuration document
// and the file of activated values use it.

#include "sdk/config_value.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// The values of a JSON text; nothing (and `error` says why) when the text is not valid JSON,
// is not an object, or holds a member that is not a string, boolean or number. Integers that fit
// 64 bits become integers, other numbers doubles.
std::optional<ConfigValues> parseConfigValues(std::string_view json, std::string& error);

// Configuration documents are small; a larger file is refused unread.
inline constexpr std::size_t kMaxConfigBytes = 4u * 1024 * 1024;

// The same for a whole file, read as a stream (the document may be a pipe); a file that
// cannot be opened or read, or is over kMaxConfigBytes, is an error too.
std::optional<ConfigValues> readConfigValues(const std::filesystem::path& file, std::string& error);

// The JSON text of the values, readable by parseConfigValues with every type and double kept.
std::string writeConfigValues(const ConfigValues& values);

}  // namespace sdk
