// Frame cost of a computer table in play, waiting for the local player: the update alone,
// and the update with drawing through SDL's software renderer into an offscreen surface, at
// 800 x 600 and 1440 x 960, with the real asset package.
//
// Each benchmark runs a fixed number of frames so that, under callgrind (scripts/bench.sh),
// the instructions of its phase divided by that number give the cost of one frame.

#include "callgrind_phase.h"

#include "engine/director.h"
#include "engine/harness.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/screenshot.h"
#include "sim/MatchSimulator.h"

#include <benchmark/benchmark.h>

#include <fmt/core.h>

#include <memory>
#include <stdexcept>

namespace {

// Frames per benchmark: 2 s of game time, well inside the local player's turn clock.
constexpr int kFrames = 120;
constexpr double kFrame = 1.0 / 60;

// A table seated for two, three computer-played turns in, the local player to move.
struct TableInPlay {
    ronda::sim::MatchSimulator simulator;
    std::unique_ptr<engine::OffscreenTarget> target;
    engine::Viewport viewport;

    TableInPlay(int width, int height)
        : simulator({.packageDirectory = RONDA_BINARY_DIR "/package",
                     .configDocument = RONDA_SOURCE_DIR "/assets/remote-config.json",
                     .frameSize = {static_cast<float>(width), static_cast<float>(height)},
                     .seats = 2}) {
        if (!simulator.openTableAtLocalTurn({.seed = 2024}, 3))
            throw std::runtime_error("the table did not reach the local player's turn");
        viewport = engine::Viewport::fromDirector();
        target = engine::OffscreenTarget::create(viewport.pixelWidth, viewport.pixelHeight);
        if (!target) throw std::runtime_error("no offscreen target");
        draw();  // textures are uploaded on the first frame drawn
    }

    void update() { simulator.harness().advance(kFrame); }
    void draw() { target->render(*engine::Director::getInstance()->getRunningScene(), viewport); }
};

void TableUpdate(benchmark::State& state) {
    TableInPlay table(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ronda::bench::CallgrindPhase phase(fmt::format("update {}x{}", state.range(0), state.range(1)));
    for (auto _ : state) table.update();
}

void TableUpdateAndDraw(benchmark::State& state) {
    TableInPlay table(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ronda::bench::CallgrindPhase phase(fmt::format("frame {}x{}", state.range(0), state.range(1)));
    for (auto _ : state) {
        table.update();
        table.draw();
    }
    const engine::Renderer::FrameStats& stats = table.target->renderer().lastFrameStats();
    state.counters["geometry_calls"] = stats.geometryCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["clears"] = stats.clears;
}

}  // namespace

BENCHMARK(TableUpdate)->Args({800, 600})->Args({1440, 960})->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(TableUpdateAndDraw)->Args({800, 600})->Args({1440, 960})->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
