// The game's boot into "skylevel": the sky box's six faces around the camera,
// turning once a minute, the sun up to the left with its glare and lens
// reflections across the view, and the sector's two sprite batches (three
// blended discs over the crate, two opaque ones beside it). Golden frames a
// second and a third apart: the hills on the horizon have moved, the sun and
// the sprites have not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 332;
constexpr int kFirst = 312, kLater = 392;  // captures: loop frame + 64
}  // namespace

TEST(SkyLevel, TheSkyTurnsBehindTheSunAndTheSpriteBatches) {
  DemoRun game("sky_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/sky_input.txt", "level=skylevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"skylevel\" running: 1 sectors, 7 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> first = halfFrame(game, kFirst), later = halfFrame(game, kLater);
  ASSERT_FALSE(first.empty() || later.empty());
  EXPECT_NE(first, later);
  expectMatchesGolden("sky_sun.png", w, h, first);
  expectMatchesGolden("sky_turned.png", w, h, later);
}

// The engine's showcase over the sky level: it lays a square on the floor once a second, each aged out after
// 2.5 s, so the system holds the triangle, the facing decal and at most three squares; golden frames a second
// apart show the squares moving along the floor.
TEST(SkyLevel, TheShowcaseLaysAgingTriangleAndFacingDecals) {
  DemoRun demo("sky_decals");
  ASSERT_EQ(demo.run(330, "tests/demo/demo_input.txt", "world=skylevel --capture-every 10"), 0)
      << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("Demo decals: a triangle and a facing decal laid (frame 0), 2 decals"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Demo decals: square 3 laid (frame 120), 5 decals"), std::string::npos) << log;
  // The first square has aged out by the fourth.
  EXPECT_NE(log.find("Demo decals: square 4 laid (frame 180), 5 decals"), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> first = halfFrame(demo, 280), later = halfFrame(demo, 340);
  ASSERT_FALSE(first.empty() || later.empty());
  EXPECT_NE(first, later);
  expectMatchesGolden("sky_decals.png", w, h, first);
  expectMatchesGolden("sky_decals_later.png", w, h, later);
}
