// The game's own boot without a level named goes through the boot screens into
// the front end: its root ring of four bubbles rises and settles (the demo
// level's bubble at the front with its picture inside, its label bent under
// it and its attached star beside it, the back one faded out), LEFT turns the
// ring to "More Levels Bubble" and A opens its sub-menu of seven bubbles: a
// locked level bubble at the front, showing its lock at half brightness,
// between the credits' and the shop's bubbles; B goes back and RIGHT twice turns the root ring to "Options Bubble",
// whose A opens the options page over the front end. In a second run A on the
// demo level's bubble bursts it, fades to black over 2 s and enters the demo
// level through the demo's transition world. A third run left idle plays the
// attract movie and comes back to the menu. The boot alone takes some 250
// frames, so these runs are longer than most.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kMenuFrames = 792;
constexpr int kLevelFrames = 760;
constexpr int kAtRest = 334;    // the ring settled, the demo level's bubble in front
constexpr int kMidTurn = 352;   // LEFT at 322: on its way to "More Levels Bubble"
constexpr int kSubMenu = 492;   // A at 362: the sub-menu's locked bubble
constexpr int kOptions = 782;   // B at 502, RIGHT at 632 and 677, A at 722: the options page
// The attract run waits 2 s without input ("attractidle") rather than 30, so that it stays short.
constexpr int kAttractFrames = 412;
constexpr int kAttractMovie = 352;  // the movie, black round its picture
constexpr int kMenuAgain = 402;     // the menu back, LEFT at 392 turning it

bool appearInOrder(const std::string& log, std::initializer_list<const char*> lines) {
  size_t p = 0;
  for (const char* line : lines) {
    const size_t next = log.find(std::string(line) + "\n", p);
    if (next == std::string::npos) {
      ADD_FAILURE() << "missing or out of order: " << line << "\n" << log;
      return false;
    }
    p = next;
  }
  return true;
}
}  // namespace

TEST(FrontEnd, TheRingTurnsAndOpensItsSubMenu) {
  DemoRun game("frontend_menu");
  game.gameBoot = true;
  game.frontEnd = true;
  ASSERT_EQ(game.run(kMenuFrames, "tests/demo/frontend_input.txt", "--capture-every 1"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos) << log;
  EXPECT_EQ(log.find("CGameMode_FullFrontEnd: new game"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"Full Frontend Levels World\" running: 1 sectors, 74 nodes"),
            std::string::npos)
      << log;
  appearInOrder(log, {"gPushMode: \"FullFrontEnd\"", "CGroupFrontEndMenu: menu 0xC86FD03A opens",
                      "CGameMode_ScreenFade::StartFade: from black over 1.0 s", "CGameMode_FullFrontEnd: state 1",
                      "CGameMode_FullFrontEnd: state 2", "CGroupFrontEndMenu: menu 0xC86FD03A Idle",
                      "CGroupFrontEndMenu: menu 0xC86FD03A Rotating", "CGroupFrontEndMenu: menu 0xC86FD03A Idle",
                      "CGroupFrontEndMenu: menu 0xC86FD03A Closing", "CPropFrontEndMenuBubble: action 0",
                      "CGroupFrontEndMenu: menu 0xFED2CB87 opens", "CGroupFrontEndMenu: menu 0xFED2CB87 Opening",
                      "CGroupFrontEndMenu: menu 0xFED2CB87 Idle", "CGroupFrontEndMenu: menu 0xFED2CB87 Closing",
                      "CGroupFrontEndMenu: menu 0xC86FD03A opens", "CGroupFrontEndMenu: menu 0xC86FD03A Idle",
                      "CGroupFrontEndMenu: menu 0xC86FD03A Rotating", "CGroupFrontEndMenu: menu 0xC86FD03A Idle",
                      "CGroupFrontEndMenu: menu 0xC86FD03A Rotating", "CGroupFrontEndMenu: menu 0xC86FD03A Idle",
                      "CPropFrontEndMenuBubble: action 4"});
  const int w = 320, h = 240;
  const std::vector<uint8_t> rest = halfFrame(game, kAtRest), turn = halfFrame(game, kMidTurn),
                             sub = halfFrame(game, kSubMenu), options = halfFrame(game, kOptions);
  ASSERT_FALSE(rest.empty() || turn.empty() || sub.empty() || options.empty());
  expectMatchesGolden("frontend_ring.png", w, h, rest);
  expectMatchesGolden("frontend_turning.png", w, h, turn);
  expectMatchesGolden("frontend_submenu.png", w, h, sub);
  expectMatchesGolden("frontend_options.png", w, h, options);
}

TEST(FrontEnd, ANewStoryFromTheStorysMenuGoesThroughTheTransitionWorldIntoTheDemoLevel) {
  DemoRun game("frontend_level");
  game.gameBoot = true;
  game.frontEnd = true;
  ASSERT_EQ(game.run(kLevelFrames, "tests/demo/frontend_level_input.txt", "--capture-every 1000"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  appearInOrder(log, {"CGroupFrontEndMenu: menu 0xC86FD03A Idle", "CGroupFrontEndMenu: menu 0xC86FD03A Closing",
                      "CPropFrontEndMenuBubble: action 0", "CGroupFrontEndMenu: menu 0x73436C6F opens",
                      "CGroupFrontEndMenu: menu 0x73436C6F Idle", "CPropFrontEndMenuBubble: action 5",
                      "CPropFrontEndMenuBubble: a new story game", "CGameMode_ScreenFade::StartFade: to black over 2.0 s",
                      "CGameMode_FullFrontEnd: state 3", "CGameMode_FullFrontEnd: \"demolevel\" through \"demotrans\"",
                      "gPushMode: \"CGameMode_TransitionWorld\"", "CGlobalData::LoadLevel: \"demolevel\"",
                      "gPushMode: \"Level\"", "CGameMode_World::WorldActivation: \"demolevel\""});
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos) << log;
}

// Idle in the running menu, the music and sounds stop, the screen fades to black over 0.5 s, the attract movie
// plays once the fade has begun, then the menu fades back in from black and takes input again.
TEST(FrontEnd, IdleItPlaysTheAttractMovieThenTheMenuAgain) {
  DemoRun game("frontend_attract");
  game.gameBoot = true;
  game.frontEnd = true;
  ASSERT_EQ(game.run(kAttractFrames, "tests/demo/frontend_attract_input.txt", "attractidle=2 --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  appearInOrder(log, {"CGameMode_FullFrontEnd: state 2", "CGroupFrontEndMenu: menu 0xC86FD03A Idle",
                      "CGameMode_ScreenFade::StartFade: to black over 0.5 s",
                      "CGameMode_FullFrontEnd: idle, the attract movie", "CGameMode_Attract: videorev\\Attract.thp result 0",
                      "CGameMode_ScreenFade::StartFade: from black over 0.5 s",
                      "CGameMode_FullFrontEnd: back from the attract movie",
                      "CGroupFrontEndMenu: menu 0xC86FD03A Rotating"});
  const std::vector<uint8_t> movie = halfFrame(game, kAttractMovie), menu = halfFrame(game, kMenuAgain);
  ASSERT_FALSE(movie.empty() || menu.empty());
  EXPECT_GT(brightness(menu), 4 * brightness(movie)) << "the ring, its labels and the HUD over the movie's small picture";
}
