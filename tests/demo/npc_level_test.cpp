// The game's boot into "npclevel": the greeter, an extra standing within 250
// of the player, turns round to it and says its line; the walker patrols its
// spline; the player runs at the runner, a catchable spline NPC, which tells
// the level's condition it can be caught and leaps away to its landing point,
// then runs on and gets away. Golden frames: the greeter turned to the
// player, and the runner in the air.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kGreeted = 248, kLeaping = 280;  // captures: loop frame + 64
}  // namespace

TEST(NPCLevel, TheGreeterTurnsToThePlayerAndTheRunnerLeapsAwayWhenNearlyCaught) {
  DemoRun game("npc_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/npc_input.txt", "level=npclevel --capture-every 4"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("not built yet"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"npclevel\" running: 1 sectors, 16 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("CPropNPCExtra: 0xE365A9E4 none -> SplinePatrol\n"), std::string::npos) << log;
  // In this order: the greeting and its line, the catch, the leap and the landing, the escape.
  const char* steps[] = {"CPropNPCExtra: 0x3313F599 none -> Greet\n",
                         "CPropNPCExtra: 0x3313F599 greets with 0x6A2E4B11\n",
                         "CPropNPCExtra: 0x3313F599 Greet -> Idle\n",
                         "CPropSplineDumrelNPC: 0x8D6B2AB1 can be caught\n",
                         "CPropSplineDumrelNPC: 0x8D6B2AB1 Move -> Jump\n",
                         "CPropSplineDumrelNPC: 0x8D6B2AB1 Jump -> Move\n",
                         "CPropSplineDumrelNPC: 0x8D6B2AB1 got away\n"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << log;
    at = next;
  }
  size_t greetings = 0;
  for (size_t p = log.find("-> Greet\n"); p != std::string::npos; p = log.find("-> Greet\n", p + 1)) ++greetings;
  EXPECT_EQ(greetings, 1u) << "one greeting per approach";

  const int w = 320, h = 240;
  const std::vector<uint8_t> greeted = halfFrame(game, kGreeted), leaping = halfFrame(game, kLeaping);
  ASSERT_FALSE(greeted.empty() || leaping.empty());
  EXPECT_NE(greeted, leaping);
  expectMatchesGolden("npc_greeter_turned.png", w, h, greeted);
  expectMatchesGolden("npc_runner_leaps.png", w, h, leaping);
}
