// The game's boot into "countlevel": 1.5 s in, the level's script opens the
// pause menu's 3-2-1 countdown over the running level. Each step after the
// first is logged a second after the one before; the "2" stands on the
// scrolling bands without the wobble (golden).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 432;
constexpr int kTwo = 402;  // captured numbers: "3" up to about 367, "2" to about 427, then "1"

// The frame counter a step's log line gives; -1 when it is missing.
int stepFrame(const std::string& log, int step) {
  const std::string line = "CPauseMenuScreen_321Go: step " + std::to_string(step) + " at frame ";
  const size_t at = log.find(line);
  return at == std::string::npos ? -1 : std::stoi(log.substr(at + line.size()));
}
}  // namespace

TEST(CountdownLevel, TheLevelsScriptCountsInOverTheRunningLevel) {
  DemoRun game("countdown_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/countdown_input.txt", "level=countlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"countlevel\" running: 1 sectors, 4 nodes"), std::string::npos) << log;
  const int two = stepFrame(log, 1), one = stepFrame(log, 2), go = stepFrame(log, 3);
  ASSERT_GT(two, 0) << log;
  EXPECT_EQ(one - two, 60) << log;
  EXPECT_EQ(go - one, 60) << log;
  EXPECT_EQ(stepFrame(log, 0), -1) << "the first step is not reported";

  const std::vector<uint8_t> shown = halfFrame(game, kTwo);
  ASSERT_FALSE(shown.empty());
  expectMatchesGolden("countdown_two.png", 320, 240, shown);
}
