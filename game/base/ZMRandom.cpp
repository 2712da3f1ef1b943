/*
 * Supplies random numbers and the seeds behind them. Two replaceable functions, one for the clock
 * and one for the random device, feed clockSeed() and deviceSeed(); an empty one means the real
 * source. The C library sequence keeps its state between calls, while a music draw starts a new
 * twister from a new device seed.
 */
#include "base/ZMRandom.h"

#include "engine/c_random.h"

#include <chrono>
#include <random>

namespace ZMRandom {
namespace {

// Built at the first call, so it is ready even for code that runs during static initialisation.
Clock& clockSource() {
    static Clock clock;
    return clock;
}

DeviceSeed& deviceSource() {
    static DeviceSeed source;
    return source;
}

}  // namespace

int cRand() { return engine::CRandom::process().next(); }

void seedCRand(unsigned seed) { engine::CRandom::process().seed(seed); }

void seedCRandFromClock() { seedCRand(clockSeed()); }

void setClock(Clock clock) { clockSource() = std::move(clock); }

std::uint32_t clockSeed() {
    const Clock& clock = clockSource();
    const std::int64_t count = clock ? clock() : std::chrono::system_clock::now().time_since_epoch().count();
    // A count of 2147483647 leaves 0, which becomes 1 because a purely multiplying generator would
    // stay at 0 for ever.
    const std::uint32_t seed = static_cast<std::uint32_t>(count) % ronda::rules::MinStd::kModulus;
    return seed == 0 ? 1 : seed;
}

void setDeviceSeed(DeviceSeed source) { deviceSource() = std::move(source); }

std::uint32_t deviceSeed() {
    if (const DeviceSeed& source = deviceSource()) return source();
    std::random_device device("/dev/urandom");
    return device();
}

namespace {

// The 32-bit Mersenne Twister's constants (std::mt19937).
constexpr std::uint32_t kInitMultiplier = 1812433253u;
constexpr int kMiddleWord = 397;
constexpr std::uint32_t kTwistMatrix = 0x9908b0dfu;

std::uint32_t firstTwisterOutput(std::uint32_t seed) {
    // The first output twists word 0 with words 1 and 397 of the seeded state.
    std::uint32_t word = seed, first = seed, second = 0;
    // Unsigned arithmetic wraps at 32 bits, as the seeding formula requires; the loop ends with
    // state word 397 in `word`.
    for (std::uint32_t i = 1; i <= kMiddleWord; ++i) {
        word = kInitMultiplier * (word ^ (word >> 30)) + i;
        if (i == 1) second = word;
    }
    const std::uint32_t y = (first & 0x80000000u) | (second & 0x7fffffffu);
    std::uint32_t z = word ^ (y >> 1) ^ ((y & 1u) ? kTwistMatrix : 0u);
    z ^= z >> 11;
    z ^= (z << 7) & 0x9d2c5680u;
    z ^= (z << 15) & 0xefc60000u;
    z ^= z >> 18;
    return z;
}

}  // namespace

TwisterOutputs::result_type TwisterOutputs::operator()() {
    if (drawn_++ == 0) return firstTwisterOutput(seed_);
    std::mt19937 full(seed_);
    // drawn_ already counts this draw: on the second call it is 2, so one output is skipped. The
    // engine is rebuilt for each later draw, which is cheap only while those are rare.
    full.discard(drawn_ - 1);
    return static_cast<result_type>(full());
}

int musicTrackDraw() {
    TwisterOutputs twister(deviceSeed());
    // The distribution may reject an output and ask for another, so one draw can need more than
    // the first.
    return std::uniform_int_distribution<int>(1, 10)(twister);
}

}  // namespace ZMRandom
