// The game's boot into "sidelevel": the player rides the level spline seen
// side-on; running right it passes the landing and the gate (which switches
// the jump pad on) and is held by the wall; running back it passes the gate
// again and the jump pad, which throws it in an arc back onto the landing,
// 1.25 s later. The triggers passed are logged in that order (splinelog=1):
// "Landing" 0xFAFBC09C, "Gate" 0xE46E7844, "JumpPad" 0x758D8095. Behind the
// track a cart rides its own spline manager "CartPath" round and round past
// "Bell1" 0x3634E24F, "Bell2" 0x3B77C496 and "Bell3" 0x3FB6D921, each logged
// as it is passed. Golden frames: the cart passing behind the running player,
// the side-on view at the wall and the player in the jump.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 492;
constexpr int kCart = 282, kAtWall = 342, kJumping = 402;  // captures: every 2nd
}  // namespace

TEST(SideLevel, ThePlayerRunsIntoTheWallBackAndOverTheJumpPad) {
  DemoRun game("side_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/side_input.txt", "level=sidelevel splinelog=1 --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("not built yet"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"sidelevel\" running: 1 sectors, 19 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // In this order: travel set up at the spline's start, the landing and the gate passed going right, the gate
  // again going back, the pad, its launch from where the player stands to the landing, and the landing.
  const char* steps[] = {"CPropMainCharacter: spline travel from (0.0, 0.0, 4000.0)\n",
                         "CSplineManager: trigger 0xFAFBC09C at 100.0 fired going forward\n",
                         "CSplineManager: trigger 0xE46E7844 at 500.0 fired going forward\n",
                         "CSplineManager: trigger 0xE46E7844 at 500.0 fired going backward\n",
                         "CSplineManager: trigger 0x758D8095 at 350.0 fired going backward\n",
                         "CPropMainCharacter: jump pad from (",
                         "CPropMainCharacter: landed at (100.0, 0.0, 4000.0), spline time 100.0\n"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << log;
    at = next + 1;
  }
  // The pad fired once: it was off while the player first ran over it.
  const size_t pad = log.find("trigger 0x758D8095");
  EXPECT_EQ(log.find("trigger 0x758D8095", pad + 1), std::string::npos) << log;

  // The cart's bells, forwards at their distances along its 1600-unit path, in order, and again on its second
  // lap.
  at = 0;
  const char* bells[] = {"CSplineManager: trigger 0x3634E24F at 400.0 fired going forward\n",
                         "CSplineManager: trigger 0x3B77C496 at 800.0 fired going forward\n",
                         "CSplineManager: trigger 0x3FB6D921 at 1200.0 fired going forward\n",
                         "CSplineManager: trigger 0x3634E24F at 400.0 fired going forward\n"};
  for (const char* bell : bells) {
    const size_t next = log.find(bell, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << bell << log;
    at = next + 1;
  }
  for (const char* backward : {"0x3634E24F at 400.0 fired going backward", "0x3B77C496 at 800.0 fired going backward",
                               "0x3FB6D921 at 1200.0 fired going backward"})
    EXPECT_EQ(log.find(backward), std::string::npos) << "the cart only goes forward: " << backward << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> cart = halfFrame(game, kCart), wall = halfFrame(game, kAtWall),
                             jumping = halfFrame(game, kJumping);
  ASSERT_FALSE(cart.empty() || wall.empty() || jumping.empty());
  EXPECT_NE(wall, jumping);
  expectMatchesGolden("side_cart.png", w, h, cart);
  expectMatchesGolden("side_at_wall.png", w, h, wall);
  expectMatchesGolden("side_jumping.png", w, h, jumping);
}
