// The game's boot into "pickuplevel": the player walks along a row of five Z
// prop pickups, each flies to it and is taken (the level's Z count 1 to 5),
// while a spawner throws four sprite Zs out of their pool that bounce and
// settle ahead, out of the player's reach. Golden frames: a Z in flight with
// the sprite Zs thrown, and the sprite Zs settled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kFlight = 262, kSettled = 302;  // captures
}  // namespace

TEST(PickupLevel, ThePlayerTakesFiveZsAndTheThrownSpriteZsSettle) {
  DemoRun game("pickup_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/pickup_input.txt", "level=pickuplevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"pickuplevel\" running: 2 sectors, 23 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  size_t at = 0;
  const std::string taken = "CPropMainCharacter::ProcessPickup: type 1 amount 1 taken, Z count ";
  for (int n = 1; n <= 5; ++n) {
    const size_t next = log.find(taken + std::to_string(n) + "\n", at);
    ASSERT_NE(next, std::string::npos) << n << "\n" << log;
    at = next;
  }
  // The sprite Zs lie out of reach: nothing more is taken.
  EXPECT_EQ(log.find(taken + "6\n"), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> flight = halfFrame(game, kFlight), settled = halfFrame(game, kSettled);
  ASSERT_FALSE(flight.empty() || settled.empty());
  EXPECT_GT(brightness(flight), 0);
  EXPECT_GT(brightness(settled), 0);
  expectMatchesGolden("pickup_flight.png", w, h, flight);
  expectMatchesGolden("pickup_settled.png", w, h, settled);
}
