// The demo's frame: the built game on the demo disc, headless, run for 60 and
// for 600 frames; the difference of the two wall times over the 540 frames
// between them is the time of a frame, without the start-up and the disc's
// loading. Reported as the benchmark's time (milliseconds a frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Wall seconds of one headless run of the game for the frames; negative when it failed.
double runGame(const fs::path& dir, int frames) {
  const fs::path game = fs::path(TESS_DISC_DIR).parent_path() / "game";
  const std::string command = "cd " + dir.string() + " && " + game.string() + " --disc " + TESS_DISC_DIR +
                              " --demo --headless --frames " + std::to_string(frames) + " > log.txt 2>&1";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return status == 0 ? seconds : -1;
}

void DemoFrame(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("bench_frame." + std::to_string(getpid()));
  fs::create_directories(dir);
  constexpr int kShort = 60, kLong = 600;
  for (auto _ : state) {
    const double shortRun = runGame(dir, kShort), longRun = runGame(dir, kLong);
    if (shortRun < 0 || longRun < 0) {
      state.SkipWithError("the game failed (see log.txt)");
      break;
    }
    state.SetIterationTime((longRun - shortRun) / (kLong - kShort));
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}
BENCHMARK(DemoFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
