// The pack's card for a card of the rules: the same card a search of the pack finds, however
// the pack changes between lookups.

#include "base/ZMCardBean.h"
#include "table/ZMDeckIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// A sheet's position is its suit number in the rules, so reordering these names would change which
// card a lookup means.
constexpr const char* kSheets[] = {"bastos1", "oros1", "espadas1", "copas1"};
constexpr int kRanks[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 12};

struct Pack {
    // Owns the cards, while deck holds plain pointers to them. Growing this vector moves the
    // owners and not the cards, so the pointers stay valid, and shuffling or cutting deck frees
    // nothing.
    std::vector<std::unique_ptr<ZMCardBean>> owned;
    std::vector<ZMCardBean*> deck;

    void add(const std::string& sheet, int rank) {
        owned.push_back(std::make_unique<ZMCardBean>(sheet, rank));
        deck.push_back(owned.back().get());
    }
    static Pack whole() {
        Pack pack;
        for (const char* sheet : kSheets)
            for (int rank : kRanks) pack.add(sheet, rank);
        return pack;
    }
};

// The plain search that the index is measured against. It returns the first match, which matters
// once a card is in the pack twice, and takes suit 0 for a suit out of range.
ZMCardBean* searched(const std::vector<ZMCardBean*>& deck, const ronda::rules::Card& card) {
    const std::string sheet = kSheets[card.suit >= 0 && card.suit < 4 ? card.suit : 0];
    for (ZMCardBean* candidate : deck)
        if (candidate->getCode() == card.rank && candidate->getFileName() == sheet) return candidate;
    return nullptr;
}

// Every card of the pack, and some that are in no pack.
std::vector<ronda::rules::Card> askedCards() {
    std::vector<ronda::rules::Card> cards;
    // Goes one past the suits on both sides, and takes in ranks that no card has, such as 0, 8 and
    // 13.
    for (int suit = -1; suit <= 4; ++suit)
        for (int rank = -1; rank <= 14; ++rank) cards.push_back({suit, rank});
    return cards;
}

TEST(DeckIndex, FindsWhatASearchOfThePackFinds) {
    Pack pack = Pack::whole();
    ZMDeckIndex index;
    for (const auto& card : askedCards()) EXPECT_EQ(index.find(pack.deck, card), searched(pack.deck, card));
    EXPECT_EQ(index.find(pack.deck, {2, 10})->getFileName(), "espadas1");
    EXPECT_EQ(index.find(pack.deck, {7, 3})->getFileName(), "bastos1") << "a suit out of range is the first";
}

TEST(DeckIndex, FollowsThePackAsItChanges) {
    Pack pack = Pack::whole();
    // One index serves all the steps below, so whatever it remembers from an earlier pack has to
    // be noticed as outdated.
    ZMDeckIndex index;
    const auto agrees = [&](const char* what) {
        SCOPED_TRACE(what);
        // A failure here leaves only this lambda; the steps after it still run.
        for (const auto& card : askedCards()) ASSERT_EQ(index.find(pack.deck, card), searched(pack.deck, card));
    };
    agrees("as built");
    std::shuffle(pack.deck.begin(), pack.deck.end(), std::mt19937(3));
    agrees("shuffled");
    // The assignment destroys the old cards, so pointers remembered from before no longer point to
    // anything. It also restores the sorted order, in which deck[10] is oros 1 and deck[11] oros
    // 2.
    pack = Pack::whole();
    agrees("built again from new cards");
    // Asked first, before a card that is in no pack makes the index look again.
    pack.deck[10]->setFileName("oros2");
    EXPECT_EQ(index.find(pack.deck, {1, 1}), nullptr) << "a card renamed in place, to a name as long";
    // The pack now has two cards of oros 3 and none of oros 2. The vector itself hasn't changed,
    // neither its size nor its pointers, so comparing those wouldn't reveal it.
    pack.deck[11]->setCode(3);
    EXPECT_EQ(index.find(pack.deck, {1, 2}), nullptr) << "a card given another rank in place";
    agrees("cards renamed and re-ranked in place");
    pack.deck.erase(pack.deck.begin() + 12, pack.deck.end());
    agrees("cut short");
    pack.add("oros1", 5);
    // Two separate cards with the same sheet and rank: the index must give the earlier one, as the
    // search does.
    pack.add("oros1", 5);
    agrees("with a card twice");
    pack.deck.clear();
    agrees("empty");
}

}  // namespace
