/*
 * Supplies random values and seeds, with replaceable sources for the clock and the device. Each
 * source is a static function object, and an empty one means the real source. musicTrackDraw()
 * builds a new twister per call, so a fixed device seed gives the same track each time.
 */
#include "rules/ZMRandom.h"

#include <chrono>
#include <cstdlib>
#include <random>

namespace ZMRandom {
namespace {

Clock& clockSource() {
    static Clock clock;
    return clock;
}

DeviceSeed& deviceSource() {
    static DeviceSeed source;
    return source;
}

}  // namespace

int cRand() { return std::rand(); }

void seedCRand(unsigned seed) { std::srand(seed); }

void setClock(Clock clock) { clockSource() = std::move(clock); }

std::uint32_t clockSeed() {
    const Clock& clock = clockSource();
    const std::int64_t count = clock ? clock() : std::chrono::system_clock::now().time_since_epoch().count();
    const std::uint32_t seed = static_cast<std::uint32_t>(count) % MinStd::kModulus;
    return seed == 0 ? 1 : seed;
}

void setDeviceSeed(DeviceSeed source) { deviceSource() = std::move(source); }

std::uint32_t deviceSeed() {
    if (const DeviceSeed& source = deviceSource()) return source();
    std::random_device device("/dev/urandom");
    return device();
}

MinStd::MinStd(std::uint32_t seed) : state_(seed % kModulus) {
    // A state of 0 would stay 0 for good, as each step only multiplies it.
    if (state_ == 0) state_ = 1;
}

std::uint32_t MinStd::next() {
    // The product can pass 32 bits, so it is formed in 64 before the modulo.
    state_ = static_cast<std::uint32_t>(std::uint64_t(state_) * kMultiplier % kModulus);
    return state_;
}

std::uint32_t MinStd::below(std::uint32_t n) {
    constexpr std::uint32_t kRange = kModulus - 1;  // next() - 1 covers [0, kRange)
    // The largest multiple of n within kRange: for n = 4 it is 2147483644, so the two values from
    // there up are drawn again. n must not be 0.
    const std::uint32_t limit = kRange - kRange % n;
    std::uint32_t r = next() - 1;
    while (r >= limit) r = next() - 1;
    return r % n;
}

int musicTrackDraw() {
    std::mt19937 twister(deviceSeed());
    return std::uniform_int_distribution<int>(1, 10)(twister);
}

}  // namespace ZMRandom
