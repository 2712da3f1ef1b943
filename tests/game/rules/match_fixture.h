#pragma once
// Matches of the rules core set up by hand: a stock whose first cards are the opening table
// and the hands, draws that always give the same values, and helpers that move the clock on.

#include "rules/match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace ronda::rules::test {

// Suits by their wire index.
inline constexpr int B = 0, O = 1, E = 2, C = 3;

// `front` first (four opening cards of distinct ranks, then the hands in seat order), then the
// rest of the pack in its building order.
inline std::vector<Card> stockStartingWith(const std::vector<Card>& front) {
    std::vector<Card> stock = front;
    for (const Card& card : Match::pack())
        if (std::find(stock.begin(), stock.end(), card) == stock.end()) stock.push_back(card);
    return stock;
}

// rand() gives 0 (a random card is the first of the hand); every shuffle uses seed 1.
inline Draws fixedDraws() {
    return {[] { return 0; }, [] { return 1u; }};
}

struct Game {
    Match match;
    std::vector<Event> events;

    // Seat 1 deals, so seat 0 plays first; by default every seat is played by the test.
    static Game dealt(const std::vector<Card>& front,
                       std::vector<SeatKind> seats = {SeatKind::Local, SeatKind::Remote}, float turnSeconds = 15,
                       bool online = false) {
        MatchSetup setup;
        setup.seats = std::move(seats);
        setup.dealer = static_cast<int>(setup.seats.size()) - 1;
        setup.stock = stockStartingWith(front);
        setup.turnSeconds = turnSeconds;
        setup.online = online;
        std::vector<Event> events;
        Game table{Match::start(setup, fixedDraws(), events), {}};
        table.events = std::move(events);
        table.match.advance(1.0, table.events);  // the deal, and its cards landed
        return table;
    }

    void play(int seat, Card card) {
        ASSERT_TRUE(match.mayPlay(seat, card)) << "seat " << seat << " may not play " << card.rank;
        match.apply({seat, card}, events);
    }
    // The card just played lands.
    void land() {
        const auto played = std::find_if(events.rbegin(), events.rend(),
                                         [](const Event& e) { return e.kind == EventKind::Played; });
        ASSERT_NE(played, events.rend());
        advance(played->seconds);
    }

    void advance(double seconds) { match.advance(seconds, events); }
    // Runs the clock to the next timed step; false when nothing is due.
    bool step() {
        const auto due = match.nextDue();
        if (!due) return false;
        advance(*due);
        return true;
    }
    // Runs the timed steps until an event of `kind` comes; false if none does.
    bool stepUntil(EventKind kind) {
        const std::size_t from = events.size();
        while (indexOf(kind, from) == events.size())
            if (!step()) return false;
        return true;
    }
    // Each seat to move plays its first legal card until `kind` comes or the match ends.
    bool playFirstCardsUntil(EventKind kind) {
        const std::size_t from = events.size();
        while (indexOf(kind, from) == events.size() && !match.finished()) {
            const int seat = match.currentSeat();
            if (match.seat(seat).kind != SeatKind::Computer && !match.legalPlays(seat).empty()) {
                match.apply({seat, match.legalPlays(seat).front()}, events);
            } else if (!step()) {
                return false;
            }
        }
        return indexOf(kind, from) < events.size();
    }

    // Runs the clock until a seat played by the test may play, or the match ends.
    void settle(double limit = 30) {
        const double until = match.now() + limit;
        while (!match.finished() && match.now() < until) {
            for (int s = 0; s < match.seatCount(); ++s)
                if (match.seat(s).kind != SeatKind::Computer && !match.legalPlays(s).empty()) return;
            const auto due = match.nextDue();
            if (!due) return;
            advance(*due);
        }
    }

    std::vector<Event> ofKind(EventKind kind) const {
        std::vector<Event> found;
        for (const Event& e : events)
            if (e.kind == kind) found.push_back(e);
        return found;
    }
    std::size_t indexOf(EventKind kind, std::size_t from = 0) const {
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].kind == kind) return i;
        return events.size();
    }
};

}  // namespace ronda::rules::test
