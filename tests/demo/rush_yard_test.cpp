// The game's boot into "rushyard": the rammer, 450 ahead of the player and 70
// to the side of its line (in view past it), notices it and turns to it; the
// player, held in the sprint pose, sprints straight into it: the sprint's
// blow dazes the rammer and the player is thrown back. Golden frames: the
// player sprinting at the rammer, and the yard after the crash; two runs give
// the same frames and log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;
using demotest::inOrder;

namespace {
constexpr int kFrames = 412;
constexpr int kBefore = 282, kAfter = 472;  // captures: loop frame + 64
constexpr const char* kArgs = "level=rushyard --capture-every 2";

void runYard(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/rush_yard_input.txt", kArgs), 0) << game.text("log.txt");
}
}  // namespace

TEST(RushYard, TheSprintIntoTheRammerDazesIt) {
  DemoRun game("rush_yard");
  game.shared = true;
  runYard(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"rushyard\" running: 1 sectors, 9 nodes"), std::string::npos) << log;
  // Turning to the player when the sprint's blow lands: dazed, then it turns to the player again.
  EXPECT_TRUE(inOrder(log, {"CPropRammingEnemy: 0x4C53E0D9 none -> Idle\n", "CPropRammingEnemy: 0x4C53E0D9 Idle -> Turn\n",
                            "CPropMainCharacter: \"Sprint\"", "CPropMainCharacter: \"Hit\"",
                            "CPropRammingEnemy: 0x4C53E0D9 Turn -> Daze\n",
                            "CPropRammingEnemy: 0x4C53E0D9 Daze -> Turn\n"}))
      << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> before = halfFrame(game, kBefore), after = halfFrame(game, kAfter);
  ASSERT_FALSE(before.empty() || after.empty());
  EXPECT_NE(before, after);
  expectMatchesGolden("rush_yard_before.png", w, h, before);
  expectMatchesGolden("rush_yard_after.png", w, h, after);
}

TEST(RushYard, TwoRunsGiveTheSameFramesAndLog) {
  DemoRun one("rush_yard_one"), two("rush_yard_two");
  one.shared = true;  // the other test's run; the second is made afresh
  runYard(one);
  runYard(two);
  EXPECT_EQ(one.text("debugLog.txt"), two.text("debugLog.txt"));
  for (int capture : {kBefore, kAfter}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
