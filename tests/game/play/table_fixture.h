#pragma once
// A computer table for tests: does what the table scene's set-up does (fresh shared record,
// seats, pack, a shuffle and opening cards from fixed seeds, the dealer, then the deal) on
// the headless harness, with the packaged small resource set installed in the harness's
// fresh writable directory, so that cards have their real sizes and can be tapped.

#include "engine/harness.h"
#include "engine/types.h"
#include "table/ZMPlaythrough.h"
#include "rules/match.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <functional>
#include <vector>

namespace engine {
class Layer;
class Node;
class Scene;
}  // namespace engine

class ZMCardBean;
class ZMPlayerBean;

namespace ronda::play_test {

struct TableOptions {
    int seats = 2;
    std::uint32_t seed = 1;
    // The dealer; by default the table's own draw, rand() modulo the seats.
    std::optional<int> dealer;
    // Lines of the match's playthrough go to `log` when given.
    ZMPlaythrough::Observer* log = nullptr;
};

class TableFixture {
public:
    // `frame` is the window's size in pixels; the visible size follows from its shape.
    explicit TableFixture(engine::Size frame = {480, 320});
    ~TableFixture();
    TableFixture(const TableFixture&) = delete;
    TableFixture& operator=(const TableFixture&) = delete;

    // Seats the table, builds and shuffles the pack, lays the opening cards, and deals the
    // first hand 0.5 s later, as the computer table does.
    void start(const TableOptions& options);
    // Seats and pack only: for tests that set the hands and the table themselves.
    void seat(int seats);

    engine::Harness& harness() { return harness_; }
    engine::Layer* layer() const { return layer_; }

    // The card of `code` in suit sheet `sheet` ("oros1", ...).
    static ZMCardBean* card(const std::string& sheet, int code);
    // Cards in the playthrough's notation, "5o 12e 1b": code and the suit sheet's initial.
    static ZMCardBean* card(std::string_view name);
    static std::vector<ZMCardBean*> cards(std::string_view names);
    // Gives `seat` the hand `names` as a deal does (laid out, flown home, touchable for the
    // local player, its ronda or tringa badge shown) and lets the flights land. The turn is
    // left to the test.
    void giveHand(int seat, std::string_view names);
    // Lays `names` face up in the table slots `slots`, in order.
    void layOnTable(std::string_view names, const std::vector<int>& slots);
    // Where a card's sprite shows on screen: the point to tap.
    static engine::Vec2 screenPoint(const ZMCardBean* card);
    // Taps a card of the local player's hand (touch down and up on it).
    void tap(const ZMCardBean* card);

    // Jumps from event to event until `done` holds; false if it did not within `limit` s.
    bool runUntil(const std::function<bool()>& done, double limit);

private:
    engine::Harness harness_;
    engine::Scene* scene_ = nullptr;
    engine::Layer* layer_ = nullptr;
};

// Sets the table's match out on the core as the table now shows it: the hands, the table, the
// stock, the cards last laid, the points, the dealer, the last capturer, and `current` to move; with every hand empty the
// core deals the next hand at once. Seat 0 is the local player; online the others are remote
// (and the deal order counts), else `opponents`.
void arrangeCoreMatch(int current, rules::SeatKind opponents = rules::SeatKind::Computer);

// A card of the local player's hand the local player may tap now (in an answer window, one
// of the window's rank); null when there is none or it is not the local player's move.
ZMCardBean* tappableCard(int choice = 0);

}  // namespace ronda::play_test
