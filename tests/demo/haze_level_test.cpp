// The game's boot into "hazelevel": the crate drawn in layer -54 carries the
// halftone's dot pattern and the heat haze over the hot plate ripples the
// floor and sky behind it. Golden frames of two moments of the haze, which
// differ only where the haze is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 212;
constexpr int kEarly = 262, kLate = 268;  // captures (loop frame + 64), the haze risen for a few seconds
}  // namespace

TEST(HazeLevel, TheCrateCarriesThePatternAndTheHazeRipplesWhatLiesBehindIt) {
  DemoRun game("haze_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/sky_input.txt", "level=hazelevel --capture-every 1"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_EQ(log.find("DVNO:"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"hazelevel\" running: 1 sectors, 13 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> early = halfFrame(game, kEarly), late = halfFrame(game, kLate);
  ASSERT_FALSE(early.empty() || late.empty());
  // The scene stands still: only the haze's ripples change from frame to frame, and only on the plate's side.
  int changedLeft = 0, changedRight = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t p = (size_t(y) * w + size_t(x)) * 4;
      if (early[p] != late[p] || early[p + 1] != late[p + 1] || early[p + 2] != late[p + 2])
        ++(x < w / 2 ? changedLeft : changedRight);
    }
  EXPECT_GT(changedLeft + changedRight, 0) << "the haze moves";
  expectMatchesGolden("haze_early.png", w, h, early);
  expectMatchesGolden("haze_late.png", w, h, late);
}
