#include "rules/decisions/computer_choice.h"

#include <bit>
#include <cstdint>

namespace ronda::rules {

namespace {
// The ranks lying on the table, one bit each for the codes 0-31 (every card's), so that each
// hand card is looked up once; any other rank is looked for on the table itself.
struct TableRanks {
    const Table& table;
    std::uint32_t bits = 0;
    explicit TableRanks(const Table& t) : table(t) {
        for (unsigned rest = occupiedSlots(table); rest != 0; rest &= rest - 1) {
            const int rank = table[std::countr_zero(rest)]->rank;
            if (rank >= 0 && rank < 32) bits |= 1u << rank;
        }
    }
    bool has(int rank) const {
        if (rank >= 0 && rank < 32) return (bits >> rank & 1u) != 0;
        for (const auto& held : table)
            if (held && held->rank == rank) return true;
        return false;
    }
};
}  // namespace

int computerChoiceIndex(std::span<const Card> hand, bool holdsTringa, const Table& table,
                        std::optional<int> previousLaid, std::optional<int> answerRank,
                        const std::function<int()>& randomDraw) {
    if (hand.empty()) return -1;
    const bool answering = answerRank.has_value();

    if (!answering) {
        if (hand.size() == 1 || holdsTringa) return 0;
        if (hand.size() == 2 && hand[0].rank == hand[1].rank) return 0;
    }

    // In an answer window the rank to answer stands in for the previous seat's laid card.
    const std::optional<int> darbaRank = answering ? answerRank : previousLaid;
    int choice = -1;
    const TableRanks tableRanks(table);
    for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
        if (darbaRank && hand[i].rank == *darbaRank) return i;
        if (!answering && tableRanks.has(hand[i].rank)) choice = i;
    }

    if (choice >= 0 || answering) return choice;
    return randomDraw() % static_cast<int>(hand.size());
}

}  // namespace ronda::rules
