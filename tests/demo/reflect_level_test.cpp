// The game's boot into "reflectlevel": the rooftop boss opens the dish that
// stands in its eye laser's path and starts its attack cycle. The laser clip
// switches the beam on; it strikes the open dish, which is the boss's
// reflector, and the reflected beam runs from the dish back into the boss,
// which is electrified and switches the laser off; the struck dish then
// breaks (4, 5, 6) and the cycle goes on to the roar. The player, off to the
// side, is never hit. Golden frames: the beam and its reflection, and the
// roar after the dish broke; a second run gives the same frames and log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;
using demotest::inOrder;

namespace {
constexpr int kFrames = 312;
constexpr int kReflected = 300, kRoar = 364;  // captures: loop frame + 64
constexpr const char* kArgs = "level=reflectlevel --capture-every 4";

void runLevel(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/reflect_input.txt", kArgs), 0) << game.text("log.txt");
}
}  // namespace

TEST(ReflectLevel, TheDishReflectsTheBossesLaserBackIntoItAndBreaks) {
  DemoRun game("reflect_level");
  game.shared = true;
  runLevel(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  ASSERT_NE(log.find("CFMode_World: world \"reflectlevel\" running: 1 sectors, 13 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // Boss 0x2FB8C964, dish 0x8CDE56BB: opened by the action list, struck on the beam's first frame on its face
  // toward the boss (z 3585, 15 before its centre), broken once the laser is off. The reflected beam starts where
  // the beam strikes even on that first frame, which has no end of the beam before it.
  const std::string boss = "CPropRoofTopSnivvet: 0x2FB8C964 ", dish = "CPropRoofTopSatellite: 0x8CDE56BB ";
  EXPECT_TRUE(inOrder(log, {dish + "state 3 -> 0\n", dish + "state 0 -> 1\n", dish + "state 1 -> 2\n",
                            boss + "attack 0 -> 8\n", boss + "attack 8 -> 3\n", boss + "attack 3 -> 4\n",
                            boss + "laser reflected by 0x8CDE56BB at (40.0, 206.5, 3585.0)\n",
                            boss + "reflected beam from (40.0, 206.5, 3585.0), ",
                            boss + "attack 4 -> 5\n", boss + "attack 5 -> 0\n", dish + "state 2 -> 4\n",
                            dish + "state 4 -> 5\n", dish + "state 5 -> 6\n", boss + "attack 8 -> 7\n"}))
      << log;
  EXPECT_EQ(log.find("laser reflected", log.find("laser reflected") + 1), std::string::npos) << "one reflection";
  EXPECT_EQ(log.find("CPropMainCharacter: \"Hit\""), std::string::npos) << "the dish takes the beam, not the player";

  const std::vector<uint8_t> reflected = halfFrame(game, kReflected), roar = halfFrame(game, kRoar);
  ASSERT_FALSE(reflected.empty() || roar.empty());
  EXPECT_NE(reflected, roar);
  expectMatchesGolden("reflect_beam.png", 320, 240, reflected);
  expectMatchesGolden("reflect_roar.png", 320, 240, roar);
}

TEST(ReflectLevel, TwoRunsGiveTheSameFramesAndLog) {
  DemoRun one("reflect_level_one"), two("reflect_level_two");
  one.shared = true;  // the other test's run; the second is made afresh
  runLevel(one);
  runLevel(two);
  EXPECT_EQ(one.text("debugLog.txt"), two.text("debugLog.txt"));
  for (int capture : {kReflected, kRoar}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
