// The built `game` without --demo boots the game: the boot's modes, the
// language, the legal page's fade (which starts the game, once), the resident
// and pause-menu modes, and a clean end.
#include <gtest/gtest.h>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;

TEST(GameBoot, TheGameBootsInPlaceOfTheDemoAndEndsClean) {
  DemoRun game("game_boot");
  game.gameBoot = true;
  ASSERT_EQ(game.run(300), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  auto at = [&](const std::string& line, size_t from) { return log.find(line + "\n", from); };
  // In this order.
  size_t p = 0;
  for (const char* line : {"gPushMode: \"ScreenFade\"", "gPushMode: \"HomeButtonMenu\"",
                           "CGlobalData::InitAtGameBoot: language \"us\"", "gPushMode: \"HealthScreen\"",
                           "gPushMode: \"LegalScreens\"", "CGameMode_ScreenFade::StartFade: from black over 1.0 s",
                           "CGlobalData::InitAtGameStart", "gPushMode: \"ResidentData\"", "gPushMode: \"CGameMode_PauseMenu\"",
                           "CGameMode_ScreenFade::StartFade: to black over 1.0 s"}) {
    const size_t next = at(line, p);
    ASSERT_NE(next, std::string::npos) << line << "\n" << log;
    p = next;
  }
  const size_t first = log.find("CGlobalData::InitAtGameStart\n");
  EXPECT_EQ(log.find("CGlobalData::InitAtGameStart\n", first + 1), std::string::npos) << "the game started twice";
  EXPECT_EQ(log.find("CDemoMode"), std::string::npos);
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos);
  EXPECT_EQ(log.find(" bytes ["), std::string::npos) << log;
}
