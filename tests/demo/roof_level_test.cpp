// The game's boot into "rooflevel": the rooftop boss, the boss's figure with
// its clips and their events, runs its attack cycle from its action list.
// Its eye laser (the laser clip switches the beam on and off) strikes the
// player standing by the shrink ray and knocks it back; during the roar that
// follows the player walks back, mounts the ray with B and mashes B until it
// fires at the tower, whose action list hurts the boss, and the boss dodges
// (the shot's attack code 9, then 10); the cycle goes on to the throw, whose
// clip hangs a car at the boss's hand and lets it go: it rises, is moved over
// a drop point (the two throws in different groups), falls and lands; then
// the roof-shaking punch. Golden frames of the beam on the player, the car
// thrown from the hand and a car falling just above its shadow, which darkens
// the roof under it; a second run gives the same frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 732;
constexpr int kLaser = 332, kThrown = 552, kFalling = 622;  // captures: loop frame + 64

/// The mean of the red, green and blue of a half frame's region: where the first car's shadow lies on the roof.
double shadowRegion(const std::vector<uint8_t>& rgba, int width) {
  long sum = 0, count = 0;
  for (int y = 198; y < 203; ++y)
    for (int x = 110; x < 137; ++x, count += 3)
      for (int c = 0; c < 3; ++c) sum += rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)];
  return double(sum) / double(count);
}

void runLevel(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/roof_input.txt", "level=rooflevel --capture-every 2"), 0)
      << game.text("log.txt");
}

/// The boss's attack codes, "A -> B" each, in the order logged.
std::vector<std::string> attacks(const std::string& log) {
  std::vector<std::string> out;
  const std::string head = "CPropRoofTopSnivvet: 0x2FB8C964 attack ";
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(head, 0) == 0) out.push_back(line.substr(head.size()));
  return out;
}

/// The x of every drop point a car fell onto, in order.
std::vector<float> drops(const std::string& log) {
  std::vector<float> out;
  for (size_t at = log.find("falls onto ("); at != std::string::npos; at = log.find("falls onto (", at + 1)) {
    float x = 0.0f, z = 0.0f;
    if (std::sscanf(log.c_str() + at, "falls onto (%f, %f)", &x, &z) == 2) out.push_back(x);
  }
  return out;
}
}  // namespace

TEST(RoofLevel, TheBossLasersRoarsDodgesTheShrinkRayThrowsTwoCarsAndShakesTheRoof) {
  DemoRun game("roof_level");
  game.shared = true;
  runLevel(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  ASSERT_NE(log.find("CFMode_World: world \"rooflevel\" running: 1 sectors, 25 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // The cycle: laser (aimed, on, firing), roar, the shot's dodge cutting the roar short, throw, shake.
  const std::vector<std::string> wanted = {"0 -> 8", "8 -> 3", "3 -> 4", "4 -> 5", "5 -> 0",  "0 -> 8",
                                           "8 -> 7", "7 -> 9", "9 -> 10", "10 -> 0", "0 -> 8", "8 -> 1",
                                           "1 -> 2", "2 -> 0", "0 -> 8",  "8 -> 6"};
  EXPECT_EQ(attacks(log), wanted) << log;
  // In this order: the beam on the player, the ride, the dodge with the hurt the tower's list gives, the cars.
  const char* steps[] = {"CPropRoofTopSnivvet: 0x2FB8C964 attack 4 -> 5\n",
                         "CPropMainCharacter: \"Hit\" at (40.0, ",
                         "CPropMainCharacter: \"ShrinkRay\" at (",
                         "CPropRoofTopSnivvet: 0x2FB8C964 dodges (\"dodge_right\"), shrink-ray hit 1\n",
                         "CPropRoofTopSnivvet: 0x2FB8C964 hurt, hit 1\n",
                         "CPropRoofTopSnivvet: 0x2FB8C964 attack 1 -> 2\n",
                         "falls onto (",
                         " lands",
                         "falls onto (",
                         " lands"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << log;
    at = next + 1;
  }
  // The throws alternate between the groups: one onto "DropsA" (x -450 or -550), one onto "DropsB" (-150, -250).
  const std::vector<float> x = drops(log);
  ASSERT_EQ(x.size(), 2u) << log;
  EXPECT_NE(x[0] < -400.0f, x[1] < -400.0f) << x[0] << " " << x[1];
  EXPECT_EQ(log.find("\"Death\""), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> laser = halfFrame(game, kLaser), thrown = halfFrame(game, kThrown),
                             falling = halfFrame(game, kFalling);
  ASSERT_FALSE(laser.empty() || thrown.empty() || falling.empty());
  EXPECT_NE(thrown, falling);
  // The shadow is drawn subtractive: the roof under the falling car is far darker than before the throw.
  EXPECT_LT(shadowRegion(falling, w), 0.5 * shadowRegion(thrown, w));
  expectMatchesGolden("roof_laser.png", w, h, laser);
  expectMatchesGolden("roof_car_thrown.png", w, h, thrown);
  expectMatchesGolden("roof_car_falling.png", w, h, falling);
}

TEST(RoofLevel, TwoRunsGiveTheSameFrames) {
  DemoRun one("roof_level_one"), two("roof_level_two");
  one.shared = true;  // the other test's run; the second is made afresh
  runLevel(one);
  runLevel(two);
  for (int capture : {kLaser, kThrown, kFalling}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
