// The game's boot into "story2", the story's lamplit yard: the grunt
// patrols, engages and is punched down, the three Zs are taken, the
// checkpoint under the lamp is reached, and the goal leaves through the L4
// story transition "storytrans4" with a save into the first slot; then the
// third level loads and is handed over to. Golden frame: the player walking
// under the lamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 1500;
constexpr int kUnderLamp = 480;  // capture: the player beside the lamp's post
}  // namespace

TEST(Story2, TheYardIsCrossedAndTheL4TransitionSavesAndLeadsToTheThirdLevel) {
  DemoRun game("story2");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/story2_input.txt", "level=story2 --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  size_t at = 0;
  for (const char* line : {"CGlobalData::LoadLevel: \"story2\"", "CGameMode_World::WorldActivation: \"story2\"",
                           "CFMode_World: world \"story2\" running: 2 sectors, 24 nodes, 380 classes, 0 errors",
                           "CTriggerBoxCheckpoint: first reached",
                           "CFMode_World: world \"storytrans4\" running: 1 sectors, 5 nodes, 380 classes, 0 errors",
                           "CPropPatrollingEnemy: 0x257D5055 Attack -> FATALITY!",
                           "CPropMainCharacter::ProcessPickup: type 1 amount 1 taken, Z count 3",
                           "CTriggerBoxCheckpoint: first reached", "CTriggerBoxCheckpoint: first reached",
                           "STATUS CHANGE: BGAMESAVE_CHECKINGMEDIA -> BGAMESAVE_SAVEYN",
                           "STATUS CHANGE: BGAMESAVE_SAVEINPROGRESS -> BGAMESAVE_SAVEOK",
                           "CGlobalData::LoadLevel: \"story3\"", "CFMode_World: world \"story3\" running",
                           "CGameMode_TransitionWorld: hand-over to \"story3\"",
                           "CGameMode_World::WorldActivation: \"story3\""}) {
    const size_t next = log.find(line, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = next + 1;
  }
  const std::vector<uint8_t> lamp = halfFrame(game, kUnderLamp);
  ASSERT_FALSE(lamp.empty());
  expectMatchesGolden("story2_under_lamp.png", 320, 240, lamp);
}
