#pragma once
// Where the first-run copy puts each asset, and the checks that keep every name it is given
// inside the writable "Resources" directory.
//
// A file of the category "resolution" goes to Resources/<set>/<name>; a file of any other
// category goes to Resources/<name>.

#include <filesystem>
#include <optional>
#include <string_view>

namespace host {

inline constexpr std::string_view kResolutionCategory = "resolution";

// The writable directory + "Resources".
std::filesystem::path resourcesDirectory();

// Ten lowercase letters: how the package names its files.
bool isPackageKey(std::string_view key);
// One plain directory name ("res480"): letters, digits, '_', '-' and '.', not "." or "..".
bool isResourceSetName(std::string_view set);
// A relative path of plain components: not empty, no leading '/', no empty, "." or ".."
// component, no NUL byte.
bool isSafeRelativePath(std::string_view path);

// The file a name of a set and category is written to; nothing when the name or the set
// fails its check.
std::optional<std::filesystem::path> resourceFilePath(std::string_view name, std::string_view set,
                                                      std::string_view category);

// True when `path` is `root` or lies below it, both taken as they are (resolve them first).
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace host
