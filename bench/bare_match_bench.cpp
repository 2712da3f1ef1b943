// The rules of a match as one straight loop: the same deals, plays, captures, follow-ons,
// answer windows, missas, ronda/tringa payments and sweep as the rules core, every seat on the
// computer player's rule, but with no events, no clocks and no timed steps. It is the floor
// that the core's own cost (CoreMatch) is measured against. Before measuring, it plays the
// first seeds on both and stops with an error if any score differs, so that it stays the same
// rules as the core.

#include "callgrind_phase.h"

#include "rules/decisions/capture_points.h"
#include "rules/decisions/computer_choice.h"
#include "rules/decisions/darba.h"
#include "rules/decisions/follow_on.h"
#include "rules/decisions/opening_cards.h"
#include "rules/decisions/ronda_announcement.h"
#include "rules/decisions/ronda_tringa.h"
#include "rules/decisions/seat_order.h"
#include "rules/decisions/slot_choice.h"
#include "rules/decisions/slot_order.h"
#include "rules/match.h"
#include "rules/min_std.h"

#include <benchmark/benchmark.h>

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

using namespace ronda::rules;

constexpr int kMatches = 20000;
constexpr int kCheckedSeeds = 500;

// The draws of CoreMatch for one seed: a small generator behind the C library's rand and the
// clock seed.
struct SeedDraws {
    std::uint32_t state;
    explicit SeedDraws(std::uint32_t seed) : state(seed * 2654435761u + 1) {}
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state;
    }
};

using Scores = std::array<int, kMaxSeats>;

class BareMatch {
public:
    BareMatch(int seats, std::uint32_t seed) : seats_(seats), draws_(seed) {}

    Scores play() {
        const int dealer = cRand_() % seats_;
        std::vector<Card> stock = Match::pack();
        shuffleFromFront(stock, clockSeed());
        OpeningDeal opening = layOpeningCards(std::move(stock), shuffledSlotOrder(clockSeed()));
        table_ = opening.table;
        stock_ = std::move(opening.stock);
        CombinationOutcome deferred;
        while (!stock_.empty()) {
            dealHand(deferred);
            current_ = nextSeat(dealer, seats_);
            while (!hands_[current_].empty()) {
                playTurn(current_);
                current_ = nextSeat(current_, seats_);
            }
            if (paysBeforeNextHand(deferred))
                for (int winner : deferred.winners) scores_[winner] += deferred.score;
            deferred = {};
        }
        // The last capturer sweeps what is left.
        for (const auto& held : table_) scores_[lastCapturer_] += held.has_value();
        return scores_;
    }

private:
    void dealHand(CombinationOutcome& deferred) {
        std::array<Combination, kMaxSeats> combinations{};
        for (int seat = 0; seat < seats_; ++seat) {
            const auto taken = std::min<std::size_t>(3, stock_.size());
            hands_[seat].assign(stock_.begin(), stock_.begin() + static_cast<std::ptrdiff_t>(taken));
            stock_.erase(stock_.begin(), stock_.begin() + static_cast<std::ptrdiff_t>(taken));
            lastLaid_[seat].reset();
            combinations[seat] = detectCombination(hands_[seat]);
            tringa_[seat] = combinations[seat].tringa != 0;
        }
        deferred = compareCombinations(std::span(combinations.data(), static_cast<std::size_t>(seats_)));
        if (deferred.paidAtOnce) {
            scores_[deferred.best] += deferred.score;
            deferred = {};
        }
    }

    std::optional<int> previousLaid(int seat) const {
        const auto& laid = lastLaid_[previousSeat(seat, seats_)];
        return laid ? std::optional<int>(laid->rank) : std::nullopt;
    }

    // One turn of `seat`: its card, and the capture with all that follows from it.
    void playTurn(int seat) {
        std::vector<Card>& hand = hands_[seat];
        const ComputerView view{hand, tringa_[seat], table_, previousLaid(seat), std::nullopt};
        const Card card = hand[*computerChoice(view, cRand_)];
        const bool darba = isDarba(seat, card.rank, laidRanks());
        SlotChoice choice;
        chooseSlotForSeed(table_, clockSeed(), card.rank, choice);  // a legal table always has a slot
        std::erase(hand, card);
        if (!choice.captures) {
            lastLaid_[seat] = card;
            table_[choice.slot] = card;
            return;
        }
        lastCapturer_ = seat;
        for (auto& laid : lastLaid_) laid.reset();
        int points = captureAward(false);
        int slot = choice.slot;
        table_[slot] = card;
        int answers = 0;
        bool darbaPending = darba;
        Card holding = card;  // the card at the head of the chain
        int holder = seat;
        int turnSeat = seat;
        for (;;) {
            if (const std::optional<int> bonus = windowBonus(darbaPending, answers)) {
                points += *bonus;
                darbaPending = false;
                // The next seat may answer with the window's rank.
                const int answerSeat = nextSeat(holder, seats_);
                std::vector<Card>& answerHand = hands_[answerSeat];
                if (!answerHand.empty()) {
                    const ComputerView answerView{answerHand, tringa_[answerSeat], table_, holding.rank, holding.rank};
                    if (const std::optional<int> answer = computerChoice(answerView, cRand_)) {
                        const Card answerCard = answerHand[*answer];
                        SlotChoice answerSlot;
                        chooseSlotForSeed(table_, clockSeed(), answerCard.rank, answerSlot);  // the answer's own draw
                        std::erase(answerHand, answerCard);
                        points += captureAward(true);
                        lastCapturer_ = answerSeat;
                        table_[slot] = answerCard;
                        holding = answerCard;
                        holder = answerSeat;
                        ++answers;
                        darbaPending = true;
                        continue;
                    }
                }
                answers = 0;
                // The turn goes on from the holder, or past the seat that had nothing to answer with.
                turnSeat = answerHand.empty() ? answerSeat : holder;
            }
            // Follow-ons from the card at the head, then to the badge.
            int rank = holding.rank;
            while (const std::optional<int> follower = followingRank(rank)) {
                const auto next = std::find_if(table_.begin(), table_.end(),
                                               [&](const auto& held) { return held && held->rank == *follower; });
                if (next == table_.end()) break;
                ++points;
                table_[slot].reset();
                slot = static_cast<int>(next - table_.begin());
                *next = holding;
                rank = *follower;
            }
            table_[slot].reset();
            break;
        }
        scores_[holder] += points;
        if (std::none_of(table_.begin(), table_.end(), [](const auto& held) { return held.has_value(); }))
            scores_[holder] += kMissaPoints;
        current_ = turnSeat;
    }

    std::span<const std::optional<int>> laidRanks() {
        for (int seat = 0; seat < seats_; ++seat)
            laidRanks_[seat] = lastLaid_[seat] ? std::optional<int>(lastLaid_[seat]->rank) : std::nullopt;
        return std::span(laidRanks_.data(), static_cast<std::size_t>(seats_));
    }

    std::uint32_t clockSeed() { return draws_.next(); }

    int seats_;
    SeedDraws draws_;
    std::function<int()> cRand_{[this] { return static_cast<int>(draws_.next() >> 1); }};
    Table table_{};
    std::vector<Card> stock_;
    std::array<std::vector<Card>, kMaxSeats> hands_;
    std::array<std::optional<Card>, kMaxSeats> lastLaid_{};
    std::array<std::optional<int>, kMaxSeats> laidRanks_{};
    std::array<bool, kMaxSeats> tringa_{};
    Scores scores_{};
    int current_ = 0;
    int lastCapturer_ = 0;
};

// The same seed on the rules core, as CoreMatch plays it.
Scores coreScores(int seats, std::uint32_t seed) {
    SeedDraws source(seed);
    MatchSetup setup;
    setup.seats.assign(static_cast<std::size_t>(seats), SeatKind::Computer);
    setup.seats[0] = SeatKind::Local;
    Draws draws{[&] { return static_cast<int>(source.next() >> 1); }, [&] { return source.next(); }};
    std::vector<Event> events;
    Match match = Match::start(setup, draws, events);
    while (!match.finished()) {
        if (match.localSeatMayMove()) {
            const SeatState& me = match.seat(0);
            const ComputerView view{me.hand, me.tringa != 0, match.table(), match.previousLaidRank(0),
                                    match.answerRank()};
            if (const auto choice = computerChoice(view, draws.cRand)) {
                match.apply({0, me.hand[*choice]}, events);
                continue;
            }
        }
        const auto due = match.nextDue();
        if (!due) break;
        match.advance(*due, events);
    }
    Scores scores{};
    for (int seat = 0; seat < seats; ++seat) scores[seat] = match.seat(seat).score;
    return scores;
}

void BareMatchLoop(benchmark::State& state) {
    const int seats = static_cast<int>(state.range(0));
    for (std::uint32_t seed = 1; seed <= kCheckedSeeds; ++seed) {
        if (BareMatch(seats, seed).play() != coreScores(seats, seed)) {
            state.SkipWithError(fmt::format("seed {}: the bare loop's scores differ from the core's", seed).c_str());
            return;
        }
    }
    std::uint32_t seed = 1;
    ronda::bench::CallgrindPhase phase(fmt::format("bare match loop {} seats", seats));
    for (auto _ : state) benchmark::DoNotOptimize(BareMatch(seats, seed++).play());
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BareMatchLoop)->Arg(2)->Arg(3)->Arg(4)->Iterations(kMatches)->Unit(benchmark::kMicrosecond);
