// The front end's extras' menu, reached from its sub-menu: its one bubble,
// the verb yard, starts through the demo's transition world; the player walks
// the yard's stations and the last one leaves for the front end, back on the
// extras' menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;
using demotest::inOrder;

namespace {
// Captured numbers (every 10 frames of the main loop).
constexpr int kFrames = 1700;
constexpr int kBackAgain = 1750;  // after the yard's way out: the extras' menu again, at rest, the verb yard in front
}  // namespace

TEST(FrontEndExtras, TheVerbYardsBubbleStartsItsWorldAndItComesBack) {
  DemoRun game("frontend_extras");
  game.gameBoot = true;
  game.frontEnd = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/frontend_extras_input.txt", "actionlog=1 --capture-every 10"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CGroupFrontEndMenu: menu 0xB4894220 opens", "CPropFrontEndMenuBubble: action 1",
                            "CGameMode_FullFrontEnd: \"verbyard\" through \"demotrans\"",
                            "CFMode_World: world \"demotrans\" running", "CGlobalData::LoadLevel: \"verbyard\"",
                            "CFMode_World: world \"verbyard\" running", "action \"ExitToFrontend\"",
                            "CGameMode_FullFrontEnd: menu set up", "CGameMode_FullFrontEnd: state 2"}))
      << log;
  const std::vector<uint8_t> back = halfFrame(game, kBackAgain);
  ASSERT_FALSE(back.empty());
  expectMatchesGolden("frontend_extras_back.png", 320, 240, back);
}
