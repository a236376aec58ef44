// The game's boot into "spityard": the spitter, 450 ahead of the player (180
// to the side, in view) and the player within its fire range, waits hidden
// for its first (drawn) time, pops up, aims at the player's body and fires,
// then taunts. The spit leaves the snout on the attack clip's event
// ("FireProjectileAtTarget"), a pooled projectile of the spitter's type that
// flies at the aimed point and hits the player. Golden frames: the spit in
// flight and the spitter taunting; two runs give the same frames and log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;
using demotest::inOrder;

namespace {
constexpr int kFrames = 412;
constexpr int kSpit = 376, kTaunt = 472;  // captures: loop frame + 64
constexpr const char* kArgs = "level=spityard --capture-every 4 projectilelog=1";

void runYard(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/spit_yard_input.txt", kArgs), 0) << game.text("log.txt");
}
}  // namespace

TEST(SpitYard, TheSpitterPopsUpAndItsSpitHitsThePlayersBody) {
  DemoRun game("spit_yard");
  game.shared = true;
  runYard(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"spityard\" running: 1 sectors, 10 nodes"), std::string::npos) << log;
  // Aimed at the player's body, its centre 59.7 above the player's feet at (40, 0, 4000); the spit, a clone of
  // the pool's template, hits the player (0xCDE4B742) before the attack clip has ended.
  const std::string spitHit = " hits 0xCDE4B742 with kind 1 for 1.00\n";
  EXPECT_TRUE(inOrder(log, {"CPropSpittingEnemy: 0x90C996C7 none -> Idle\n",
                            "CPropSpittingEnemy: 0x90C996C7 Idle -> Boo!\n",
                            "CPropSpittingEnemy: 0x90C996C7 aims at (40.0, 59.7, 4000.0)\n",
                            "CPropSpittingEnemy: 0x90C996C7 Boo! -> Fire\n", spitHit,
                            "CPropSpittingEnemy: 0x90C996C7 Fire -> Idle\n"}))
      << log;
  EXPECT_EQ(log.find("0x90C996C7 Boo! -> Look Around"), std::string::npos) << "the player is within range";
  const size_t hit = log.find(spitHit);
  ASSERT_NE(hit, std::string::npos) << log;
  EXPECT_EQ(log.rfind("CPropProjectile: ", hit), log.rfind("\n", hit) + 1) << "the spit is a projectile";
  EXPECT_EQ(log.find(" hits ", hit + 1), std::string::npos) << "one spit, one hit";

  const std::vector<uint8_t> spit = halfFrame(game, kSpit), taunt = halfFrame(game, kTaunt);
  ASSERT_FALSE(spit.empty() || taunt.empty());
  expectMatchesGolden("spit_yard_spit.png", 320, 240, spit);
  expectMatchesGolden("spit_yard_taunt.png", 320, 240, taunt);
}

TEST(SpitYard, TwoRunsGiveTheSameFramesAndLog) {
  DemoRun one("spit_yard_one"), two("spit_yard_two");
  one.shared = true;  // the other test's run; the second is made afresh
  runYard(one);
  runYard(two);
  EXPECT_EQ(one.text("debugLog.txt"), two.text("debugLog.txt"));
  for (int capture : {kSpit, kTaunt}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
