/*
 * Builds paths under the writable Resources directory and checks the names that go into them.
 * resourceFilePath joins name and set to the root after both pass their checks, and returns
 * nothing otherwise.
 */
#include "host/resource_paths.h"

#include "engine/file_utils.h"

#include <algorithm>
#include <cctype>

namespace host {
namespace fs = std::filesystem;

fs::path resourcesDirectory() {
    return fs::path(engine::FileUtils::getInstance()->getWritablePath()) / "Resources";
}

bool isPackageKey(std::string_view key) {
    return key.size() == 10 && std::all_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool isResourceSetName(std::string_view set) {
    if (set.empty() || set == "." || set == "..") return false;
    return std::all_of(set.begin(), set.end(), [](char c) {
        // isalnum is undefined for negative values, which a plain char above 0x7F may have, hence
        // the cast.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// Tests each part between slashes: "a/b.png" passes, while "a//b", "a/" and "a/../b" fail on an
// empty or dotted part.
bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::optional<fs::path> resourceFilePath(std::string_view name, std::string_view set, std::string_view category) {
    if (!isSafeRelativePath(name) || !isResourceSetName(set)) return std::nullopt;
    fs::path file = resourcesDirectory();
    // The set must be valid for every category, but it enters the path just for this one.
    if (category == kResolutionCategory) file /= fs::path(set);
    return file / fs::path(name);
}

bool isWithin(const fs::path& path, const fs::path& root) {
    // For root "/r", "/r/a" gives "a" and is within, "/x" gives "../x" and is not, and "/r" itself
    // gives "." and counts as within.
    const fs::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace host
