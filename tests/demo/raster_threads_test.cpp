// Levels drawn by one raster thread and by eight: every captured frame is the
// same byte for byte (the threads share the screen out by tiles, and copies
// and blends must not depend on who drew first).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;

namespace {

constexpr int kEvery = 8;

struct Level {
  const char* name;
  const char* input;
  int frames;
};

std::vector<std::vector<uint8_t>> framesWith(const Level& level, const char* threads) {
  DemoRun game(std::string("raster_threads_") + level.name + "_" + threads);
  game.gameBoot = true;
  setenv("TESS_GX_THREADS", threads, 1);
  const int status = game.run(level.frames, level.input,
                              std::string("level=") + level.name + " --capture-every " + std::to_string(kEvery));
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

class RasterThreads : public testing::TestWithParam<Level> {};

TEST_P(RasterThreads, TheLevelDrawsTheSameOnOneThreadAndOnEight) {
  const std::vector<std::vector<uint8_t>> one = framesWith(GetParam(), "1"), eight = framesWith(GetParam(), "8");
  ASSERT_GE(one.size(), size_t{20});
  ASSERT_EQ(one.size(), eight.size());
  for (size_t i = 0; i < one.size(); ++i) EXPECT_TRUE(one[i] == eight[i]) << "captured frame " << i;
}

// The effects level's screen copies and blends; the demo level's props and its screen copy every frame.
INSTANTIATE_TEST_SUITE_P(Levels, RasterThreads,
                         testing::Values(Level{"fxlevel", "tests/demo/fx_input.txt", 412},
                                         Level{"demolevel", "tests/demo/demolevel_input.txt", 600}),
                         [](const testing::TestParamInfo<Level>& info) { return std::string(info.param.name); });

}  // namespace
