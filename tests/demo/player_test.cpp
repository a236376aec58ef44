// The game's boot into the demo level with the player's character walked by
// a scripted nunchuk: it stands while the level fades in, walks away from the
// chase camera, turns right, jumps towards the step, jumps again in the air
// and lands on the step. The character logs every change of state with its
// place and movement class, the Jump state its double jump; three golden
// frames show the walk, the jump onto the step and the player standing on it
// under the start camera.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 332;
// Captured frames: walking towards the step, then over it in the first jump, then standing on its top.
constexpr int kWalking = 272, kJumping = 292, kStanding = 392;
// The yard and the step (the body's top 90 above the ground the player stands on).
constexpr float kStart[3] = {40.0f, 0.0f, 4000.0f};
constexpr float kStepNear = 3600.0f, kStepFar = 3200.0f, kStepLeft = -160.0f, kStepRight = 240.0f;
constexpr float kStepTop = 89.5f;

struct Change {
  std::string state;
  float at[3] = {};
  int movementClass = 0;
};

std::vector<Change> changesOf(const std::string& log) {
  std::vector<Change> out;
  const std::string head = "CPropMainCharacter: \"";
  for (size_t p = log.find(head); p != std::string::npos; p = log.find(head, p + 1)) {
    Change c;
    char state[32] = "";
    if (std::sscanf(log.c_str() + p + head.size(), "%31[^\"]\" at (%f, %f, %f), movement class %d", state, &c.at[0],
                    &c.at[1], &c.at[2], &c.movementClass) == 5) {
      c.state = state;
      out.push_back(c);
    }
  }
  return out;
}
}  // namespace

TEST(DemoPlayer, ThePlayerWalksTurnsAndJumpsOntoTheStep) {
  DemoRun game("demo_player");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/player_input.txt", "--capture-every 2"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  const std::vector<Change> changes = changesOf(log);
  ASSERT_EQ(changes.size(), 3u) << log;

  // Set up in Move where the level placed it, standing.
  EXPECT_EQ(changes[0].state, "Move");
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(changes[0].at[k], kStart[k], 0.01f) << k;
  EXPECT_EQ(changes[0].movementClass, 1);

  // The jump from the ground, running, after walking away from the camera (towards -z) and turning to its
  // right (towards -x).
  EXPECT_EQ(changes[1].state, "Jump");
  EXPECT_NEAR(changes[1].at[1], 0.0f, 1.0f);
  EXPECT_LT(changes[1].at[2], kStart[2] - 150.0f);
  EXPECT_LT(changes[1].at[0], kStart[0] - 30.0f);
  EXPECT_EQ(changes[1].movementClass, 3);

  // One double jump, in the air, between the jump and the landing.
  const std::string twice = "CMainCharacterStateJump: double jump at (";
  const size_t second = log.find(twice);
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_EQ(log.find(twice, second + 1), std::string::npos) << log;
  float up[3] = {};
  ASSERT_EQ(std::sscanf(log.c_str() + second + twice.size(), "%f, %f, %f", &up[0], &up[1], &up[2]), 3);
  EXPECT_GT(up[1], 100.0f);
  EXPECT_LT(up[2], changes[1].at[2]);

  // Back in Move on the step: the first contact of the fall, which sinks into the step's top (an on-foot level
  // of the punch softens the body's contacts), from which it stands up on the top (the last golden frame).
  EXPECT_EQ(changes[2].state, "Move");
  EXPECT_GT(changes[2].at[1], kStepTop / 4.0f);
  EXPECT_LT(changes[2].at[1], kStepTop + 1.0f);
  EXPECT_LT(changes[2].at[2], kStepNear);
  EXPECT_GT(changes[2].at[2], kStepFar);
  EXPECT_GT(changes[2].at[0], kStepLeft);
  EXPECT_LT(changes[2].at[0], kStepRight);

  const int w = 320, h = 240;
  const std::vector<uint8_t> walking = halfFrame(game, kWalking), jumping = halfFrame(game, kJumping),
                             standing = halfFrame(game, kStanding);
  ASSERT_FALSE(walking.empty() || jumping.empty() || standing.empty());
  EXPECT_NE(walking, jumping);
  expectMatchesGolden("player_walking.png", w, h, walking);
  expectMatchesGolden("player_jumping.png", w, h, jumping);
  expectMatchesGolden("player_standing.png", w, h, standing);
}
