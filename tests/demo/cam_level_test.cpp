// The game's boot into "camlevel": the level's starter makes the chase camera
// active through the camera manager, aims the overhead camera at the player
// and narrows its view, cuts to it after 1 s and after 2 s blends back to the
// chase camera in half a second through the level's transition camera; at
// 3.5 s it cuts to the side-on camera beside the player.
// Golden frames: the yard from above with the player in the middle, half-way
// down the blend, from behind the player again, then the player from the side;
// all under the level's bloom, the floor and the figure glowing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 412;
// Captures (loop frame + 64): the chase camera before the cut, the overhead camera, the blend, the chase camera
// again, the side-on camera.
constexpr int kBefore = 262, kOverhead = 312, kBlending = 352, kBack = 382, kSideOn = 472;
}  // namespace

TEST(CamLevel, TheStarterCutsToTheOverheadCameraBlendsBackAndCutsToTheSideOnCamera) {
  DemoRun game("cam_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/cam_input.txt", "level=camlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("not built yet"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"camlevel\" running: 1 sectors, 13 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> before = halfFrame(game, kBefore), overhead = halfFrame(game, kOverhead),
                             blending = halfFrame(game, kBlending), back = halfFrame(game, kBack),
                             sideOn = halfFrame(game, kSideOn);
  ASSERT_FALSE(before.empty() || overhead.empty() || blending.empty() || back.empty() || sideOn.empty());
  EXPECT_NE(before, overhead);
  EXPECT_NE(overhead, blending);
  EXPECT_NE(blending, back);
  EXPECT_NE(back, sideOn);
  expectMatchesGolden("cam_overhead.png", w, h, overhead);
  expectMatchesGolden("cam_blending.png", w, h, blending);
  expectMatchesGolden("cam_back.png", w, h, back);
  expectMatchesGolden("cam_side_on.png", w, h, sideOn);
}
