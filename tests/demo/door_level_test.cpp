// The game's boot into "doorlevel": the player walks away from the camera
// into the checkpoint, whose marker pops while the level is saved and the
// health refilled; on to the smart door in the doorway between the near and
// the far room, which opens as the player nears and shuts behind once player
// and camera are both past; and into the far room's death box, where it
// stands the box's 2 s before it dies and comes back at the checkpoint.
// Golden frames of the door shut (the far room's wall is not drawn) and open
// (the wall seen through the doorway); a second run gives the same frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/name_crc.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 812;
// Captures: the player in the checkpoint before the shut door; before the open door; standing in the death
// box, which it entered near 396, for almost 2 s; fading after its death; black; back at the checkpoint.
constexpr int kShut = 257, kOpen = 302, kWaiting = 522, kFading = 557, kBlack = 582, kBack = 862;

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

/// Sky pixels (near black) of a half frame's band over the doorway, where only the far room's wall can stand.
int skyOverTheDoor(const std::vector<uint8_t>& rgba, int width) {
  int n = 0;
  for (int y = 8; y < 30; ++y)
    for (int x = 100; x < 220; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      if (p[0] + p[1] + p[2] < 40) ++n;
    }
  return n;
}

std::string named(const char* format, const char* name) {
  char text[96];
  std::snprintf(text, sizeof text, format, tools::nameCrc(name));
  return text;
}

void runLevel(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/door_input.txt", "level=doorlevel --capture-every 1"), 0)
      << game.text("log.txt");
}
}  // namespace

TEST(DoorLevel, ThePlayerPassesTheCheckpointAndTheDoorAndTheDeathBoxSendsItBack) {
  DemoRun game("door_level");
  game.shared = true;
  runLevel(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  size_t at = expectAfter(
      log, "CFMode_World: world \"doorlevel\" running: 1 sectors, 17 nodes, 380 classes, 0 errors", 0);
  at = expectAfter(log, "CPropMainCharacter: \"Move\" at (40.0, 0.0, 4000.0)", at);
  // The checkpoint, first reached: its marker pops, the health is refilled and the level saved as the checkpoint.
  const std::string pops = named("CTriggerBoxCheckpoint: marker 0x%08X pops\n", "checkpointmarker");
  const std::string refilled = "CTriggerBoxCheckpoint: first reached, health refilled\n";
  const std::string saved = "CTriggerBoxCheckpoint: snapshot of ";
  at = expectAfter(log, refilled, at);
  at = expectAfter(log, pops, at);
  at = expectAfter(log, saved, at);
  at = expectAfter(log, " node records\n", at);
  const std::string opens = named("CPropSmartDoor: 0x%08X opens\n", "door");
  const std::string closes = named("CPropSmartDoor: 0x%08X closes\n", "door");
  at = expectAfter(log, opens, at);
  at = expectAfter(log, closes, at);
  // The death box, then the checkpoint again: saved a second time, the health not refilled.
  at = expectAfter(log, "CPropMainCharacter: \"Death\" at (40.0, ", at);
  at = expectAfter(log, "CGameMode_ScreenFade::StartFade: to black over 0.8 s\n", at);
  at = expectAfter(log, "CPropMainCharacter: \"Move\" at (40.0, 0.0, 3750.0)", at);
  at = expectAfter(log, saved, at);
  EXPECT_EQ(count(log, refilled), 1) << log;
  EXPECT_EQ(count(log, pops), 1) << log;
  EXPECT_EQ(count(log, saved), 2) << log;
  EXPECT_EQ(count(log, "\"Death\""), 1) << log;
  EXPECT_EQ(log.find("not committed"), std::string::npos) << "the marker's checkpoint commits";

  const int w = 320, h = 240;
  const std::vector<uint8_t> shut = halfFrame(game, kShut), open = halfFrame(game, kOpen),
                             waiting = halfFrame(game, kWaiting), fading = halfFrame(game, kFading),
                             black = halfFrame(game, kBlack), back = halfFrame(game, kBack);
  ASSERT_FALSE(shut.empty() || open.empty() || waiting.empty() || fading.empty() || black.empty() || back.empty());
  // The far room's wall stands over the doorway only while the door lets the view through.
  EXPECT_GT(skyOverTheDoor(shut, w), 2000);
  EXPECT_LT(skyOverTheDoor(open, w), 200);
  // Still standing, lit, almost 2 s into the box; then the fade; then back.
  EXPECT_LT(brightness(fading), brightness(waiting) / 4 * 3);
  EXPECT_EQ(brightness(black), 0);
  EXPECT_GT(brightness(back), 0);
  expectMatchesGolden("door_shut.png", w, h, shut);
  expectMatchesGolden("door_open.png", w, h, open);
}

TEST(DoorLevel, TwoRunsGiveTheSameFrames) {
  DemoRun one("door_level_one"), two("door_level_two");
  one.shared = true;  // the other test's run; the second is made afresh
  runLevel(one);
  runLevel(two);
  for (int capture : {kShut, kOpen, kWaiting, kBack}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
