// The game's boot into "textlevel": a "POW" caption over the crate springing
// in with its star-burst flash, sprites and sparkles, and a second caption
// growing in above the player with one of the string's three variants.
// Golden frames of the entrance, the caption shown and the flash bursting
// out; two runs agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
// Captured numbers: the level's first frame is captured as 216; 0.2 s, 1 s, and 8 frames into the burst-out.
constexpr int kEntering = 228, kShown = 276, kBursting = 314;
}  // namespace

TEST(TextLevel, CaptionsSpringInWithAFlashAndBurstOut) {
  DemoRun game("text_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/text_input.txt", "level=textlevel --capture-every 1"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"textlevel\" running: 1 sectors, 11 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> entering = halfFrame(game, kEntering), shown = halfFrame(game, kShown),
                             bursting = halfFrame(game, kBursting);
  ASSERT_FALSE(entering.empty() || shown.empty() || bursting.empty());
  EXPECT_NE(entering, shown);
  EXPECT_NE(shown, bursting);
  expectMatchesGolden("caption_entering.png", w, h, entering);
  expectMatchesGolden("caption_shown.png", w, h, shown);
  expectMatchesGolden("caption_bursting.png", w, h, bursting);

  DemoRun again("text_level_again");
  again.gameBoot = true;
  ASSERT_EQ(again.run(kFrames, "tests/demo/text_input.txt", "level=textlevel --capture-every 1"), 0);
  EXPECT_EQ(halfFrame(again, kBursting), bursting) << "two runs give the same frames";
}
