// The game's boot into "armouryard": the knight, a patrolling enemy of the
// armoured figure, wears three pieces of armour, its child nodes, which hang
// from its figure's bones "helmet", "breastplate" and "pauldron" once it is
// enabled. It comes in to strike; the player punches it three times, a
// little over a second apart, and each punch breaks off the last piece put
// on instead of taking health: the pauldron, the breastplate, the helmet.
// Each flies up, falls back and is gone at the knight's height. Golden
// frames: the knight fully armoured, the breastplate flying and the knight
// bare; two runs give the same frames and log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;
using demotest::inOrder;

namespace {
constexpr int kFrames = 412;
constexpr int kWorn = 224, kFlying = 300, kBare = 432;  // captures: loop frame + 64
constexpr const char* kArgs = "level=armouryard --capture-every 4";

void runYard(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/armour_yard_input.txt", kArgs), 0) << game.text("log.txt");
}
}  // namespace

TEST(ArmourYard, ThreePunchesBreakTheKnightsArmourOffLastPieceFirst) {
  DemoRun game("armour_yard");
  game.shared = true;
  runYard(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  ASSERT_NE(log.find("CFMode_World: world \"armouryard\" running: 1 sectors, 13 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // Knight 0xF402FFE2; helmet 0xF31D0F58, breastplate 0xD3465965, pauldron 0x1A4C67EF, put on in their order.
  const std::string knight = "CPropPatrollingEnemy: 0xF402FFE2 ", armour = "CPropMeleeEnemyArmour: ";
  const std::string helmet = "0xF31D0F58 ", breastplate = "0xD3465965 ", pauldron = "0x1A4C67EF ";
  const std::string absorbed = knight + "hit (kind 0): health 1.0\n";
  EXPECT_TRUE(inOrder(log, {armour + helmet + "hangs on 0xF402FFE2 (piece 1)\n",
                            armour + breastplate + "hangs on 0xF402FFE2 (piece 2)\n",
                            armour + pauldron + "hangs on 0xF402FFE2 (piece 3)\n", knight + "none -> Attack\n",
                            armour + pauldron + "breaks off\n", absorbed, armour + pauldron + "gone at ",
                            armour + breastplate + "breaks off\n", absorbed, armour + breastplate + "gone at ",
                            armour + helmet + "breaks off\n", absorbed, armour + helmet + "gone at "}))
      << log;
  EXPECT_EQ(log.find("health 0.0"), std::string::npos) << "the armour takes every blow";
  EXPECT_EQ(log.find(knight + "Hit -> FATALITY!"), std::string::npos) << log;
  // A piece is gone on its first frame at or below the knight's height (0), once.
  for (const std::string& piece : {helmet, breastplate, pauldron}) {
    SCOPED_TRACE(piece);
    const size_t gone = log.find(armour + piece + "gone at -");
    ASSERT_NE(gone, std::string::npos) << log;
    EXPECT_EQ(log.find(armour + piece + "gone at ", gone + 1), std::string::npos);
    EXPECT_EQ(log.find(armour + piece + "hangs on", gone), std::string::npos) << "a broken piece stays off";
  }

  const std::vector<uint8_t> worn = halfFrame(game, kWorn), flying = halfFrame(game, kFlying),
                             bare = halfFrame(game, kBare);
  ASSERT_FALSE(worn.empty() || flying.empty() || bare.empty());
  EXPECT_NE(worn, bare);
  expectMatchesGolden("armour_yard_worn.png", 320, 240, worn);
  expectMatchesGolden("armour_yard_flying.png", 320, 240, flying);
  expectMatchesGolden("armour_yard_bare.png", 320, 240, bare);
}

TEST(ArmourYard, TwoRunsGiveTheSameFramesAndLog) {
  DemoRun one("armour_yard_one"), two("armour_yard_two");
  one.shared = true;  // the other test's run; the second is made afresh
  runYard(one);
  runYard(two);
  EXPECT_EQ(one.text("debugLog.txt"), two.text("debugLog.txt"));
  for (int capture : {kWorn, kFlying, kBare}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
