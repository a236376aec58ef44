// The demo world's pool: a crate of half the water's density drops into a
// buoyancy box, sinks in, bobs and comes to float with its middle in the
// surface; the pool watch logs the crate every 10 frames, and the pool is
// shown from the side at the bottom of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

struct PoolLine {
  int frame;
  float crate, tilt, water;
};

std::vector<PoolLine> poolLines(const std::string& log) {
  std::vector<PoolLine> lines;
  const std::string head = "Demo pool: frame ";
  for (size_t p = log.find(head); p != std::string::npos; p = log.find(head, p + 1)) {
    PoolLine l{};
    if (std::sscanf(log.c_str() + p + head.size(), "%d, crate at y=%f, tilted %f degrees, water at y=%f", &l.frame,
                    &l.crate, &l.tilt, &l.water) == 4)
      lines.push_back(l);
  }
  return lines;
}

// The world file's pool and crate: a SimSystemBuoyancyBox at height 0 with base level 1 and density 1 (in a
// world of scale 1), and a SimBodyBox of 1 x 0.5 x 1 and mass 0.25 dropped from 2.5.
constexpr float kPoolY = 0.0f, kBaseLevel = 1.0f, kDensity = 1.0f;
constexpr float kCrateWidth = 1.0f, kCrateHeight = 0.5f, kCrateDepth = 1.0f, kCrateMass = 0.25f;
constexpr float kDropY = 2.5f;

constexpr int kFrames = 400, kShown = 400;
constexpr int kLeft = 280, kTop = 340, kWidth = 120, kHeight = 130;

TEST(DemoPool, TheCrateDropsInBobsAndFloatsWhereItsBuoyancyEqualsItsWeight) {
  // The surface stands fixed at the base level; buoyancy equals weight with mass / (density x base area) of the
  // crate's height under it.
  const float surface = kPoolY + kBaseLevel;
  const float wet = kCrateMass / (kDensity * kCrateWidth * kCrateDepth);
  ASSERT_LT(wet, kCrateHeight) << "lighter than the water it displaces";
  const float floating = surface - wet + 0.5f * kCrateHeight;

  const DemoRun demo("pool");
  ASSERT_EQ(demo.run(kFrames + 1, "tests/demo/demo_input.txt", "world=demoworld --capture-every 10"), 0)
      << demo.text("log.txt");
  expectFrameMatchesGolden(demo, kShown, "demo_pool_float.png", kLeft, kTop, kWidth, kHeight);

  const std::string log = demo.text("debugLog.txt");
  const std::vector<PoolLine> lines = poolLines(log);
  ASSERT_GE(lines.size(), 30u) << log;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].frame);
    EXPECT_EQ(lines[i].frame, 10 * int(i + 1));
    EXPECT_FLOAT_EQ(lines[i].water, surface) << "a fixed level";
    EXPECT_LT(lines[i].tilt, 1.0f) << "it stays level";
  }
  // Free fall at 9.8 units/s² from rest, stepped at 60 Hz, until the crate's bottom meets the surface.
  for (const PoolLine& l : lines) {
    const float t = float(l.frame) / 60.0f;
    const float free = kDropY - 4.9f * t * t;
    if (free - 0.5f * kCrateHeight < surface + 0.1f) break;
    EXPECT_NEAR(l.crate, free, 0.1f) << "frame " << l.frame;
  }
  // It plunges below where it floats, comes back up past it, and settles there.
  const auto lowest = std::min_element(lines.begin(), lines.end(), [](auto& a, auto& b) { return a.crate < b.crate; });
  EXPECT_LT(lowest->crate, floating - 0.2f);
  const auto after = std::max_element(lowest, lines.end(), [](auto& a, auto& b) { return a.crate < b.crate; });
  EXPECT_GT(after->crate, floating + 0.02f) << "a bob";
  // Stated tolerance: 2% of the crate's height, well inside the eighth of it between the buoyancy's sample layers.
  for (const PoolLine& l : lines)
    if (l.frame >= 300) {
      EXPECT_NEAR(l.crate, floating, 0.02f * kCrateHeight) << "frame " << l.frame;
    }
  EXPECT_GE(lines.back().frame, 300);
}

}  // namespace
