// The game's boot into "respawnlevel": the player starts at the level's start
// checkpoint, walks into the second checkpoint, which takes the level's
// snapshot (the fountain beside the way spraying in it) and then makes the
// player invulnerable for 2 s, outlined in red, and switches the fountain off.
// The player walks on through a row of three Zs (the HUD's Z count, hidden at
// the start, slides in at the first), off the yard's edge, butt-bounces onto
// the bouncy crate standing in the pit, is bounced on over the pit and falls
// into its death box: it dies, the screen fades to black and back, and the
// player stands again at the start spawn, the fountain spraying again as the
// snapshot held it. Then it sprints off in a trail of dust. Golden frames: the
// Z count slid in with the player outlined in red over the edge, half way
// through the fade to black, the player back at the spawn (no outline left),
// and the dust trail of the sprint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;
using demotest::labelPixels;

namespace {
constexpr int kFrames = 584;
constexpr int kZShown = 282, kBeforeFade = 442, kHalfFade = 467, kBlack = 497, kRespawned = 552,
              kDust = 580;  // captures
const char* kFountainLine = "CQLDefaultParticleSystem: 0x21a161fe: ";

/// The fountain's live particles as its lines between from and to report them, in order.
std::vector<int> fountainCounts(const std::string& log, size_t from, size_t to) {
  std::vector<int> counts;
  for (size_t at = log.find(kFountainLine, from); at < to; at = log.find(kFountainLine, at + 1)) {
    int live = -1;
    if (std::sscanf(log.c_str() + at + std::string(kFountainLine).size(), "%d particles alive", &live) == 1)
      counts.push_back(live);
  }
  return counts;
}

/// Pixels of a half frame that are strongly red: the outline.
int redPixels(const std::vector<uint8_t>& rgba) {
  int count = 0;
  for (size_t i = 0; i < rgba.size(); i += 4) count += rgba[i] > 200 && rgba[i + 1] < 80 && rgba[i + 2] < 80;
  return count;
}

/// Pixels of a half frame the colour of the dust: sandy.
int sandyPixels(const std::vector<uint8_t>& rgba) {
  int count = 0;
  for (size_t i = 0; i < rgba.size(); i += 4)
    count += rgba[i] > 200 && rgba[i + 1] > 170 && rgba[i + 2] > 120 && rgba[i + 2] < 235;
  return count;
}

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
  ASSERT_EQ(game.run(kFrames, "tests/demo/respawn_input.txt", "level=respawnlevel --capture-every 1 particlelog=1"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  size_t at = expectAfter(
      log, "CFMode_World: world \"respawnlevel\" running: 2 sectors, 21 nodes, 380 classes, 0 errors", 0);
  // The start checkpoint sets the player on its spawn node, 50 units ahead of where the script placed it.
  at = expectAfter(log, "COverlayManager: overlay of variable 6 hidden\n", 0);
  at = expectAfter(log, "CPropMainCharacter: \"Move\" at (40.0, 100.0, 3750.0)", at);
  // The second checkpoint's snapshot, taken while the fountain sprays.
  const size_t secondSnapshot = expectAfter(log, "CTriggerBoxCheckpoint: snapshot of ", at);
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
  const size_t death = expectAfter(log, "CPropMainCharacter: \"Death\" at (40.0, ", at);
  at = death;
  at = expectAfter(log, "CGameMode_ScreenFade::StartFade: to black over 0.8 s\n", at);
  at = expectAfter(log, "CGameMode_ScreenFade::StartFade: hold black over 0.8 s\n", at);
  at = expectAfter(log, "CPropMainCharacter: \"Move\" at (40.0, 100.0, 3750.0)", at);
  const size_t respawned = at;
  at = expectAfter(log, "CPropMainCharacter: \"Sprint\" at (", at);
  EXPECT_EQ(log.find("\"Death\"", respawned), std::string::npos) << log;  // once
  // Switched off after the snapshot, the fountain dies away before the death; the respawn's snapshot brings it
  // back spraying, as it was when taken.
  const std::vector<int> dyingAway = fountainCounts(log, secondSnapshot, death),
                         sprayingAgain = fountainCounts(log, respawned, log.size());
  ASSERT_GE(dyingAway.size(), 2u) << log;
  EXPECT_GE(dyingAway.front(), 30) << log;
  EXPECT_LT(dyingAway.back(), 20) << log;
  ASSERT_GE(sprayingAgain.size(), 2u) << log;
  const int most = *std::max_element(sprayingAgain.begin(), sprayingAgain.end());
  EXPECT_LT(sprayingAgain.front(), most) << log;
  EXPECT_GE(most, 50) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> shown = halfFrame(game, kZShown), before = halfFrame(game, kBeforeFade),
                             half = halfFrame(game, kHalfFade), black = halfFrame(game, kBlack),
                             back = halfFrame(game, kRespawned), dust = halfFrame(game, kDust);
  ASSERT_FALSE(shown.empty() || before.empty() || half.empty() || black.empty() || back.empty() || dust.empty());
  EXPECT_GT(labelPixels(shown, w), 0);
  EXPECT_GT(brightness(half), 0);
  EXPECT_LT(brightness(half), brightness(before));
  EXPECT_EQ(brightness(black), 0);
  EXPECT_GT(brightness(back), 0);
  // The outline while the player is invulnerable, none once it no longer is; the dust thick behind the sprint.
  EXPECT_GT(redPixels(shown), 500);
  EXPECT_EQ(redPixels(back), 0);
  EXPECT_GT(sandyPixels(dust), 20 * sandyPixels(back) + 1000);
  expectMatchesGolden("respawn_z_shown.png", w, h, shown);
  expectMatchesGolden("respawn_half_fade.png", w, h, half);
  expectMatchesGolden("respawn_at_checkpoint.png", w, h, back);
  expectMatchesGolden("respawn_dust_trail.png", w, h, dust);
}
