#pragma once
// The game's three random sources, and the one place where tests and the match simulator fix
// them:
// - the C library generator, `rand()`, reached through cRand();
// - the minimal-standard generator (Park-Miller, multiplier 48271, modulus 2^31 - 1), seeded
//   afresh at each use from the wall clock (clockSeed());
// - the 32-bit Mersenne Twister, seeded from the system's random device (deviceSeed()).
// The clock and the random device are replaceable; by default they are the real ones.
// Main thread only.

#include <cstdint>
#include <functional>
#include <iterator>
#include <ranges>
#include <utility>

namespace ZMRandom {

// The C library generator.
int cRand();
void seedCRand(unsigned seed);

// The wall-clock time count since the epoch (system clock ticks).
using Clock = std::function<std::int64_t()>;
void setClock(Clock clock);  // an empty function restores the real clock
// The clock count truncated to 32 bits, modulo 2^31 - 1, with 0 replaced by 1.
std::uint32_t clockSeed();

// One value of the system's random device ("/dev/urandom").
using DeviceSeed = std::function<std::uint32_t()>;
void setDeviceSeed(DeviceSeed source);  // an empty function restores the real device
std::uint32_t deviceSeed();

// The minimal-standard generator; a seed that is 0 modulo 2^31 - 1 becomes 1.
class MinStd {
public:
    static constexpr std::uint32_t kModulus = 2147483647u;
    static constexpr std::uint32_t kMultiplier = 48271u;

    explicit MinStd(std::uint32_t seed);
    // The next value, in [1, 2^31 - 2].
    std::uint32_t next();
    // A uniform value in [0, n) for n >= 1, by rejection so that no value is favoured.
    std::uint32_t below(std::uint32_t n);

private:
    std::uint32_t state_;
};

// Fisher-Yates from the front: for each position i but the last, draw j uniformly in
// [i, end) and swap the two.
template <std::ranges::random_access_range Range>
void shuffleFromFront(Range&& items, std::uint32_t seed) {
    MinStd generator(seed);
    auto first = std::ranges::begin(items);
    const auto count = static_cast<std::uint32_t>(std::ranges::distance(items));
    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        const std::uint32_t j = i + generator.below(count - i);
        using std::swap;
        swap(first[i], first[j]);
    }
}

// The music draw: a Mersenne Twister seeded with deviceSeed(), one value uniform in 1..10.
int musicTrackDraw();

}  // namespace ZMRandom
