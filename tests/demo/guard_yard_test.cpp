// The game's boot into "guardyard": the player walks up to the shielded enemy
// and punches it, and the enemy blocks every blow of the punch, standing where
// it was; then the player steps towards the chained enemy, which charges, is
// yanked back into a daze when its chain goes taut, gets up and strains at the
// chain's end. Golden frames: the punch on the shield and the taut chain; two
// runs give the same frames and log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 480;
constexpr int kPunch = 300, kTaut = 520;  // captures: loop frame + 64
constexpr const char* kArgs = "level=guardyard --capture-every 10";

/// The log from `at` on, each step after the one before; false (with the missing step) when one is missing.
testing::AssertionResult inOrder(const std::string& log, const std::vector<std::string>& steps) {
  size_t at = 0;
  for (const std::string& step : steps) {
    const size_t next = log.find(step, at);
    if (next == std::string::npos) return testing::AssertionFailure() << "missing or out of order: " << step;
    at = next + step.size();
  }
  return testing::AssertionSuccess();
}

void runYard(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/guard_yard_input.txt", kArgs), 0) << game.text("log.txt");
}
}  // namespace

TEST(GuardYard, TheShieldBlocksThePunchAndTheChainYanksTheChargeBack) {
  DemoRun game("guard_yard");
  runYard(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"guardyard\" running: 1 sectors, 12 nodes"), std::string::npos) << log;
  // Every frame of the punch lands on the shield and is blocked: no stun, no hit, no death.
  EXPECT_TRUE(inOrder(log, {"CPropArmouredEnemy: 0x2369B15B none -> Idle\n", "CPropMainCharacter: \"Attack\"",
                            "CPropArmouredEnemy: 0x2369B15B blocks\n"}))
      << log;
  EXPECT_EQ(log.find("CPropArmouredEnemy: 0x2369B15B Idle ->"), std::string::npos) << log;
  // The player coming within 400 is charged; the taut chain ends the charge in a daze, then the chase.
  EXPECT_TRUE(inOrder(log, {"CPropTetheredEnemy: 0xB05CC765 none -> Idle At Start\n",
                            "CPropTetheredEnemy: 0xB05CC765 Idle At Start -> Charge\n",
                            "CPropTetheredEnemy: 0xB05CC765 Charge -> Daze\n",
                            "CPropTetheredEnemy: 0xB05CC765 Daze -> Chase\n"}))
      << log;
  EXPECT_EQ(log.find("0xB05CC765 Charge -> Bite"), std::string::npos) << "the chain holds it short of the player";

  const int w = 320, h = 240;
  const std::vector<uint8_t> punch = halfFrame(game, kPunch), taut = halfFrame(game, kTaut);
  ASSERT_FALSE(punch.empty() || taut.empty());
  EXPECT_NE(punch, taut);
  expectMatchesGolden("guard_yard_punch.png", w, h, punch);
  expectMatchesGolden("guard_yard_taut_chain.png", w, h, taut);
}

TEST(GuardYard, TwoRunsGiveTheSameFramesAndLog) {
  DemoRun one("guard_yard_one"), two("guard_yard_two");
  runYard(one);
  runYard(two);
  EXPECT_EQ(one.text("debugLog.txt"), two.text("debugLog.txt"));
  for (int capture : {kPunch, kTaut}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
