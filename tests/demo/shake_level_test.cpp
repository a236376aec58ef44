// The game's boot into "shakelevel": a small crate slides towards a crate
// whose list shakes the camera every tick by their distance, the amplitude
// logged per call (wobblelog=1): nothing 6 units apart or more, the whole 0.3
// within 3, falling linearly between. The follower figure's wave is kept at
// the walking leader's progress, logged per call (synclog=1). A second in,
// the starter copies a crate; the spinner's "RotateNodeSafe", fixed up before
// the copy existed, finds it then, once, and turns it from then on. Golden
// frames: the small crate far off with no copy, then near with the camera
// shaking and the copy turned inside its crate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/name_crc.h"
#include "tools/world_writer.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kFar = 262, kNear = 362;  // captured every 2nd: the level's frames follow the boot's

struct Shake {
  float distance, amplitude;
};
std::vector<Shake> shakes(const std::string& log) {
  std::vector<Shake> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    Shake s{};
    unsigned a = 0, b = 0;
    if (std::sscanf(line.c_str(), "DistanceScaledCameraWobble: 0x%X to 0x%X %f apart, amplitude %f", &a, &b,
                    &s.distance, &s.amplitude) == 4) {
      EXPECT_EQ(a, tools::worldNameCrc("Ball"));
      EXPECT_EQ(b, tools::worldNameCrc("Crate"));
      out.push_back(s);
    }
  }
  return out;
}
std::vector<float> progresses(const std::string& log) {
  std::vector<float> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    unsigned follower = 0, clip = 0, leader = 0;
    float at = 0.0f;
    if (std::sscanf(line.c_str(), "SynchroniseAnimation: 0x%X at %f of clip 0x%X, as 0x%X", &follower, &at, &clip,
                    &leader) == 4) {
      EXPECT_EQ(follower, tools::worldNameCrc("Follower"));
      EXPECT_EQ(leader, tools::worldNameCrc("Leader"));
      EXPECT_EQ(clip, tools::nameCrc("wave"));
      out.push_back(at);
    }
  }
  return out;
}
}  // namespace

TEST(ShakeLevel, TheShakeGrowsAsTheCrateNearsTheFigureKeepsInStepTheCopyTurns) {
  DemoRun game("shake_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/hud_input.txt",
                     "level=shakelevel wobblelog=1 synclog=1 --capture-every 2"),
            0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("class not built"), std::string::npos) << log;
  const size_t running =
      log.find("CFMode_World: world \"shakelevel\" running: 1 sectors, 10 nodes, 380 classes, 0 errors");
  ASSERT_NE(running, std::string::npos) << log;

  // Every tick: the distance falls from 8 to 2, the amplitude 0.3 times the share the distance leaves.
  const std::vector<Shake> s = shakes(log);
  ASSERT_GT(s.size(), 60u) << log;
  EXPECT_NEAR(s.front().distance, 8.0f, 0.2f);
  EXPECT_NEAR(s.back().distance, 2.0f, 0.3f);
  int silent = 0, whole = 0, between = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      EXPECT_LE(s[i].distance, s[i - 1].distance + 1e-3f);
    }
    const float d = s[i].distance;
    const float expected = d >= 6.0f ? 0.0f : d < 3.0f ? 0.3f : 0.3f * (6.0f - d) / 3.0f;
    EXPECT_NEAR(s[i].amplitude, expected, 0.006f) << d;
    silent += d >= 6.0f, whole += d < 3.0f, between += d >= 3.0f && d < 6.0f;
  }
  EXPECT_GT(silent, 0);
  EXPECT_GT(between, 10);
  EXPECT_GT(whole, 0);

  // The follower's wave at the walk's progress: rising each call but where the walk loops.
  const std::vector<float> p = progresses(log);
  ASSERT_GT(p.size(), 60u);
  int rises = 0, loops = 0;
  for (size_t i = 1; i < p.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(p[i], 0.0f);
    EXPECT_LE(p[i], 1.0f);
    if (p[i] > p[i - 1]) {
      ++rises;
    } else {
      ++loops;
      EXPECT_TRUE(p[i - 1] > 0.8f && p[i] < 0.2f) << "only a loop of the walk goes back: " << p[i - 1] << ", " << p[i];
    }
  }
  EXPECT_GT(rises, 50);
  EXPECT_LE(loops, 3);

  // The copy is found once, after the level runs.
  char found[80];
  std::snprintf(found, sizeof found, "RotateNodeSafe: 0x%08X found after its fix-up, kept\n",
                tools::nameCrc("copyof%s", tools::worldNameCrc("SpinCrate")));
  const size_t at = log.find(found);
  ASSERT_NE(at, std::string::npos) << found << log;
  EXPECT_GT(at, running);
  EXPECT_EQ(log.find("RotateNodeSafe:", at + 1), std::string::npos);

  const int w = 320, h = 240;
  const std::vector<uint8_t> far = halfFrame(game, kFar), near = halfFrame(game, kNear);
  ASSERT_FALSE(far.empty() || near.empty());
  EXPECT_NE(far, near);
  expectMatchesGolden("shake_far.png", w, h, far);
  expectMatchesGolden("shake_near.png", w, h, near);
}
