// The story's fifth level from `game level=story5`: the level's objective
// shows on the pause menu's page until A takes it away; the craft chases the
// boss along the flight path, through the boss's laser sweep and the
// checkpoint, to the goal, whose action list prepares the story transition
// "storytrans" to "story6" and leaves through it offering the save: yes, a
// slot, and the save is written; its message taken away, the transition
// loads the next level and hands over to it. Golden frames: the objective's page,
// the boss's beam across the craft's window, and the save question.
#include <gtest/gtest.h>

#include <string>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 1330;
constexpr int kObjective = 280, kChase = 440, kQuestion = 610;  // captured every 2nd
}  // namespace

TEST(Story5, TheCraftChasesTheBossToTheGoalAndLeavesThroughTheStoryTransitionWithASave) {
  DemoRun game("story5");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/story5_input.txt", "level=story5 --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("no music stream"), std::string::npos) << log;  // the level's own music
  size_t p = 0;
  for (const char* line : {"CGlobalData::LoadLevel: \"story5\"", "CGameMode_World::WorldActivation: \"story5\"",
                           "CFMode_World: world \"story5\" running: 1 sectors, 16 nodes, 380 classes, 0 errors",
                           "CPropMainCharacter: \"Fly\" at (40.0, 300.0, 4000.0)",
                           "CSplineCamera: checkpoint, fuel ",
                           "CPropGiantSnivvetBoss: 0x2FB8C964 laser pattern 8 hits the craft",
                           "gPushMode: \"CGameMode_TransitionWorld\"",
                           "CFMode_World: world \"storytrans\" running: 1 sectors, 4 nodes, 380 classes, 0 errors",
                           "CGameMode_ScreenFade::StartFade: to black over 0.2 s",
                           "BGAMESAVE_SAVEYN -> BGAMESAVE_SAVEINPROGRESS",
                           "BGAMESAVE_SAVEINPROGRESS -> BGAMESAVE_SAVEOK",
                           "CGameMode_World::PreShutdown: \"story5\"", "CGlobalData::LoadLevel: \"story6\"",
                           "CGameMode_TransitionWorld: hand-over to \"story6\"",
                           "CGameMode_World::WorldActivation: \"story6\""}) {
    const size_t next = log.find(line, p);
    ASSERT_NE(next, std::string::npos) << line << "\n" << log;
    p = next + 1;
  }
  const int w = 320, h = 240;
  const std::vector<uint8_t> objective = halfFrame(game, kObjective), chase = halfFrame(game, kChase),
                             question = halfFrame(game, kQuestion);
  ASSERT_FALSE(objective.empty() || chase.empty() || question.empty());
  expectMatchesGolden("story5_objective.png", w, h, objective);
  expectMatchesGolden("story5_chase.png", w, h, chase);
  expectMatchesGolden("story5_save_question.png", w, h, question);
}
