// Whole matches on the rules core: the core alone (every seat on the computer player's rule,
// no log), and the match as `ronda-sim --core` plays it (the playthrough tallied and the
// table's decoration draws taken).

#include "callgrind_phase.h"

#include "rules/decisions/computer_choice.h"
#include "rules/match.h"
#include "sim/CoreMatch.h"

#include <benchmark/benchmark.h>

#include <fmt/core.h>

#include <stdexcept>

namespace {

constexpr int kMatches = 20000;

// One match, played in `match` (whose storage the last match left); returns seat 0's score
// so that nothing is optimised away.
int playCoreMatch(const ronda::rules::MatchSetup& setup, std::uint32_t seed, ronda::rules::Match& match,
                  std::vector<ronda::rules::Event>& events) {
    using namespace ronda::rules;
    std::uint32_t state = seed * 2654435761u + 1;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    Draws draws{[&] { return static_cast<int>(next() >> 1); }, [&] { return next(); }};
    events.clear();
    match.restart(setup, draws, events);
    while (!match.finished()) {
        events.clear();
        if (match.localSeatMayMove()) {
            const SeatState& me = match.seat(0);
            const ComputerView view{me.hand, me.tringa != 0, match.table(), match.previousLaidRank(0),
                                    match.answerRank()};
            if (const auto choice = computerChoice(view, draws.cRand)) {
                const Card card = me.hand[*choice];
                match.apply({0, card}, events);
                continue;
            }
        }
        const auto due = match.nextDue();
        if (!due) throw std::runtime_error("a core match stopped");
        match.advance(*due, events);
    }
    return match.seat(0).score;
}

void CoreMatch(benchmark::State& state) {
    const int seats = static_cast<int>(state.range(0));
    std::vector<ronda::rules::Event> events;
    events.reserve(64);
    ronda::rules::MatchSetup setup;
    setup.seats.assign(static_cast<std::size_t>(seats), ronda::rules::SeatKind::Computer);
    setup.seats[0] = ronda::rules::SeatKind::Local;
    ronda::rules::Match match;
    std::uint32_t seed = 1;
    ronda::bench::CallgrindPhase phase(fmt::format("core match {} seats", seats));
    for (auto _ : state) benchmark::DoNotOptimize(playCoreMatch(setup, seed++, match, events));
    state.SetItemsProcessed(state.iterations());
}

void CoreSimulatedMatch(benchmark::State& state) {
    const int seats = static_cast<int>(state.range(0));
    std::uint64_t index = 0;
    ronda::rules::Match match;
    ronda::bench::CallgrindPhase phase(fmt::format("core simulated match {} seats", seats));
    for (auto _ : state) {
        const auto report =
            ronda::sim::playOnCore(seats, {.seed = ronda::sim::MatchSimulator::matchSeed(1, index++)}, match);
        if (report.stuck) state.SkipWithError(report.why.c_str());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(CoreMatch)->Arg(2)->Arg(3)->Arg(4)->Iterations(kMatches)->Unit(benchmark::kMicrosecond);
BENCHMARK(CoreSimulatedMatch)->Arg(2)->Iterations(kMatches / 10)->Unit(benchmark::kMicrosecond);
