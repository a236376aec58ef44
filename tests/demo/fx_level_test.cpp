// The game's boot into "fxlevel": the twister whirls the leaves over the box,
// a teleport beacon cycles, a fire burns, a flash loops, three target points
// spin and pulse, the player's swipe trails from its arm, lightning flickers
// round the horizon, an arc seeks the last target point, and a light screen
// blur lies over it all; 1.2 s in the timer teleports the player, whose
// teleport beam shows where it leaves and where it arrives. Golden frames
// before the teleport and after it, and later in a big flash in front of the
// camera, whose light turns the player lavender; two runs agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 412, kLongFrames = 860;
constexpr int kBefore = 270, kAfter = 330;  // captured numbers: the boot's frames come first
constexpr int kBigFlash = 912;
}  // namespace

TEST(FxLevel, EveryEffectDrawsAndThePlayersTeleportShowsItsBeam) {
  DemoRun game("fx_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kLongFrames, "tests/demo/fx_input.txt", "level=fxlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_EQ(log.find("class not built"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"fxlevel\" running: 1 sectors, 31 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  const int w = 320, h = 240;
  const std::vector<uint8_t> before = halfFrame(game, kBefore), after = halfFrame(game, kAfter);
  const std::vector<uint8_t> flash = halfFrame(game, kBigFlash), unlit = halfFrame(game, kBigFlash - 4);
  ASSERT_FALSE(before.empty() || after.empty() || flash.empty() || unlit.empty());
  EXPECT_NE(before, after);
  expectMatchesGolden("fx_before_teleport.png", w, h, before);
  expectMatchesGolden("fx_after_teleport.png", w, h, after);
  expectMatchesGolden("fx_big_flash.png", w, h, flash);
  // The player behind the twister, grey a moment before, is lit lavender by the flash's bluish light.
  const auto lavender = [](const std::vector<uint8_t>& f) {
    int n = 0;
    for (size_t i = 0; i + 3 < f.size(); i += 4) n += f[i] > 100 && f[i + 2] > f[i] + 20 && f[i + 2] > f[i + 1] + 20;
    return n;
  };
  EXPECT_GT(lavender(flash), 50 + 4 * lavender(unlit));

  DemoRun again("fx_level_again");
  again.gameBoot = true;
  ASSERT_EQ(again.run(kFrames, "tests/demo/fx_input.txt", "level=fxlevel --capture-every 2"), 0);
  EXPECT_EQ(halfFrame(again, kAfter), after) << "two runs give the same frames";
}
