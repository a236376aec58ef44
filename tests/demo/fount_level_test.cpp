// The game's boot into "fountlevel": a security camera sweeping over a floor
// where the fountain, the game's sprite particle system, throws drops out
// from the surface of its trigger sphere, swirling and varied in colour;
// drops that reach the floor die into splashes of an advanced decal system;
// beside it, glints of a cover-area effect sparkle on a crate's faces, and
// the two children of a very advanced decal system lay puddles that grow,
// turn and fade. Left of the crate a trail particle system throws orange
// sparks up, each pulling a ribbon back to its lagging tail; right of the
// puddles an actor particle system tosses little crates, turning as they
// fall. The fountain's looping hum (160 Hz) is heard from the
// level's start, unbroken; particlelog=1 logs each system's live particles
// and decals every second. Golden frames a sixth of a second apart, and two
// runs give the same frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"
#include "tools/name_crc.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kFirst = 312, kLater = 372;  // captured numbers: the boot's frames come first

struct Counts {
  std::vector<int> particles, splashes, puddles, puddlesLaid;
};

/// The live counts the log gives, second by second, for the fountain and the two decal systems.
Counts countsOf(const std::string& log) {
  Counts c;
  const unsigned fountain = tools::nameCrc("fountain"), splashes = tools::nameCrc("splashes"),
                 puddles = tools::nameCrc("puddles");
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    unsigned crc = 0;
    int n = 0, laid = 0;
    if (std::sscanf(line.c_str(), "CQLDefaultParticleSystem: 0x%x: %d particles alive", &crc, &n) == 2) {
      if (crc == fountain) c.particles.push_back(n);
    } else if (std::sscanf(line.c_str(), "CDecalSystemAdvanced: 0x%x: %d decals live, %d laid", &crc, &n, &laid) == 3) {
      if (crc == splashes) c.splashes.push_back(n);
      if (crc == puddles) c.puddles.push_back(n), c.puddlesLaid.push_back(laid);
    }
  }
  return c;
}
}  // namespace

TEST(FountLevel, DropsLeaveTheBallSwirlSplashAndPuddleOnTheFloorToTheFountainsHum) {
  DemoRun game("fount_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/fount_input.txt", "level=fountlevel particlelog=1 --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_EQ(log.find("CSFXManager: no sound"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"fountlevel\" running: 1 sectors, 14 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;

  // A second's counts: the fountain full of drops, splashes laid, the puddles coming and going (their lives of
  // at most 1.8 s end while new ones are laid) without filling their 24 slots.
  const Counts c = countsOf(log);
  ASSERT_GE(c.particles.size(), 2u) << log;
  ASSERT_EQ(c.splashes.size(), c.particles.size()) << log;
  ASSERT_EQ(c.puddles.size(), c.particles.size()) << log;
  for (size_t s = 0; s < c.particles.size(); ++s) {
    SCOPED_TRACE(s);
    EXPECT_GT(c.particles[s], 20);
    EXPECT_GT(c.splashes[s], 0);
    EXPECT_GT(c.puddles[s], 0);
    EXPECT_LE(c.puddles[s], 24);
    if (s > 0) {
      EXPECT_GT(c.puddlesLaid[s], c.puddlesLaid[s - 1]) << "the children lay all the time";
    }
  }
  EXPECT_LT(c.puddles.back(), c.puddlesLaid.back()) << "puddles have faded away";

  // The hum: from the level's start to the run's end, unbroken (a loop restarted every frame would break it).
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  const int loud = sound.loudest() / 2;
  ASSERT_GT(loud, 1000) << "the hum is not heard";
  size_t first = 0;
  while (first < sound.peaks.size() && sound.peaks[first] < loud) ++first;
  ASSERT_LT(first + 120, sound.peaks.size());
  EXPECT_NEAR(sound.crossings(first + 2), 13, 3) << "160 Hz";
  for (size_t k = first + 1; k + 2 < sound.peaks.size(); ++k) EXPECT_GE(sound.peaks[k], loud) << "window " << k;

  const int w = 320, h = 240;
  const std::vector<uint8_t> first_ = halfFrame(game, kFirst), later = halfFrame(game, kLater);
  ASSERT_FALSE(first_.empty() || later.empty());
  EXPECT_NE(first_, later);
  expectMatchesGolden("fount_drops.png", w, h, first_);
  expectMatchesGolden("fount_drops_later.png", w, h, later);
}

TEST(FountLevel, TwoRunsGiveTheSameFrames) {
  std::vector<uint8_t> frames[2];
  for (int i = 0; i < 2; ++i) {
    DemoRun game("fount_level_again" + std::to_string(i));
    game.gameBoot = true;
    ASSERT_EQ(game.run(kFrames, "tests/demo/fount_input.txt", "level=fountlevel --capture-every 2"), 0);
    frames[i] = halfFrame(game, kLater);
    ASSERT_FALSE(frames[i].empty());
  }
  EXPECT_EQ(frames[0], frames[1]);
}
