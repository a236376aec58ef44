// The game's boot into "cannonlevel": a condition fires the cannon every 3 s;
// each ball flies an arc to the hit charger in its line of fire, hits it with
// kind 1 (logged with the projectile log), bursts its impact sparks and goes
// back to its pool. Each of the first two hits sounds the charging loop, the
// second higher; the third fills the charger, which lights its glow and has
// raised the gate behind it. Golden frames: the first ball in flight with the
// charger empty, its impact, and the charger full with the gate up; two runs
// agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"
#include "tools/world_writer.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 672;
constexpr int kFlight = 282, kImpact = 302, kFull = 712;  // captures: every 2nd
}  // namespace

TEST(CannonLevel, BallsFromTheCannonFillTheChargerWhichRaisesTheGate) {
  DemoRun game("cannon_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/cannon_input.txt", "level=cannonlevel projectilelog=1 --capture-every 2"),
            0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_EQ(log.find("not built yet"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"cannonlevel\" running: 1 sectors, 21 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // Three balls hit the charger with kind 1; the third fills it, once.
  char hit[64], full[64];
  std::snprintf(hit, sizeof hit, " hits 0x%08X with kind 1 for 1.00\n", tools::worldNameCrc("Charger"));
  std::snprintf(full, sizeof full, "CPropHitCharger: 0x%08X fully charged\n", tools::worldNameCrc("Charger"));
  const size_t first = log.find(hit);
  ASSERT_NE(first, std::string::npos) << log;
  const size_t second = log.find(hit, first + 1);
  ASSERT_NE(second, std::string::npos) << log;
  const size_t third = log.find(hit, second + 1);
  ASSERT_NE(third, std::string::npos) << log;
  const size_t charged = log.find(full);
  ASSERT_NE(charged, std::string::npos) << log;
  EXPECT_GT(charged, second);
  EXPECT_LT(charged, third);  // the third hit's log line follows the charger's answer to it
  EXPECT_EQ(log.find(full, charged + 1), std::string::npos);

  // The charging loop sounds twice, each time for its hold and fade, the second a third higher (4 semitones
  // more): its zero crossings over half a second rise by about 2^(4/12).
  demotest::HeardSound heard;
  ASSERT_TRUE(heard.read(game));
  std::vector<size_t> starts;
  for (size_t w = 0; w < heard.peaks.size(); ++w)
    if (heard.peaks[w] > 50 && (w == 0 || heard.peaks[w - 1] <= 50)) starts.push_back(w);
  ASSERT_EQ(starts.size(), 2u);
  auto crossings = [&](size_t w) {
    int n = 0;
    for (size_t i = w * heard.window + 1; i < (w + 30) * heard.window && i < heard.mono.size(); ++i)
      n += (heard.mono[i - 1] < 0) != (heard.mono[i] < 0);
    return n;
  };
  const int lower = crossings(starts[0]), higher = crossings(starts[1]);
  EXPECT_GT(lower, 0);
  EXPECT_NEAR(double(higher) / double(lower), 1.26, 0.05) << lower << " " << higher;

  const int w = 320, h = 240;
  const std::vector<uint8_t> flight = halfFrame(game, kFlight), impact = halfFrame(game, kImpact),
                             atFull = halfFrame(game, kFull);
  ASSERT_FALSE(flight.empty() || impact.empty() || atFull.empty());
  EXPECT_NE(flight, impact);
  EXPECT_NE(impact, atFull);
  expectMatchesGolden("cannon_ball_flight.png", w, h, flight);
  expectMatchesGolden("cannon_ball_impact.png", w, h, impact);
  expectMatchesGolden("cannon_charger_full.png", w, h, atFull);

  DemoRun again("cannon_level_again");
  again.gameBoot = true;
  ASSERT_EQ(again.run(kFrames, "tests/demo/cannon_input.txt", "level=cannonlevel --capture-every 2"), 0);
  EXPECT_EQ(halfFrame(again, kImpact), impact) << "two runs give the same frames";
}
