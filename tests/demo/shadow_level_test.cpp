// The game's boot into "shadowlevel": the player, whose class has shadow
// kind 2, stands on the boards, walks ahead, turns right and walks on. Its
// ground shadow is the shadow image: the figure drawn flat from straight
// below, bound in place of its decal system's disc, once the first frame has
// put the swap on that texture. The crate beside the way keeps its plain disc.
// Golden frames: the standing figure's outline in its shadow, then the
// outline turned with the figure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 270;
constexpr int kStanding = 230, kTurned = 330;  // captures: loop frame + 64
}  // namespace

TEST(ShadowLevel, TheGroundShadowTakesThePlayersOutline) {
  DemoRun game("shadow_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/shadow_input.txt", "level=shadowlevel --capture-every 10"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"shadowlevel\" running: 1 sectors, 11 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  const std::string swap = "CPropMainCharacter: the shadow image stands in for the shadow texture";
  const size_t at = log.find(swap);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(swap, at + 1), std::string::npos);

  const int w = 320, h = 240;
  const std::vector<uint8_t> standing = halfFrame(game, kStanding), turned = halfFrame(game, kTurned);
  ASSERT_FALSE(standing.empty() || turned.empty());
  expectMatchesGolden("shadow_standing.png", w, h, standing);
  expectMatchesGolden("shadow_turned.png", w, h, turned);
}
