// Whole levels' frames: the built game booted into a level of the demo disc,
// headless and walked by a fixed input script, once with one raster thread and
// once with all cores, side by side; the engine demo's frame (--demo) is the
// reference of the same run. The game writes each frame's host time
// (TESS_FRAME_TIMES); the frames of the boot and the level's loading are left
// out. Counters: the median and the worst frame in milliseconds at one thread
// and at all cores, and how many times faster all cores draw the median frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/game_frames.h"

namespace {

namespace fs = std::filesystem;
using game_frames::FrameTimes;
using game_frames::summary;

constexpr int kFrames = 900;
constexpr int kLevelSettle = 300;  // boot, load and fade-in of a level (its fade ends near frame 242)
constexpr int kDemoSettle = 60;    // the opening movie


void LevelFrame(benchmark::State& state, const char* level) {
  const game_frames::Scratch scratch("bench_level_frame");
  const std::string args = std::string("--input ") + TESS_SOURCE_DIR +
                           "/bench/level_walk_input.txt bootscreens=0 bootcheck=0 level=" + level;
  for (auto _ : state) {
    const std::vector<double> one = game_frames::runGame(scratch.dir, TESS_DISC_DIR, kFrames, args, 1, kLevelSettle);
    const std::vector<double> all = game_frames::runGame(scratch.dir, TESS_DISC_DIR, kFrames, args, 0, kLevelSettle);
    if (one.empty() || all.empty()) {
      state.SkipWithError("the game failed (see log.txt)");
      break;
    }
    const FrameTimes a = summary(one), b = summary(all);
    state.SetIterationTime(b.median / 1000.0);
    state.counters["median_1"] = a.median;
    state.counters["worst_1"] = a.worst;
    state.counters["median_all"] = b.median;
    state.counters["worst_all"] = b.worst;
    state.counters["speedup"] = a.median / b.median;
  }
}
// The demo level, the story's levels after it, and the effects level.
[[maybe_unused]] const bool levelsRegistered = [] {
  for (const char* level : {"demolevel", "story2", "story3", "story4", "story5", "story6", "fxlevel"})
    benchmark::RegisterBenchmark((std::string("LevelFrame/") + level).c_str(), LevelFrame, level)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  return true;
}();

void DemoReference(benchmark::State& state) {
  const game_frames::Scratch scratch("bench_level_frame");
  for (auto _ : state) {
    const std::vector<double> all = game_frames::runGame(scratch.dir, TESS_DISC_DIR, kFrames, "--demo", 0, kDemoSettle);
    if (all.empty()) {
      state.SkipWithError("the game failed (see log.txt)");
      break;
    }
    const FrameTimes b = summary(all);
    state.SetIterationTime(b.median / 1000.0);
    state.counters["median_all"] = b.median;
    state.counters["worst_all"] = b.worst;
  }
}
BENCHMARK(DemoReference)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
