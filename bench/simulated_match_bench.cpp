// Whole simulated matches, menu to result and back, as ronda-sim plays them.

#include "callgrind_phase.h"

#include "sim/MatchSimulator.h"

#include <benchmark/benchmark.h>

#include <fmt/core.h>

#include <stdexcept>

namespace {

constexpr int kMatches = 50;

void SimulatedMatch(benchmark::State& state) {
    const int seats = static_cast<int>(state.range(0));
    ronda::sim::MatchSimulator simulator({.packageDirectory = RONDA_BINARY_DIR "/package",
                                          .configDocument = RONDA_SOURCE_DIR "/assets/remote-config.json",
                                          .seats = seats});
    if (!simulator.launched()) throw std::runtime_error("the game did not reach its main menu");
    // One match first, outside the measure: the first table decodes the table's images, which
    // every later table finds in the texture cache.
    if (simulator.play({.seed = ronda::sim::MatchSimulator::matchSeed(2, 0)}).stuck)
        throw std::runtime_error("the warm-up match did not finish");
    std::uint64_t index = 0;
    ronda::bench::CallgrindPhase phase(fmt::format("match {} seats", seats));
    for (auto _ : state) {
        const ronda::sim::MatchReport report = simulator.play({.seed = ronda::sim::MatchSimulator::matchSeed(1, index++)});
        if (report.stuck) state.SkipWithError(report.why.c_str());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(SimulatedMatch)->Arg(2)->Arg(3)->Arg(4)->Iterations(kMatches)->Unit(benchmark::kMillisecond);
