// The game's boot into "reactlevel": the cannon fires every 1.5 s at a crate
// of three stages of 2 hits. Each ball's hit (kind 1) is logged by the crate,
// wobbles it away from the ball, steps its damage texture and floats the hits
// left of its stage above it; every second hit brings the next stage's mesh
// and the sixth breaks it: the broken mesh, a camera shake and five Zs thrown
// out of their pool, which the player walks over to and takes. Golden frames
// of the three stages with their texts, the broken crate among its Zs and the
// Zs gone; the level's condition on the crate logs the break once; two runs
// agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/world_writer.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 932;
// Captures: the first hit is near 285, one every 90 after it; the walk starts at 800.
constexpr int kStage1 = 302, kStage2 = 412, kStage3 = 592, kBroken = 802, kTaken = 912;
// The break is near 737 and shakes the camera for 1 s.
constexpr int kBeforeBreak = 742, kShaking = 762;

// Where the yard's front face begins from the left on row 350 of a whole frame: the camera's shake moves it.
int yardEdge(const DemoRun& game, int capture) {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  if (!game.frame(capture, &width, &height, rgba) || height <= 350) return -1;
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = &rgba[(size_t(350) * size_t(width) + size_t(x)) * 4];
    if (p[0] + p[1] + p[2] > 60) return x;
  }
  return -1;
}

// Near-white pixels of a half frame's top right, where the crate's text floats.
int textPixels(const std::vector<uint8_t>& rgba, int width) {
  int count = 0;
  for (int y = 60; y < 110; ++y)
    for (int x = 220; x < width; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++count;
    }
  return count;
}

// Yellow pixels of a half frame around the broken crate, where its Zs lie.
int zPixels(const std::vector<uint8_t>& rgba, int width) {
  int count = 0;
  for (int y = 100; y < 150; ++y)
    for (int x = 220; x < width; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      if (p[0] > 200 && p[1] > 180 && p[2] < 90) ++count;
    }
  return count;
}

void runLevel(DemoRun& game, const char* extra = "") {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/react_input.txt",
                     std::string("level=reactlevel --capture-every 2 ") + extra),
            0)
      << game.text("log.txt");
}
}  // namespace

TEST(ReactLevel, TheCannonBreaksTheCrateInThreeStagesAndThePlayerTakesItsFiveZs) {
  DemoRun game("react_level");
  runLevel(game, "projectilelog=1");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_EQ(log.find("not built yet"), std::string::npos) << log;
  ASSERT_NE(log.find("CFMode_World: world \"reactlevel\" running: 1 sectors, 27 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // A line per hit, each with the stage and the health it found; the ball's own line follows.
  const unsigned crate = tools::worldNameCrc("Crate");
  const struct {
    int stage;
    float left;
  } hits[] = {{0, 2.0f}, {0, 1.0f}, {1, 2.0f}, {1, 1.0f}, {2, 2.0f}, {2, 1.0f}};
  size_t at = 0;
  for (const auto& h : hits) {
    char line[96], ball[64];
    std::snprintf(line, sizeof line, "CPropReactiveObject: 0x%08X hit by kind 1 for 1.00 (stage %d, %.2f left)\n",
                  crate, h.stage, double(h.left));
    std::snprintf(ball, sizeof ball, " hits 0x%08X with kind 1 for 1.00\n", crate);
    const size_t next = log.find(line, at);
    ASSERT_NE(next, std::string::npos) << line << log;
    ASSERT_EQ(log.find(ball, next), log.find(" hits 0x", next)) << "the ball's line follows";
    at = next + 1;
  }
  char destroyed[80], done[80];
  std::snprintf(destroyed, sizeof destroyed, "CPropReactiveObject: 0x%08X destroyed after 3 stages\n", crate);
  std::snprintf(done, sizeof done, "CPropDestructionObject: 0x%08X destruction done\n", crate);
  const size_t broke = log.find(destroyed, at);
  ASSERT_NE(broke, std::string::npos) << log;
  EXPECT_EQ(log.find("hit by", broke), std::string::npos) << "no hit is taken once it is destroyed";
  const size_t final = log.find(done, broke);
  ASSERT_NE(final, std::string::npos) << log;
  // The level's condition on "IsReactiveObjectDestroyed" counts the break, once.
  const std::string counted = "AddToGameVariable: variable 79 now ";
  EXPECT_NE(log.find(counted + "1\n", broke), std::string::npos) << log;
  EXPECT_EQ(log.find(counted), log.find(counted + "1\n", broke)) << "not before the break";
  EXPECT_EQ(log.find(counted + "2\n"), std::string::npos) << "once";
  // The five Zs it threw are taken after it broke, and nothing more.
  const std::string taken = "CPropMainCharacter::ProcessPickup: type 1 amount 1 taken, Z count ";
  EXPECT_EQ(log.find(taken), log.find(taken + "1\n", final));
  for (int n = 1; n <= 5; ++n) EXPECT_NE(log.find(taken + std::to_string(n) + "\n", final), std::string::npos) << n;
  EXPECT_EQ(log.find(taken + "6\n"), std::string::npos);

  // The camera shakes after the break and is back where it was once the shake is over.
  const int still = yardEdge(game, kBeforeBreak);
  EXPECT_GT(still, 0);
  EXPECT_GE(std::abs(yardEdge(game, kShaking) - still), 4);
  EXPECT_LE(std::abs(yardEdge(game, kTaken) - still), 1);

  const int w = 320, h = 240;
  const std::vector<uint8_t> stage1 = halfFrame(game, kStage1), stage2 = halfFrame(game, kStage2),
                             stage3 = halfFrame(game, kStage3), broken = halfFrame(game, kBroken),
                             after = halfFrame(game, kTaken);
  ASSERT_FALSE(stage1.empty() || stage2.empty() || stage3.empty() || broken.empty() || after.empty());
  for (const auto* f : {&stage1, &stage2, &stage3}) EXPECT_GT(textPixels(*f, w), 40) << "the hits left float";
  EXPECT_EQ(textPixels(broken, w), 0) << "the texts are gone";
  EXPECT_GT(zPixels(broken, w), 100);
  EXPECT_LT(zPixels(after, w), 10) << "the Zs are taken";
  expectMatchesGolden("react_stage1.png", w, h, stage1);
  expectMatchesGolden("react_stage2.png", w, h, stage2);
  expectMatchesGolden("react_stage3.png", w, h, stage3);
  expectMatchesGolden("react_broken_zs.png", w, h, broken);
  expectMatchesGolden("react_zs_taken.png", w, h, after);
}

TEST(ReactLevel, TwoRunsGiveTheSameFrames) {
  DemoRun one("react_level_one"), two("react_level_two");
  runLevel(one);
  runLevel(two);
  for (int capture : {kStage1, kBroken}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
