// The game's boot into "storylevel", which prepares the story transition
// "storytrans" (the L3 kind) leading to the demo level and leaves through it
// 2 s in: black with the loading text while the demo level loads and for two
// seconds after its script is parsed, then the fade-in as the line starts,
// the two counters revealing their masks as their thresholds fall, and, the
// line over and the level ready, the hand-over by itself (no character or
// prompt node) to the demo level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;

namespace {
// Captures every 2 frames of the main loop.
constexpr int kFrames = 752;
constexpr int kLevel = 312;         // the leaving level's picture
constexpr int kBlackFirst = 362;    // black with the loading text, from here ...
constexpr int kBlackLast = 592;     // ... to here
constexpr int kLoading = 512;
constexpr int kRevealFirst = 612;   // the counters reveal, from here ...
constexpr int kReveal = 662;
constexpr int kRevealLast = 712;    // ... to here
constexpr int kNext = 742;          // the demo level
}  // namespace

TEST(StoryTransition, BlackWithTheLoadingTextThenTheCountersRevealAndTheWorldGoesOnByItself) {
  DemoRun game("story_transition");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/demo_input.txt", "level=storylevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  size_t p = 0;
  for (const char* line : {"CGlobalData::LoadLevel: \"storylevel\"", "CGameMode_World::WorldActivation: \"storylevel\"",
                           "gPushMode: \"CGameMode_TransitionWorld\"",
                           "CFMode_World: world \"storytrans\" running: 1 sectors, 4 nodes, 380 classes, 0 errors",
                           "CGameMode_ScreenFade::StartFade: to black over 0.2 s",
                           "CGlobalData::LoadLevel: \"demolevel\"",
                           "CFMode_World: world \"demolevel\" running",
                           "CGameMode_ScreenFade::StartFade: from black over 0.2 s",
                           "CGameMode_ScreenFade::StartFade: to black over 0.2 s",
                           "CGameMode_TransitionWorld: hand-over to \"demolevel\" at frame 604",
                           "CGameMode_World::WorldActivation: \"demolevel\""}) {
    const size_t next = log.find(line, p);
    ASSERT_NE(next, std::string::npos) << line << "\n" << log;
    p = next;
  }

  const int w = 320, h = 240;
  const std::vector<uint8_t> loading = halfFrame(game, kLoading), reveal = halfFrame(game, kReveal);
  ASSERT_FALSE(loading.empty() || reveal.empty());
  // The screen stays black but for the loading text (its letters wave) until the line starts.
  EXPECT_GT(brightness(loading), 0);
  for (int f = kBlackFirst; f <= kBlackLast; f += 10)
    EXPECT_NEAR(double(brightness(halfFrame(game, f))), double(brightness(loading)), 0.1 * double(brightness(loading)))
        << f;
  // As the thresholds fall the counters show more of their masks, frame after frame.
  long last = brightness(loading);
  for (int f = kRevealFirst; f <= kRevealLast; f += 10) {
    const long b = brightness(halfFrame(game, f));
    EXPECT_GT(b, last) << f;
    last = b;
  }
  EXPECT_NE(halfFrame(game, kNext), halfFrame(game, kRevealLast));
  EXPECT_NE(halfFrame(game, kNext), halfFrame(game, kLevel));
  expectMatchesGolden("story_transition_loading.png", w, h, loading);
  expectMatchesGolden("story_transition_reveal.png", w, h, reveal);
}
