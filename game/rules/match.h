#pragma once
// One match of Ronda as a plain value: the pack, the stock, the ten table slots, the seats
// with their hands and points, whose turn it is, the answer window, the time-outs, the
// deferred ronda/tringa payment and the result. Nothing here draws, plays a sound or waits:
// the table shows the events and asks for the next ones.
//
//     Match match = Match::start(setup, draws, events);      // the dealer lays four cards
//     match.advance(seconds, events);   // clocks: deals, landings, windows, computer seats
//     if (match.mayPlay(0, card)) match.apply(Play{0, card}, events);
//
// Every timed step happens after the durations the table animates: a card thrown from a hand
// is in flight 0.3 to 0.5 s, a capture steps on after 0.3 s and flies 0.3 s, an answer
// window lasts 2.9 s (1.5 s with nobody to answer), the broom of a missa 0.675 s, a deferred
// announcement 2.6 s, the deal 0.5 s; computer seats play 1.5 s into their turn (1 s after a
// hand has landed, 0.5 s into an answer window). Time only moves through advance().

#include "rules/decisions/card.h"
#include "rules/decisions/ronda_tringa.h"
#include "rules/decisions/seat_order.h"
#include "rules/match_event.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace ronda::rules {

enum class SeatKind { Local, Computer, Remote };

// The random sources a match draws from, in the order the table has always drawn them: the
// C library's generator (the first dealer, a computer seat's random card) and the seed of the
// minimal-standard generator (the stock shuffle, the opening slots, every slot choice).
struct Draws {
    std::function<int()> cRand;
    std::function<std::uint32_t()> clockSeed;
};

struct MatchSetup {
    // Seat 0 is the local player; seats in turn order. 2 to 4 seats.
    std::vector<SeatKind> seats{SeatKind::Local, SeatKind::Computer};
    // The turn clock T in seconds; the time-out comes at max(T, 11) s. None: no time limit
    // (a computer table where the player chose so).
    std::optional<float> turnSeconds = 15.0f;
    // Online: no seat plays by itself, the seats are dealt in `dealOrder` and the local
    // seat's time-outs count (the sixth loses the match).
    bool online = false;
    std::vector<int> dealOrder;
    // Given by the dealing peer online; else drawn: the dealer by cRand, the stock shuffled.
    std::optional<int> dealer;
    std::vector<Card> stock;
};

struct Play {
    int seat = 0;
    Card card{};
    // A remote seat lets its answer window pass (its card is not used).
    bool pass = false;
};

struct SeatState {
    SeatKind kind = SeatKind::Computer;
    std::vector<Card> hand;
    std::vector<int> points;  // every award; the score is their sum
    std::vector<Card> won;    // the cards of its finished captures and of the last sweep
    int score = 0;
    int ronda = 0, tringa = 0;
    std::optional<Card> lastLaid;  // the card the seat laid on its last play, until a capture
    bool mayMove = false;
    int timeOuts = 0;
    int darbas = 0, missas = 0;
    friend bool operator==(const SeatState&, const SeatState&) = default;
};

class Match {
public:
    Match() = default;

    // The pack in its building order: "bastos1", "oros1", "copas1", "espadas1", each 1-7, 10-12.
    static std::vector<Card> pack();

    // Seats the table, chooses the dealer, shuffles and lays the opening cards (Opening);
    // the first hand is dealt 0.5 s later.
    static Match start(const MatchSetup& setup, Draws draws, std::vector<Event>& events);
    // Starts a new match in this one, as start() would, keeping the storage of the last one
    // (the seats' hands, points and won cards, the stock, the timed steps): a simulator or a
    // server that plays match after match allocates nothing more once its first has run.
    void restart(const MatchSetup& setup, Draws draws, std::vector<Event>& events);

    // A deal under way, set out by hand (tests, tools): the seats' hands, the cards they
    // last laid and the points they have won, the table, the stock, the dealer, the seat that
    // captured last and the seat to move, which may move now (a computer seat plays 1.5 s
    // later). No turn clock runs until the next turn. With every hand empty the next hand is
    // dealt at once, as after the last play of a hand.
    struct Position {
        std::vector<std::vector<Card>> hands;
        std::vector<std::optional<Card>> lastLaid;
        std::vector<std::vector<int>> points;
        Table table{};
        std::vector<Card> stock;
        int dealer = 0;
        int current = 0;
        int lastCapturer = 0;
    };
    static Match arrange(const MatchSetup& setup, Draws draws, const Position& position, std::vector<Event>& events);

    // Whether `seat` may play `card` now: its turn, its card, and in an answer window only
    // a card of the window's rank. Computer seats play by themselves.
    bool mayPlay(int seat, const Card& card) const;
    // The cards `seat` may play now, in hand order.
    std::vector<Card> legalPlays(int seat) const;
    // Plays it; a play that may not be made changes nothing and returns false.
    bool apply(const Play& play, std::vector<Event>& events);
    std::vector<Event> apply(const Play& play);

    // Starts the turn of the seat to move and its clock. Online the first hand's turn starts
    // so, once both tables have dealt; every other turn starts by itself.
    void beginTurn(std::vector<Event>& events);

    // The local seat's touch on a card that answers its open window stops the window's clock
    // while it lasts: a play answers; a touch taken away ends the window at once.
    void holdAnswerWindow();
    void endHeldAnswerWindow(std::vector<Event>& events);

    // The local player's touch on a card of theirs: their turn clock counts it as a move in
    // time, as a play would.
    void noteActivity() { playedFlag_ = true; }

    // Points the table gives besides the rules (the cockroach caught): counted in the seat's
    // points and score, with no event.
    void bonus(int seat, int points);

    // Moves the match's clock on by `seconds`, running every step that falls due on the way.
    void advance(double seconds, std::vector<Event>& events);
    std::vector<Event> advance(double seconds);
    // Seconds until the next timed step, if any is pending. (This and localSeatMayMove() are
    // defined here: whatever drives a match asks them before every step.)
    std::optional<double> nextDue() const {
        if (timers_.empty() && !turnClock_) return std::nullopt;
        double at = timers_.empty() ? turnClock_->at : timers_.back().at;
        if (turnClock_) at = std::min(at, turnClock_->at);
        return std::max(0.0, at - now_);
    }

    double now() const { return now_; }
    bool finished() const { return finished_; }
    // The stock is dealt out and every hand played: only the sweep and the result are to come.
    bool dealsOver() const { return roundOver_; }
    std::string_view resultKey() const { return resultKey_; }
    int seatCount() const { return static_cast<int>(seats_.size()); }
    const SeatState& seat(int index) const { return seats_[index]; }
    int currentSeat() const { return current_; }
    int dealer() const { return dealer_; }
    const Table& table() const { return table_; }
    const std::vector<Card>& stock() const { return stock_; }
    // The card thrown from a hand that has not landed yet.
    const std::optional<Card>& inFlight() const { return inFlight_; }
    // The cards taken by the capture in progress, which go to its holder when it finishes.
    const std::vector<Card>& chainPile() const { return chainPile_; }
    // The rank of the open answer window. (This and previousLaidRank() are defined here too:
    // returned from out of line, a small optional goes through a byte store and a wider load
    // that the processor cannot forward, before every choice of a seat's card.)
    std::optional<int> answerRank() const {
        if (!lastPlayedCard_) return std::nullopt;
        return lastPlayedCard_->rank;
    }
    int answersMade() const { return sameRankCount_; }
    // The comparison of the hands last dealt, until its deferred payment is made.
    const CombinationOutcome& combinationOutcome() const { return outcome_; }
    // The points gathered by the capture in progress, credited when it ends.
    int pendingPoints() const { return scoreValue_; }
    // The card the seat before `seat` has just laid, as a computer seat sees it (the open
    // window's card stands for it).
    std::optional<int> previousLaidRank(int seat) const {
        if (lastPlayedCard_) return lastPlayedCard_->rank;
        const SeatState& previous = seats_[previousSeat(seat, seatCount())];
        if (previous.lastLaid) return previous.lastLaid->rank;
        return std::nullopt;
    }
    // The local seat may play: its turn, it may move and it holds a card.
    bool localSeatMayMove() const {
        return !finished_ && current_ == 0 && seats_[0].mayMove && !seats_[0].hand.empty();
    }

private:
    enum class Step : std::uint8_t { Deal, Landed, DealLanded, ChainMove, ComputerPlays, WindowEnds, WindowSkipped,
                                     MissaOver, GameOver };
    // Seats and slots are small: kept in bytes, a timed step is 32 bytes to sort and copy
    // instead of 48, which a match does some hundred times.
    struct Flight {
        Flight() = default;
        Flight(Card c, int s, int from, int to, int follow, bool hand)
            : card(c), seat(static_cast<std::int8_t>(s)), fromSlot(static_cast<std::int8_t>(from)),
              toSlot(static_cast<std::int8_t>(to)), followCode(follow), fromHand(hand) {}
        Card card{};
        std::int8_t seat = 0;
        std::int8_t fromSlot = -1;
        std::int8_t toSlot = -1;  // -1: the score badge
        int followCode = 0;
        bool fromHand = false;
    };
    struct Timer {
        double at = 0;
        Step step{};
        std::int8_t seat = -1;  // ComputerPlays: -1 for the seat to move
        Flight flight;
    };
    // The time-out check of the turn clock, the one step that every turn schedules and
    // drops again. It is kept out of the sorted steps: no other step waits as long as the
    // shortest turn clock (11 s), so every step due at the same time was scheduled after it
    // and comes after it.
    struct TurnClockCheck {
        double at = 0;
        int seat = 0;  // the ring's seat
    };
    // The capture chain in progress.
    struct Chain {
        bool matched = false;
        bool plied = false;
        int windowSlot = -1;  // the open window: its slot, card and holder
        Card windowCard{};
        int windowHolder = -1;
        bool remoteAnswers = false;
        bool held = false;  // the local seat's touch holds the window
    };

    // The new step, placed in time order; its flight is left for the caller to fill.
    Timer& schedule(double delay, Step step, int seat = -1);
    void schedule(double delay, Step step, const Flight& flight) { schedule(delay, step).flight = flight; }
    // The vectors a match fills, handed from one match to the next by restart().
    struct Storage {
        MatchSetup setup;
        std::vector<SeatState> seats;
        std::vector<Card> stock;
        std::vector<Card> chainPile;
        std::vector<Timer> timers;
        std::vector<int> winners;
    };
    // A new match's values, with the vectors (emptied) of `kept`.
    explicit Match(Storage kept);
    void cancel(Step step);
    void clearSteps();
    void run(const Timer& timer, std::vector<Event>& events);

    void dealHand(std::vector<Event>& events);
    void dealIfHandsEmpty(std::vector<Event>& events);
    void startTurn(std::vector<Event>& events);
    void passTurn(std::vector<Event>& events);
    void computerPlays(int seat, std::vector<Event>& events);
    void turnClockOver(int seat, std::vector<Event>& events);
    void playCard(Card card, int seat, PlaySource source, std::vector<Event>& events);
    void startFlight(const Flight& flight, std::vector<Event>& events);
    void land(const Flight& flight, std::vector<Event>& events);
    void stepChain(int slot, const Card& card, int seat, int followCode, std::vector<Event>& events);
    void openWindow(int slot, const Card& card, int seat, int answerSeat, std::vector<Event>& events);
    void resumeChain(std::vector<Event>& events);
    void expireWindow(std::vector<Event>& events);
    void endPlay(std::vector<Event>& events);
    void finish(std::vector<Event>& events);
    void award(int seat, int points, std::string_view reason, std::vector<Event>& events);
    void clearLastLaid();
    bool tableEmpty() const;

    MatchSetup setup_;
    Draws draws_;
    std::vector<SeatState> seats_;
    std::vector<Card> stock_;
    Table table_{};
    int dealer_ = 0;
    int current_ = 0;
    int lastCapturer_ = 0;
    int scoreValue_ = 0;
    bool darbaPending_ = false;
    std::optional<Card> lastPlayedCard_;  // the open window's card
    int sameRankCount_ = 0;
    bool playedFlag_ = false;
    bool roundOver_ = false;
    bool finished_ = false;
    std::string_view resultKey_;
    CombinationOutcome outcome_;
    Chain chain_;
    std::optional<Card> inFlight_;
    std::vector<Card> chainPile_;
    double now_ = 0;
    std::vector<Timer> timers_;
    std::optional<TurnClockCheck> turnClock_;
};

}  // namespace ronda::rules
