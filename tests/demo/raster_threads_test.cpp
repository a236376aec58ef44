// The effects level drawn by one raster thread and by eight: every captured
// frame is the same byte for byte (the threads share the screen out by tiles,
// and copies and blends must not depend on who drew first).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;

namespace {

constexpr int kFrames = 412, kEvery = 8;

std::vector<std::vector<uint8_t>> framesWith(const char* threads) {
  DemoRun game(std::string("raster_threads_") + threads);
  game.gameBoot = true;
  setenv("TESS_GX_THREADS", threads, 1);
  const int status = game.run(kFrames, "tests/demo/fx_input.txt", "level=fxlevel --capture-every " + std::to_string(kEvery));
  unsetenv("TESS_GX_THREADS");
  EXPECT_EQ(status, 0) << game.text("log.txt");
  // The pictures are numbered by the shown frame: every one captured, in order.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(game.out / "frames"))
    names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  std::vector<std::vector<uint8_t>> frames;
  for (const std::string& name : names) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(hostPngRead(name, &width, &height, rgba)) << name;
    frames.push_back(rgba);
  }
  return frames;
}

}  // namespace

TEST(RasterThreads, TheEffectsLevelDrawsTheSameOnOneThreadAndOnEight) {
  const std::vector<std::vector<uint8_t>> one = framesWith("1"), eight = framesWith("8");
  ASSERT_GE(one.size(), size_t{20});
  ASSERT_EQ(one.size(), eight.size());
  for (size_t i = 0; i < one.size(); ++i) EXPECT_TRUE(one[i] == eight[i]) << "captured frame " << i;
}
