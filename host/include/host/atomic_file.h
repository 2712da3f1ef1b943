#pragma once
// Writing a whole file so that readers see either the old file or the new one, never a part:
// a temporary file beside it is written, synced and renamed over it.

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

// The parent directory must exist. On failure `error` says why and no temporary is left.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error);

}  // namespace host
