// The boot from power-on to the menus on an empty flash memory: the two
// health pages (A within the first second of a page does nothing, A after it
// takes the page away), the legal page held its 5 s after its fade-in although
// the game is in long before, the logo movies, the boot-check page and the
// save detection, then the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 700;
constexpr int kFirstPage = 50;    // A at loop frame 20 came too early: the page stays
constexpr int kSecondPage = 150;  // after A at 70
constexpr int kLegal = 400;
constexpr int kLegalStillHeld = 558;  // 5 s after its fade-in ended the page is still up
constexpr int kBootCheck = 690;   // after the four logo movies
}  // namespace

TEST(BootScreens, HealthPagesLegalPageAndBootCheckComeInOrderBeforeTheLevel) {
  DemoRun game("boot_screens");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/boot_screens_input.txt", "bootscreens=1 bootcheck=1"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  size_t at = 0;
  for (const char* line : {"gPushMode: \"HealthScreen\"", "gPushMode: \"LegalScreens\"", "CGlobalData::InitAtGameStart",
                           "gPushMode: \"Videos\"", "gPushMode: \"Bootcheck\"", "gPushMode: \"LoadSave\"",
                           "CGlobalData::LoadLevel: \"demolevel\""}) {
    const size_t next = log.find(line, at);
    ASSERT_NE(next, std::string::npos) << line << " (in order)\n" << log;
    at = next;
  }

  const struct {
    int capture;
    const char* golden;
  } shots[] = {{kFirstPage, "boot_health0.png"},
               {kSecondPage, "boot_health1.png"},
               {kLegal, "boot_legal.png"},
               {kBootCheck, "boot_check_empty.png"}};
  for (const auto& s : shots) {
    SCOPED_TRACE(s.golden);
    const std::vector<uint8_t> picture = halfFrame(game, s.capture);
    ASSERT_FALSE(picture.empty());
    expectMatchesGolden(s.golden, 320, 240, picture);
  }
  EXPECT_EQ(brightness(halfFrame(game, kLegalStillHeld)), brightness(halfFrame(game, kLegal)));
}
