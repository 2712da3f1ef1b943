#pragma once
// The file that keeps the activated remote-configuration values between launches, in the
// directory given to the service. Writes are atomic (a temporary file renamed over the old one),
// so a crash leaves either the old or the new values. A file that is damaged (not the JSON of
// values, too large, not a regular file) is moved aside to "<name>.broken" and the launch starts
// as if nothing had been activated; one that exists but cannot be read is left where it is.

#include "sdk/config_value.h"

#include <filesystem>

namespace sdk {

class ActivatedValuesStore {
public:
    static constexpr const char* kFileName = "remote-config-activated.json";

    explicit ActivatedValuesStore(std::filesystem::path directory);

    const std::filesystem::path& file() const { return file_; }

    // The values of the last activation; empty when none was kept or the file was broken.
    ConfigValues load() const;
    // False (and a log line) when the values could not be written; the old file then stays.
    bool save(const ConfigValues& values) const;

private:
    std::filesystem::path directory_;
    std::filesystem::path file_;
};

}  // namespace sdk
