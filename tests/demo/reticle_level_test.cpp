// The game's boot into "reticlelevel": once the level runs the remote's
// pointer comes on screen at the left and sweeps right, the reticule's ring
// following it dimmed; held near the right edge with the look button (MINUS)
// down, the ring brightens and shows its right wedge and the arrow beyond it;
// then the pointer leaves the screen with the button released and the ring
// fades out where it was. Golden frames: the dimmed ring at the pointer, the
// wedge and arrow at the edge, the ring fading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kAtPointer = 237, kAtEdge = 267, kFading = 292;  // captures
}  // namespace

TEST(ReticleLevel, TheRingFollowsThePointerShowsItsWedgeAndArrowAtTheEdgeAndFadesWhereItWas) {
  DemoRun game("reticle_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/reticle_input.txt", "level=reticlelevel --capture-every 1"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("not built yet"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"reticlelevel\" running: 1 sectors, 11 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> atPointer = halfFrame(game, kAtPointer), atEdge = halfFrame(game, kAtEdge),
                             fading = halfFrame(game, kFading);
  ASSERT_FALSE(atPointer.empty() || atEdge.empty() || fading.empty());
  EXPECT_NE(atPointer, atEdge);
  EXPECT_NE(atEdge, fading);
  expectMatchesGolden("reticle_at_pointer.png", w, h, atPointer);
  expectMatchesGolden("reticle_wedge_arrow.png", w, h, atEdge);
  expectMatchesGolden("reticle_fading.png", w, h, fading);
}
