#pragma once
// A wake-up, as the store's scripts publish it: a MessagePack array of strings (token,
// previous inbox id, id, then the entry's fields), packed by Redis's cmsgpack.

#include <string>
#include <string_view>
#include <vector>

namespace server {

// The strings of a wake-up; empty when it is not an array of strings and nothing else.
std::vector<std::string> unpackWake(std::string_view bytes);

}  // namespace server
