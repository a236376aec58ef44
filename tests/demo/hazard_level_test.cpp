// The game's boot into "hazardlevel": the player walks into the box over the
// blade's path while the blade travels it. The one contact lowers the
// player's health from 5 to 4 and switches the blade off where it is; it
// stays shown. Golden frames: the blade on its way, then standing behind the
// player who walked on through it. The blade's looping hum (160 Hz) is heard
// until the contact and not after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 252;
constexpr int kMoving = 232, kMovingLater = 242, kStopped = 302;  // captures: loop frame + 64
constexpr float kPathZ = 3700.0f, kPathLeft = -160.0f, kPathRight = 240.0f;  // the blade's spline, in world space
}  // namespace

TEST(HazardLevel, TheBladeDamagesThePlayerOnceAndStops) {
  DemoRun game("hazard_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/hazard_input.txt", "level=hazardlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"hazardlevel\" running: 1 sectors, 11 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  const std::string damage = "CPropHazard: 0xFA1704D8 damages the player by 1.0: health 5.0 -> 4.0\n";
  const size_t hit = log.find(damage);
  ASSERT_NE(hit, std::string::npos) << log;
  EXPECT_EQ(log.find("damages the player", hit + damage.size()), std::string::npos) << log;  // once
  const std::string off = "CPropHazard: 0xFA1704D8 switched off at (";
  const size_t stop = log.find(off, hit);
  ASSERT_NE(stop, std::string::npos) << log;
  EXPECT_EQ(log.find(off, stop + 1), std::string::npos) << log;
  float at[3] = {};
  ASSERT_EQ(std::sscanf(log.c_str() + stop + off.size(), "%f, %f, %f", &at[0], &at[1], &at[2]), 3);
  EXPECT_GE(at[0], kPathLeft);
  EXPECT_LE(at[0], kPathRight);
  EXPECT_NEAR(at[2], kPathZ, 0.01f);

  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  const int loud = sound.loudest() / 2;
  ASSERT_GT(loud, 1000) << "the hum is not heard";
  size_t first = 0, last = 0;
  for (size_t k = 0; k < sound.peaks.size(); ++k)
    if (sound.peaks[k] >= loud) {
      if (!first) first = k;
      last = k;
    }
  EXPECT_GE(last - first, 30u) << "half a second of hum at least";
  EXPECT_NEAR(sound.crossings(first + 1), 13, 3);
  for (size_t k = first + 1; k < last; ++k) EXPECT_GE(sound.peaks[k], loud) << "unbroken, at window " << k;
  ASSERT_GE(sound.peaks.size() - last, 20u) << "it has ended before the run does";
  for (size_t k = last + 2; k < sound.peaks.size(); ++k) EXPECT_EQ(sound.peaks[k], 0) << "silent, at window " << k;

  const int w = 320, h = 240;
  const std::vector<uint8_t> moving = halfFrame(game, kMoving), later = halfFrame(game, kMovingLater),
                             stopped = halfFrame(game, kStopped);
  ASSERT_FALSE(moving.empty() || later.empty() || stopped.empty());
  EXPECT_NE(moving, later);
  expectMatchesGolden("hazard_blade_moving.png", w, h, later);
  expectMatchesGolden("hazard_blade_stopped.png", w, h, stopped);
}
