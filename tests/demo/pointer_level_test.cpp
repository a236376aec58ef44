// The game's boot into "pointerlevel": a target-pointer set follows a node
// far beyond the screen's right edge, its pointer held at the edge of the
// box nine tenths of the screen wide and turned to face the centre; a badge
// beside it pulses its alpha down to 2 and back every half second (30
// frames). Golden frames: the pointer at the edge with the badge at its
// full alpha, then 8 frames (0.133 s) on, a little past a quarter period,
// with the badge at about half its alpha.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 212;
constexpr int kFull = 246, kHalfFaded = 254;  // captured frame numbers: the level's frames follow the boot's
}  // namespace

TEST(PointerLevel, ThePointerHoldsTheEdgeFacingTheCentreAndTheBadgePulses) {
  DemoRun game("pointer_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/hud_input.txt", "level=pointerlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("class not built"), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> full = halfFrame(game, kFull), half = halfFrame(game, kHalfFaded);
  ASSERT_FALSE(full.empty() || half.empty());
  EXPECT_NE(full, half) << "the badge's alpha moves";
  expectMatchesGolden("pointer_edge_badge_full.png", w, h, full);
  expectMatchesGolden("pointer_edge_badge_half.png", w, h, half);
}
