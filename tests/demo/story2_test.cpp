// The game's boot into "story2", the story's lamplit yard: the grunt
// patrols, engages and is punched down, the three Zs and the objective token
// are taken, the checkpoint under the lamp is reached, and the goal leaves
// through the L4 story transition "storytrans4" with a save into the first
// slot; then the third level loads and is handed over to. The player is drawn lit: dim
// while the lamp is far, brighter under it and brighter above than below.
// Golden frames: the player walking under the lamp; the transition's bar
// filling between its two pop-ins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;
using demotest::inOrder;

namespace {
constexpr int kFrames = 1500;
constexpr int kFarFromLamp = 400;  // captures: the player walking toward the lamp ...
constexpr int kUnderLamp = 480;    // ... and beside its post
constexpr int kBarHalf = 1250;     // the transition's bar half full, the second pop-in just in
constexpr int kBarFull = 1300;     // ... and nearly full

// The mean brightness of a half frame's w x h box at (x, y).
double boxBrightness(const std::vector<uint8_t>& half, int x, int y, int w, int h) {
  return double(brightness(cropRgba(half, 320, x, y, w, h))) / (3.0 * w * h);
}
}  // namespace

TEST(Story2, TheYardIsCrossedAndTheL4TransitionSavesAndLeadsToTheThirdLevel) {
  DemoRun game("story2");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/story2_input.txt", "level=story2 --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CGlobalData::LoadLevel: \"story2\"", "CGameMode_World::WorldActivation: \"story2\"",
                           "CFMode_World: world \"story2\" running: 2 sectors, 25 nodes, 380 classes, 0 errors",
                           "CTriggerBoxCheckpoint: first reached",
                           "CFMode_World: world \"storytrans4\" running: 1 sectors, 5 nodes, 380 classes, 0 errors",
                           "CPropPatrollingEnemy: 0x257D5055 Attack -> FATALITY!",
                           "CPropMainCharacter::ProcessPickup: type 1 amount 1 taken, Z count 3",
                           "CPropMainCharacter::ProcessPickup: type 5 amount 1 taken, Z count 4",
                           "CTriggerBoxCheckpoint: first reached", "CTriggerBoxCheckpoint: first reached",
                           "STATUS CHANGE: BGAMESAVE_CHECKINGMEDIA -> BGAMESAVE_SAVEYN",
                           "STATUS CHANGE: BGAMESAVE_SAVEINPROGRESS -> BGAMESAVE_SAVEOK",
                           "CGlobalData::LoadLevel: \"story3\"", "CFMode_World: world \"story3\" running",
                           "CGameMode_TransitionWorld: hand-over to \"story3\"",
                           "CGameMode_World::WorldActivation: \"story3\""}))
      << log;
  const std::vector<uint8_t> far = halfFrame(game, kFarFromLamp), lamp = halfFrame(game, kUnderLamp);
  ASSERT_FALSE(far.empty() || lamp.empty());
  // The figure's chest and legs.
  const double farChest = boxBrightness(far, 140, 60, 40, 40), chest = boxBrightness(lamp, 140, 60, 40, 40);
  const double legs = boxBrightness(lamp, 145, 140, 30, 30);
  EXPECT_GT(chest, 1.4 * farChest) << "the lamp lights the figure as it comes near";
  EXPECT_GT(chest, 1.15 * legs) << "the lamp over the figure lights its chest more than its legs";
  expectMatchesGolden("story2_under_lamp.png", 320, 240, lamp);

  // The bar fills: the later frame has more of it and both pop-ins.
  const std::vector<uint8_t> half = halfFrame(game, kBarHalf), full = halfFrame(game, kBarFull);
  ASSERT_FALSE(half.empty() || full.empty());
  EXPECT_GT(boxBrightness(full, 150, 20, 20, 120), boxBrightness(half, 150, 20, 20, 120));
  expectMatchesGolden("story2_transition_bar.png", 320, 240, full);
}
