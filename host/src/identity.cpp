#include "host/identity.h"

#include <sys/random.h>

#include <cerrno>

#include <array>
#include <cstdio>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>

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

// The name draws, from the system's random device unless a run fixes them.
std::mutex& nameMutex() {
    static std::mutex mutex;
    return mutex;
}

std::mt19937& nameGenerator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

// Straight from the kernel's generator: a library that mixes the C library's random() into
// its bytes also reseeds that generator from the clock, which made a seeded run differ from
// the next one.
std::string genUUIDRandom() {
    std::array<unsigned char, 16> id{};
    std::size_t filled = 0;
    while (filled < id.size()) {
        const ssize_t got = getrandom(id.data() + filled, id.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("the system's random source cannot be read");
        }
        filled += static_cast<std::size_t>(got);
    }
    id[6] = static_cast<unsigned char>((id[6] & 0x0f) | 0x40);  // version 4
    id[8] = static_cast<unsigned char>((id[8] & 0x3f) | 0x80);  // variant 10xx
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  id[0], id[1], id[2], id[3], id[4], id[5], id[6], id[7], id[8], id[9], id[10], id[11],
                  id[12], id[13], id[14], id[15]);
    return text;
}

std::span<const std::string_view> moroccanFirstNames() { return kNames; }

std::string nameForDraw(std::uint32_t value) {
    if (value % 8 == 0) return std::string(kZorbat);
    return std::string(kNames[(value / 8) % kNames.size()]);
}

std::string genNameRandom() {
    // Called from the main thread and from host threads alike.
    std::lock_guard lock(nameMutex());
    return nameForDraw(static_cast<std::uint32_t>(nameGenerator()()));
}

void seedNameDraws(std::uint32_t seed) {
    std::lock_guard lock(nameMutex());
    nameGenerator().seed(seed);
}

}  // namespace host
