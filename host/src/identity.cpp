#include "host/identity.h"

#include <uuid/uuid.h>

#include <array>
#include <mutex>
#include <random>

namespace host {
namespace {

constexpr std::array<std::string_view, 40> kNames = {
    "Mohamed", "Ahmed",  "Youssef", "Hamza",  "Omar",    "Mehdi",   "Karim",   "Rachid",
    "Hassan",  "Said",   "Abdellah", "Khalid", "Amine",  "Ayoub",   "Othmane", "Ismail",
    "Anas",    "Adil",   "Hicham",  "Mustapha", "Driss", "Brahim",  "Jamal",   "Nabil",
    "Fatima",  "Khadija", "Aicha",  "Zineb",  "Salma",   "Meryem",  "Houda",   "Nadia",
    "Samira",  "Naima",  "Latifa",  "Imane",  "Hajar",   "Kawtar",  "Soukaina", "Ghita",
};

constexpr std::string_view kZorbat = "Zorbat";

}  // namespace

std::string genUUIDRandom() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}

std::span<const std::string_view> moroccanFirstNames() { return kNames; }

std::string nameForDraw(std::uint32_t value) {
    if (value % 8 == 0) return std::string(kZorbat);
    return std::string(kNames[(value / 8) % kNames.size()]);
}

std::string genNameRandom() {
    // Called from the main thread and from host threads alike.
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    return nameForDraw(static_cast<std::uint32_t>(generator()));
}

}  // namespace host
