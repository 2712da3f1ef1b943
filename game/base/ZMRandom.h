#pragma once
// The game's three random sources, and the one place where tests and the match simulator fix
// them:
// - the C library generator's sequence (`rand()`), from the process's own copy of it
//   (engine::CRandom::process()), reached through cRand();
// - the minimal-standard generator (Park-Miller, multiplier 48271, modulus 2^31 - 1), seeded
//   afresh at each use from the wall clock (clockSeed());
// - the 32-bit Mersenne Twister, seeded from the system's random device (deviceSeed()).
// The clock and the random device are replaceable; by default they are the real ones.
// Main thread only.

#include "rules/min_std.h"

#include <cstdint>
#include <functional>

namespace ZMRandom {

// The C library generator's sequence.
int cRand();
void seedCRand(unsigned seed);
// Seeds it once at launch from the clock (clockSeed()), so that launches differ: the first
// dealer, the computer's random cards, the voice lines. Tests and the simulator seed it
// themselves afterwards.
void seedCRandFromClock();

// The wall-clock time count since the epoch (system clock ticks).
using Clock = std::function<std::int64_t()>;
void setClock(Clock clock);  // an empty function restores the real clock
// The clock count truncated to 32 bits, modulo 2^31 - 1, with 0 replaced by 1.
std::uint32_t clockSeed();

// One value of the system's random device ("/dev/urandom").
using DeviceSeed = std::function<std::uint32_t()>;
void setDeviceSeed(DeviceSeed source);  // an empty function restores the real device
std::uint32_t deviceSeed();

// The minimal-standard generator and its shuffle live with the rules.
using ronda::rules::MinStd;
using ronda::rules::shuffleFromFront;

// The outputs of std::mt19937 seeded with `seed`, for a draw that takes one or two of them:
// the first comes from the three seeding words it depends on, without the whole state and its
// twist (most of the engine's cost); any later ones from a full engine.
class TwisterOutputs {
public:
    using result_type = std::uint32_t;
    explicit TwisterOutputs(std::uint32_t seed) : seed_(seed) {}
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xffffffffu; }
    result_type operator()();

private:
    std::uint32_t seed_;
    std::uint64_t drawn_ = 0;
};

// The music draw: a Mersenne Twister seeded with deviceSeed(), one value uniform in 1..10.
int musicTrackDraw();

}  // namespace ZMRandom
