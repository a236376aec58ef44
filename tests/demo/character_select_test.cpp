// The selection world "selectlevel": the highlight starts on the locked middle
// figure, LEFT moves it to the free one on the left, RIGHT passes over the two
// locked ones and leaves it there, and A goes on through the transition world
// to the left figure's level. The locked figures stand faded, and the texts
// say that not every figure is free and how many seeds each locked kind has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
// Captures every 10 frames of the main loop, numbered from the logos' 64.
constexpr int kFrames = 600;
constexpr int kOnTheMiddle = 300;  // as the world starts
constexpr int kOnTheLeft = 400;    // after LEFT
constexpr int kAfterRight = 490;   // RIGHT pressed meanwhile
}  // namespace

TEST(CharacterSelect, TheHighlightSkipsLockedFiguresAndAStartsTheChosenLevel) {
  DemoRun game("character_select");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/select_input.txt", "level=selectlevel --capture-every 10"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  size_t p = 0;
  for (const char* line : {"CGlobalData::LoadLevel: \"selectlevel\"",
                           "CFMode_World: world \"selectlevel\" running: 1 sectors, 18 nodes",
                           "CGameMode_TransitionWorld: hand-over to \"demolevel\""}) {
    const size_t next = log.find(line, p);
    ASSERT_NE(next, std::string::npos) << line << "\n" << log;
    p = next;
  }
  const int w = 320, h = 240;
  const std::vector<uint8_t> middle = halfFrame(game, kOnTheMiddle), left = halfFrame(game, kOnTheLeft);
  ASSERT_FALSE(middle.empty() || left.empty());
  EXPECT_NE(middle, left);
  EXPECT_EQ(halfFrame(game, kAfterRight), left);
  expectMatchesGolden("select_middle.png", w, h, middle);
  expectMatchesGolden("select_left.png", w, h, left);
}
