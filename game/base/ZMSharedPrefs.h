#pragma once
// Typed preferences kept scrambled in the engine's user store. A value is stored as its text
// (integers in base 10), behind the installation's marker, scrambled by ZMEncryption. A stored
// value that does not unscramble to a text holding the marker reads as the caller's default.
// Nothing is cached here: every call goes to the store.

#include <cstdint>
#include <functional>
#include <string>

class ZMSharedPrefs {
public:
    // The text after the marker. A missing value stores `defaultValue` and returns it; a value
    // without the marker returns `defaultValue` and is left as it is.
    static std::string getString(const char* key, const std::string& defaultValue);
    // Stores `value` scrambled; returns the stored text.
    static std::string storeString(const char* key, const std::string& value);

    // Only texts of the digits 0-9 that fit the type are numbers; anything else (a negative
    // number, an empty text, "12a", too many digits) reads as `defaultValue`.
    static std::int32_t getInteger(const char* key, std::int32_t defaultValue);
    static void storeInteger(const char* key, std::int32_t value);
    static std::int64_t getLong(const char* key, std::int64_t defaultValue);
    static void storeLong(const char* key, std::int64_t value);

    // The value read as getLong reads it, changed by `change`, stored and returned, all while
    // the store is locked: a write from another thread cannot fall between the read and the
    // write. Every coin change goes through it.
    static std::int64_t updateLong(const char* key, std::int64_t defaultValue,
                                   const std::function<std::int64_t(std::int64_t)>& change);
    // max(max(read, 0) + amount, 0), stored and returned: never below 0.
    static std::int64_t plusLong(const char* key, std::int64_t defaultValue, std::int64_t amount);
    // max(max(read, 0) - amount, 0), stored and returned: never below 0.
    static std::int64_t minusLong(const char* key, std::int64_t defaultValue, std::int64_t amount);

    // When the stored balance is not readable with this installation's scrambling settings
    // (an "install.cfg" that another store was not written with), keeps a copy of the store
    // as "<store>.other-settings-<time>" before anything overwrites it and returns a message
    // that says so; empty when the balance reads, or there is none.
    static std::string keepStoreOfOtherSettings();

    // Whether changes reach the disk: the store was read at start and no write is left
    // failed (a failed one is tried again here). A paid match starts only when it is true.
    static bool canSave();
};
