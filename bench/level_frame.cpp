// Whole levels' frames: the built game booted into a level of the demo disc,
// headless and walked by a fixed input script, once with one raster thread and
// once with all cores, side by side; the engine demo's frame (--demo) is the
// reference of the same run. The game writes each frame's host time
// (TESS_FRAME_TIMES); the frames of the boot and the level's loading are left
// out. Counters: the median and the worst frame in milliseconds at one thread
// and at all cores, and how many times faster all cores draw the median frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 900;
constexpr int kLevelSettle = 300;  // boot, load and fade-in of a level (its fade ends near frame 242)
constexpr int kDemoSettle = 60;    // the opening movie

struct FrameTimes {
  double median = 0, worst = 0;  // milliseconds
};

// One headless run; the frames after `settle`, or nothing when the run failed. `threads` 0: the default.
std::vector<double> runGame(const fs::path& dir, const std::string& args, int threads, int settle) {
  const fs::path game = fs::path(TESS_DISC_DIR).parent_path() / "game";
  const fs::path times = dir / "times.txt";
  const std::string env = "TESS_FRAME_TIMES=" + times.string() +
                          (threads > 0 ? " TESS_GX_THREADS=" + std::to_string(threads) : std::string());
  const std::string command = "cd " + dir.string() + " && env " + env + " " + game.string() + " --disc " +
                              TESS_DISC_DIR + " --headless --nand " + (dir / "nand").string() + " --frames " +
                              std::to_string(kFrames) + " " + args + " > log.txt 2>&1";
  fs::remove_all(dir / "nand");
  fs::create_directories(dir / "nand");
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(times);
  std::vector<double> ms;
  for (long long us; in >> us;) ms.push_back(static_cast<double>(us) / 1000.0);
  if (static_cast<int>(ms.size()) <= settle) return {};
  return std::vector<double>(ms.begin() + settle, ms.end());
}

FrameTimes summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("bench_level_frame." + std::to_string(getpid()));
  Scratch() { fs::create_directories(dir); }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

void LevelFrame(benchmark::State& state, const char* level) {
  const Scratch scratch;
  const std::string args = std::string("--input ") + TESS_SOURCE_DIR +
                           "/bench/level_walk_input.txt bootscreens=0 bootcheck=0 level=" + level;
  for (auto _ : state) {
    const std::vector<double> one = runGame(scratch.dir, args, 1, kLevelSettle);
    const std::vector<double> all = runGame(scratch.dir, args, 0, kLevelSettle);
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
BENCHMARK_CAPTURE(LevelFrame, demolevel, "demolevel")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(LevelFrame, fxlevel, "fxlevel")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void DemoReference(benchmark::State& state) {
  const Scratch scratch;
  for (auto _ : state) {
    const std::vector<double> all = runGame(scratch.dir, "--demo", 0, kDemoSettle);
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
