// The game's boot into "swooplevel": the craft rides the flight level's
// looped spline firing salvos ahead while the starter triggers three flying
// enemies. The spline enemy "Glider" flies head on down the path and is shot
// down at once; the hover enemy "HoverA" waits beside the path, swoops to 1 s
// ahead of the craft, keeps pace and is shot down; "HoverB", 300 off the
// path, swoops, keeps pace shooting and charges away. Golden frames: the
// glider falling with HoverA swooping above, HoverB swooping in beside the
// craft, and the two keeping pace; two runs agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
// The level fades in some 200 frames after the boot; its enemies' runs take the next four seconds.
constexpr int kFrames = 472;
constexpr int kGliderDown = 312, kSwooping = 352, kKeepingPace = 392;  // captures: every 2nd

void runLevel(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/swoop_input.txt", "level=swooplevel --capture-every 2 projectilelog=1"), 0)
      << game.text("log.txt");
}
}  // namespace

TEST(SwoopLevel, TheCraftShootsDownTheGliderAndOneHoverEnemyTheOtherChargesAway) {
  DemoRun game("swoop_level");
  runLevel(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  const size_t running =
      log.find("CFMode_World: world \"swooplevel\" running: 1 sectors, 17 nodes, 380 classes, 0 errors");
  ASSERT_NE(running, std::string::npos) << log;
  // Each enemy's run in order (the three interleave; each list is one enemy's).
  const std::vector<std::vector<const char*>> runs = {
      {"TriggerFlyingEnemy: 0xD66275C4", "CPropFlyingSplineEnemy: 0xD66275C4 none -> Track Spline",
       "CPropProjectile: 0xEDBD2D48 hits 0xD66275C4 with kind 1 for 1.00",
       "CPropFlyingSplineEnemy: 0xD66275C4 Track Spline -> Death"},
      {"TriggerFlyingEnemy: 0xE0856B7E", "CPropFlyingHoverEnemy: 0xE0856B7E none -> Init Attack",
       "CPropFlyingHoverEnemy: 0xE0856B7E swoops, closest 600.001",
       "CPropFlyingHoverEnemy: 0xE0856B7E Init Attack -> Match Speed", "hits 0xE0856B7E with kind 1 for 1.00",
       "CPropFlyingHoverEnemy: 0xE0856B7E Match Speed -> Death"},
      {"TriggerFlyingEnemy: 0xEDC64DA7", "CPropFlyingHoverEnemy: 0xEDC64DA7 none -> Init Attack",
       "CPropFlyingHoverEnemy: 0xEDC64DA7 swoops, closest ",
       "CPropFlyingHoverEnemy: 0xEDC64DA7 Init Attack -> Match Speed",
       "CPropFlyingHoverEnemy: 0xEDC64DA7 shoots type 10 from ",
       "CPropFlyingHoverEnemy: 0xEDC64DA7 Match Speed -> Charge"},
  };
  for (const std::vector<const char*>& steps : runs) {
    size_t at = running;
    for (const char* step : steps) {
      const size_t next = log.find(step, at);
      ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << "\n" << log;
      at = next + 1;
    }
  }
  // The one that got away was never hit; the craft never stalled or died.
  EXPECT_EQ(log.find("hits 0xEDC64DA7"), std::string::npos) << log;
  EXPECT_EQ(log.find("CPropMainCharacter: \"Stall\""), std::string::npos) << log;
  EXPECT_EQ(log.find("\"Death\""), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> down = halfFrame(game, kGliderDown), swooping = halfFrame(game, kSwooping),
                             pace = halfFrame(game, kKeepingPace);
  ASSERT_FALSE(down.empty() || swooping.empty() || pace.empty());
  expectMatchesGolden("swoop_glider_down.png", w, h, down);
  expectMatchesGolden("swoop_swooping.png", w, h, swooping);
  expectMatchesGolden("swoop_keeping_pace.png", w, h, pace);
}

TEST(SwoopLevel, TwoRunsGiveTheSameFrames) {
  DemoRun one("swoop_level_one"), two("swoop_level_two");
  runLevel(one);
  runLevel(two);
  for (int capture : {kGliderDown, kSwooping, kKeepingPace}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
