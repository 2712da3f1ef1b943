/*
 * Checks the identifiers and names the host makes up. Identifiers must match the UUID form, differ
 * from one another and leave the C generator's sequence where it was. Names come from a state of
 * their own that seedNameDraws sets, so equal seeds give equal runs. nameForDraw is the fixed step
 * from a drawn number to a name and is tested value by value.
 */
#include "host/identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <set>
#include <vector>

namespace {

TEST(Identity, IdentifiersAreNewVersionFourUuids) {
    // 8-4-4-4-12 lowercase hex, version nibble 4, variant bits 10xx.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string id = host::genUUIDRandom();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(Identity, AnIdentifierLeavesTheCGeneratorsSequenceAlone) {
    // A seeded run must draw the same values whether or not an identifier is made meanwhile.
    std::srand(7);
    // Each declarator is a full expression of its own, so `first` is surely drawn before `second`.
    const int first = std::rand(), second = std::rand();
    std::srand(7);
    EXPECT_EQ(std::rand(), first);
    host::genUUIDRandom();
    // An identifier that used std::rand would have taken this second value, and the third would
    // turn up here.
    EXPECT_EQ(std::rand(), second);
}

TEST(Identity, SeededNameDrawsRepeat) {
    const auto draws = [] {
        std::vector<std::string> names;
        for (int i = 0; i < 20; ++i) names.push_back(host::genNameRandom());
        return names;
    };
    host::seedNameDraws(11);
    const std::vector<std::string> first = draws();
    host::seedNameDraws(11);
    EXPECT_EQ(draws(), first);
    host::seedNameDraws(12);
    EXPECT_NE(draws(), first);
}

TEST(Identity, NamesComeFromTheListWithZorbatOneDrawInEight) {
    const auto names = host::moroccanFirstNames();
    ASSERT_FALSE(names.empty());
    // The extra name must stay out of the list, or the set below would end one entry short of
    // names.size() + 1.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Zorbat"), 0);

    for (std::uint32_t value = 0; value < 8 * names.size(); ++value) {
        const std::string name = host::nameForDraw(value);
        if (value % 8 == 0) {
            EXPECT_EQ(name, "Zorbat") << value;
        } else {
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << value;
        }
    }
    // Every listed name can come up.
    std::set<std::string> drawn;
    for (std::uint32_t value = 0; value < 8 * names.size(); ++value) drawn.insert(host::nameForDraw(value));
    EXPECT_EQ(drawn.size(), names.size() + 1);

    const std::string generated = host::genNameRandom();
    EXPECT_TRUE(generated == "Zorbat" || std::find(names.begin(), names.end(), generated) != names.end());
}

}  // namespace
