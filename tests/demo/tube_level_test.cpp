// The game's boot into "tubelevel": the camera rides a straight path at
// 1,200 a second through a spline tube laid along two chained manager
// splines. The tube passes from the first spline onto the second once, its
// travelled distance carrying on from the first spline's length. The stick,
// pushed for half a second, tints the tube (the wind-cone pair, hue from the
// stick) and, let go, gives back the plain checker and halftone. Golden
// frames: plain, tinted, plain again further on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kPlain = 272, kTinted = 302, kBack = 352;  // captures: every 2nd; the level runs from about 217
}  // namespace

TEST(TubeLevel, TheCameraFliesThroughTheTubeAndTheStickTintsIt) {
  DemoRun game("tube_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/tube_input.txt", "level=tubelevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"tubelevel\" running: 1 sectors, 7 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // One move onto the second spline ("TubePath2"), one frame's travel (20) past the first one's 3,000.
  const std::string onto = "CFxSplineTube: node 0x9C62B950: on spline 0xFC5992DC, ";
  const size_t at = log.find(onto);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find("CFxSplineTube: node 0x9C62B950: on spline", at + 1), std::string::npos) << log;
  int travelled = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + at + onto.size(), "%d travelled", &travelled), 1);
  EXPECT_GE(travelled, 3000);
  EXPECT_LE(travelled, 3021);
  // The managers give back their transforms: nothing is left on the heap at the end.
  EXPECT_EQ(log.find(" bytes ["), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> plain = halfFrame(game, kPlain), tinted = halfFrame(game, kTinted),
                             back = halfFrame(game, kBack);
  ASSERT_FALSE(plain.empty() || tinted.empty() || back.empty());
  EXPECT_NE(plain, tinted);
  expectMatchesGolden("tube_plain.png", w, h, plain);
  expectMatchesGolden("tube_tinted.png", w, h, tinted);
  expectMatchesGolden("tube_plain_again.png", w, h, back);
}
