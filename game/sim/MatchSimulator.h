#pragma once
// Complete matches against the computer played headless with the whole game: the program's
// start hook, the main menu's entry for the number of seats, the table scene, the deal and
// every play, the result dialog with its coins, and the way back to the menu. Every seat
// chooses its card by the computer player's rule; the local seat plays it by a tap on the
// card. Time is virtual: by default it jumps from one due event to the next.
//
// Each match fixes the random sources from its own seed first, so a seed always replays the
// same match whatever was played before it.
//
//     ronda::sim::MatchSimulator simulator({.packageDirectory = dir, .seats = 3});
//     ronda::sim::MatchReport report = simulator.play({.seed = 42});
//
// One simulator at a time (it owns the engine's headless harness). Main thread only.

#include "engine/types.h"
#include "sim/PlaythroughTally.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Harness;
}

namespace ronda::sim {

struct SimulatorOptions {
    // The asset package the first-run preparation copies from.
    std::string packageDirectory;
    // The remote-configuration document whose game list the menu shows, active from the
    // start; empty: the registered defaults.
    std::string configDocument;
    engine::Size frameSize{480, 320};
    // Seats at the table: the menu lists only the game list's computer table for them.
    int seats = 2;
};

struct MatchOptions {
    std::uint32_t seed = 1;
    // Frames of this many seconds; 0 jumps from event to event.
    double step = 0;
    // Lines of the match's playthrough go here too when given.
    ZMPlaythrough::Observer* log = nullptr;
    // Game time from the tap on the menu entry after which the match counts as stuck.
    double timeLimit = 1800;
};

struct MatchReport {
    bool stuck = false;
    std::string why;            // what went wrong, when stuck
    std::string resultKey;      // "slYouWin", "slYouLose" or "slYouDraw"
    std::vector<int> scores;    // per seat, seat 0 the local player
    std::int64_t coinsBefore = 0, coinsAfter = 0;
    double gameSeconds = 0;     // from the tap on the entry to the result dialog
    PointSources points;
    int plays = 0;
    int deals = 0;
    std::map<std::string, int> outcomes;  // deals by ronda/tringa outcome, see PlaythroughTally
};

class MatchSimulator {
public:
    // Launches the game to its main menu (with the first-run preparation into a fresh
    // temporary directory, in memory under /dev/shm where there is one: the preference store
    // syncs every write to its disk); `launched()` says whether the menu came.
    explicit MatchSimulator(const SimulatorOptions& options);
    ~MatchSimulator();
    MatchSimulator(const MatchSimulator&) = delete;
    MatchSimulator& operator=(const MatchSimulator&) = delete;

    bool launched() const { return launched_; }
    // Plays one match from the menu and comes back to it. A match that cannot start, that
    // does not reach its result within the time limit, or that does not come back to the menu
    // is reported stuck; later matches then start from a fresh launch.
    MatchReport play(const MatchOptions& options);

    // Opens the table of a match and plays it until the local seat has played `localPlays`
    // cards and has the turn again, for measuring a table in play; the match is left there
    // (the next play() starts from a fresh launch). False when it did not get there.
    bool openTableAtLocalTurn(const MatchOptions& options, int localPlays);

    engine::Harness& harness() { return *harness_; }

    // The seed of match `index` (from 0) of a run seeded with `runSeed`.
    static std::uint32_t matchSeed(std::uint32_t runSeed, std::uint64_t index);
    // Sets the three random sources for a match of `seed`.
    static void fixRandomSources(std::uint32_t seed);

private:
    void launch();
    // Taps the menu entry with the random sources fixed for the match; why not, or empty.
    std::string openTable(const MatchOptions& options);
    // Plays until the result shows or, with `localPlays` >= 0, until the local seat has
    // played that many cards and may move again; a failure goes to report.why.
    void playOn(const MatchOptions& options, MatchReport& report, int localPlays);
    bool backToMenu();

    SimulatorOptions options_;
    std::unique_ptr<engine::Harness> harness_;
    std::string dataDirectory_;  // ours to remove; empty when the harness made its own
    bool launched_ = false;
};

}  // namespace ronda::sim
