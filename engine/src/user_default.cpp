/*
 * Keeps string values by key in memory and in one checksummed file that is rewritten whole on each
 * change. Public calls take the mutex, and all but setDirectory() then go through ensureLoaded(),
 * which reads the file on first use or after the store has moved. Setters skip values already
 * stored and otherwise save at once; a failed save leaves `unsaved_` set, so that flush() can try
 * again. A damaged file is renamed and the store starts empty, while one that cannot be read
 * blocks all writing.
 */
#include "engine/user_default.h"

#include "engine/file_utils.h"
#include "engine/log.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {

// File layout, integers little-endian:
//   "RNDS" | u32 version | u32 entry count | entries | u32 CRC-32 of all bytes before it
//   entry: u32 key length | key bytes | u32 value length | value bytes
constexpr std::string_view kMagic = "RNDS";
// decode() accepts this version alone; a file with another number is handled as damaged.
constexpr std::uint32_t kVersion = 1;

// Entry n is the CRC of the single byte n, worked out bit by bit, so crc32() needs one lookup per
// byte.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

std::uint32_t crc32(std::string_view bytes) {
    static constexpr auto table = makeCrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putU32(std::string& out, std::uint32_t v) {
    // Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads forward through bytes it does not own, so the views it returns live only as long as the
// input. `pos_` never passes the end, which keeps the subtractions in the length checks from
// wrapping.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::optional<std::uint32_t> u32() {
        if (bytes_.size() - pos_ < 4) return std::nullopt;
        std::uint32_t v = 0;
        // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and set
        // the higher bits.
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return v;
    }
    std::optional<std::string_view> bytes(std::size_t n) {
        if (bytes_.size() - pos_ < n) return std::nullopt;
        std::string_view v = bytes_.substr(pos_, n);
        pos_ += n;
        return v;
    }
    std::optional<std::string_view> sized() {
        auto n = u32();
        return n ? bytes(*n) : std::nullopt;
    }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

using Values = std::map<std::string, std::string, std::less<>>;

// The map is ordered by key, so equal contents always encode to the same bytes.
std::string encode(const Values& values) {
    std::string out(kMagic);
    putU32(out, kVersion);
    putU32(out, static_cast<std::uint32_t>(values.size()));
    for (const auto& [key, value] : values) {
        putU32(out, static_cast<std::uint32_t>(key.size()));
        out += key;
        putU32(out, static_cast<std::uint32_t>(value.size()));
        out += value;
    }
    // The checksum is computed before putU32() appends to `out`, so it covers everything but
    // itself.
    putU32(out, crc32(out));
    return out;
}

std::optional<Values> decode(std::string_view file) {
    // Magic, version, count and checksum take 16 bytes, the size of an empty store. The check also
    // keeps the subtraction below from wrapping.
    if (file.size() < kMagic.size() + 12) return std::nullopt;
    const std::string_view body = file.substr(0, file.size() - 4);
    Reader trailer(file.substr(body.size()));
    // The checksum is compared before any count or length in the file is used.
    if (trailer.u32() != crc32(body)) return std::nullopt;

    Reader in(body);
    // A read that runs short gives an empty optional, which compares unequal, so truncation fails
    // here too.
    if (in.bytes(kMagic.size()) != kMagic || in.u32() != kVersion) return std::nullopt;
    auto count = in.u32();
    if (!count) return std::nullopt;
    Values values;
    // No memory is reserved from the count; one that is too large ends at the first read that
    // fails.
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto key = in.sized();
        // A missing key leaves the value empty too, so one test covers both.
        auto value = key ? in.sized() : std::nullopt;
        if (!value) return std::nullopt;
        values.insert_or_assign(std::string(*key), std::string(*value));
    }
    if (!in.atEnd()) return std::nullopt;
    return values;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure; otherwise the loop could spin without progress.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void syncDirectory(const std::string& dir) {
    // After a rename, the new directory entry is sure to survive a power cut only once the
    // directory itself is synced. This is best effort: a failure is not reported.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void UserDefault::setDirectory(std::string_view directory) {
    std::lock_guard lock(mutex_);
    directory_ = directory;
    // Nothing is read here; the next call that needs the store loads it. An empty directory means
    // the writable path.
    loaded_ = false;
    values_.clear();
}

std::string UserDefault::filePath() {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return path_;
}

void UserDefault::ensureLoaded() {
    FileUtils* files = FileUtils::getInstance();
    // In the writable directory, the store follows it when it moves; every value is on disk
    // already, so nothing is lost by reading the new place.
    if (loaded_ && (!directory_.empty() || loadedWritableVersion_ == files->getWritablePathVersion())) return;
    // Set before reading, so a load that fails is not repeated by every later call.
    loaded_ = true;
    loadedWritableVersion_ = files->getWritablePathVersion();
    std::string dir = directory_.empty() ? files->getWritablePath() : directory_;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    path_ = dir + kFileName;
    load();
}

void UserDefault::load() {
    // Cleared first, so each early return below leaves an empty store.
    values_.clear();
    unsaved_ = false;
    loadError_.clear();
    std::error_code ec;
    // A temporary file left behind by an interrupted write never became the store.
    if (fs::remove(path_ + ".tmp", ec)) log::info("user store: removed an unfinished write");

    std::string file, error;
    switch (FileUtils::readFileStatus(path_, file, FileUtils::kMaxReadBytes, &error)) {
    case FileUtils::ReadStatus::missing: return;
    case FileUtils::ReadStatus::failed:
        // Nothing is known about its values: they must not be replaced by an empty store.
        loadError_ = fmt::format("the preference store {} cannot be read: {}", path_, error);
        log::error("{}; it is left as it is and nothing will be written", loadError_);
        return;
    case FileUtils::ReadStatus::notRegular:
    case FileUtils::ReadStatus::tooLarge: return setAside("is " + error);
    case FileUtils::ReadStatus::ok: break;
    }
    if (auto values = decode(file)) {
        values_ = std::move(*values);
    } else {
        setAside("is damaged");
    }
}

// A name beside `path` that is not taken: "<path>.<label>-<ms>", with "-<n>" when needed.
std::string UserDefault::freeNameBeside(std::string_view label) const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::string name = fmt::format("{}.{}-{}", path_, label, ms);
    std::error_code ec;
    // A second name within the same millisecond gets "-1", the next "-2".
    for (int n = 1; fs::exists(name, ec); ++n) name = fmt::format("{}.{}-{}-{}", path_, label, ms, n);
    return name;
}

std::string UserDefault::keepCopy(std::string_view label) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    std::string bytes, error;
    // The copy is made from the file, not from `values_`, so changes that failed to save are not
    // in it.
    if (FileUtils::readFileStatus(path_, bytes, FileUtils::kMaxReadBytes, &error) != FileUtils::ReadStatus::ok) {
        log::error("user store {}: no copy kept ({})", path_, error);
        return {};
    }
    const std::string copy = freeNameBeside(label);
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    if (!ok) {
        log::error("user store {}: cannot keep a copy as {}: {}", path_, copy, std::strerror(errno));
        ::unlink(copy.c_str());
        return {};
    }
    return copy;
}

void UserDefault::setAside(const std::string& reason) {
    // Only the file is moved; load() has already emptied the values.
    const std::string aside = freeNameBeside("corrupt");
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        log::error("user store {} {} and cannot be set aside ({}); starting empty", path_, reason,
                   ec.message());
    } else {
        log::warn("user store {} {}; kept as {} and starting empty", path_, reason, aside);
    }
}

bool UserDefault::save() const {
    // Kept beside the store so that the rename stays within one file system; load() removes a
    // leftover by this same name.
    const std::string tmp = path_ + ".tmp";
    const std::string bytes = encode(values_);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The data must reach the disk before the rename, or a crash could leave the store's name on
    // an incomplete file.
    bool ok = fd >= 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // The descriptor is closed even after a failed write, and an error from close counts as a
    // failed save.
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    // The rename replaces the old store in one step, so the name holds either the old contents or
    // the new.
    ok = ok && ::rename(tmp.c_str(), path_.c_str()) == 0;
    if (!ok) {
        log::error("user store {}: write failed: {}", path_, std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    syncDirectory(fs::path(path_).parent_path().string());
    return true;
}

bool UserDefault::saveLocked() {
    // The new value stays in memory and readable, but the file keeps contents that were never
    // seen.
    if (!loadError_.empty()) {
        log::error("user store {}: not written, since it could not be read", path_);
        unsaved_ = true;
        return false;
    }
    unsaved_ = !save();
    return !unsaved_;
}

bool UserDefault::alreadyStored(std::string_view key, const std::string& value) const {
    // After a failed save, memory is ahead of the file, so even an equal value must be written
    // again.
    if (unsaved_) return false;
    auto it = values_.find(key);
    return it != values_.end() && it->second == value;
}

bool UserDefault::set(std::string_view key, std::string value) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    // Setting "a" to "1" twice writes the file once, provided the first save succeeded.
    if (alreadyStored(key, value)) return true;
    values_.insert_or_assign(std::string(key), std::move(value));
    // False means the value is held in memory only; getters return it all the same.
    return saveLocked();
}

std::string UserDefault::updateStringForKey(std::string_view key,
                                            const std::function<std::string(const std::string* stored)>& change) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    // `change` runs with the mutex held, so no other thread can alter the value between reading
    // and storing. It gets null for a missing key, which differs from a stored empty string.
    std::string value = change(it == values_.end() ? nullptr : &it->second);
    if (alreadyStored(key, value)) return value;
    values_.insert_or_assign(std::string(key), value);
    // The result is not passed on; a failure shows in `unsaved_`.
    saveLocked();
    return value;
}

bool UserDefault::flush() {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    // Writes only when an earlier save failed.
    return !unsaved_ || saveLocked();
}

bool UserDefault::unsavedInCurrentStore() {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return unsaved_;
}

std::string UserDefault::loadError() {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return loadError_;
}

bool UserDefault::getBoolForKey(std::string_view key, bool defaultValue) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    // Text other than exactly "true" or "false", such as "1", counts as not set.
    return defaultValue;
}

int UserDefault::getIntegerForKey(std::string_view key, int defaultValue) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string& text = it->second;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number that fits an int: "-5" is read, while "12px", " 5" and
    // "99999999999" give the default.
    return (ec == std::errc() && end == text.data() + text.size()) ? value : defaultValue;
}

std::string UserDefault::getStringForKey(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    // The default stands in for a missing key only; a stored empty string is returned as it is.
    return it == values_.end() ? std::string(defaultValue) : it->second;
}

bool UserDefault::setBoolForKey(std::string_view key, bool value) { return set(key, value ? "true" : "false"); }

bool UserDefault::setIntegerForKey(std::string_view key, int value) { return set(key, std::to_string(value)); }

bool UserDefault::setStringForKey(std::string_view key, std::string_view value) {
    return set(key, std::string(value));
}

}  // namespace engine
