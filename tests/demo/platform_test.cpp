// The game's boot into "platlevel": the player walks onto the slab waiting
// in front of it, the starter's action list switches the slab on after
// 2.5 s, and it carries the player along its path, round the corner to the
// far end and back, where the starter switches it off. The player logs
// boarding and every 10 frames of the ride with its place, its facing and
// the slab's place: boarded once, left only when the slab stopped back at
// its start, carried the whole way, kept upright at one height, and its
// place on the slab held within a few units. The slab sounds as it starts,
// hums as it moves and sounds as it stops. Golden frames: the player on the
// slab at its start, the ride past the corner and the far end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 672;  // the stop and the quiet after it
constexpr int kAtTheStart = 362, kPastTheCorner = 502, kFarEnd = 572;  // captures: loop frame + 64, every 2nd
constexpr float kStart[3] = {40.0f, -10.0f, 3650.0f}, kFar[3] = {-260.0f, -10.0f, 3050.0f};  // the slab's path ends
constexpr size_t kSettled = 3;  // the ride logged half a second after boarding
constexpr float kHold = 12.0f;                                                                // units on the slab

struct Ride {
  std::string what;
  float at[3] = {}, facing[4] = {}, platform[3] = {};
};

std::vector<Ride> ridesOf(const std::string& log) {
  std::vector<Ride> out;
  const std::string head = "CPropMainCharacter: ";
  for (size_t p = log.find(head); p != std::string::npos; p = log.find(head, p + 1)) {
    Ride r;
    char what[16] = "";
    if (std::sscanf(log.c_str() + p + head.size(),
                    "%15s platform 0x8B45F5C3 at (%f, %f, %f) facing (%f, %f, %f, %f), platform at (%f, %f, %f)", what,
                    &r.at[0], &r.at[1], &r.at[2], &r.facing[0], &r.facing[1], &r.facing[2], &r.facing[3],
                    &r.platform[0], &r.platform[1], &r.platform[2]) == 11) {
      r.what = what;
      out.push_back(r);
    }
  }
  return out;
}

float length(float x, float z) { return std::sqrt(x * x + z * z); }
}  // namespace

TEST(PlatformLevel, ThePlayerRidesTheSlabThereAndBack) {
  DemoRun game("platform_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/platform_input.txt", "level=platlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("not built yet"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"platlevel\" running: 1 sectors, 10 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  const std::vector<Ride> rides = ridesOf(log);
  ASSERT_GE(rides.size(), 24u) << log;

  // Boarded once, where the slab waited, when it was switched on.
  EXPECT_EQ(rides[0].what, "boards");
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(rides[0].platform[k], kStart[k], 0.1f) << k;
  // Carried to the far end and back: the slab and the player with it.
  float farthest = 0.0f;
  for (size_t i = 1; i < rides.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rides[i].what, "rides");
    farthest = std::fmax(farthest, length(rides[i].at[0] - rides[0].at[0], rides[i].at[2] - rides[0].at[2]));
  }
  EXPECT_GT(farthest, 600.0f);  // 660 as the crow flies
  bool reachedTheEnd = false;
  for (const Ride& r : rides) reachedTheEnd |= length(r.platform[0] - kFar[0], r.platform[2] - kFar[2]) < 1.0f;
  EXPECT_TRUE(reachedTheEnd) << log;
  const Ride& last = rides.back();

  // From the first half second on (boarding stood the player up): one height, upright, and at the same distance
  // from the slab's centre; back at the start, at the same place on it.
  const Ride& first = rides[kSettled];
  const float radius = length(first.at[0] - first.platform[0], first.at[2] - first.platform[2]);
  for (size_t i = kSettled; i < rides.size(); ++i) {
    SCOPED_TRACE(i);
    const Ride& r = rides[i];
    EXPECT_NEAR(r.at[1], first.at[1], 0.5f);
    EXPECT_NEAR(r.facing[0], 0.0f, 0.01f);
    EXPECT_NEAR(r.facing[2], 0.0f, 0.01f);
    EXPECT_NEAR(length(r.at[0] - r.platform[0], r.at[2] - r.platform[2]), radius, kHold);
  }
  EXPECT_NEAR(last.at[0] - last.platform[0], first.at[0] - first.platform[0], kHold);
  EXPECT_NEAR(last.at[2] - last.platform[2], first.at[2] - first.platform[2], kHold);

  // Left once, after the last of the ride, where the slab stopped: back at its start, the player in its place.
  const std::string leaves = "CPropMainCharacter: leaves platform 0x8B45F5C3 at (";
  const size_t left = log.find(leaves);
  ASSERT_NE(left, std::string::npos) << log;
  EXPECT_EQ(log.find(leaves, left + 1), std::string::npos) << log;
  EXPECT_GT(left, log.rfind("CPropMainCharacter: rides platform")) << log;
  float at[3] = {};
  ASSERT_EQ(std::sscanf(log.c_str() + left + leaves.size(), "%f, %f, %f", &at[0], &at[1], &at[2]), 3);
  EXPECT_NEAR(at[0] - kStart[0], first.at[0] - first.platform[0], kHold);
  EXPECT_NEAR(at[2] - kStart[2], first.at[2] - first.platform[2], kHold);

  // Heard from the switch on: the start's chirp (1500 Hz), the hum (100 Hz) while it moves, the stop's chirp
  // (3000 Hz) 5 s later as it is switched off, then nothing.
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  size_t on = 0;
  while (on < sound.peaks.size() && sound.peaks[on] == 0) ++on;
  ASSERT_LT(on + 340, sound.peaks.size());
  EXPECT_NEAR(sound.crossings(on + 1), 120, 15);
  EXPECT_NEAR(sound.crossings(on + 120), 8, 2);
  EXPECT_NEAR(sound.crossings(on + 301), 240, 25);
  EXPECT_EQ(sound.peaks[on + 330], 0);

  const int w = 320, h = 240;
  const std::vector<uint8_t> start = halfFrame(game, kAtTheStart), corner = halfFrame(game, kPastTheCorner),
                             far = halfFrame(game, kFarEnd);
  ASSERT_FALSE(start.empty() || corner.empty() || far.empty());
  EXPECT_NE(corner, far);
  expectMatchesGolden("platform_start.png", w, h, start);
  expectMatchesGolden("platform_past_the_corner.png", w, h, corner);
  expectMatchesGolden("platform_far_end.png", w, h, far);
}
