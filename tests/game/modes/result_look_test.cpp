/*
 * Feeds resultLook a result key, a flag and a number, and compares the title colour, line and
 * prize flag it returns. The three known keys must give a value and other text an empty optional.
 * Everything goes in as arguments, so no set-up or order of calls is needed.
 */
#include "table/decisions/result_look.h"

#include <gtest/gtest.h>

namespace {

using ronda::modes::resultLook;

TEST(ResultLook, EachKeyHasItsColourLineAndPrize) {
    struct Case {
        const char* key;
        bool zorbat;
        int draw;
        engine::Color4B title;
        std::string_view line;
        bool pays;
    };
    // Flagged wins differ by number, 4 against 7, and flagged losses by 0 against 1. A draw
    // expects the same line with or without the flag.
    const Case cases[] = {
        {"slYouWin", false, 4, {0, 137, 0, 255}, "cheering", true},
        {"slYouWin", true, 4, {0, 137, 0, 255}, "zorbat/_lose_tab3inni", true},
        {"slYouWin", true, 7, {0, 137, 0, 255}, "zorbat/_lose_makardach", true},
        {"slYouLose", false, 7, {209, 0, 0, 255}, "youlose", false},
        {"slYouLose", true, 0, {209, 0, 0, 255}, "zorbat/_win_khserti", false},
        {"slYouLose", true, 1, {209, 0, 0, 255}, "zorbat/_win_m3ak", false},
        {"slYouDraw", false, 3, {0, 109, 137, 255}, "equality", true},
        {"slYouDraw", true, 3, {0, 109, 137, 255}, "equality", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " zorbat " << c.zorbat << " draw " << c.draw);
        const auto look = resultLook(c.key, c.zorbat, c.draw);
        // Reading through an empty optional would be undefined, so the case stops here.
        ASSERT_TRUE(look.has_value());
        EXPECT_EQ(look->titleColor, c.title);
        EXPECT_EQ(look->line, c.line);
        EXPECT_EQ(look->pays, c.pays);
    }
}

TEST(ResultLook, AnyOtherKeyHasNone) {
    // Keys must match exactly, including upper and lower case.
    for (const char* key : {"", "slYouWon", "slyouwin"}) EXPECT_FALSE(resultLook(key, false, 0)) << key;
}

}  // namespace
