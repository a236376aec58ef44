// The game's boot into "boomlevel": a condition's action switches the
// explosion over the crate on 1 s in (and every 4 s after). Golden frames of
// its first detonation, at progress about 0.1 (the flash, the fireball
// swelling), 0.8 (the rolling fireball with its fire and streakers) and 1.6
// (the fire cooled, the smoke fading).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 264;
// Captures (loop frame + 64): the explosion goes off in capture 266 (p = 0), and its progress runs at 2 a second.
constexpr int kFlash = 281, kRolling = 302, kFading = 326;
}  // namespace

TEST(BoomLevel, AConditionDetonatesTheExplosionOverTheCrate) {
  DemoRun game("boom_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/sky_input.txt", "level=boomlevel --capture-every 1"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  // The player's controller takes the detonation's rumble.
  EXPECT_NE(log.find("CFxExplosion: rumble "), std::string::npos) << log;
  EXPECT_EQ(log.find("CFxExplosion: rumble "), log.rfind("CFxExplosion: rumble ")) << "one detonation, one player";
  EXPECT_NE(log.find("CFMode_World: world \"boomlevel\" running: 1 sectors, 11 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> before = halfFrame(game, kFlash - 4), flash = halfFrame(game, kFlash),
                             rolling = halfFrame(game, kRolling), fading = halfFrame(game, kFading);
  ASSERT_FALSE(before.empty() || flash.empty() || rolling.empty() || fading.empty());
  EXPECT_NE(before, flash);
  expectMatchesGolden("boom_flash.png", w, h, flash);
  expectMatchesGolden("boom_rolling.png", w, h, rolling);
  expectMatchesGolden("boom_fading.png", w, h, fading);
}
