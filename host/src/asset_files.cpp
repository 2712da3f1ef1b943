#include "host/asset_files.h"

#include "host/atomic_file.h"
#include "host/resource_paths.h"

#include "engine/base64.h"
#include "engine/file_utils.h"
#include "engine/log.h"

#include <filesystem>
#include <string>

namespace host {
namespace fs = std::filesystem;

namespace {

// True when a directory between the writable directory and `directory` (both included from
// "Resources" down) is a symbolic link: a write through it could land anywhere.
bool passesThroughLink(const fs::path& directory) {
    const fs::path writable = resourcesDirectory().parent_path();
    fs::path walked = writable;
    std::error_code ec;
    for (const fs::path& part : directory.lexically_relative(writable)) {
        walked /= part;
        if (fs::is_symlink(fs::symlink_status(walked, ec))) return true;
    }
    return false;
}

// Writes `bytes` as the resource file of `name`, making its directories, then reads it back.
// Nothing is written through a symbolic link on the way; the directories are also resolved
// after they are made, so a link planted meanwhile cannot lead outside either.
bool writeResource(std::string_view name, std::string_view set, std::string_view category, std::string_view bytes) {
    const auto file = resourceFilePath(name, set, category);
    if (!file) {
        engine::log::warn("host: refusing to write {:?} of set {:?}: not a plain resource name", name, set);
        return false;
    }
    if (passesThroughLink(file->parent_path())) {
        engine::log::warn("host: refusing to write {}: a directory on its way is a symbolic link", file->string());
        return false;
    }
    std::error_code ec;
    fs::create_directories(file->parent_path(), ec);
    if (ec) {
        engine::log::error("host: cannot make the directory of {}: {}", file->string(), ec.message());
        return false;
    }
    std::error_code rootError;
    const fs::path directory = fs::canonical(file->parent_path(), ec);
    const fs::path resources = fs::canonical(resourcesDirectory(), rootError);
    if (ec || rootError || !isWithin(directory, resources) || passesThroughLink(file->parent_path())) {
        engine::log::warn("host: refusing to write {}: it leads outside the resources", file->string());
        return false;
    }
    std::string error;
    if (!writeFileAtomically(directory / file->filename(), bytes, error)) {
        engine::log::error("host: cannot write {}: {}", file->string(), error);
        return false;
    }
    // The new file may hide one the engine found further down its search paths.
    engine::FileUtils::getInstance()->forgetFoundPaths();
    std::string written;
    if (!engine::FileUtils::readFile((directory / file->filename()).string(), written) || written != bytes) {
        engine::log::error("host: {} does not read back as written", file->string());
        return false;
    }
    return true;
}

// The bytes of the packaged asset `key`; false (and a log line) when it cannot be read.
bool readPackaged(std::string_view path, std::string_view key, std::string& bytes) {
    if (!isPackageKey(key)) {
        engine::log::warn("host: refusing to copy {:?}: {:?} is not a package key", path, key);
        return false;
    }
    const std::string package = engine::FileUtils::getInstance()->getPackagePath();
    if (package.empty()) {
        engine::log::error("host: cannot copy {:?}: no package directory is set", path);
        return false;
    }
    const std::string source = (fs::path(package) / std::string(key)).string();
    if (!engine::FileUtils::readFile(source, bytes)) {
        engine::log::error("host: cannot read the packaged asset {} for {:?}", source, path);
        return false;
    }
    return true;
}

}  // namespace

bool removeDirectory(std::string_view path, bool /*flag*/) {
    std::error_code ec, rootError;
    const fs::path target = fs::weakly_canonical(fs::path(path), ec);
    const fs::path resources = fs::weakly_canonical(resourcesDirectory(), rootError);
    if (ec || rootError || !engine::FileUtils::isAbsolutePath(path) || !isWithin(target, resources)) {
        engine::log::warn("host: refusing to remove {:?}: not the resources directory or inside it", path);
        return false;
    }
    return engine::FileUtils::getInstance()->removeDirectory(target.string());
}

bool saveToFileRaw(std::string_view path, std::string_view key, std::string_view set, std::string_view category) {
    std::string bytes;
    return readPackaged(path, key, bytes) && writeResource(path, set, category, bytes);
}

bool copyMatchesPackage(std::string_view path, std::string_view key, std::string_view set,
                        std::string_view category) {
    const auto file = resourceFilePath(path, set, category);
    if (!file || !isPackageKey(key)) return false;
    const fs::path source = fs::path(engine::FileUtils::getInstance()->getPackagePath()) / std::string(key);
    std::error_code copyError, sourceError;
    // The sizes first: a cut copy is found without reading anything.
    if (fs::file_size(*file, copyError) != fs::file_size(source, sourceError) || copyError || sourceError)
        return false;
    std::string copied, packaged;
    return engine::FileUtils::readFile(file->string(), copied) &&
           engine::FileUtils::readFile(source.string(), packaged) && copied == packaged;
}

bool saveToFile(std::string_view name, std::string_view base64Data, std::string_view set,
                std::string_view category) {
    const auto bytes = engine::base64Decode(base64Data);
    if (!bytes) {
        engine::log::warn("host: refusing to write {:?}: its data is not Base64", name);
        return false;
    }
    return writeResource(name, set, category, *bytes);
}

}  // namespace host
