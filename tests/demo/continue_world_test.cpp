// The game's boot into "contlevel", which prepares the press-to-continue
// transition world "democontinue" leading to the demo level and leaves
// through it 2 s in: the transition's picture while the demo level loads
// behind it, then its "Continue" prompt once the level is ready. The remote's
// 1 alone and then 2 alone leave it there; 1 and 2 held together hand over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
// Captures every 10 frames of the main loop, numbered from the logos' 64.
constexpr int kFrames = 640;
constexpr int kLoading = 460;    // the transition's picture, the next level loading
constexpr int kPrompt = 520;     // "Continue" shown; 1 alone, then 2 alone, are held up to 550
constexpr int kStillHere = 580;  // still waiting after them
constexpr int kNext = 700;       // the demo level
}  // namespace

TEST(ContinueWorld, TheTransitionWaitsForOneAndTwoHeldTogether) {
  DemoRun game("continue_world");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/continue_input.txt", "level=contlevel --capture-every 10"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  size_t p = 0;
  for (const char* line : {"CGlobalData::LoadLevel: \"contlevel\"", "gPushMode: \"CGameMode_TransitionWorld\"",
                           "CFMode_World: world \"democontinue\" running: 1 sectors, 5 nodes",
                           "CGlobalData::LoadLevel: \"demolevel\"", "CFMode_World: world \"demolevel\" running",
                           "CGameMode_TransitionWorld: hand-over to \"demolevel\" at frame 466",
                           "CGameMode_World::WorldActivation: \"demolevel\""}) {
    const size_t next = log.find(line, p);
    ASSERT_NE(next, std::string::npos) << line << "\n" << log;
    p = next;
  }

  const int w = 320, h = 240;
  const std::vector<uint8_t> loading = halfFrame(game, kLoading), prompt = halfFrame(game, kPrompt),
                             next = halfFrame(game, kNext);
  ASSERT_FALSE(loading.empty() || prompt.empty() || next.empty());
  EXPECT_NE(loading, prompt);
  for (int f = kPrompt; f <= kStillHere; f += 10) EXPECT_EQ(halfFrame(game, f), prompt) << f;
  EXPECT_NE(next, prompt);
  expectMatchesGolden("continue_prompt.png", w, h, prompt);
}
