#pragma once
// What a match tells its table, in the order it happens: the events that Match::apply and
// Match::advance return. One flat record per event; the fields a kind does not use keep their
// defaults.

#include "rules/decisions/card.h"
#include "rules/decisions/play_emphasis.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace ronda::rules {

inline constexpr int kMaxSeats = 4;

enum class EventKind : std::uint8_t {
    Opening,        // the dealer (seat) has laid the opening cards: Match::table() shows them
    Dealt,          // a new hand for every seat begins: stock before it, first seat to play
    Hand,           // seat's three new cards, with its ronda or tringa
    Turn,           // seat's turn starts: its turn clock runs from here
    TimeOut,        // seat's turn clock ran out (count: its time-outs, counted online only)
    Played,         // seat plays card from its hand to slot; captures or lays it
    Moved,          // a capturing card moves on: to slot (follow-on) or to the score badge (-1)
    Landed,         // a card in flight (from slot, -1 from the hand) has come down at toSlot (-1 the badge)
    FollowOn,       // the capture goes on from slot to toSlot, taking taken
    ToBadge,        // the capturing card leaves slot for seat's score badge
    WindowOpened,   // answer window of holder's card of rank, for seat, after answers answers
    WindowClosed,   // the window ends: answered, expired or skipped (no card to answer with)
    WindowPassed,   // online: the local seat let its answer window run out (the peer is told)
    Award,          // points to seat, for reason ("chain", "missa", "sweep" or an outcome key)
    Missa,          // seat emptied the table
    Announcement,   // a ronda/tringa outcome paid before the next hand (reason, winners)
    Sweep,          // the last capturer seat takes the cards left on the table (count)
    Result,         // the match is decided: reason is the result key, scores per seat
};

enum class WindowEnd : std::uint8_t { Answered, Expired, Skipped };

enum class PlaySource : std::uint8_t { Local, Computer, Remote, TimeOut };

struct Event {
    EventKind kind{};
    int seat = -1;
    Card card{};
    int slot = -1;
    int toSlot = -1;
    bool captures = false;
    Card taken{};
    PlayKind playKind = PlayKind::Plain;  // Played, Moved: how the card is thrown
    float seconds = 0;                    // Played, Moved: how long the card is in flight
    PlaySource source = PlaySource::Local;
    int holder = -1;
    int rank = 0;
    int answers = 0;
    WindowEnd end = WindowEnd::Expired;
    int points = 0;
    int count = 0;
    std::string_view reason;
    std::array<Card, 3> cards{};  // Hand
    int ronda = 0, tringa = 0;    // Hand
    std::array<int, kMaxSeats> seats{};  // Announcement: winners (count of them); Result: scores
    bool eachWinner = false;              // Announcement: the board names "each" winner
    friend bool operator==(const Event&, const Event&) = default;
};

}  // namespace ronda::rules
