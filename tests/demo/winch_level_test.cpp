// The game's boot into "winchlevel": the player, standing in the operator box,
// presses B and takes the winch up; the view cuts to the winch's camera, the
// player steps onto the stand node, the winch ahead on its left, and works it
// by circling the remote, leaning in with its arms forward in the winching
// clip, which follows the winch's turn. The gate rises and locks at its top,
// the winch is complete and lets the player go, the view cuts back to the
// chase camera and the player walks under the gate onto the teleport pad: the
// screen fades to black, the player is moved into the hall and the view cut
// to the hall's camera. Golden frames of the winching pose, the raised gate
// and the player in the hall after the fade; a second run gives the same
// frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/world_writer.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 357;
// Captures (every frame): the winching pose, the gate up, black behind the fade, the player in the hall.
constexpr int kWinching = 267, kGateUp = 317, kBlack = 372, kHall = 412;

std::string named(const char* format, const char* name) {
  char text[128];
  std::snprintf(text, sizeof text, format, tools::worldNameCrc(name));
  return text;
}

/// The position of `text` in `log` at or after `from`, past its end, with a failure naming it when it is missing.
size_t expectAfter(const std::string& log, const std::string& text, size_t from) {
  const size_t at = log.find(text, from);
  EXPECT_NE(at, std::string::npos) << text << "\n" << log;
  return at == std::string::npos ? from : at + text.size();
}

int count(const std::string& log, const std::string& text) {
  int n = 0;
  for (size_t at = 0; (at = log.find(text, at)) != std::string::npos; at += text.size()) ++n;
  return n;
}

/// The number logged right after `text` (at or after `from`), or -1.
float numberAfter(const std::string& log, const std::string& text, size_t from) {
  const size_t at = log.find(text, from);
  return at == std::string::npos ? -1.0f : std::strtof(log.c_str() + at + text.size(), nullptr);
}

void runLevel(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/winch_input.txt", "level=winchlevel --capture-every 1"), 0)
      << game.text("log.txt");
}
}  // namespace

TEST(WinchLevel, CirclingTheRemoteRaisesTheGateAndThePadMovesThePlayerIntoTheHall) {
  DemoRun game("winch_level");
  runLevel(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  size_t at = expectAfter(
      log, "CFMode_World: world \"winchlevel\" running: 1 sectors, 26 nodes, 380 classes, 0 errors", 0);
  // Taken up in the box; at work on the stand node from the winch's start; the gate locked at its top, the winch
  // complete and let go at the cycle position it had reached.
  at = expectAfter(log, "CPropMainCharacter: \"Operate\" at (40.0, 99.7, 4100.0)", at);
  const std::string works = named("CMainCharacterStateOperate: works 0x%08X from cycle position ", "Winch");
  EXPECT_EQ(numberAfter(log, works, at), 0.0f) << log;
  at = expectAfter(log, works, at);
  at = expectAfter(log, named("CPropMotionControlledObject: 0x%08X locked at its end\n", "Gate"), at);
  const std::string complete = named("CPropObjectMover: 0x%08X complete after ", "Winch");
  at = expectAfter(log, complete, at);
  const int turns = std::atoi(log.c_str() + at);
  EXPECT_GE(turns, 2) << log;
  const std::string letGo = named("CMainCharacterStateOperate: lets go of 0x%08X at cycle position ", "Winch");
  const float released = numberAfter(log, letGo, at);
  EXPECT_GT(released, 0.0f) << log;
  EXPECT_LT(released, 1.0f) << log;
  at = expectAfter(log, letGo, at);
  char turned[32];
  std::snprintf(turned, sizeof turned, " after %d turns\n", turns);
  at = expectAfter(log, turned, at);
  at = expectAfter(log, "CPropMainCharacter: \"Move\" at (40.0, 99.7, 4070.0)", at);
  // The pad: the fade to black, the move into the hall, back in Move there.
  at = expectAfter(log, "CGameMode_ScreenFade::StartFade: to black over 0.3 s\n", at);
  at = expectAfter(log, "CPropMainCharacter: \"Teleport\" at (40.0, 99.8, 3873.0)", at);
  at = expectAfter(log, "CPropMainCharacter: \"Move\" at (1540.0, 100.0, 3800.0)", at);
  EXPECT_EQ(count(log, "\"Operate\""), 1) << log;
  EXPECT_EQ(count(log, "\"Teleport\""), 1) << log;
  EXPECT_EQ(count(log, works), 1) << log;
  EXPECT_EQ(count(log, letGo), 1) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> winching = halfFrame(game, kWinching), up = halfFrame(game, kGateUp),
                             black = halfFrame(game, kBlack), hall = halfFrame(game, kHall);
  ASSERT_FALSE(winching.empty() || up.empty() || black.empty() || hall.empty());
  EXPECT_NE(winching, up);
  EXPECT_EQ(brightness(black), 0);
  EXPECT_GT(brightness(hall), 0);
  expectMatchesGolden("winch_winching.png", w, h, winching);
  expectMatchesGolden("winch_gate_up.png", w, h, up);
  expectMatchesGolden("winch_hall.png", w, h, hall);
}

TEST(WinchLevel, TwoRunsGiveTheSameFrames) {
  DemoRun one("winch_level_one"), two("winch_level_two");
  runLevel(one);
  runLevel(two);
  for (int capture : {kWinching, kGateUp, kHall}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
