// The story's last level from `level=story6`: the player walks through the
// checkpoint (the marker pops, the level is saved as the checkpoint), a Z and
// the smart door into the far room, where a follow camera takes the view, a
// second Z and into the green glow of the goal; the goal, open once the
// checkpoint is counted, every Z is taken and the game's state is calm,
// shows its tracking camera, makes the credits the next world and ends the
// level with a save, answered yes into the first slot; the credits roll and
// fade, and the front end comes back. Golden frames of the far room (the
// glow, the embers beside it), the save menu's slot page over the goal's
// view and the credits' scrolling lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 1900;
// Captures (every 10th): the far room through the doorway; the save menu asking to make a new save in the
// slot; the credits' lines on their way up.
constexpr int kFarRoom = 390, kSlot = 1000, kCredits = 1700;
}  // namespace

TEST(Story6, TheGoalSavesAndLeadsThroughTheCreditsToTheFrontEnd) {
  DemoRun game("story6");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/story6_input.txt", "level=story6 --capture-every 10"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  size_t p = 0;
  for (const char* line : {"CGameMode_World::WorldActivation: \"story6\"",
                           "CFMode_World: world \"story6\" running: 1 sectors, 31 nodes, 380 classes, 0 errors",
                           "CTriggerBoxCheckpoint: first reached, health refilled",
                           "CTriggerBoxCheckpoint: snapshot of ",
                           "CPropMainCharacter::ProcessPickup: type 1 amount 1 taken, Z count 1",
                           "CPropSmartDoor: 0x34AB49E7 opens",
                           "CPropMainCharacter::ProcessPickup: type 1 amount 1 taken, Z count 2",
                           "BGAMESAVE_CHECKINGMEDIA -> BGAMESAVE_SAVEYN", "BGAMESAVE_SAVEINPROGRESS -> BGAMESAVE_SAVEOK",
                           "CGameMode_World::PreShutdown: \"story6\"", "gPushMode: \"Credits World\"",
                           "CFMode_World: world \"Credits World\" running: 1 sectors, 4 nodes",
                           "CGameMode_ScreenFade::StartFade: to black over 1.0 s", "CGameMode_FullFrontEnd: new game"}) {
    const size_t next = log.find(line, p);
    ASSERT_NE(next, std::string::npos) << line << "\n" << log;
    p = next;
  }
  const int w = 320, h = 240;
  const std::vector<uint8_t> farRoom = halfFrame(game, kFarRoom), slot = halfFrame(game, kSlot),
                             credits = halfFrame(game, kCredits);
  ASSERT_FALSE(farRoom.empty() || slot.empty() || credits.empty());
  expectMatchesGolden("story6_far_room.png", w, h, farRoom);
  expectMatchesGolden("story6_save_slot.png", w, h, slot);
  expectMatchesGolden("story6_credits.png", w, h, credits);
}
