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
