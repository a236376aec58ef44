// The game's boot into the demo level with the chase camera following the
// player: it walks away from the camera, turns right and stops left of the
// wall; standing, it has the camera swing behind it, the camera slides along
// the wall it meets on the way, and the pillar that comes between them fades
// instead of blocking the view. Golden frames of the swing, the slide with the
// pillar fading in front of the camera, and the pillar faded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
// Loop frames to run: the security camera of the level takes the viewport over soon after.
constexpr int kFrames = 482;
// Captures: swinging behind the player, pressed against the wall with the pillar fading in front of it, the
// pillar gone.
constexpr int kSwinging = 452, kSliding = 492, kFaded = 542;
}  // namespace

TEST(DemoChaseCamera, TheCameraSwingsBehindSlidesAlongTheWallAndLooksThroughThePillar) {
  DemoRun game("demo_chase");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/chase_input.txt", "--capture-every 2"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  // Walking and standing only: the one state change is the set-up in Move.
  const std::string head = "CPropMainCharacter: \"";
  const size_t first = log.find(head);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.compare(first + head.size(), 5, "Move\""), 0) << log;
  EXPECT_EQ(log.find(head, first + 1), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> swinging = halfFrame(game, kSwinging), sliding = halfFrame(game, kSliding),
                             faded = halfFrame(game, kFaded);
  ASSERT_FALSE(swinging.empty() || sliding.empty() || faded.empty());
  EXPECT_NE(swinging, sliding);
  EXPECT_NE(sliding, faded);
  expectMatchesGolden("chase_swinging.png", w, h, swinging);
  expectMatchesGolden("chase_sliding.png", w, h, sliding);
  expectMatchesGolden("chase_faded.png", w, h, faded);
}
