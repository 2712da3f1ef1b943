// Our copy of the C library's generator against the C library's own rand().

#include "engine/c_random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

namespace engine {
namespace {

// The C library's next `count` values after srand(seed).
std::vector<int> libraryDraws(unsigned seed, int count) {
    std::srand(seed);
    std::vector<int> draws(static_cast<std::size_t>(count));
    for (int& draw : draws) draw = std::rand();
    return draws;
}

TEST(CRandom, GivesTheLibrarysSequenceForEverySeed) {
    EXPECT_EQ(CRandom::kMax, RAND_MAX);
    std::vector<unsigned> seeds = {0,          1,          2,          7,          31,         127773,
                                   2147483646, 2147483647, 2147483648u, 3000000000u,
                                   std::numeric_limits<unsigned>::max()};
    // And a spread over the whole range, the large (negative as a word) seeds included.
    for (unsigned s = 12345; seeds.size() < 400; s = s * 2654435761u + 97) seeds.push_back(s);
    for (unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        const std::vector<int> expected = libraryDraws(seed, 1000);
        CRandom random(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(random.next(), expected[i]) << "draw " << i;
    }
}

TEST(CRandom, ALongRunStaysOnTheLibrarysSequence) {
    const std::vector<int> expected = libraryDraws(20240601, 200000);
    CRandom random(20240601);
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(random.next(), expected[i]) << "draw " << i;
}

TEST(CRandom, DefaultsToSeedOneAndReseedsFromScratch) {
    const std::vector<int> expected = libraryDraws(1, 40);
    CRandom random;
    for (int i = 0; i < 40; ++i) ASSERT_EQ(random.next(), expected[i]) << "draw " << i;
    // Reseeding mid-round starts the sequence over.
    for (int i = 0; i < 17; ++i) random.next();
    random.seed(1);
    EXPECT_EQ(random.next(), expected[0]);
}

TEST(CRandom, DiscardSkipsExactlyThatManyDraws) {
    // Counts inside one round of the words, to its end, and across several.
    for (std::size_t count : {0u, 1u, 5u, 30u, 31u, 32u, 62u, 100u, 1856u}) {
        SCOPED_TRACE(count);
        CRandom drawn(99), skipped(99);
        drawn.next();
        skipped.next();  // not at the start of a round
        for (std::size_t i = 0; i < count; ++i) drawn.next();
        skipped.discard(count);
        for (int i = 0; i < 40; ++i) ASSERT_EQ(skipped.next(), drawn.next());
    }
}

}  // namespace
}  // namespace engine
