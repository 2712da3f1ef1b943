// The texts of the online messages: what is sent, and what of a peer's text is taken.

#include "table/decisions/online_wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ronda::online {
namespace {

using rules::Card;

// Sorted by suit, then rank, so its encoded text starts with "0_1;" and ends with "3_12;". The
// cutting and splicing of bad stocks below relies on both ends.
std::vector<Card> wholePack() {
    std::vector<Card> pack;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12}) pack.push_back({suit, rank});
    return pack;
}

// The first digit is the count, the second the suit, and the rank follows the underscore: "20_10"
// is count 2, suit 0, rank 10.
TEST(OnlineWire, MovesAreSentAsCountSuitAndRank) {
    EXPECT_EQ(encodeMove({0, {2, 3}}), "02_3") << "a touch play of espadas 3";
    EXPECT_EQ(encodeMove({2, {0, 10}}), "20_10") << "the second time-out plays bastos 10";
    const auto back = parseMove("20_10");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->count, 2);
    EXPECT_EQ(back->card, (Card{0, 10}));
}

// The whole text must fit: suits stop at 3, ranks 8 and 9 are not in the pack, and spaces, signs,
// a leading zero or trailing text are refused. The eleven-digit rank is too large for an int and
// must read as nothing too.
TEST(OnlineWire, MovesThatDoNotParseReadAsNothing) {
    for (const char* payload : {"", "0", "02_", "023", "02-3", "0x_3", "04_3", "09_3", "02_8", "02_9", "02_0",
                                "02_13", "02_012", "02_3 ", " 02_3", "02_+3", "02_99999999999", "a2_3", "02_3;"}) {
        EXPECT_FALSE(parseMove(payload)) << '"' << payload << '"';
    }
}

TEST(OnlineWire, TheStockTravelsTopCardFirst) {
    const std::string text = encodeStock({{1, 7}, {3, 12}});
    EXPECT_EQ(text, "1_7;3_12;");
    std::vector<Card> pack = wholePack();
    // Out of its sorted order, the pack shows that parsing keeps the order of the text rather than
    // rebuilding a sorted pack.
    std::swap(pack[0], pack[39]);
    const auto back = parseStock(encodeStock(pack));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, pack);
}

TEST(OnlineWire, OnlyAStockOfTheWholePackIsTaken) {
    const std::string whole = encodeStock(wholePack());
    // An entry ends at its semicolon, so the tail without one is ignored; the same tail with a
    // semicolon would count as a 41st entry.
    EXPECT_TRUE(parseStock(whole + "garbage")) << "text after the last entry is no entry";
    struct Case {
        std::string payload;
        const char* why;
    };
    // The search for the last but one semicolon starts at size - 2 to step over the final one.
    // Cutting 5 characters removes "3_12;", which keeps the count at 40 when "0_1;" takes its
    // place, so only the repeated card can be the reason for refusal.
    const std::vector<Case> cases = {
        {"", "empty"},
        {whole.substr(0, whole.rfind(';', whole.size() - 2) + 1), "39 cards"},
        {"0_1;" + whole.substr(whole.find(';') + 1) + "0_1;", "a card twice"},
        {whole.substr(0, whole.size() - 5) + "0_1;", "a card twice in place of the last"},
        {whole + "0_1;", "41 cards"},
        {"4_1;" + whole.substr(whole.find(';') + 1), "suit digit 4"},
        {"0_8;" + whole.substr(whole.find(';') + 1), "rank 8"},
        {"0_;" + whole.substr(whole.find(';') + 1), "no rank"},
        {"01;" + whole.substr(whole.find(';') + 1), "no _"},
        {";" + whole, "an empty entry"},
        {"0_99999999999;" + whole.substr(whole.find(';') + 1), "a number too large"},
    };
    for (const Case& c : cases) EXPECT_FALSE(parseStock(c.payload)) << c.why;
}

}  // namespace
}  // namespace ronda::online
