/*
 * Has a live Redis pack string arrays with cmsgpack inside EVAL, then checks that unpackWake
 * returns the same strings and gives an empty result for cut, extended or wrongly typed input.
 */
#include "server/wake_message.h"

#include "service_fixture.h"

#include <gtest/gtest.h>

namespace servicetest {
namespace {

using server::unpackWake;

// Mixing in size and step makes texts differ: size 31 with step 3 starts 31, 34, 37. Bytes wrap at
// 256, so long texts include NUL and non-ASCII values.
std::string pattern(std::size_t size, int step) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * step + size) % 256);
    return text;
}

TEST(WakeMessage, ReadsWhatRedisPacksAtEveryStringSizeAndRefusesDamage) {
    Redis redis;
    ASSERT_TRUE(redis.start());
    // Each size at a boundary of MessagePack's string forms, and more than 15 items, so that
    // every header the scripts can produce is read.
    std::vector<std::string> items;
    int step = 1;
    for (const std::size_t size : {0, 1, 31, 32, 255, 256, 65535, 65536, 70000}) items.push_back(pattern(size, step++));
    for (int i = 0; i < 9; ++i) items.push_back("field-" + std::to_string(i));
    // The "0" is EVAL's key count, so every item after it lands in ARGV.
    std::vector<std::string> argv{"EVAL", "return cmsgpack.pack(ARGV)", "0"};
    argv.insert(argv.end(), items.begin(), items.end());
    const std::string packed = redis.query(argv);
    ASSERT_FALSE(packed.empty());
    EXPECT_TRUE(unpackWake(packed) == items);

    // The last cut drops only the final byte of "field-8", so even seventeen whole strings must
    // not be returned.
    for (const std::size_t cut : {std::size_t{1}, std::size_t{40}, packed.size() / 2, packed.size() - 1})
        EXPECT_TRUE(unpackWake(packed.substr(0, cut)).empty()) << "cut at " << cut;
    EXPECT_TRUE(unpackWake(packed + "x").empty());
    EXPECT_TRUE(unpackWake(redis.query({"EVAL", "return cmsgpack.pack({'a', 7})", "0"})).empty()) << "a number is not a string";
    EXPECT_TRUE(unpackWake("").empty());
}

}  // namespace
}  // namespace servicetest
