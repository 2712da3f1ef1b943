/*
 * Keeps preferences as scrambled text, each value written behind the installation's marker.
 * Reading unscrambles the text, looks for the marker and returns what follows it; numbers travel
 * as decimal digits over the same string path. Coin sums go through updateLong(), which reads and
 * writes within one store operation, while the plain getters and setters are separate steps. Text
 * without the marker counts as written under other settings and reads as the default.
 */
#include "base/ZMSharedPrefs.h"

#include "base/ZMEncryption.h"
#include "base/ZMInstallSettings.h"
#include "base/ZMShared.h"
#include "engine/user_default.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>

namespace {

// Stands for "no value" both as the fallback asked of the store and as a result of unscrambling,
// so neither form is taken for real data.
constexpr const char* kNoValue = "NULL";

// Accepts plain digits only: "007" gives 7, while "", "-5" and "12a" give the default. So does a
// number too large for the type, such as "2147483648" read as 32 bits.
template <typename Int>
Int digitsOr(const std::string& text, Int defaultValue) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return defaultValue;
    }
    Int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (ec == std::errc() && end == text.data() + text.size()) ? value : defaultValue;
}

// Coin sums stop at the limits of the type instead of wrapping around.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum can overflow only when both terms have the same sign, so the sign of b tells which
    // limit was passed: the maximum plus 1 stays the maximum.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t saturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t diff = 0;
    if (!__builtin_sub_overflow(a, b, &diff)) return diff;
    // Reversed from the addition: taking away a negative number is what overflows upwards.
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

// A missing value is written back as the default, so a read can change the store. Text that lacks
// the marker is left untouched, which lets keepStoreOfOtherSettings() still find it.
std::string ZMSharedPrefs::getString(const char* key, const std::string& defaultValue) {
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(key, kNoValue);
    if (stored == kNoValue) {
        storeString(key, defaultValue);
        return defaultValue;
    }
    const std::string plain = ZMEncryption::decryptString(stored);
    if (plain == kNoValue) {
        storeString(key, defaultValue);
        return defaultValue;
    }
    const std::string& marker = ZMInstallSettings::get().prefixEncrypt;
    // The first match is the marker that storeString() put in front, so a value that itself
    // contains the marker text comes back whole.
    const auto at = plain.find(marker);
    if (at == std::string::npos) return defaultValue;
    return plain.substr(at + marker.size());
}

std::string ZMSharedPrefs::storeString(const char* key, const std::string& value) {
    const std::string stored = ZMEncryption::encryptString(ZMInstallSettings::get().prefixEncrypt + value);
    engine::UserDefault::getInstance()->setStringForKey(key, stored);
    return stored;
}

std::int32_t ZMSharedPrefs::getInteger(const char* key, std::int32_t defaultValue) {
    return digitsOr(getString(key, std::to_string(defaultValue)), defaultValue);
}

void ZMSharedPrefs::storeInteger(const char* key, std::int32_t value) { storeString(key, std::to_string(value)); }

std::int64_t ZMSharedPrefs::getLong(const char* key, std::int64_t defaultValue) {
    return digitsOr(getString(key, std::to_string(defaultValue)), defaultValue);
}

void ZMSharedPrefs::storeLong(const char* key, std::int64_t value) { storeString(key, std::to_string(value)); }

std::int64_t ZMSharedPrefs::updateLong(const char* key, std::int64_t defaultValue,
                                       const std::function<std::int64_t(std::int64_t)>& change) {
    // Read, change and write in one step of the store, so that a write from another thread
    // (the host storing the balance) is never lost between the read and the write.
    const std::string marker = ZMInstallSettings::get().prefixEncrypt;
    std::int64_t value = 0;
    engine::UserDefault::getInstance()->updateStringForKey(key, [&](const std::string* stored) {
        std::int64_t current = defaultValue;
        // A missing, unreadable or unmarked value counts as the default here too, but the changed
        // result is then written over it in every case.
        if (stored && *stored != kNoValue) {
            const std::string plain = ZMEncryption::decryptString(*stored);
            const auto at = plain.find(marker);
            if (plain != kNoValue && at != std::string::npos)
                current = digitsOr(plain.substr(at + marker.size()), defaultValue);
        }
        value = change(current);
        return ZMEncryption::encryptString(marker + std::to_string(value));
    });
    return value;
}

// A negative start counts as 0 and the result never drops below 0: adding -30 to 20 stores 0.
std::int64_t ZMSharedPrefs::plusLong(const char* key, std::int64_t defaultValue, std::int64_t amount) {
    return updateLong(key, defaultValue, [amount](std::int64_t read) {
        return std::max<std::int64_t>(saturatingAdd(std::max<std::int64_t>(read, 0), amount), 0);
    });
}

// Taking 30 from 20 stores and returns 0. The result is the new balance, not the amount taken, so
// a caller that needs the latter must compare balances.
std::int64_t ZMSharedPrefs::minusLong(const char* key, std::int64_t defaultValue, std::int64_t amount) {
    return updateLong(key, defaultValue, [amount](std::int64_t read) {
        return std::max<std::int64_t>(saturatingSub(std::max<std::int64_t>(read, 0), amount), 0);
    });
}

bool ZMSharedPrefs::canSave() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The load error is checked first, so a store that failed to load is not flushed.
    return store->loadError().empty() && store->flush();
}

// Returns a message when a stored balance unscrambles to text without this installation's marker,
// and empty text otherwise. It has to run before the balance is next stored or updated, because
// that write replaces the evidence and the old amount.
std::string ZMSharedPrefs::keepStoreOfOtherSettings() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const std::string stored = store->getStringForKey(ZMShared::ON_COINS, kNoValue);
    if (stored == kNoValue) return {};
    const std::string plain = ZMEncryption::decryptString(stored);
    if (plain == kNoValue || plain.find(ZMInstallSettings::get().prefixEncrypt) != std::string::npos) return {};
    // An empty name means the copy failed; the message is still returned and says so.
    const std::string copy = store->keepCopy("other-settings");
    return fmt::format("the coin balance in {} was written with other scrambling settings than {} gives; it "
                       "reads as the start amount. {}",
                       store->filePath(), ZMInstallSettings::kFileName,
                       copy.empty() ? std::string("No copy of the store could be kept.")
                                    : "The store as it was is kept as " + copy + ".");
}
