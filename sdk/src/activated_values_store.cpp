#include "sdk/activated_values_store.h"

#include "engine/file_utils.h"
#include "engine/log.h"
#include "sdk/config_json.h"

#include <cstdio>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace sdk {
namespace fs = std::filesystem;

namespace {

// Writes the whole text and forces it to disk, so the rename that follows never exposes a
// partly written file.
bool writeDurably(const fs::path& file, const std::string& text) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!out) return false;
    if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size()) return false;
    if (std::fflush(out.get()) != 0) return false;
    if (::fsync(::fileno(out.get())) != 0) return false;
    return std::fclose(out.release()) == 0;
}

}  // namespace

ActivatedValuesStore::ActivatedValuesStore(fs::path directory)
    : directory_(std::move(directory)), file_(directory_ / kFileName) {}

ConfigValues ActivatedValuesStore::load() const {
    // Only a regular file of a sane size is read, without blocking on a FIFO in its place.
    std::string text, error;
    const auto status = engine::FileUtils::readFileStatus(file_.string(), text, kMaxConfigBytes, &error);
    if (status == engine::FileUtils::ReadStatus::missing) return {};
    if (status == engine::FileUtils::ReadStatus::failed) {
        // A read error says nothing about the values: keep the file for the next launch.
        engine::log::warn("remote config: activated values in {} cannot be read ({}); starting without them",
                          file_.string(), error);
        return {};
    }
    if (status == engine::FileUtils::ReadStatus::ok) {
        if (auto values = parseConfigValues(text, error)) return *std::move(values);
    }

    fs::path aside = file_;
    aside += ".broken";
    std::error_code ec;
    fs::rename(file_, aside, ec);
    engine::log::warn("remote config: activated values in {} are damaged ({}); {}", file_.string(),
                      error, ec ? "the file could not be moved aside: " + ec.message()
                                : "moved aside to " + aside.string());
    return {};
}

bool ActivatedValuesStore::save(const ConfigValues& values) const {
    std::error_code ec;
    fs::create_directories(directory_, ec);
    fs::path temporary = file_;
    temporary += ".tmp";
    if (!writeDurably(temporary, writeConfigValues(values))) {
        engine::log::warn("remote config: cannot write {}", temporary.string());
        fs::remove(temporary, ec);
        return false;
    }
    fs::rename(temporary, file_, ec);
    if (ec) {
        engine::log::warn("remote config: cannot replace {}: {}", file_.string(), ec.message());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace sdk
