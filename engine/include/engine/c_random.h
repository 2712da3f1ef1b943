#pragma once
// The C library's generator (glibc's random() and rand(): additive feedback over 31 words,
// r[i] = r[i - 31] + r[i - 3] modulo 2^32, each output the sum without its lowest bit), as an
// object of our own: the same values as glibc's for every seed, with no lock and no call into
// the library. The game's seeded runs (the simulator's matches, the recorded playthroughs)
// depend on that sequence, draw for draw.
//
// CRandom::process() is the one the game's draws share (the particles, ZMRandom::cRand());
// like the C library's own, it starts as if seeded with 1. Main thread only.
//
//     engine::CRandom::process().seed(7);
//     int draw = engine::CRandom::process().next();  // 0 .. CRandom::kMax

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

class CRandom {
public:
    // The largest value drawn (RAND_MAX).
    static constexpr int kMax = 2147483647;

    constexpr explicit CRandom(unsigned seed = 1) { this->seed(seed); }

    // As srand(seed): 0 seeds like 1.
    constexpr void seed(unsigned seed);

    // The next value, as rand() would give it.
    constexpr int next() {
        if (next_ == kWords) refill();
        return output(next_++);
    }

    // Takes `count` values and drops them.
    constexpr void discard(std::size_t count);

    static CRandom& process();

private:
    static constexpr int kWords = 31;
    static constexpr int kSeparation = 3;
    // The seeding drops this many values, ten rounds of the words.
    static constexpr int kSeedingDiscards = 10 * kWords;

    // The words are kept in the order they were made, oldest first, so that a round of the
    // feedback makes them in place: word i becomes itself (r[n - 31]) plus the one three before
    // it (r[n - 3]), the first three of a round adding the last three of the round before, not
    // yet overwritten. A value is its word without the lowest bit: no copy of the outputs.
    constexpr void refill() {
        for (int i = 0; i < kSeparation; ++i) words_[i] += words_[i + kWords - kSeparation];
        for (int i = kSeparation; i < kWords; ++i) words_[i] += words_[i - kSeparation];
        next_ = 0;
    }

    constexpr int output(int word) const { return static_cast<int>(words_[word] >> 1); }

    std::array<std::uint32_t, kWords> words_{};
    int next_ = kWords;
};

constexpr void CRandom::seed(unsigned seed) {
    if (seed == 0) seed = 1;
    // The first word is the seed; each next one its predecessor times 16807 modulo 2^31 - 1,
    // by Schrage's method on a signed 32-bit word, as glibc does it (so a seed of 2^31 or more
    // goes in as a negative word).
    std::array<std::uint32_t, kWords> seeded{};
    std::int32_t word = static_cast<std::int32_t>(seed);
    seeded[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < kWords; ++i) {
        const long hi = word / 127773;
        const long lo = word % 127773;
        word = static_cast<std::int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        seeded[i] = static_cast<std::uint32_t>(word);
    }
    // In glibc's table the oldest word is the one its front pointer starts at, three words on;
    // from there round to the newest, word 2: the order refill() keeps them in.
    for (int i = 0; i < kWords; ++i) words_[i] = seeded[(i + kSeparation) % kWords];
    next_ = kWords;
    discard(kSeedingDiscards);
}

constexpr void CRandom::discard(std::size_t count) {
    while (count > 0) {
        if (next_ == kWords) refill();
        const std::size_t left = static_cast<std::size_t>(kWords - next_);
        const std::size_t taken = count < left ? count : left;
        next_ += static_cast<int>(taken);
        count -= taken;
    }
}

inline CRandom& CRandom::process() {
    // Seeded at compile time, so no first-use check at each call.
    static constinit CRandom instance;
    return instance;
}

}  // namespace engine
