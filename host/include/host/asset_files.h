#pragma once
// The host's file operations of the first-run preparation: clearing the copied assets,
// copying a packaged asset into place and writing a file given as Base64 text.
//
// Nothing is ever written or removed outside the writable "Resources" directory: absolute
// names, ".." components, empty names, keys that are not package keys and set names that are
// not plain directory names are refused, and nothing is written through a symbolic link.
// Each file is written whole before the call returns (a temporary renamed into place) and
// read back; a failure is logged and answers false.

#include <string_view>

namespace host {

// Removes `path` and everything below it when it is the "Resources" directory or lies inside
// it. The game always passes false for `flag`, which changes nothing here.
bool removeDirectory(std::string_view path, bool flag);

// Copies the packaged asset named `key` (from the engine's package directory) to the
// resource file `path` of set `set` in `category`.
bool saveToFileRaw(std::string_view path, std::string_view key, std::string_view set, std::string_view category);

// Whether the copy of the packaged asset `key` at the resource file `path` of `set` in
// `category` still has the packaged size and bytes (false when it is missing).
bool copyMatchesPackage(std::string_view path, std::string_view key, std::string_view set,
                        std::string_view category);

// Decodes `base64Data` and writes it as the resource file `name` of set `set` in `category`.
bool saveToFile(std::string_view name, std::string_view base64Data, std::string_view set,
                std::string_view category);

}  // namespace host
