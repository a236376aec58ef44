// The game's boot into "swinglevel": the player, granted the swing by the
// level's starter, runs at the gap and shoots its stretch arms at the grapple
// point over it; they take hold, the player swings across, is let go into a
// jump and lands on the far yard, in the zone whose watch blends the view
// over 1 s from the chase camera to the watching camera beside the yard.
// Golden frames: the arms out toward the point, the player swinging over the
// gap, and the middle of the blend; two runs agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/world_writer.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 432;
constexpr int kArmsOut = 372, kSwinging = 382, kBlending = 442, kBlended = 482;  // captures: every 2nd

/// The position of `text` in `log` at or after `from`, with a failure naming it when it is missing.
size_t expectAfter(const std::string& log, const std::string& text, size_t from) {
  const size_t at = log.find(text, from);
  EXPECT_NE(at, std::string::npos) << "missing or out of order: " << text << "\n" << log;
  return at == std::string::npos ? from : at + text.size();
}
}  // namespace

TEST(SwingLevel, ThePlayerSwingsAcrossTheGapAndTheZoneBlendsToTheWatchingCamera) {
  DemoRun game("swing_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/swing_input.txt", "level=swinglevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  size_t at = expectAfter(log, "CFMode_World: world \"swinglevel\" running: 1 sectors, 19 nodes, 380 classes, 0 errors", 0);
  // The arms leave on the near yard, the release throws the player into Jump over the gap's far side (z 2900),
  // and it lands on the far yard where the grapple point's line runs (x 160).
  at = expectAfter(log, "CPropMainCharacter: \"Move\" at (40.0, 100.0, 4100.0)", at);
  at = expectAfter(log, "CPropMainCharacter: \"StretchArms\" at (40.0, 99.8, 3435.0)", at);
  at = expectAfter(log, "CPropMainCharacter: \"Jump\" at (160.0, 102.7, 2926.0)", at);
  char blend[128], done[64];
  std::snprintf(blend, sizeof blend, "CCameraManager: blend from 0x%08X to 0x%08X over 1.00 s, method 0\n",
                tools::worldNameCrc("camera"), tools::worldNameCrc("Watcher"));
  std::snprintf(done, sizeof done, "CTransitionCamera: blend to 0x%08X done\n", tools::worldNameCrc("Watcher"));
  at = expectAfter(log, blend, at);
  at = expectAfter(log, "CPropMainCharacter: \"Move\" at (160.0, 98.4, 2773.6)", at);
  at = expectAfter(log, done, at);
  EXPECT_EQ(log.find("CCameraManager: blend", at), std::string::npos) << "one blend\n" << log;
  EXPECT_EQ(log.find("\"Jump\"", at), std::string::npos) << "no fall off the far yard\n" << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> arms = halfFrame(game, kArmsOut), swinging = halfFrame(game, kSwinging),
                             blending = halfFrame(game, kBlending), blended = halfFrame(game, kBlended);
  ASSERT_FALSE(arms.empty() || swinging.empty() || blending.empty() || blended.empty());
  EXPECT_NE(arms, swinging);
  EXPECT_NE(blending, blended);
  expectMatchesGolden("swing_arms_out.png", w, h, arms);
  expectMatchesGolden("swing_swinging.png", w, h, swinging);
  expectMatchesGolden("swing_blend_middle.png", w, h, blending);

  DemoRun again("swing_level_again");
  again.gameBoot = true;
  ASSERT_EQ(again.run(kFrames, "tests/demo/swing_input.txt", "level=swinglevel --capture-every 2"), 0);
  EXPECT_EQ(halfFrame(again, kSwinging), swinging) << "two runs give the same frames";
  EXPECT_EQ(halfFrame(again, kBlending), blending) << "two runs give the same frames";
}
