// The game's boot into "lanlevel": the level's starter makes the chase camera
// active, after 1 s cuts to the LAN camera, which stands beyond its anchor by
// the left crate as seen from the player, raised 30 degrees, facing the
// player; after 2 s it cuts to the rail camera, which rides its spline across
// the yard behind the player at 500 units a second, looking at the player.
// Golden frames: the player beyond the left crate from above; then the player
// seen from the rail twice, the second time farther along it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
// Captures (loop frame + 64): the chase camera before the first cut, the LAN camera, the rail camera twice.
constexpr int kBefore = 272, kLan = 312, kRail = 352, kRailLater = 372;
}  // namespace

TEST(LanLevel, TheStarterCutsToTheLanCameraThenToTheRailCamera) {
  DemoRun game("lan_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/cam_input.txt", "level=lanlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("not built yet"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"lanlevel\" running: 1 sectors, 14 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> before = halfFrame(game, kBefore), lan = halfFrame(game, kLan),
                             rail = halfFrame(game, kRail), later = halfFrame(game, kRailLater);
  ASSERT_FALSE(before.empty() || lan.empty() || rail.empty() || later.empty());
  EXPECT_NE(before, lan);
  EXPECT_NE(lan, rail);
  EXPECT_NE(rail, later);
  expectMatchesGolden("lan_camera.png", w, h, lan);
  expectMatchesGolden("rail_camera.png", w, h, rail);
  expectMatchesGolden("rail_camera_later.png", w, h, later);
}
