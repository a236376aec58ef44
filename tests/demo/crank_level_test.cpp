// The game's boot into "cranklevel": the player steps into the operator box
// and presses B. It takes up the crank, walks onto the stand node and works
// the crank (a pump) by pressing B; the crank's turns raise the gate ahead,
// the gate locks at its top, the crank is complete and lets the player go,
// and its completion list shows the lamp beside it. Golden frames: the gate
// shut, half open, and open with the lamp shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/world_writer.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 432;
constexpr int kShut = 272, kHalf = 342, kOpen = 432;  // captures: every 2nd

std::string line(const char* format, const char* name) {
  char text[96];
  std::snprintf(text, sizeof text, format, tools::worldNameCrc(name));
  return text;
}
}  // namespace

TEST(CrankLevel, TurningTheCrankRaisesTheGateWhichLocksAtItsTop) {
  DemoRun game("crank_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/crank_input.txt", "level=cranklevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"cranklevel\" running: 1 sectors, 17 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // The crank taken up in the box, then the gate locked, then the crank complete, once each; the complete crank
  // lets the player go where the box's stand node is.
  size_t at = log.find("CPropMainCharacter: \"Operate\" at (40.0, 99.8, 4074.1)");
  ASSERT_NE(at, std::string::npos) << log;
  for (const std::string& next : {line("CPropMotionControlledObject: 0x%08X locked at its end\n", "Gate"),
                                  line("CPropObjectMover: 0x%08X complete after ", "Crank"),
                                  std::string("CPropMainCharacter: \"Move\" at (40.0, 100.0, 4040.0)")}) {
    const size_t found = log.find(next, at);
    ASSERT_NE(found, std::string::npos) << next << log;
    EXPECT_EQ(log.find(next, found + next.size()), std::string::npos) << next;
    at = found;
  }

  const int w = 320, h = 240;
  const std::vector<uint8_t> shut = halfFrame(game, kShut), half = halfFrame(game, kHalf),
                             open = halfFrame(game, kOpen);
  ASSERT_FALSE(shut.empty() || half.empty() || open.empty());
  EXPECT_NE(shut, half);
  EXPECT_NE(half, open);
  expectMatchesGolden("crank_gate_shut.png", w, h, shut);
  expectMatchesGolden("crank_gate_half.png", w, h, half);
  expectMatchesGolden("crank_gate_open.png", w, h, open);
}
