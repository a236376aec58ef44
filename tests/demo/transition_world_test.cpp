// The game's boot into "translevel", which prepares the generic transition
// world "demotrans" leading to the demo level and leaves through it 2 s in:
// the level's picture, the fade to black, over two seconds of the
// transition's own picture (its language node hidden in English) while the
// demo level loads behind it, then the hand-over and the demo level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;

namespace {
// Captures every 2 frames of the main loop, numbered from the logos' 64.
constexpr int kFrames = 482;
constexpr int kLevel = 312;           // the leaving level's picture
constexpr int kFading = 352;          // on its way to black
constexpr int kTransitionFirst = 362;  // the transition world's picture, from here ...
constexpr int kTransitionLast = 472;   // ... to here
constexpr int kNext = 532;             // the demo level, faded in
}  // namespace

TEST(TransitionWorld, TheLevelLeavesThroughTheTransitionIntoTheNextLevel) {
  DemoRun game("transition_world");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/demo_input.txt", "level=translevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  size_t p = 0;
  for (const char* line : {"CGlobalData::LoadLevel: \"translevel\"", "CGameMode_World::WorldActivation: \"translevel\"",
                           "gPushMode: \"CGameMode_TransitionWorld\"",
                           "CFMode_World: world \"demotrans\" running: 1 sectors, 3 nodes, 380 classes, 0 errors",
                           "CGameMode_ScreenFade::StartFade: to black over 0.2 s",
                           "CGameMode_ScreenFade::StartFade: from black over 0.2 s",
                           "CGlobalData::LoadLevel: \"demolevel\"", "CGameMode_ScreenFade::StartFade: to black over 0.2 s",
                           "CGameMode_TransitionWorld: hand-over to \"demolevel\" at frame 363",
                           "CGameMode_World::WorldActivation: \"demolevel\""}) {
    const size_t next = log.find(line, p);
    ASSERT_NE(next, std::string::npos) << line << "\n" << log;
    p = next;
  }

  const int w = 320, h = 240;
  const std::vector<uint8_t> level = halfFrame(game, kLevel), fading = halfFrame(game, kFading),
                             transition = halfFrame(game, kTransitionFirst), next = halfFrame(game, kNext);
  ASSERT_FALSE(level.empty() || fading.empty() || transition.empty() || next.empty());
  EXPECT_LT(brightness(fading), brightness(level));
  EXPECT_GT(brightness(fading), 0);
  // The transition holds its picture while the next level loads: two seconds of frames, and more.
  for (int f = kTransitionFirst; f <= kTransitionLast; f += 10) EXPECT_EQ(halfFrame(game, f), transition) << f;
  EXPECT_NE(halfFrame(game, kTransitionLast + 10), transition);
  expectMatchesGolden("transition_level.png", w, h, level);
  expectMatchesGolden("transition_world.png", w, h, transition);
  expectMatchesGolden("transition_next_level.png", w, h, next);
}
