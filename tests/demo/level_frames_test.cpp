// The game's boot into the demo level, seen: black while the level loads, half
// way through its fade from black, then the player's character hopping in its
// yard under the start camera, a chase camera (the remote holds A), while the
// props run unseen; at last the view of the panning camera that takes over as
// the fountain plays again: the walking figure, the lightmapped crate, the
// caster, the box resting on the ground, the small crate riding its path with
// a trail and a bolt, sparks at a fixed spot and the fountain, from the watch
// room whose screen wobble ramps in over a second and holds; all under the
// HUD's waving line, beside its panel and gauge and its grey figure, which
// stands whole in its square at the right, rocking on its feet.
// The HUD sector's Z count is hidden as the level comes in; 2 s later an
// action adds 10 Zs, on which it slides in from the right, stays its 2 s
// (over the ride's first captures), slides out and is gone by the drained
// fountain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;
using demotest::labelPixels;

namespace {
// The boot's four logo movies are shown before the level: 15 frames each and a black one before each, captured
// between the frames of the main loop.
constexpr int kLogoFrames = 64;
constexpr int kLastBlack = 151 + kLogoFrames;  // the level is in; its fade from black starts in the next frame's update
constexpr int kHalf = kLastBlack + 4;
constexpr int kFadedIn = kLastBlack + 9;  // the first frame the fade no longer darkens
// Frames of the main loop, then the captures they give.
constexpr int kZSlidingFrame = 288;  // half way through its slide in
constexpr int kZShownFrame = 362;    // the Z count shown at the top right
constexpr int kZShown = kZShownFrame + kLogoFrames;
constexpr int kZSliding = kZSlidingFrame + kLogoFrames;
constexpr int kRidingFrame = 312;   // the player hops in its yard (so in the frames up to the pan)
constexpr int kRunningFrame = 412;  // the box has come to rest; the rider hops
constexpr int kDrainedFrame = 482;  // the fountain, off since the ride's fourth second, has drained
constexpr int kWobblingFrame = 542;  // the security camera has taken over: its room's wobble ramps in
constexpr int kPanningFrame = 572;   // the security camera turns, its room's wobble at its end
constexpr int kHeldFrame = 612;      // the wobble held
constexpr int kRiding = kRidingFrame + kLogoFrames;
constexpr int kRunning = kRunningFrame + kLogoFrames;
constexpr int kDrained = kDrainedFrame + kLogoFrames;
constexpr int kWobbling = kWobblingFrame + kLogoFrames;
constexpr int kPanning = kPanningFrame + kLogoFrames;
constexpr int kHeld = kHeldFrame + kLogoFrames;

// Pixels of the rows [top, bottom) of a half frame whose green is bright and at least 1.5 times the red: the
// tint that halves red, which apart from the HUD only the effects low in the frame show.
int tintedPixels(const std::vector<uint8_t>& rgba, int width, int top, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      if (p[1] > 80 && p[1] * 2 >= p[0] * 3) ++count;
    }
  return count;
}

// Grey pixels (the HUD's figure) in the square of a half frame where the figure's viewport lies, 60 across
// and centred 125 right of the middle.
int figurePixels(const std::vector<uint8_t>& rgba, int width) {
  int count = 0;
  for (int y = 90; y < 150; ++y)
    for (int x = 255; x < 315; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      if (p[0] > 60 && std::abs(p[0] - p[1]) < 12 && std::abs(p[0] - p[2]) < 12) ++count;
    }
  return count;
}

}  // namespace

TEST(LevelFrames, TheLevelFadesInFromBlackAndShowsItsProps) {
  DemoRun game("level_frames");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kHeldFrame + 1, "tests/demo/demo_input.txt", "--capture-every 1"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  // The watch room's ambience would take over the global reverb only for the player standing in it: the
  // security camera's view entering it leaves the reverb as it is.
  EXPECT_EQ(log.find("CSFXManager::SetGlobalReverb: type 3 (40, 60, 80)\n"), std::string::npos) << log;
  // The Z count's states in order: hidden as it registers, the 10 Zs added, sliding in, shown, then sliding out
  // after its display time, hidden.
  size_t at = 0;
  for (const char* line : {"COverlayManager: overlay of variable 78 hidden", "AddToGameVariable: variable 78 now 10",
                           "COverlayManager: overlay of variable 78 sliding in",
                           "COverlayManager: overlay of variable 78 shown",
                           "COverlayManager: overlay of variable 78 sliding out",
                           "COverlayManager: overlay of variable 78 hidden"}) {
    at = log.find(std::string(line) + "\n", at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << log;
  }

  const int w = 320, h = 240;
  const std::vector<uint8_t> black = halfFrame(game, kLastBlack), half = halfFrame(game, kHalf),
                             faded = halfFrame(game, kFadedIn), riding = halfFrame(game, kRiding),
                             running = halfFrame(game, kRunning), drained = halfFrame(game, kDrained),
                             wobbling = halfFrame(game, kWobbling), panning = halfFrame(game, kPanning),
                             held = halfFrame(game, kHeld), zShown = halfFrame(game, kZShown),
                             zSliding = halfFrame(game, kZSliding);
  ASSERT_FALSE(black.empty() || half.empty() || faded.empty() || riding.empty() || running.empty() ||
               drained.empty() || wobbling.empty() || panning.empty() || held.empty() || zShown.empty() ||
               zSliding.empty());
  EXPECT_EQ(brightness(black), 0);
  // Half way through the fade the level shows at about half its brightness (the box moves meanwhile).
  const double ratio = double(brightness(half)) / double(brightness(faded));
  EXPECT_NEAR(ratio, 0.5, 0.1);
  // The HUD's line at the foot of the screen, its middle word tinted.
  EXPECT_GE(tintedPixels(running, w, 205, 230), 5);
  EXPECT_EQ(tintedPixels(running, w, 0, 100), 0);
  // The figure, framed by its box: a good part of its square in both views, nothing in the black frame.
  EXPECT_EQ(figurePixels(black, w), 0);
  EXPECT_GT(figurePixels(running, w), 400);
  EXPECT_GT(figurePixels(panning, w), 400);
  // None of the label before the Zs, part of it in from the right edge, the whole of it, then none again.
  EXPECT_EQ(labelPixels(faded, w), 0);
  EXPECT_GT(labelPixels(zShown, w), labelPixels(zSliding, w));
  EXPECT_GT(labelPixels(zSliding, w), 0);
  EXPECT_EQ(labelPixels(drained, w), 0);
  expectMatchesGolden("level_black.png", w, h, black);
  expectMatchesGolden("level_half.png", w, h, half);
  expectMatchesGolden("level_z_shown.png", w, h, zShown);
  expectMatchesGolden("level_z_sliding.png", w, h, zSliding);
  expectMatchesGolden("level_riding.png", w, h, riding);
  expectMatchesGolden("level_running.png", w, h, running);
  expectMatchesGolden("level_drained.png", w, h, drained);
  expectMatchesGolden("level_wobbling.png", w, h, wobbling);
  expectMatchesGolden("level_panning.png", w, h, panning);
  expectMatchesGolden("level_wobble_held.png", w, h, held);
}
