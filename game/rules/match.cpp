/*
 * Runs a match as timed steps that change its state and append events. advance() moves the clock
 * and passes each due step to run(), whose handlers schedule the next. A play goes from playCard()
 * to land(), which opens an answer window, follows the capture through stepChain() and
 * startFlight(), or ends the play, after which passTurn() moves on. lastPlayedCard_ is set while a
 * window is open and turns plays into answers. Points gather in scoreValue_ during a capture and
 * reach a seat through award(). A deal from an empty stock leads to finish().
 */
#include "rules/match.h"

#include "rules/decisions/capture_points.h"
#include "rules/decisions/computer_choice.h"
#include "rules/decisions/darba.h"
#include "rules/decisions/follow_on.h"
#include "rules/decisions/opening_cards.h"
#include "rules/decisions/result_key.h"
#include "rules/decisions/ronda_announcement.h"
#include "rules/decisions/seat_order.h"
#include "rules/decisions/slot_choice.h"
#include "rules/decisions/slot_order.h"
#include "rules/decisions/turn_clock.h"
#include "rules/min_std.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace ronda::rules {
namespace {

// The table's durations, as its actions run them (single-precision seconds).
constexpr float kDealDelay = 0.5f;
constexpr float kDealFlight = 0.5f;
constexpr float kFirstComputerMoveDelay = 1.0f;
constexpr float kComputerMoveDelay = 1.5f;
constexpr float kComputerAnswerDelay = 0.5f;
constexpr float kShrinkTime = 0.1f;
constexpr float kChainStepDelay = 0.3f;
constexpr float kNoWindowDelay = 1.5f;
constexpr float kWindowLength = 1.9f + 1.0f;  // the third count label starts at 1.9 s, grows 1 s
constexpr float kBroomTime = 27 * 0.025f;
constexpr float kBoardTime = 0.2f + 0.2f + 2.0f + 0.2f;
constexpr float kGameOverDelay = 1.0f;
// The turn clock's check is kept aside from the other steps because none of them waits as
// long as the shortest turn clock (a card's flight is under a second).
static_assert(std::max({kDealDelay, kDealFlight, kFirstComputerMoveDelay, kComputerMoveDelay, kComputerAnswerDelay,
                        kChainStepDelay, kNoWindowDelay, kWindowLength, kBroomTime, kBoardTime, kGameOverDelay,
                        1.0f}) < kRingRedAt);
constexpr int kHandSize = 3;
constexpr int kCodes[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 12};
// Suit indices in the pack's building order: "bastos1", "oros1", "copas1", "espadas1".
constexpr int kPackSuits[] = {0, 1, 3, 2};

// A blank event to start each new one from: copying it is a few vector moves, where
// value-initialising a new one clears it with a string store (slow to start for 144 bytes).
constexpr Event kBlankEvent{};

// A new event at the end of `events`, filled in place: an Event is large, and building it
// aside first would copy it once more.
Event& emit(std::vector<Event>& events, EventKind kind) {
    Event& event = events.emplace_back(kBlankEvent);
    event.kind = kind;
    return event;
}

// The same value goes into the event and into the delay before Landed, so the card shown and the
// table's state arrive together.
float flightSeconds(PlayKind kind) { return playEmphasis(kind).growTime + kShrinkTime; }

// The slot of the card a capture of `rank` follows on to next, or -1: the first step of
// followOnSlots(), without building the whole run.
int followerSlot(const Table& table, int rank) {
    const std::optional<int> follower = followingRank(rank);
    if (!follower) return -1;
    // Each round takes the lowest set bit as the slot, then rest & (rest - 1) drops that bit: a
    // mask of 0b10110 visits slots 1, 2 and 4. The lowest matching slot is therefore the one
    // returned.
    for (unsigned rest = occupiedSlots(table); rest != 0; rest &= rest - 1)
        if (const int slot = std::countr_zero(rest); table[slot]->rank == *follower) return slot;
    return -1;
}

}  // namespace

// The pack in its building order, laid out once.
constexpr std::array<Card, 40> kPack = [] {
    std::array<Card, 40> cards{};
    std::size_t i = 0;
    // Every suit fills ten places in turn, so place 20 holds suit index 3 with code 1.
    for (int suit : kPackSuits)
        for (int code : kCodes) cards[i++] = {suit, code};
    return cards;
}();

std::vector<Card> Match::pack() { return {kPack.begin(), kPack.end()}; }

Match Match::start(const MatchSetup& setup, Draws draws, std::vector<Event>& events) {
    Match m;
    m.restart(setup, std::move(draws), events);
    return m;
}

Match::Match(Storage kept)
    : setup_(std::move(kept.setup)), seats_(std::move(kept.seats)), stock_(std::move(kept.stock)),
      chainPile_(std::move(kept.chainPile)), timers_(std::move(kept.timers)) {
    // Members not named here start from their defaults. The vectors taken over are cleared rather
    // than replaced, because clear() keeps their capacity.
    outcome_.winners = std::move(kept.winners);
    outcome_.winners.clear();
    setup_.stock.clear();
    stock_.clear();
    chainPile_.clear();
    timers_.clear();
    for (SeatState& s : seats_) {
        // The three vectors are lifted out before the seat is overwritten with a blank one, then
        // put back and emptied. Assigning SeatState{} directly would lose their storage.
        std::vector<Card> hand = std::move(s.hand), won = std::move(s.won);
        std::vector<int> points = std::move(s.points);
        s = SeatState{};
        s.hand = std::move(hand);
        s.points = std::move(points);
        s.won = std::move(won);
        s.hand.clear();
        s.points.clear();
        s.won.clear();
    }
}

void Match::restart(const MatchSetup& setup, Draws draws, std::vector<Event>& events) {
    // Every value back to a new match's, the vectors emptied but keeping their room (a new
    // match built aside would allocate its default setup's seats).
    *this = Match(Storage{.setup = std::move(setup_),
                          .seats = std::move(seats_),
                          .stock = std::move(stock_),
                          .chainPile = std::move(chainPile_),
                          .timers = std::move(timers_),
                          .winners = std::move(outcome_.winners)});
    setup_ = setup;
    // The match keeps no second copy of a given stock; the cards are read from the `setup`
    // argument further down.
    setup_.stock.clear();
    draws_ = std::move(draws);
    const int seatTotal = static_cast<int>(setup.seats.size());
    seats_.resize(seatTotal);
    for (int i = 0; i < seatTotal; ++i) {
        SeatState& s = seats_[i];
        s.kind = setup.seats[i];
        s.hand.reserve(kHandSize);
        s.points.reserve(48);
        s.won.reserve(40);
    }
    timers_.reserve(8);
    chainPile_.reserve(16);

    // The order of the draws is part of the result: first cRand for the dealer, then a seed for
    // the shuffle, then one for the opening slots. A given dealer or stock skips its own draw.
    // With four seats a draw of 7 makes seat 3 the dealer; the seat test avoids a division by
    // zero.
    dealer_ = setup.dealer ? *setup.dealer : (seatTotal > 0 ? draws_.cRand() % seatTotal : 0);
    current_ = nextSeat(dealer_, seatTotal);
    if (setup.stock.empty()) {
        stock_.assign(kPack.begin(), kPack.end());
        shuffleFromFront(stock_, draws_.clockSeed());
    } else {
        stock_ = setup.stock;
    }
    // The stock must be in its final order by now, since the opening cards are taken from it and
    // the hands are later dealt from its front.
    table_ = takeOpeningCards(stock_, shuffledSlotOrder(draws_.clockSeed()));
    emit(events, EventKind::Opening).seat = dealer_;
    schedule(kDealDelay, Step::Deal);
}

Match Match::arrange(const MatchSetup& setup, Draws draws, const Position& position, std::vector<Event>& events) {
    Match m;
    m.setup_ = setup;
    m.setup_.stock.clear();
    m.draws_ = std::move(draws);
    const int seats = static_cast<int>(setup.seats.size());
    m.seats_.resize(seats);
    for (int i = 0; i < seats; ++i) {
        SeatState& s = m.seats_[i];
        s.kind = setup.seats[i];
        // The position's lists may be shorter than the seats: a seat beyond their end keeps an
        // empty hand, no laid card or no points.
        if (i < static_cast<int>(position.hands.size())) s.hand = position.hands[i];
        if (i < static_cast<int>(position.lastLaid.size())) s.lastLaid = position.lastLaid[i];
        if (i < static_cast<int>(position.points.size())) s.points = position.points[i];
        // The score is rebuilt from the list of points, so the two agree from the first move, as
        // award() and bonus() keep them afterwards.
        s.score = std::accumulate(s.points.begin(), s.points.end(), 0);
        const Combination combination = detectCombination(s.hand);
        s.ronda = combination.ronda;
        s.tringa = combination.tringa;
    }
    m.table_ = position.table;
    m.stock_ = position.stock;
    m.dealer_ = position.dealer;
    m.current_ = position.current;
    m.lastCapturer_ = position.lastCapturer;
    if (std::all_of(m.seats_.begin(), m.seats_.end(), [](const SeatState& s) { return s.hand.empty(); })) {
        m.dealHand(events);
        return m;
    }
    // A seat to move outside the table leaves the position standing with nobody allowed to play,
    // instead of indexing past the seats.
    if (m.current_ < 0 || m.current_ >= seats) return m;
    m.seats_[m.current_].mayMove = true;
    if (!setup.online && m.seats_[m.current_].kind == SeatKind::Computer) m.schedule(kComputerMoveDelay, Step::ComputerPlays);
    return m;
}

// ---- time ------------------------------------------------------------------------------

Match::Timer& Match::schedule(double delay, Step step, int seat) {
    // Kept from the latest to the earliest, so that the next step due is the last one. A new
    // step comes after every step due at the same time or earlier.
    // Written in place field by field: a step built aside and copied in would be read back
    // before its stores have settled.
    const double at = now_ + delay;
    // The list grows by one at its end, then every step due no later than the new one moves one
    // place back to make room. With steps at 5, 3 and 1 s, a new one at 3 s gives 5, new 3, old 3,
    // 1, so the old 3 still runs first.
    timers_.emplace_back();
    auto place = std::prev(timers_.end());
    for (; place != timers_.begin() && std::prev(place)->at <= at; --place) *place = *std::prev(place);
    place->at = at;
    place->step = step;
    place->seat = static_cast<std::int8_t>(seat);
    // The place may still hold the flight of a step moved out of it. That is harmless because only
    // Landed and ChainMove read a flight, and both are scheduled through the overload that fills
    // it. The reference lasts only until the list changes again.
    return *place;
}

void Match::cancel(Step step) {
    std::erase_if(timers_, [step](const Timer& t) { return t.step == step; });
}

void Match::clearSteps() {
    // The turn clock lives outside the list, so both must be emptied for nothing to run after the
    // result.
    timers_.clear();
    turnClock_.reset();
}

void Match::advance(double seconds, std::vector<Event>& events) {
    // A negative time counts as zero, so the clock cannot run backwards; steps already due still
    // run.
    const double until = now_ + std::max(0.0, seconds);
    for (;;) {
        // The turn clock goes before a step due at the same time (see TurnClockCheck).
        if (turnClock_ && turnClock_->at <= until && (timers_.empty() || turnClock_->at <= timers_.back().at)) {
            const TurnClockCheck due = *turnClock_;
            // Dropped before the handler runs, so one check fires once; only a new turn sets
            // another.
            turnClock_.reset();
            now_ = std::max(now_, due.at);
            turnClockOver(due.seat, events);
            continue;
        }
        if (timers_.empty() || timers_.back().at > until) break;
        // Copied field by field: copied as a block, in two 16-byte halves, the flight's card
        // straddles them and its later load cannot be forwarded from the two stores.
        const Timer& last = timers_.back();
        // The step is copied out before it is removed, because its handler may schedule more steps
        // and move the list's storage.
        Timer due;
        due.at = last.at;
        due.step = last.step;
        due.seat = last.seat;
        due.flight.card = last.flight.card;
        due.flight.seat = last.flight.seat;
        due.flight.fromSlot = last.flight.fromSlot;
        due.flight.toSlot = last.flight.toSlot;
        due.flight.followCode = last.flight.followCode;
        due.flight.fromHand = last.flight.fromHand;
        timers_.pop_back();
        // The clock stands at the step's own time while it runs, so delays add up from there and
        // not from the end of the call. From 0, advance(1.0) deals at 0.5 s and lands that deal at
        // 1.0 s in the same call, while a computer's first move waits for 2.0 s.
        now_ = std::max(now_, due.at);
        run(due, events);
    }
    now_ = until;
}

std::vector<Event> Match::advance(double seconds) {
    std::vector<Event> events;
    advance(seconds, events);
    return events;
}

void Match::run(const Timer& timer, std::vector<Event>& events) {
    // The steps of every play first, tested in turn: a jump through a table of the step
    // kinds is a branch on the next step's kind that the processor rarely guesses.
    if (timer.step == Step::Landed) {
        land(timer.flight, events);
        return;
    }
    if (timer.step == Step::ComputerPlays) {
        computerPlays(timer.seat, events);
        return;
    }
    if (timer.step == Step::ChainMove) {
        startFlight(timer.flight, events);
        return;
    }
    switch (timer.step) {
        case Step::Deal: dealHand(events); break;
        case Step::DealLanded:
            // dealHand() takes the right to move from the seats it deals to, and only this step
            // gives it to the opening seat, so no card can be played while the hands are still
            // flying.
            seats_[current_].mayMove = true;
            if (!setup_.online && seats_[current_].kind == SeatKind::Computer)
                schedule(kFirstComputerMoveDelay, Step::ComputerPlays);
            break;
        case Step::Landed:
        case Step::ChainMove:
        case Step::ComputerPlays: break;
        case Step::WindowEnds: expireWindow(events); break;
        case Step::WindowSkipped:
            emit(events, EventKind::WindowClosed).end = WindowEnd::Skipped;
            resumeChain(events);
            break;
        case Step::MissaOver: endPlay(events); break;
        case Step::GameOver: finish(events); break;
    }
}

// ---- dealing and turns -----------------------------------------------------------------

void Match::dealHand(std::vector<Event>& events) {
    // The dealer stays the same for the whole match, so each hand opens with the same seat,
    // whoever played last.
    current_ = nextSeat(dealer_, seatCount());
    // The stock is tested before dealing, so the last cards are still played out in full and the
    // round ends at the next deal.
    if (stock_.empty()) {
        roundOver_ = true;
        schedule(kGameOverDelay, Step::GameOver);
        return;
    }
    {
        Event& event = emit(events, EventKind::Dealt);
        event.seat = current_;
        // The count is the stock before this hand is taken from it.
        event.count = static_cast<int>(stock_.size());
    }
    const auto dealOne = [&](int index) {
        SeatState& s = seats_[index];
        s.mayMove = false;
        s.lastLaid.reset();
        // A short stock gives a short hand, perhaps an empty one, instead of reading past its end.
        // After four opening cards 36 remain: two seats take 6 a hand, which makes six hands.
        const auto taken = std::min<std::size_t>(kHandSize, stock_.size());
        s.hand.assign(stock_.begin(), stock_.begin() + static_cast<std::ptrdiff_t>(taken));
        stock_.erase(stock_.begin(), stock_.begin() + static_cast<std::ptrdiff_t>(taken));
        const Combination combination = detectCombination(s.hand);
        s.ronda = combination.ronda;
        s.tringa = combination.tringa;
        Event& hand = emit(events, EventKind::Hand);
        hand.seat = index;
        hand.count = static_cast<int>(taken);
        std::copy(s.hand.begin(), s.hand.end(), hand.cards.begin());
        hand.ronda = s.ronda;
        hand.tringa = s.tringa;
    };
    if (setup_.dealOrder.empty()) {
        for (int i = 0; i < seatCount(); ++i) dealOne(i);
    } else {
        // Indices outside the table are skipped; a seat missing from the order gets no cards.
        for (int index : setup_.dealOrder)
            if (index >= 0 && index < seatCount()) dealOne(index);
    }

    std::array<Combination, kMaxSeats> combinations{};
    for (int i = 0; i < seatCount(); ++i) combinations[i] = {seats_[i].ronda, seats_[i].tringa};
    // The span stops at the real seats, so the unused places of the fixed array take no part in
    // the comparison.
    compareCombinations(std::span(combinations.data(), seats_.size()), outcome_);
    // A combination not paid here stays in outcome_ until the hands are empty, when
    // dealIfHandsEmpty() settles it.
    if (outcome_.paidAtOnce) award(outcome_.best, outcome_.score, outcome_.key, events);
    // With a deal order the turn and its clock are not started here; beginTurn() does that.
    if (setup_.dealOrder.empty()) startTurn(events);
    schedule(kDealFlight, Step::DealLanded);
}

void Match::dealIfHandsEmpty(std::vector<Event>& events) {
    for (const SeatState& s : seats_)
        if (!s.hand.empty()) return;
    // A darba still noted from the hand just played must not colour the first play of the next
    // one.
    darbaPending_ = false;
    if (!paysBeforeNextHand(outcome_)) {
        clearOutcome(outcome_);
        dealHand(events);
        return;
    }
    // Every winner gets the full score, not a share. The awards and the announcement read
    // outcome_, so it is cleared only after both.
    for (int winner : outcome_.winners) award(winner, outcome_.score, outcome_.key, events);
    Event& announced = emit(events, EventKind::Announcement);
    announced.points = outcome_.score;
    announced.reason = outcome_.key;
    for (int winner : outcome_.winners) announced.seats[announced.count++] = winner;
    announced.eachWinner = namesEachWinner(outcome_);
    clearOutcome(outcome_);
    // The next hand waits for the announcement to finish, where a hand with nothing to pay is
    // followed by a deal at once.
    schedule(kBoardTime, Step::Deal);
}

void Match::startTurn(std::vector<Event>& events) {
    emit(events, EventKind::Turn).seat = current_;
    // A new turn drops the check of the last one, so at most one is pending. A clock of 15 s is
    // checked 15 s from now, one of 5 s after 11 s. Without a limit none is set.
    turnClock_.reset();
    if (setup_.turnSeconds) turnClock_ = TurnClockCheck{now_ + timeOutCheckAt(*setup_.turnSeconds), current_};
    // A move or touch from the turn before must not excuse this one.
    playedFlag_ = false;
}

void Match::passTurn(std::vector<Event>& events) {
    current_ = nextSeat(current_, seatCount());
    startTurn(events);
    SeatState& s = seats_[current_];
    // An empty hand here is the sign to try a new deal, which takes place only when no seat holds
    // a card.
    if (s.hand.empty()) {
        dealIfHandsEmpty(events);
        return;
    }
    s.mayMove = true;
    // Online seats and human seats wait for apply(); only an offline computer seat gets a timed
    // move.
    if (setup_.online || s.kind != SeatKind::Computer) return;
    schedule(kComputerMoveDelay, Step::ComputerPlays);
}

void Match::turnClockOver(int seat, std::vector<Event>& events) {
    // A play, a computer's move or a touch noted during the turn uses up this check. It is not set
    // again, so the rest of that turn has no limit.
    if (playedFlag_) {
        playedFlag_ = false;
        return;
    }
    if (seats_[seat].kind != SeatKind::Local) return;
    // Online, a clock left running past the local seat's turn plays nothing.
    if (setup_.online && (current_ != seat || !seats_[seat].mayMove)) return;
    playedFlag_ = false;
    SeatState& s = seats_[seat];
    s.mayMove = false;
    // Offline the count stays at 0, so timeOutMark() cannot report a lost match there.
    if (setup_.online) ++s.timeOuts;
    {
        Event& event = emit(events, EventKind::TimeOut);
        event.seat = seat;
        event.count = s.timeOuts;
    }
    // The count has just been raised, so the sixth time-out gives 6, above the five dots, and ends
    // the match. The scores go out as they stand: this path makes no final sweep.
    if (timeOutMark(s.timeOuts).matchLost) {
        roundOver_ = true;
        finished_ = true;
        resultKey_ = "slYouLose";
        clearSteps();
        Event& result = emit(events, EventKind::Result);
        result.count = seatCount();
        result.reason = resultKey_;
        for (int i = 0; i < seatCount(); ++i) result.seats[i] = seats_[i].score;
        return;
    }
    // The forced card is the first of the hand, whatever its rank, so it is not to be handled as
    // an answer to a window.
    lastPlayedCard_.reset();
    if (s.hand.empty()) return;
    playCard(s.hand.front(), seat, PlaySource::TimeOut, events);
}

void Match::computerPlays(int seatIndex, std::vector<Event>& events) {
    // A negative seat means whoever is to move when the step runs, not when it was scheduled. An
    // answer window names its seat instead.
    if (seatIndex < 0) {
        seatIndex = current_;
        if (seats_[current_].kind == SeatKind::Local) return;
    }
    SeatState& s = seats_[seatIndex];
    if (!s.mayMove) return;
    playedFlag_ = true;
    seats_[0].mayMove = false;
    if (s.hand.empty()) return;
    // In an answer window the card to answer stands as the previous seat's laid card.
    SeatState& previous = seats_[previousSeat(seatIndex, seatCount())];
    if (lastPlayedCard_) previous.lastLaid = lastPlayedCard_;
    // The view's parts as they lie: a view would copy the table.
    const int choice =
        computerChoiceIndex(s.hand, s.tringa != 0, table_, previousLaidRank(seatIndex), answerRank(), draws_.cRand);
    // Cleared after the choice, so that playCard() decides afresh whether this card makes a darba.
    darbaPending_ = false;
    if (lastPlayedCard_) {
        // No card to answer with: the window is left to its own timer, which closes it and lets
        // the capture go on.
        if (choice < 0) return;
        ++sameRankCount_;
    }
    playCard(s.hand[choice], seatIndex, PlaySource::Computer, events);
}

// ---- plays -----------------------------------------------------------------------------

bool Match::mayPlay(int seatIndex, const Card& card) const {
    // Equality with current_ does not prove that the seat exists, since arrange() accepts any seat
    // to move, so the range is tested before the seat is read.
    if (finished_ || seatIndex != current_ || seatIndex < 0 || seatIndex >= seatCount()) return false;
    const SeatState& s = seats_[seatIndex];
    if (s.kind == SeatKind::Computer || !s.mayMove) return false;
    if (std::find(s.hand.begin(), s.hand.end(), card) == s.hand.end()) return false;
    // With a window open only its rank may be played: a window on a 7 refuses a 6 even from the
    // seat whose turn it is.
    return !lastPlayedCard_ || card.rank == lastPlayedCard_->rank;
}

std::vector<Card> Match::legalPlays(int seatIndex) const {
    std::vector<Card> plays;
    if (seatIndex < 0 || seatIndex >= seatCount()) return plays;
    for (const Card& card : seats_[seatIndex].hand)
        if (mayPlay(seatIndex, card)) plays.push_back(card);
    return plays;
}

bool Match::apply(const Play& play, std::vector<Event>& events) {
    if (play.pass) {
        // Only a remote seat's own window waits for its pass.
        if (!chain_.remoteAnswers || !lastPlayedCard_ || play.seat != current_) return false;
        chain_.remoteAnswers = false;
        // The turn goes back to the capturing seat, so that passTurn() later reaches the seat that
        // passed. If seat 0 captured and seat 1 passes, current_ goes from 1 to 0 and then to 1
        // for its normal turn.
        current_ = previousSeat(current_, seatCount());
        emit(events, EventKind::WindowClosed).end = WindowEnd::Expired;
        resumeChain(events);
        return true;
    }
    // Every refusal comes before the first change, which is what lets a false result mean that
    // nothing happened.
    if (!mayPlay(play.seat, play.card)) return false;
    playedFlag_ = true;
    if (lastPlayedCard_) {
        // The answer stops the window's count at once.
        cancel(Step::WindowEnds);
        chain_.remoteAnswers = false;
        chain_.held = false;
        // Raised before playCard(), which picks the flight's emphasis from it; land() later reads
        // it for the bonus.
        ++sameRankCount_;
    }
    const PlaySource source = seats_[play.seat].kind == SeatKind::Remote ? PlaySource::Remote : PlaySource::Local;
    playCard(play.card, play.seat, source, events);
    return true;
}

std::vector<Event> Match::apply(const Play& play) {
    std::vector<Event> events;
    apply(play, events);
    return events;
}

void Match::playCard(Card card, int seatIndex, PlaySource source, std::vector<Event>& events) {
    SlotChoice choice;
    // Only a table breaking the one-card-per-rank rule leaves no slot.
    if (!chooseSlotForSeed(table_, draws_.clockSeed(), card.rank, choice)) return;
    // Kept as an index because a later event may move the list's storage and leave a reference
    // dangling. The play kind and flight time are filled in through it once they are known.
    const std::size_t played = events.size();
    {
        Event& event = emit(events, EventKind::Played);
        event.seat = seatIndex;
        event.card = card;
        event.slot = choice.slot;
        event.captures = choice.captures;
        event.source = source;
    }
    // This starts the record of a new play: `matched` tells land() whether there is a capture to
    // follow, and `plied` turns true once the cards leave for the badge.
    chain_.matched = choice.captures;
    chain_.plied = false;
    if (choice.captures) {
        const bool answering = lastPlayedCard_.has_value();
        if (answering) emit(events, EventKind::WindowClosed).end = WindowEnd::Answered;
        // Added to what is already there: an answer keeps the points of the capture it answers,
        // and the seat that finishes the chain is paid for all of it.
        scoreValue_ += captureAward(answering);
        lastCapturer_ = current_;
        // The laid ranks must be gathered and tested before clearLastLaid() wipes them a few lines
        // down.
        std::array<std::optional<int>, kMaxSeats> lastLaid{};
        for (int i = 0; i < seatCount(); ++i)
            if (seats_[i].lastLaid) lastLaid[i] = seats_[i].lastLaid->rank;
        if (isDarba(seatIndex, card.rank, std::span(lastLaid.data(), seats_.size()))) darbaPending_ = true;
        clearLastLaid();
    } else {
        // Kept for the seats that follow, whose captures are tested against it for a darba.
        seats_[seatIndex].lastLaid = card;
    }
    seats_[0].mayMove = false;
    SeatState& s = seats_[seatIndex];
    s.mayMove = false;
    if (!roundOver_) std::erase(s.hand, card);
    inFlight_ = card;
    // Both values are settled by now: the capture above may just have set the darba.
    const PlayKind kind = playKind(darbaPending_, sameRankCount_);
    const float seconds = flightSeconds(kind);
    events[played].playKind = kind;
    events[played].seconds = seconds;
    // A start slot of -1 means the card comes from a hand, and a follow code of 0 means the chain
    // starts from the card's own rank.
    schedule(seconds, Step::Landed, {card, seatIndex, -1, choice.slot, 0, true});
}

void Match::startFlight(const Flight& flight, std::vector<Event>& events) {
    seats_[0].mayMove = false;
    seats_[flight.seat].mayMove = false;
    // Read again for each hop, because resumeChain() sets the answer count back to 0 when a window
    // closes, so hops after it may fly differently from the throw.
    const PlayKind kind = playKind(darbaPending_, sameRankCount_);
    const float seconds = flightSeconds(kind);
    Event& moved = emit(events, EventKind::Moved);
    moved.seat = flight.seat;
    moved.card = flight.card;
    moved.slot = flight.fromSlot;
    moved.toSlot = flight.toSlot;
    moved.playKind = kind;
    moved.seconds = seconds;
    schedule(seconds, Step::Landed, flight);
}

void Match::land(const Flight& flight, std::vector<Event>& events) {
    if (flight.fromHand) inFlight_.reset();
    Event& landed = emit(events, EventKind::Landed);
    landed.seat = flight.seat;
    landed.card = flight.card;
    landed.slot = flight.fromSlot;
    landed.toSlot = flight.toSlot;
    if (flight.toSlot >= 0) {
        // A card already in the slot is captured: it joins the pile before the arriving card takes
        // its place. Suppose a 5 lands on a 5 in slot 2 and then steps to a 6 in slot 7: the pile
        // holds 5 and 6, and the played 5 lies in slot 7.
        if (table_[flight.toSlot]) chainPile_.push_back(*table_[flight.toSlot]);
        table_[flight.toSlot] = flight.card;
    } else {
        std::vector<Card>& won = seats_[flight.seat].won;
        // At the badge the whole pile and the capturing card become the seat's own, and the pile
        // is emptied for the next capture.
        won.insert(won.end(), chainPile_.begin(), chainPile_.end());
        won.push_back(flight.card);
        chainPile_.clear();
    }
    // Emptied only after the card has arrived elsewhere. This also clears the last slot of a
    // finished capture, which the test for a missa relies on.
    if (flight.fromSlot >= 0) table_[flight.fromSlot].reset();
    if (roundOver_) return;
    const int seatIndex = flight.seat;
    // The play is over when nothing was captured or when the cards have just reached the badge;
    // otherwise the capture goes on below.
    if (!chain_.matched || chain_.plied) {
        if (chain_.plied) clearLastLaid();
        // The points are taken and reset in one step, so the next play starts from 0.
        award(seatIndex, std::exchange(scoreValue_, 0), "chain", events);
        // Only a capture that takes the last card from the table earns a missa. Its turn change
        // waits for the broom, while any other play passes the turn at once.
        if (!tableEmpty()) {
            endPlay(events);
            return;
        }
        emit(events, EventKind::Missa).seat = seatIndex;
        award(seatIndex, kMissaPoints, "missa", events);
        ++seats_[seatIndex].missas;
        schedule(kBroomTime, Step::MissaOver);
        return;
    }
    // A bonus means that this landing opens a window; without one the capture steps straight on.
    if (const std::optional<int> bonus = windowBonus(darbaPending_, sameRankCount_)) {
        ++seats_[seatIndex].darbas;
        scoreValue_ += *bonus;
        lastPlayedCard_ = flight.card;
        const int answerSeat = nextSeat(seatIndex, seatCount());
        // The answering seat becomes the seat to move, since mayPlay() accepts no other. Whatever
        // closes the window without an answer has to settle the turn again.
        current_ = answerSeat;
        seats_[answerSeat].mayMove = true;
        if (seats_[answerSeat].kind == SeatKind::Computer && !setup_.online)
            schedule(kComputerAnswerDelay, Step::ComputerPlays, answerSeat);
        // The darba has been counted, so a later card in the same chain must not count it again.
        darbaPending_ = false;
        openWindow(flight.toSlot, flight.card, seatIndex, answerSeat, events);
    } else {
        stepChain(flight.toSlot, flight.card, seatIndex, flight.followCode, events);
    }
    clearLastLaid();
}

void Match::stepChain(int slot, const Card& card, int seatIndex, int followCode, std::vector<Event>& events) {
    // A hop carries the rank last reached, so the search goes on from there and not from the
    // capturing card, whose rank does not change.
    const int rank = followCode != 0 ? followCode : card.rank;
    if (const int next = followerSlot(table_, rank); next >= 0) {
        scoreValue_ += kFollowOnPoints;
        {
            Event& event = emit(events, EventKind::FollowOn);
            event.seat = seatIndex;
            event.card = card;
            event.slot = slot;
            event.toSlot = next;
            // Copied now, because the slot's content is replaced when the card lands.
            event.taken = *table_[next];
        }
        // The follow code passes on the rank of the card about to be taken. If 6 follows 5, a 5 on
        // its way to a 6 carries 6, and the next search looks for what follows 6.
        schedule(kChainStepDelay, Step::ChainMove, {card, seatIndex, slot, next, *followingRank(rank), false});
        return;
    }
    if (!chain_.matched || chain_.plied) return;
    // Set before the last flight leaves, so that its landing is treated as the end of the capture
    // and not as another hop. A target of -1 stands for the badge.
    chain_.plied = true;
    {
        Event& event = emit(events, EventKind::ToBadge);
        event.seat = seatIndex;
        event.card = card;
        event.slot = slot;
    }
    schedule(kChainStepDelay, Step::ChainMove, {card, seatIndex, slot, -1, 0, false});
}

void Match::openWindow(int slot, const Card& card, int seatIndex, int answerSeat, std::vector<Event>& events) {
    // A computer's answer does not cancel the end of the window it answered. If that window opened
    // at 0 s and the answer landed at 1 s, the old end at 2.9 s would close the new window a
    // second early.
    cancel(Step::WindowEnds);
    {
        Event& event = emit(events, EventKind::WindowOpened);
        event.seat = answerSeat;
        event.slot = slot;
        event.holder = seatIndex;
        event.rank = card.rank;
        event.answers = sameRankCount_;
    }
    // Slot, card and holder are stored because the capture pauses here; resumeChain() picks it up
    // from them.
    chain_.windowSlot = slot;
    chain_.windowCard = card;
    chain_.windowHolder = seatIndex;
    chain_.remoteAnswers = false;
    chain_.held = false;
    // An empty hand cannot answer, so a shorter pause replaces the window and no end is scheduled.
    if (seats_[answerSeat].hand.empty()) {
        schedule(kNoWindowDelay, Step::WindowSkipped);
        return;
    }
    // Online, only the answering seat's own game closes its window: a remote seat's stays
    // open until its answer or its pass arrives.
    chain_.remoteAnswers = setup_.online && seats_[answerSeat].kind == SeatKind::Remote;
    if (!chain_.remoteAnswers) schedule(kWindowLength, Step::WindowEnds);
}

void Match::expireWindow(std::vector<Event>& events) {
    // The turn returns to the capturing seat, as in the pass branch of apply(), so the seat that
    // let the window go still gets its own turn.
    current_ = previousSeat(current_, seatCount());
    emit(events, EventKind::WindowClosed).end = WindowEnd::Expired;
    if (setup_.online && !chain_.remoteAnswers) emit(events, EventKind::WindowPassed);
    resumeChain(events);
}

void Match::holdAnswerWindow() {
    // Only an open window of a local seat can be held. With its end cancelled, the window stays
    // open until a play or endHeldAnswerWindow().
    if (!lastPlayedCard_ || chain_.remoteAnswers || seats_[current_].kind != SeatKind::Local) return;
    cancel(Step::WindowEnds);
    chain_.held = true;
}

void Match::endHeldAnswerWindow(std::vector<Event>& events) {
    if (!chain_.held || !lastPlayedCard_) return;
    expireWindow(events);
}

void Match::resumeChain(std::vector<Event>& events) {
    chain_.held = false;
    // The run of answers ends here, but scoreValue_ is left alone: the points won so far are paid
    // when the capture reaches the badge.
    sameRankCount_ = 0;
    seats_[chain_.windowHolder].mayMove = false;
    lastPlayedCard_.reset();
    chain_.remoteAnswers = false;
    // A follow code of 0 starts the search from the window card's own rank, since no hop has been
    // made yet.
    stepChain(chain_.windowSlot, chain_.windowCard, chain_.windowHolder, 0, events);
}

void Match::endPlay(std::vector<Event>& events) {
    // Must go before the next turn starts, or the next seat would be held to the rank of a
    // finished window.
    lastPlayedCard_.reset();
    passTurn(events);
}

void Match::finish(std::vector<Event>& events) {
    roundOver_ = true;
    // The last capturer takes every card left, in slot order (as sweptSlots() lists them).
    const unsigned swept = occupiedSlots(table_);
    for (unsigned rest = swept; rest != 0; rest &= rest - 1) {
        const int slot = std::countr_zero(rest);
        seats_[lastCapturer_].won.push_back(*table_[slot]);
        table_[slot].reset();
    }
    const int taken = std::popcount(swept);
    {
        Event& event = emit(events, EventKind::Sweep);
        event.seat = lastCapturer_;
        event.count = taken;
    }
    // The sweep is paid before the scores are copied, so both the result key and the final event
    // include it.
    award(lastCapturer_, taken, "sweep", events);
    std::array<int, kMaxSeats> scores{};
    for (int i = 0; i < seatCount(); ++i) scores[i] = seats_[i].score;
    resultKey_ = rules::resultKey(std::span(scores.data(), seats_.size()));
    finished_ = true;
    // The result is the last event the clock can bring about: any step left over would go on
    // changing a finished match.
    clearSteps();
    {
        Event& event = emit(events, EventKind::Result);
        event.count = seatCount();
        event.reason = resultKey_;
        event.seats = scores;
    }
}

void Match::award(int seatIndex, int points, std::string_view reason, std::vector<Event>& events) {
    // A chain that gathered nothing is noted with 0; a sweep of an empty table is not.
    if (points < 1 && reason != "chain") return;
    SeatState& s = seats_[seatIndex];
    // The list and the score change together, which keeps the score equal to the sum of the list.
    // A chain worth 0 leaves its entry but sends no event.
    s.points.push_back(points);
    s.score += points;
    if (points < 1) return;
    Event& awarded = emit(events, EventKind::Award);
    awarded.seat = seatIndex;
    awarded.points = points;
    awarded.reason = reason;
}

void Match::beginTurn(std::vector<Event>& events) {
    if (!finished_) startTurn(events);
}

void Match::bonus(int seatIndex, int points) {
    // An unknown seat or fewer than 1 point is ignored without a sign to the caller.
    if (seatIndex < 0 || seatIndex >= seatCount() || points < 1) return;
    seats_[seatIndex].points.push_back(points);
    seats_[seatIndex].score += points;
}

void Match::clearLastLaid() {
    for (SeatState& s : seats_) s.lastLaid.reset();
}

bool Match::tableEmpty() const {
    return occupiedSlots(table_) == 0;
}

}  // namespace ronda::rules
