// The console's faults as a player meets them: the drive's cover opened during
// the boot's movies draws the cover-open message on black for every pass of the
// wait, the boot goes on once it shuts; the reset button in the level starts the
// game afresh behind its legal screens, and the run, restart and all, ends after
// its frames with its captures numbered on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 360;
constexpr int kMessage = 230;   // a capture while the cover is open
constexpr int kLastCapture = 420;  // the 360 frames of both processes (the cover-open passes among them), and the movie's pictures

int count(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}
}  // namespace

TEST(DiscAndReset, TheCoverOpenMessageThenTheResetBackToTheLegalScreens) {
  DemoRun game("disc_reset");
  game.gameBoot = true;
  game.timeLimit = 900;  // a restart that began the run again would never end
  ASSERT_EQ(game.run(kFrames, "tests/demo/disc_reset_input.txt", "--capture-every 10"), 0) << game.text("log.txt");
  // Both processes write to the one output; the debug log is the second's alone.
  const std::string log = game.text("log.txt");
  size_t p = 0;
  for (const char* line : {"gPushMode: \"LegalScreens\"", "gPushMode: \"Videos\"", "DiskErrorCallback: disc error 1",
                           "CGameMode_World::WorldActivation: \"demolevel\"", "ClientResetCallback: reset",
                           "OS: restarting", "gPushMode: \"LegalScreens\""}) {
    const size_t next = log.find(line, p);
    ASSERT_NE(next, std::string::npos) << line << "\n" << log;
    p = next;
  }
  // The message is drawn every pass while the cover is open (passes 180 to 239); the log says it once when it
  // opens and once when it shuts.
  EXPECT_EQ(count(log, "DiskErrorCallback: disc error 1"), 1);
  EXPECT_EQ(count(log, "bHandleDVDErrors: disc error 1 cleared after "), 1);
  EXPECT_EQ(count(log, "ClientResetCallback: reset"), 1) << "the restarted process goes on after the reset's pass";
  EXPECT_EQ(count(log, "OS: restarting"), 1);

  const std::vector<uint8_t> message = halfFrame(game, kMessage);
  ASSERT_FALSE(message.empty());
  expectMatchesGolden("disc_cover_open.png", 320, 240, message);
  // The restarted process numbers its captures on from the first's.
  EXPECT_FALSE(halfFrame(game, kLastCapture).empty());
  EXPECT_GT(brightness(halfFrame(game, kLastCapture)), 0);
}
