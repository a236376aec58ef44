// The game's boot into "familyyard": the rammer, 450 from the player, notices
// it, turns to it and charges in straight runs, turning again after each; the
// burster, the player within its range from the start, swells at once, keeps
// near the player and bursts 4 s later, hitting what is within 300. Golden
// frames: the yard in the rammer's first runs and at the end, after the burst.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;
using demotest::inOrder;

namespace {
constexpr int kFrames = 432;
constexpr int kRuns = 312, kAfterBurst = 492;  // captures: loop frame + 64

}  // namespace

TEST(FamilyYard, TheRammerChargesAndTheBursterSwellsAndBursts) {
  DemoRun game("family_yard");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/family_yard_input.txt", "level=familyyard --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"familyyard\" running: 1 sectors, 10 nodes"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CPropRammingEnemy: 0x4C53E0D9 none -> Idle\n", "CPropRammingEnemy: 0x4C53E0D9 Idle -> Turn\n",
                            "CPropRammingEnemy: 0x4C53E0D9 Turn -> Charge\n",
                            "CPropRammingEnemy: 0x4C53E0D9 Charge -> Turn\n",
                            "CPropRammingEnemy: 0x4C53E0D9 Turn -> Charge\n"}))
      << log;
  // The burster inflates on its own (no record was read) and its burst reaches the player and the rammer.
  EXPECT_TRUE(inOrder(log, {"CPropBurstingEnemy: 0x4BCA6E74 none -> Inflate\n",
                            "CPropBurstingEnemy: 0x4BCA6E74 Inflate -> Kabooooooom!\n",
                            "CPropBurstingEnemy: 0x4BCA6E74 bursts, 2 hit\n"}))
      << log;
  EXPECT_EQ(log.find("0x4BCA6E74 pops"), std::string::npos) << "a burst enemy never reaches the removal";

  const int w = 320, h = 240;
  const std::vector<uint8_t> runs = halfFrame(game, kRuns), after = halfFrame(game, kAfterBurst);
  ASSERT_FALSE(runs.empty() || after.empty());
  EXPECT_NE(runs, after);
  expectMatchesGolden("family_yard_runs.png", w, h, runs);
  expectMatchesGolden("family_yard_after_burst.png", w, h, after);
}
