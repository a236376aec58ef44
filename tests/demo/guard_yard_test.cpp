// The game's boot into "guardyard": the player, dropped over the shielded
// enemy, butt-bounces on it and stuns it; landed beyond it, it walks back and
// punches: the stunned enemy falls and pops, while the second shielded enemy,
// caught by the same punch, blocks every blow of it. The chained enemy charges
// the player from the start, is yanked back into a daze when its chain goes
// taut, gets up and strains at the chain's end. Golden frames: the stunned
// enemy with the chain taut beside it, and the yard after the pop; two runs
// give the same frames and log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;
using demotest::inOrder;

namespace {
constexpr int kFrames = 492;
constexpr int kStunned = 472, kPopped = 552;  // captures: loop frame + 64
constexpr const char* kArgs = "level=guardyard --capture-every 2";

void runYard(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/guard_yard_input.txt", kArgs), 0) << game.text("log.txt");
}
}  // namespace

TEST(GuardYard, TheBounceStunsTheShieldForThePunchAndTheChainYanksTheChargeBack) {
  DemoRun game("guard_yard");
  game.shared = true;
  runYard(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"guardyard\" running: 1 sectors, 13 nodes"), std::string::npos) << log;
  // Stunned by the bounce, the shield falls to the punch; the guard, unstunned, blocks the same punch.
  EXPECT_TRUE(inOrder(log, {"CPropArmouredEnemy: 0x2369B15B none -> Idle\n", "CPropMainCharacter: \"ButtBounce\"",
                            "CPropArmouredEnemy: 0x2369B15B Idle -> Stun\n", "CPropMainCharacter: \"Attack\"",
                            "CPropArmouredEnemy: 0x2369B15B Stun -> Death\n",
                            "CPropArmouredEnemy: 0xB03BF6CA blocks\n",
                            "CPropPatrollingEnemy: 0x2369B15B pops: "}))
      << log;
  EXPECT_EQ(log.find("CPropArmouredEnemy: 0xB03BF6CA Idle ->"), std::string::npos) << "the guard takes nothing";
  EXPECT_EQ(log.find("0x2369B15B blocks"), std::string::npos) << "the stunned shield is open to the punch";
  // Charged from the start; the taut chain ends the charge in a daze, then the chase strains at its end.
  EXPECT_TRUE(inOrder(log, {"CPropTetheredEnemy: 0xB05CC765 none -> Idle At Start\n",
                            "CPropTetheredEnemy: 0xB05CC765 Idle At Start -> Charge\n",
                            "CPropTetheredEnemy: 0xB05CC765 Charge -> Daze\n",
                            "CPropTetheredEnemy: 0xB05CC765 Daze -> Chase\n"}))
      << log;
  EXPECT_EQ(log.find("0xB05CC765 Charge -> Bite"), std::string::npos) << "the chain holds it short of the player";

  const int w = 320, h = 240;
  const std::vector<uint8_t> stunned = halfFrame(game, kStunned), popped = halfFrame(game, kPopped);
  ASSERT_FALSE(stunned.empty() || popped.empty());
  EXPECT_NE(stunned, popped);
  expectMatchesGolden("guard_yard_stunned.png", w, h, stunned);
  expectMatchesGolden("guard_yard_popped.png", w, h, popped);
}

TEST(GuardYard, TwoRunsGiveTheSameFramesAndLog) {
  DemoRun one("guard_yard_one"), two("guard_yard_two");
  one.shared = true;  // the other test's run; the second is made afresh
  runYard(one);
  runYard(two);
  EXPECT_EQ(one.text("debugLog.txt"), two.text("debugLog.txt"));
  for (int capture : {kStunned, kPopped}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
