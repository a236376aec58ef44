// The demo world's rag doll: a system object of the rag doll class, made from
// simulation data and fitted to its actor, falls in a simulation of its own
// at a gravity of 2 units/s², lands and lies still; its watch logs the
// pelvis's height every 10 frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

struct DollLine {
  int frame;
  float height;
  bool asleep;
};

std::vector<DollLine> dollLines(const std::string& log) {
  std::vector<DollLine> lines;
  const std::string head = "Demo ragdoll: frame ";
  for (size_t p = log.find(head); p != std::string::npos; p = log.find(head, p + 1)) {
    DollLine l{};
    char state[16] = {};
    if (std::sscanf(log.c_str() + p + head.size(), "%d, pelvis at height %f, %15[a-z]", &l.frame, &l.height, state) ==
        3) {
      l.asleep = std::string(state) == "asleep";
      lines.push_back(l);
    }
  }
  return lines;
}

// Captured frames in the fall and at rest, while the sprites' ball is elsewhere, and the part of the picture
// where the doll is shown.
constexpr int kFall = 110, kRest = 380;
constexpr int kLeft = 450, kTop = 340, kWidth = 180, kHeight = 130;

TEST(DemoRagdoll, TheRagDollFallsLandsAndLiesStillAsleepOnItsGround) {
  const DemoRun demo("ragdoll");
  ASSERT_EQ(demo.run(kRest + 1, "tests/demo/demo_input.txt", "world=demoworld --capture-every 10"), 0)
      << demo.text("log.txt");
  std::vector<uint8_t> pictures[2];
  int i = 0;
  for (const auto& [frame, golden] :
       {std::pair{kFall, "demo_ragdoll_fall.png"}, std::pair{kRest, "demo_ragdoll_rest.png"}})
    pictures[i++] = expectFrameMatchesGolden(demo, frame, golden, kLeft, kTop, kWidth, kHeight);
  EXPECT_NE(pictures[0], pictures[1]);

  const std::string log = demo.text("debugLog.txt");
  EXPECT_NE(log.find("Demo ragdoll: a system of kind 2, 11 bodies and 10 joints, posed by its actor"),
            std::string::npos)
      << log;
  const std::vector<DollLine> lines = dollLines(log);
  ASSERT_GE(lines.size(), 30u) << log;
  for (size_t n = 0; n < lines.size(); ++n) EXPECT_EQ(lines[n].frame, 10 * int(n + 1));
  // Free fall at 2 units/s² from rest with the pelvis 3 units up, stepped at 60 Hz, until the legs reach the
  // ground (they hang about 1.2 below the pelvis).
  for (const DollLine& l : lines) {
    const float t = float(l.frame) / 60.0f;
    const float free = 3.0f - t * t;
    if (free < 1.2f) break;
    EXPECT_NEAR(l.height, free, 0.05f) << "frame " << l.frame;
    EXPECT_FALSE(l.asleep) << "frame " << l.frame;
  }
  // Once asleep it stays asleep, the pelvis lying on the ground (its radius is 0.22) without moving.
  int asleepAt = -1;
  float restHeight = 0.0f;
  for (const DollLine& l : lines) {
    if (l.asleep && asleepAt < 0) {
      asleepAt = l.frame;
      restHeight = l.height;
    }
    if (asleepAt < 0) continue;
    EXPECT_TRUE(l.asleep) << "frame " << l.frame;
    EXPECT_NEAR(l.height, 0.22f, 0.01f) << "frame " << l.frame;
    EXPECT_EQ(l.height, restHeight) << "frame " << l.frame;
  }
  EXPECT_GE(asleepAt, 150) << "not before it has landed";
  EXPECT_LE(asleepAt, 320) << log;
}

}  // namespace
