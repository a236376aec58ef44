// The story's fourth level from `game level=story4`: the level's objective
// shows on the pause menu's page until A takes it away; the giant walks down
// the street firing its eye laser, takes the growl and the Z, passes the
// checkpoint and reaches the goal, whose action list prepares the camera
// story transition "storytrans8" to "story5" and leaves through it offering
// the save: yes, a slot, the save is written; the transition loads the fifth
// level, shows its scene through its own camera while the line plays and
// hands over to the fifth level by itself. Golden frames: the objective's
// page over the level, the giant and its beam on its street under the HUD,
// the save question over the transition and the transition's scene. A second
// process boots on the flash memory the first left: the boot's load takes
// the level's save from its slot and the front end comes up on it.
#include <gtest/gtest.h>

#include <string>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 1280;
constexpr int kObjective = 280, kStreet = 370, kQuestion = 500, kScene = 1100;  // captured every 2nd
}  // namespace

TEST(Story4, TheGiantReachesTheGoalAndLeavesThroughTheCameraTransitionWithASaveTheNextBootLoads) {
  DemoRun game("story4");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/story4_input.txt", "level=story4 --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("no music stream"), std::string::npos) << log;  // the level's own music
  EXPECT_EQ(log.find("class not built"), std::string::npos) << log;
  size_t p = 0;
  for (const char* line : {"CGlobalData::LoadLevel: \"story4\"", "CGameMode_World::WorldActivation: \"story4\"",
                           "CFMode_World: world \"story4\" running: 1 sectors, 39 nodes, 380 classes, 0 errors",
                           "CPropMainCharacter: \"GiantSnivvet\" at (40.0, 0.0, 4000.0)",
                           "CPropMainCharacter::ProcessPickup: type 9 amount 1 taken",
                           "CPropMainCharacter::ProcessPickup: type 1 amount 1 taken, Z count 1",
                           "CTriggerBoxCheckpoint: snapshot of ",  // the checkpoint
                           "GiantSnivvet: laser beam on",
                           "CTriggerBoxCheckpoint: snapshot of ",  // the goal
                           "gPushMode: \"CGameMode_TransitionWorld\"",
                           "CFMode_World: world \"storytrans8\" running: 1 sectors, 5 nodes, 380 classes, 0 errors",
                           "CGameMode_ScreenFade::StartFade: to black over 0.2 s",
                           "BGAMESAVE_SAVEYN -> BGAMESAVE_SAVEINPROGRESS", "BGAMESAVE_SAVEINPROGRESS -> BGAMESAVE_SAVEOK",
                           "CGameMode_World::PreShutdown: \"story4\"", "CGlobalData::LoadLevel: \"story5\"",
                           "CFMode_World: world \"story5\" running", "CGameMode_ScreenFade::StartFade: from black over 0.2 s",
                           "CGameMode_TransitionWorld: hand-over to \"story5\"",
                           "CGameMode_World::WorldActivation: \"story5\""}) {
    const size_t next = log.find(line, p);
    ASSERT_NE(next, std::string::npos) << line << "\n" << log;
    p = next + 1;
  }
  // The seed stays out of the giant's reach all the way down the street.
  EXPECT_EQ(log.find("ProcessPickup: type 7"), std::string::npos) << log;
  const int w = 320, h = 240;
  const std::vector<uint8_t> objective = halfFrame(game, kObjective), street = halfFrame(game, kStreet),
                             question = halfFrame(game, kQuestion), scene = halfFrame(game, kScene);
  ASSERT_FALSE(objective.empty() || street.empty() || question.empty() || scene.empty());
  expectMatchesGolden("story4_objective.png", w, h, objective);
  expectMatchesGolden("story4_street.png", w, h, street);
  expectMatchesGolden("story4_save_question.png", w, h, question);
  expectMatchesGolden("story4_camera_transition.png", w, h, scene);

  DemoRun next("story4_load");
  next.gameBoot = true;
  next.frontEnd = true;
  next.takeNandOf(game);
  ASSERT_EQ(next.run(372, "tests/demo/save_slots_input.txt", "bootcheck=1"), 0) << next.text("log.txt");
  const std::string loaded = next.text("debugLog.txt");
  EXPECT_EQ(loaded.find("ERROR"), std::string::npos) << loaded;
  EXPECT_TRUE(demotest::inOrder(loaded, {"CLoadSaveManager: the save of \"story4\" is loaded, saving on",
                                         "CGameMode_FullFrontEnd: menu set up"}))
      << loaded;
}
