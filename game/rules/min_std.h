#pragma once
// The minimal-standard generator (Park-Miller, multiplier 48271, modulus 2^31 - 1) and the
// Fisher-Yates shuffle it drives: the stock shuffle, the slot choices and the opening slots.

#include <array>
#include <cstdint>
#include <iterator>
#include <ranges>
#include <utility>

namespace ronda::rules {

namespace min_std_detail {

inline constexpr std::uint32_t kRange = 2147483646u;  // a draw less one covers [0, kRange)

struct SmallBound {
    std::uint32_t limit = 0;    // kRange less kRange % n: the draws that are kept
    std::uint64_t inverse = 0;  // 2^64 / n rounded up, for remainder()
};

// r % n for any 32-bit r as two multiplications (Lemire, Kaser and Kurz, "Faster remainder
// by direct computation", 2019).
inline std::uint32_t remainder(std::uint32_t r, std::uint32_t n, std::uint64_t inverse) {
    const std::uint64_t fraction = inverse * r;
    return static_cast<std::uint32_t>((static_cast<unsigned __int128>(fraction) * n) >> 64);
}

inline constexpr std::array<SmallBound, 64> kSmallBounds = [] {
    std::array<SmallBound, 64> bounds{};
    for (std::uint32_t n = 1; n < bounds.size(); ++n) bounds[n] = {kRange - kRange % n, ~std::uint64_t{0} / n + 1};
    return bounds;
}();

}  // namespace min_std_detail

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
        if (n < min_std_detail::kSmallBounds.size()) {
            // The shuffles' bounds (up to the 40 cards): the same values without a division.
            const min_std_detail::SmallBound& bound = min_std_detail::kSmallBounds[n];
            std::uint32_t r = next() - 1;
            while (r >= bound.limit) r = next() - 1;
            return min_std_detail::remainder(r, n, bound.inverse);
        }
        const std::uint32_t limit = min_std_detail::kRange - min_std_detail::kRange % n;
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
