#include "rules/decisions/ronda_tringa.h"

#include <cstddef>
#include <utility>

namespace ronda::rules {

Combination detectCombination(std::span<const Card> hand) {
    Combination combination;
    // A hand holds three cards: counting the earlier cards of each rank is enough.
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const Card& card = hand[i];
        int count = 1;
        for (std::size_t k = 0; k < i; ++k) count += hand[k].rank == card.rank;
        if (count == 3) {
            combination.tringa = card.rank;
            combination.ronda = 0;
        } else if (count == 2) {
            combination.ronda = card.rank;
        }
    }
    return combination;
}

// The score grows with each seat compared instead of being recomputed from the final
// standing: three different rondas give 3 to the highest, and a ronda beaten by a higher one
// after a tie adds one point per tied seat. That is how the game pays, so it is kept as is.
CombinationOutcome compareCombinations(std::span<const Combination> seats) {
    CombinationOutcome outcome;
    compareCombinations(seats, outcome);
    return outcome;
}

void clearOutcome(CombinationOutcome& outcome) {
    std::vector<int> winners = std::move(outcome.winners);
    winners.clear();
    outcome = {};
    outcome.winners = std::move(winners);
}

void compareCombinations(std::span<const Combination> seats, CombinationOutcome& outcome) {
    clearOutcome(outcome);
    auto settle = [&](std::string_view key, int score) {
        outcome.key = key;
        outcome.score = score;
    };

    for (int p = 0; p < static_cast<int>(seats.size()); ++p) {
        const Combination& mine = seats[p];
        if (mine.tringa == 0 && mine.ronda == 0) continue;
        const bool hasBest = outcome.best >= 0;
        const Combination* best = hasBest ? &seats[outcome.best] : nullptr;

        if (mine.tringa != 0) {
            if (!hasBest) {
                outcome.best = p;
                settle(kTringa, 5);
                outcome.winners = {p};
            } else if (best->tringa == 0) {
                outcome.best = p;
                settle(kTringaRonda, outcome.score + 5);
                outcome.winners = {p};
            } else if (best->tringa < mine.tringa) {
                outcome.best = p;
                settle(kTringaKbira, outcome.score + 5);
                outcome.winners = {p};
            } else {
                // Two tringas of one rank would need six cards of it; an equal one counts as higher.
                settle(kTringaKbira, outcome.score + 5);
                outcome.winners = {outcome.best};
            }
        } else if (!hasBest) {
            outcome.best = p;
            settle(kRonda, 1);
            outcome.winners = {p};
        } else if (best->tringa != 0) {
            settle(kTringaRonda, outcome.score + 1);
            outcome.winners = {outcome.best};
        } else if (best->ronda < mine.ronda) {
            settle(kRondaKbira, outcome.score + static_cast<int>(outcome.winners.size()));
            outcome.best = p;
            outcome.winners = {p};
        } else if (best->ronda > mine.ronda) {
            settle(kRondaKbira, outcome.score + 1);
        } else {
            settle(kRondaSame, outcome.score);
            outcome.winners = {p, outcome.best};
        }
    }

    outcome.paidAtOnce = outcome.best >= 0 &&
                         (outcome.key == kRonda || outcome.key == kTringa || outcome.key == kTringaRonda);
}

}  // namespace ronda::rules
