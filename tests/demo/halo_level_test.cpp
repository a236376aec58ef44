// The game's boot into "halolevel": a row of halos pulsing in modes 1 to 5,
// a laser from a post to a crate with travelling sprites and sparks at its
// far end, and a shockwave fired at the pad every 3 s. Golden frames before
// the first shockwave and while its rings grow, which differ also where the
// halos pulse and the beam flickers; two runs agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 212;
constexpr int kBefore = 234, kRings = 257;  // captures: the level shows from about 217, the wave fires 0.4 s in
}  // namespace

TEST(HaloLevel, HalosPulseTheLaserHitsTheCrateAndTheShockwaveGrows) {
  DemoRun game("halo_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/sky_input.txt", "level=halolevel --capture-every 1"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"halolevel\" running: 1 sectors, 16 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> before = halfFrame(game, kBefore), rings = halfFrame(game, kRings);
  ASSERT_FALSE(before.empty() || rings.empty());
  EXPECT_NE(before, rings);
  expectMatchesGolden("halo_before_wave.png", w, h, before);
  expectMatchesGolden("halo_wave_rings.png", w, h, rings);

  DemoRun again("halo_level_again");
  again.gameBoot = true;
  ASSERT_EQ(again.run(kFrames, "tests/demo/sky_input.txt", "level=halolevel --capture-every 1"), 0);
  EXPECT_EQ(halfFrame(again, kRings), rings) << "two runs give the same frames";
}
