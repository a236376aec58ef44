// The game's boot into "bladeyard": the player punches the blade, a hazard
// on a static box beside its way that the attack destroys. Destroyed, it is
// hidden and switched off, not re-armed, and the level's condition on
// "IsHazardDestroyed" counts it, once. Golden frames: the blade standing, then
// gone after the punch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 252;
constexpr int kStanding = 232, kGone = 272;  // captures
}  // namespace

TEST(BladeYard, ThePunchDestroysTheBladeAndItsConditionCountsItOnce) {
  DemoRun game("blade_yard");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/blade_input.txt", "level=bladeyard --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  ASSERT_NE(log.find("CFMode_World: world \"bladeyard\" running: 1 sectors, 10 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  const size_t punch = log.find("CPropMainCharacter: \"Attack\"");
  ASSERT_NE(punch, std::string::npos) << log;
  const std::string destroyed = "CPropHazard: 0xFA1704D8 destroyed\n";
  const size_t gone = log.find(destroyed);
  ASSERT_NE(gone, std::string::npos) << log;
  EXPECT_GT(gone, punch);
  EXPECT_EQ(log.find(destroyed, gone + 1), std::string::npos) << "once";
  EXPECT_NE(log.find("CPropHazard: 0xFA1704D8 switched off at (130.0, 0.0, 3940.0)\n", gone), std::string::npos)
      << "not re-armed";
  // The condition answers from the hit on, in the frame the hazard is destroyed: counted once, not before.
  const std::string counted = "AddToGameVariable: variable 79 now ";
  const size_t count = log.find(counted + "1\n");
  ASSERT_NE(count, std::string::npos) << log;
  EXPECT_GT(count, punch);
  EXPECT_EQ(log.find(counted), count);
  EXPECT_EQ(log.find(counted + "2\n"), std::string::npos) << "once";

  const int w = 320, h = 240;
  const std::vector<uint8_t> standing = halfFrame(game, kStanding), after = halfFrame(game, kGone);
  ASSERT_FALSE(standing.empty() || after.empty());
  expectMatchesGolden("blade_standing.png", w, h, standing);
  expectMatchesGolden("blade_destroyed.png", w, h, after);
}
