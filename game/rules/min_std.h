#pragma once
// The minimal-standard generator (Park-Miller, multiplier 48271, modulus 2^31 - 1) and the
// Fisher-Yates shuffle it drives: the stock shuffle, the slot choices and the opening slots.

#include <cstdint>
#include <iterator>
#include <ranges>
#include <utility>

namespace ronda::rules {

// A seed that is 0 modulo 2^31 - 1 becomes 1.
class MinStd {
public:
    static constexpr std::uint32_t kModulus = 2147483647u;
    static constexpr std::uint32_t kMultiplier = 48271u;

    explicit MinStd(std::uint32_t seed) : state_(seed % kModulus) {
        if (state_ == 0) state_ = 1;
    }
    // The next value, in [1, 2^31 - 2].
    std::uint32_t next() {
        // The product modulo 2^31 - 1 without a division: 2^31 is 1 modulo the modulus, so the
        // high bits fold onto the low ones.
        const std::uint64_t product = std::uint64_t(state_) * kMultiplier;
        std::uint32_t folded = static_cast<std::uint32_t>((product & kModulus) + (product >> 31));
        if (folded >= kModulus) folded -= kModulus;
        state_ = folded;
        return state_;
    }
    // A uniform value in [0, n) for n >= 1, by rejection so that no value is favoured.
    std::uint32_t below(std::uint32_t n) {
        constexpr std::uint32_t kRange = kModulus - 1;  // next() - 1 covers [0, kRange)
        const std::uint32_t limit = kRange - kRange % n;
        std::uint32_t r = next() - 1;
        while (r >= limit) r = next() - 1;
        return r % n;
    }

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

}  // namespace ronda::rules
