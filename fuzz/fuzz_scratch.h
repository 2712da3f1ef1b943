#pragma once
// A private directory for the fuzzers that must hand their input over as a file, made once
// per process (in memory when /dev/shm exists) and removed at exit.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

inline const std::filesystem::path& scratchDirectory() {
    static const std::filesystem::path directory = [] {
        char pattern[] = "/dev/shm/ronda-fuzz-XXXXXX";
        char fallback[] = "/tmp/ronda-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        std::filesystem::path path = made ? made : mkdtemp(fallback);
        std::atexit([] { std::filesystem::remove_all(scratchDirectory()); });
        return path;
    }();
    return directory;
}

inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view asText(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
