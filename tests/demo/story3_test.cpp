// The game's boot into "story3", the story's side-on run: the player opens
// the pause menu's objectives page, which shows the level's objective, and
// closes the menu; it runs along the track past the three Zs and the
// checkpoint to the goal, which
// leaves through the L7 story transition "storytrans7" with a save into the
// first slot and asks for the fourth level. Golden frames: the objectives
// page; the run along the track seen from the side, the player lit by the
// lantern over the track.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;
using demotest::inOrder;

namespace {
constexpr int kFrames = 1250;
constexpr int kObjective = 440;  // captures: the objectives page ...
constexpr int kRunning = 668;    // ... and the player on the track, lit by the lantern
}  // namespace

TEST(Story3, TheTrackIsRunAndTheL7TransitionSavesAndAsksForTheFourthLevel) {
  DemoRun game("story3");
  game.gameBoot = true;
  // The exit status is the next level's: the fourth level is another world of the disc.
  game.run(kFrames, "tests/demo/story3_input.txt", "level=story3 --capture-every 2");
  const std::string log = game.text("debugLog.txt");
  const size_t next = log.find("CGlobalData::LoadLevel: \"story4\"");
  ASSERT_NE(next, std::string::npos) << log;
  EXPECT_EQ(log.substr(0, next).find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CGlobalData::LoadLevel: \"story3\"", "CGameMode_World::WorldActivation: \"story3\"",
                           "CFMode_World: world \"story3\" running: 2 sectors, 23 nodes, 380 classes, 0 errors",
                           "CFMode_World: world \"storytrans7\" running: 1 sectors, 5 nodes, 380 classes, 0 errors",
                           "CPropMainCharacter::ProcessPickup: type 1 amount 1 taken, Z count 3",
                           "CTriggerBoxCheckpoint: first reached", "CTriggerBoxCheckpoint: first reached",
                           "STATUS CHANGE: BGAMESAVE_CHECKINGMEDIA -> BGAMESAVE_SAVEYN",
                           "STATUS CHANGE: BGAMESAVE_SAVEINPROGRESS -> BGAMESAVE_SAVEOK",
                           "CGlobalData::LoadLevel: \"story4\""}))
      << log;
  const std::vector<uint8_t> objective = halfFrame(game, kObjective), running = halfFrame(game, kRunning);
  ASSERT_FALSE(objective.empty() || running.empty());
  expectMatchesGolden("story3_objective.png", 320, 240, objective);
  expectMatchesGolden("story3_running.png", 320, 240, running);
}
