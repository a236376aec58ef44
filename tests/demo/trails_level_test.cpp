// The game's boot into "trailslevel": a crate thrown along an arc with a
// projectile trail riding beside it, the green streak lagging behind the
// crate and fading to its tail, and hot-rod smoke from a fixed exhaust, its
// ribbon and particles travelling the smoke's shaping spline. Golden frames:
// the crate rising over the floor, then come down at the far side with the
// streak drawn in after it and the smoke still rising; after its 2 s the
// smoke is switched off and dissolves from the exhaust outwards, then is
// gone. Of the two sound emitters only the near one is heard: the looping
// chime, never the far one's hum.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 372;
constexpr int kRising = 252, kLanded = 312;  // captures: every 2nd; the level runs from about 217
constexpr int kDissolving = 352, kGone = 412;  // the smoke switches off 2 s into the level
}  // namespace

TEST(TrailsLevel, AThrownCrateLeavesAStreakAndTheExhaustSmokes) {
  DemoRun game("trails_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/trails_input.txt", "level=trailslevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"trailslevel\" running: 1 sectors, 11 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find(" bytes ["), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> rising = halfFrame(game, kRising), landed = halfFrame(game, kLanded);
  ASSERT_FALSE(rising.empty() || landed.empty());
  EXPECT_NE(rising, landed);
  expectMatchesGolden("trails_rising.png", w, h, rising);
  expectMatchesGolden("trails_landed.png", w, h, landed);

  // Switched off, the ribbon breaks up from the exhaust outwards; then nothing of the smoke is left.
  const std::vector<uint8_t> dissolving = halfFrame(game, kDissolving), gone = halfFrame(game, kGone);
  ASSERT_FALSE(dissolving.empty() || gone.empty());
  EXPECT_NE(dissolving, landed);
  EXPECT_NE(dissolving, gone);
  EXPECT_EQ(gone, halfFrame(game, kGone - 10)) << "the finished smoke draws nothing more";
  expectMatchesGolden("trails_smoke_dissolving.png", w, h, dissolving);
  expectMatchesGolden("trails_smoke_gone.png", w, h, gone);
}

// The near emitter is within range of the camera from the fix-up: its chime (880 Hz, dying away over each
// half-second loop) starts with the level and repeats to the end. The far one is out of range and never
// starts: its steady 160 Hz hum would fill the chime's quiet ends.
TEST(TrailsLevel, OnlyTheNearEmitterIsHeardLoopingTheChime) {
  DemoRun game("trails_level_sound");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/trails_input.txt", "level=trailslevel"), 0) << game.text("log.txt");
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  const int loud = sound.loudest();
  ASSERT_GT(loud, 2000) << "the chime is not heard";
  size_t first = 0;
  while (first < sound.peaks.size() && sound.peaks[first] < loud / 2) ++first;
  ASSERT_LT(first + 120, sound.peaks.size());
  EXPECT_NEAR(sound.crossings(first + 1), 70, 6) << "880 Hz";
  // Each loop rises again; between rises it dies to a small part of its peak.
  int rises = 0, quietest = loud;
  for (size_t k = first + 1; k < sound.peaks.size(); ++k) {
    if (sound.peaks[k] > 2 * sound.peaks[k - 1] && sound.peaks[k] > loud / 2) ++rises;
    quietest = std::min(quietest, sound.peaks[k]);
  }
  EXPECT_GE(rises, int((sound.peaks.size() - first) / 30) - 1) << "a rise every half second";
  EXPECT_LT(quietest, loud / 6) << "a steady hum under the chime";
}
