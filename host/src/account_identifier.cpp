/*
 * Turns a desktop account into a stable identifier: a keyed hash over the machine and the account,
 * shortened and written in hexadecimal. The key is a salt drawn at random once and then kept in
 * the user defaults, so an account keeps its identifier for as long as the stored salt stays.
 */
#include "host/account_identifier.h"

#include "engine/user_default.h"

#include <nettle/hmac.h>

#include <array>
#include <mutex>
#include <random>

namespace host {
namespace {

constexpr std::size_t kIdentifierBytes = 16;
constexpr std::size_t kSaltBytes = 16;

std::string hex(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

}  // namespace

std::string accountIdentifier(const DesktopAccount& account, std::string_view machineId, std::string_view salt) {
    // Without the separators, uid 1 with login "2x" and uid 12 with login "x" would hash the same
    // text.
    const std::string message = std::string(machineId) + '\n' + std::to_string(account.uid) + '\n' + account.login;
    hmac_sha256_ctx context;
    hmac_sha256_set_key(&context, salt.size(), reinterpret_cast<const std::uint8_t*>(salt.data()));
    hmac_sha256_update(&context, message.size(), reinterpret_cast<const std::uint8_t*>(message.data()));
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    hmac_sha256_digest(&context, digest.size(), digest.data());
    // Half of the 32-byte digest is kept, which gives 32 hexadecimal digits.
    return hex(digest.data(), kIdentifierBytes);
}

std::string installationSalt() {
    static std::mutex mutex;
    // Held from the lookup to the store, so that two first callers cannot each draw a salt.
    std::lock_guard lock(mutex);
    engine::UserDefault& store = *engine::UserDefault::getInstance();
    std::string salt = store.getStringForKey(kIdentifierSaltKey);
    if (!salt.empty()) return salt;
    std::random_device device;
    std::array<std::uint8_t, kSaltBytes> bytes{};
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
    salt = hex(bytes.data(), bytes.size());
    store.setStringForKey(kIdentifierSaltKey, salt);
    return salt;
}

}  // namespace host
