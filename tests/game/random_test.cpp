/*
 * These tests pin the game's random sources to exact results, using the standard library engines
 * as the reference where one exists. The clock and the device seed are replaced by functions that
 * return chosen values, which makes seeding repeatable. Those replacements are global to
 * `ZMRandom`, so a test that installs one clears it with an empty function before it ends.
 */
#include "base/ZMRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(MinStd, FollowsTheMinimalStandardSequence) {
    ZMRandom::MinStd fromOne(1);
    // From seed 1 the first output is the multiplier itself, 48271. The second is 48271 * 48271 =
    // 2330089441, less 2^31 - 1, which is 182605794.
    for (std::uint32_t expected : {48271u, 182605794u, 1291394886u, 1914720637u, 2078669041u}) {
        EXPECT_EQ(fromOne.next(), expected);
    }
    // The library's own minimal-standard engine agrees over a longer run.
    ZMRandom::MinStd ours(123456789);
    std::minstd_rand reference(123456789);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(ours.next(), reference()) << "draw " << i;

    // Seeds that are 0 modulo 2^31 - 1 start like seed 1.
    for (std::uint32_t seed : {0u, 2147483647u, 4294967294u}) {
        ZMRandom::MinStd g(seed);
        EXPECT_EQ(g.next(), 48271u) << seed;
    }
}

TEST(MinStd, ShufflesFromTheFrontReproducibly) {
    struct Case { std::uint32_t seed; std::array<int, 10> order; };
    // The full orders are fixed, so a change in either the draws or the sequence of swaps shows up
    // here.
    const Case cases[] = {
        {1, {0, 6, 7, 1, 4, 2, 3, 8, 5, 9}},
        {42, {1, 6, 0, 7, 5, 2, 8, 4, 3, 9}},
        {2147483646, {5, 4, 2, 6, 9, 8, 7, 0, 1, 3}},
    };
    for (const auto& c : cases) {
        std::array<int, 10> items{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        ZMRandom::shuffleFromFront(items, c.seed);
        EXPECT_EQ(items, c.order) << c.seed;
    }
    // Any range of any element type; empty and single ranges stay as they are.
    std::vector<std::string> names{"Rachid", "Hamza", "Zineb"};
    ZMRandom::shuffleFromFront(names, 7);
    EXPECT_TRUE(std::is_permutation(names.begin(), names.end(),
                                    std::vector<std::string>{"Rachid", "Hamza", "Zineb"}.begin()));
    std::vector<int> none, one{5};
    ZMRandom::shuffleFromFront(none, 7);
    ZMRandom::shuffleFromFront(one, 7);
    EXPECT_EQ(one, std::vector<int>{5});
}

TEST(MinStd, BelowStaysInItsRange) {
    ZMRandom::MinStd g(99);
    // A bound of 1 leaves only 0. The largest bound, 2147483646, is the number of different
    // outputs the engine has.
    for (std::uint32_t n : {1u, 2u, 3u, 10u, 40u, 1u << 30, 2147483646u}) {
        for (int i = 0; i < 200; ++i) ASSERT_LT(g.below(n), n) << n;
    }
}

TEST(MinStd, BelowIsTheRejectedDrawModuloTheBound) {
    // Bounds below 64 take a path without division; every bound must give the plain
    // rejection and remainder of the library's own minimal-standard engine.
    for (std::uint32_t n = 1; n <= 70; ++n) {
        ZMRandom::MinStd ours(n * 7919u);
        std::minstd_rand reference(n * 7919u);
        // The limit is the largest multiple of `n` within the engine's 2147483646 outputs, which
        // keeps the remainders equally likely. For `n` = 4 it is 2147483644, so the draws
        // 2147483644 and 2147483645 are thrown away and drawn again.
        const std::uint32_t limit = 2147483646u - 2147483646u % n;
        for (int i = 0; i < 2000; ++i) {
            // The engine's outputs start at 1, so 1 is taken off to make the range start at 0.
            std::uint32_t r = static_cast<std::uint32_t>(reference()) - 1;
            while (r >= limit) r = static_cast<std::uint32_t>(reference()) - 1;
            // Both sides must also reject the same draws, or their engines would fall out of step
            // and later rounds would differ.
            ASSERT_EQ(ours.below(n), r % n) << "bound " << n << ", draw " << i;
        }
    }
}

TEST(ClockSeed, TruncatesTheClockCountAndNeverGivesZero) {
    struct Case { std::int64_t count; std::uint32_t seed; };
    // The count is cut to its low 32 bits, then reduced modulo 2^31 - 1, and a result of 0 becomes
    // 1. The last count has the low bits 3588986496, and taking off 2147483647 leaves 1441502849.
    // For -1 the low bits are 4294967295, which reduce to 1.
    const Case cases[] = {
        {5, 5},
        {0, 1},
        {2147483647, 1},
        {2147483648, 1},
        {4294967294, 1},
        {-1, 1},
        {1798032807305123456, 1441502849},
    };
    for (const auto& c : cases) {
        ZMRandom::setClock([&] { return c.count; });
        EXPECT_EQ(ZMRandom::clockSeed(), c.seed) << c.count;
    }
    // Drops the test clock, whose function refers to a loop variable that no longer exists, before
    // the seed is asked for again.
    ZMRandom::setClock({});
    const std::uint32_t real = ZMRandom::clockSeed();
    EXPECT_TRUE(real >= 1 && real < 2147483647u);
}

TEST(CRand, ReplaysAfterSeeding) {
    ZMRandom::seedCRand(2024);
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(ZMRandom::cRand());
    ZMRandom::seedCRand(2024);
    for (int v : first) EXPECT_EQ(ZMRandom::cRand(), v);
}

TEST(TwisterOutputs, AreTheEnginesOwnForEverySeed) {
    std::vector<std::uint32_t> seeds = {0, 1, 2, 0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu};
    // The product wraps modulo 2^32, which scatters the seeds over the whole 32-bit range; the odd
    // multiplier keeps them distinct.
    for (std::uint32_t seed = 3; seed < 20000; seed += 7) seeds.push_back(seed * 2654435761u);
    for (std::uint32_t seed : seeds) {
        std::mt19937 engine(seed);
        ZMRandom::TwisterOutputs outputs(seed);
        for (int k = 0; k < 3; ++k) ASSERT_EQ(outputs(), engine()) << "seed " << seed << ", output " << k;
        // A fresh pair is used so that the distribution starts from the first output. It scales by
        // the generator's declared minimum and maximum, so equal draws need the same range as well
        // as the same outputs.
        ZMRandom::TwisterOutputs drawn(seed);
        std::mt19937 reference(seed);
        ASSERT_EQ(std::uniform_int_distribution<int>(1, 10)(drawn),
                  std::uniform_int_distribution<int>(1, 10)(reference))
            << "seed " << seed;
    }
}

TEST(MusicDraw, FollowsTheDeviceSeedAndCoversOneToTen) {
    std::set<int> seen;
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        ZMRandom::setDeviceSeed([seed] { return seed; });
        const int n = ZMRandom::musicTrackDraw();
        ASSERT_TRUE(n >= 1 && n <= 10) << n;
        // The second call starts again from the device seed and does not continue an earlier
        // sequence.
        EXPECT_EQ(ZMRandom::musicTrackDraw(), n) << "same seed, same track";
        seen.insert(n);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ZMRandom::setDeviceSeed({});
}

}  // namespace

// Each launch seeds the C library generator from the clock, so that two launches at
// different moments draw differently and one moment always draws the same.
TEST(CRand, IsSeededFromTheClockAtLaunch) {
    const auto drawsAt = [](std::int64_t tick) {
        // The clock has to be set before seeding, which reads it; the draws that follow depend on
        // that seed alone.
        ZMRandom::setClock([tick] { return tick; });
        ZMRandom::seedCRandFromClock();
        std::vector<int> draws;
        for (int i = 0; i < 4; ++i) draws.push_back(ZMRandom::cRand());
        return draws;
    };
    const std::vector<int> first = drawsAt(1'700'000'000'123);
    EXPECT_EQ(drawsAt(1'700'000'000'123), first);
    EXPECT_NE(drawsAt(1'700'000'005'456), first);
    ZMRandom::setClock({});
}
