// The game's boot into "fuellevel": the flight level's craft strikes the
// yard's plane, stalls (10 fuel lost) and recovers; it flies through the ring
// of five fuel pickups (the first fills the tank), passes the checkpoint
// trigger, which saves the level (the player's flight record with the
// spline camera's, the spline time 0.5 ahead) and tops the fuel up, then
// dives into the death box under the path and dies. The restart reads the
// checkpoint's records back: the craft flies on from the checkpoint's place
// on the spline. Golden frames: the craft flying again after the restart,
// twice; two runs agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 652;
constexpr int kRestarted = 652, kFlyingOn = 712;  // captures: every 2nd

/// The position of `text` in `log` at or after `from`, with a failure naming it when it is missing.
size_t expectAfter(const std::string& log, const std::string& text, size_t from) {
  const size_t at = log.find(text, from);
  EXPECT_NE(at, std::string::npos) << "missing or out of order: " << text << "\n" << log;
  return at == std::string::npos ? from : at + text.size();
}

int count(const std::string& log, const std::string& text) {
  int n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}
}  // namespace

TEST(FuelLevel, TheCraftTakesTheFuelRingSavesAtTheCheckpointDiesAndRestartsThere) {
  DemoRun game("fuel_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/fuel_input.txt", "level=fuellevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  size_t at = expectAfter(log, "CFMode_World: world \"fuellevel\" running: 1 sectors, 18 nodes, 380 classes, 0 errors", 0);
  // The level's start is saved with the craft's record: the two words, the graphic status, the flight part
  // and the spline camera's record (its time 0.5 ahead each time it is written).
  at = expectAfter(log, "CPropMainCharacter: flight record of 246 bytes written, lap 1\n", at);
  at = expectAfter(log, "CPropMainCharacter: flight on profile 0, fuel 100.0\n", at);
  at = expectAfter(log, "CMainCharacterStateStall: fuel 88.4, health 5.0\n", at);
  at = expectAfter(log, "CPropMainCharacter: \"Fly\" at", at);
  // The ring: the first pickup fills the tank from what the stall and the flight left, the other four keep it.
  at = expectAfter(log, "CPropMainCharacter::ProcessPickup: fuel 82.7 to 100.0\n", at);
  EXPECT_EQ(count(log, "CPropMainCharacter::ProcessPickup: fuel 100.0 to 100.0\n"), 4) << log;
  EXPECT_EQ(count(log, "CPropMainCharacter::ProcessPickup: type 0 amount 1 taken"), 5) << log;
  // The checkpoint: saved once, 3300 along the path, then the fuel topped up.
  const size_t checkpoint = at;
  at = expectAfter(log, "CSplineCamera: spline time 3302.6 saved\n", at);
  at = expectAfter(log, "CPropMainCharacter: flight record of 246 bytes written, lap 1\n", at);
  at = expectAfter(log, "CSplineCamera: checkpoint, fuel 98.8 to 100.0\n", at);
  EXPECT_EQ(count(log.substr(checkpoint), "CSplineCamera: checkpoint"), 1) << log;
  at = expectAfter(log, "CPropMainCharacter: \"Death\" at", at);
  at = expectAfter(log, "CGameMode_ScreenFade::StartFade: to black over 0.8 s\n", at);
  // The restart reads the checkpoint's records: the spline camera's own, then the player's with its copy.
  at = expectAfter(log, "CSplineCamera: spline time 3302.6 read\n", at);
  at = expectAfter(log, "CPropMainCharacter: flight record of 246 bytes read, lap 1, headlight 1\n", at);
  at = expectAfter(log, "CSplineCamera: spline time 3303.1 read\n", at);
  EXPECT_EQ(log.find("\"Death\"", at), std::string::npos) << "once\n" << log;
  EXPECT_EQ(log.find("\"Stall\"", at), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> restarted = halfFrame(game, kRestarted), flyingOn = halfFrame(game, kFlyingOn);
  ASSERT_FALSE(restarted.empty() || flyingOn.empty());
  EXPECT_GT(brightness(restarted), 0);
  EXPECT_NE(restarted, flyingOn);
  expectMatchesGolden("fuel_restarted.png", w, h, restarted);
  expectMatchesGolden("fuel_flying_on.png", w, h, flyingOn);

  DemoRun again("fuel_level_again");
  again.gameBoot = true;
  ASSERT_EQ(again.run(kFrames, "tests/demo/fuel_input.txt", "level=fuellevel --capture-every 2"), 0);
  EXPECT_EQ(halfFrame(again, kRestarted), restarted) << "two runs give the same frames";
}
