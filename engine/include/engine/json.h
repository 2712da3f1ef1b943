#pragma once
// Parsing JSON that comes from outside (remote configuration, locale files, the data
// directory). The parser works without recursion and refuses documents nested deeper than
// kMaxJsonDepth, so hostile input can neither exhaust the stack nor build a tree that later
// code walks too deep. Numbers are read with the normal (not the full-precision) path, which
// reads every value the game stores exactly enough and misreads none.

#include <rapidjson/document.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kMaxJsonDepth = 64;

// Parses `text` into `document`. On failure `document` is left null, `error` says why
// ("nested deeper than 64 levels", "Missing a comma ... at offset 12") and false is returned.
bool parseJson(std::string_view text, rapidjson::Document& document, std::string& error);

// How deep the arrays and objects of `text` go, counted without parsing it (strings and
// their escapes are skipped). Stops counting once `limit` is passed.
std::size_t jsonNestingDepth(std::string_view text, std::size_t limit);

}  // namespace engine
