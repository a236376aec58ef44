// The game's boot into "arclevel": arcs from two posts seeking the nearest of
// the conductors on two crates, a ladder's arcs climbing two rails, and a
// super nova over the gallery bursting every 6 s. Golden frames while the
// nova bursts and a moment later, which differ also where the arcs jump and
// the ladder climbs; two runs agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 212;
constexpr int kBurst = 234, kLater = 257;  // captures: the level shows from about 217
}  // namespace

TEST(ArcLevel, ArcsSeekTheCratesTheLadderClimbsAndTheNovaBursts) {
  DemoRun game("arc_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/sky_input.txt", "level=arclevel --capture-every 1"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"arclevel\" running: 1 sectors, 20 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> burst = halfFrame(game, kBurst), later = halfFrame(game, kLater);
  ASSERT_FALSE(burst.empty() || later.empty());
  EXPECT_NE(burst, later);
  expectMatchesGolden("arc_nova_burst.png", w, h, burst);
  expectMatchesGolden("arc_ladder_later.png", w, h, later);

  DemoRun again("arc_level_again");
  again.gameBoot = true;
  ASSERT_EQ(again.run(kFrames, "tests/demo/sky_input.txt", "level=arclevel --capture-every 1"), 0);
  EXPECT_EQ(halfFrame(again, kLater), later) << "two runs give the same frames";
}
