// The game's boot into "liftlevel": the player walks onto the lift waiting
// in front of it, the starter's action list switches the lift on after
// 2.5 s, and it carries the player 200 units up its shaft and stops there,
// complete (the player is let go). The player walks on onto the crumbling
// platform beside the top of the shaft, which shakes under it for a second
// and collapses, dropping the player to the yard. The player logs boarding,
// every half second of a ride and leaving, with the platform's place.
// Golden frames: the player on the lift at the top beside the crumbling
// platform, and the platform giving way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 572;
constexpr int kAtTheTop = 432, kGivingWay = 552;  // captures: every 2nd
constexpr unsigned kLift = 0x8B45F5C3u, kCrumbler = 0xA12433C7u;

struct Line {
  std::string what;
  unsigned platform = 0;
  float at[3] = {}, on[3] = {};
};

std::vector<Line> linesOf(const std::string& log) {
  std::vector<Line> out;
  const std::string head = "CPropMainCharacter: ";
  for (size_t p = log.find(head); p != std::string::npos; p = log.find(head, p + 1)) {
    Line l;
    char what[16] = "";
    float facing[4];
    const char* text = log.c_str() + p + head.size();
    const int n = std::sscanf(text,
                              "%15s platform 0x%X at (%f, %f, %f) facing (%f, %f, %f, %f), platform at (%f, %f, %f)",
                              what, &l.platform, &l.at[0], &l.at[1], &l.at[2], &facing[0], &facing[1], &facing[2],
                              &facing[3], &l.on[0], &l.on[1], &l.on[2]);
    if (n < 5) continue;
    l.what = what;
    out.push_back(l);
  }
  return out;
}
}  // namespace

TEST(LiftLevel, ThePlayerRidesTheLiftUpAndTheCrumblingPlatformDropsIt) {
  DemoRun game("lift_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/lift_input.txt", "level=liftlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("not built yet"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"liftlevel\" running: 1 sectors, 11 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  const std::vector<Line> lines = linesOf(log);
  // In order: boards the lift, rides it up, leaves it at the top; boards the crumbling platform, rides it
  // while it shakes, leaves it when it collapses.
  std::vector<std::string> lift, crumbler;
  float top = -1e9f, shake = 0.0f, leftAt = 0.0f;
  for (const Line& l : lines) {
    if (l.platform == kLift) {
      lift.push_back(l.what);
      if (l.what != "leaves") top = std::fmax(top, l.on[1]);
    } else if (l.platform == kCrumbler) {
      crumbler.push_back(l.what);
      if (l.what == "rides") shake = std::fmax(shake, std::fabs(l.on[0] - 40.0f) + std::fabs(l.on[2] - 3350.0f));
      if (l.what == "leaves") leftAt = l.at[1];
    }
  }
  ASSERT_GE(lift.size(), 3u) << log;
  EXPECT_EQ(lift.front(), "boards");
  EXPECT_EQ(lift.back(), "leaves");
  EXPECT_NEAR(top, 190.0f, 0.1f);  // carried to the top of the shaft
  ASSERT_GE(crumbler.size(), 2u) << log;
  EXPECT_EQ(crumbler.front(), "boards");
  EXPECT_EQ(crumbler.back(), "leaves");
  EXPECT_GT(shake, 0.5f);  // shaking under the player
  EXPECT_GT(leftAt, 200.0f);  // let go up at the ledge's height
  size_t liftLeaves = log.find("leaves platform 0x8B45F5C3"), crumblerBoards = log.find("boards platform 0xA12433C7");
  EXPECT_LT(liftLeaves, crumblerBoards);

  const int w = 320, h = 240;
  const std::vector<uint8_t> atTheTop = halfFrame(game, kAtTheTop), givingWay = halfFrame(game, kGivingWay);
  ASSERT_FALSE(atTheTop.empty() || givingWay.empty());
  EXPECT_NE(atTheTop, givingWay);
  expectMatchesGolden("lift_at_the_top.png", w, h, atTheTop);
  expectMatchesGolden("lift_crumbling_gives_way.png", w, h, givingWay);
}
