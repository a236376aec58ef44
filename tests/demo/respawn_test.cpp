// The game's boot into "respawnlevel": the player starts at the level's start
// checkpoint, walks through a row of three Zs (the HUD's Z count, hidden at
// the start, slides in at the first), off the yard's edge, butt-bounces onto
// the bouncy crate standing in the pit, is bounced on over the pit and falls
// into its death box: it dies, the screen fades to black and back, and the
// player stands again at the checkpoint's spawn node. Golden frames: the Z
// count slid in, half way through the fade to black, and the player back at
// the checkpoint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;
using demotest::labelPixels;

namespace {
constexpr int kFrames = 572;
constexpr int kZShown = 282, kBeforeFade = 442, kHalfFade = 467, kBlack = 497, kRespawned = 552;  // captures

/// The position of `text` in `log` at or after `from`, with a failure naming it when it is missing.
size_t expectAfter(const std::string& log, const std::string& text, size_t from) {
  const size_t at = log.find(text, from);
  EXPECT_NE(at, std::string::npos) << text << "\n" << log;
  return at == std::string::npos ? from : at + text.size();
}
}  // namespace

TEST(RespawnLevel, ThePlayerTakesTheZsBouncesOffTheCrateDiesInThePitAndComesBackAtTheCheckpoint) {
  DemoRun game("respawn_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/respawn_input.txt", "level=respawnlevel --capture-every 1"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  size_t at = expectAfter(
      log, "CFMode_World: world \"respawnlevel\" running: 2 sectors, 18 nodes, 380 classes, 0 errors", 0);
  // The start checkpoint sets the player on its spawn node, 50 units ahead of where the script placed it.
  at = expectAfter(log, "COverlayManager: overlay of variable 6 hidden\n", 0);
  at = expectAfter(log, "CPropMainCharacter: \"Move\" at (40.0, 100.0, 3750.0)", at);
  const std::string taken = "CPropMainCharacter::ProcessPickup: type 1 amount 1 taken, Z count ";
  at = expectAfter(log, taken + "1\n", at);
  // The first Z slides the hidden count in.
  at = expectAfter(log, "COverlayManager: overlay of variable 6 sliding in\n", at);
  at = expectAfter(log, taken + "2\n", at);
  at = expectAfter(log, taken + "3\n", at);
  EXPECT_EQ(log.find(taken + "4\n"), std::string::npos) << log;
  // Over the crate's top (y 40, z 3060 to 3290) the bounce, and off the crate into Jump.
  at = expectAfter(log, "CPropMainCharacter: \"ButtBounce\" at (40.0, ", at);
  at = expectAfter(log, "CPropMainCharacter: \"Jump\" at (40.0, 39.", at);
  at = expectAfter(log, "CPropMainCharacter: \"Death\" at (40.0, ", at);
  at = expectAfter(log, "CGameMode_ScreenFade::StartFade: to black over 0.8 s\n", at);
  at = expectAfter(log, "CGameMode_ScreenFade::StartFade: hold black over 0.8 s\n", at);
  at = expectAfter(log, "CPropMainCharacter: \"Move\" at (40.0, 100.0, 3750.0)", at);
  EXPECT_EQ(log.find("\"Death\"", at), std::string::npos) << log;  // once

  const int w = 320, h = 240;
  const std::vector<uint8_t> shown = halfFrame(game, kZShown), before = halfFrame(game, kBeforeFade),
                             half = halfFrame(game, kHalfFade), black = halfFrame(game, kBlack),
                             back = halfFrame(game, kRespawned);
  ASSERT_FALSE(shown.empty() || before.empty() || half.empty() || black.empty() || back.empty());
  EXPECT_GT(labelPixels(shown, w), 0);
  EXPECT_GT(brightness(half), 0);
  EXPECT_LT(brightness(half), brightness(before));
  EXPECT_EQ(brightness(black), 0);
  EXPECT_GT(brightness(back), 0);
  expectMatchesGolden("respawn_z_shown.png", w, h, shown);
  expectMatchesGolden("respawn_half_fade.png", w, h, half);
  expectMatchesGolden("respawn_at_checkpoint.png", w, h, back);
}
