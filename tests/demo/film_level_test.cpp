// The game's boot into "filmlevel": the player's yard seen through old cine
// film (the sepia overlay, scratches and blemishes) with a field of stars
// about the spot ahead of the camera. Golden frames of two moments, which
// differ where scratches and blemishes came and went; two runs agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 212;
constexpr int kEarly = 242, kLate = 272;  // captures (loop frame + 64)
}  // namespace

TEST(FilmLevel, TheYardIsSeenThroughOldFilmWithStarsAboutTheCamera) {
  DemoRun game("film_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/sky_input.txt", "level=filmlevel --capture-every 1"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"filmlevel\" running: 1 sectors, 11 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> early = halfFrame(game, kEarly), late = halfFrame(game, kLate);
  ASSERT_FALSE(early.empty() || late.empty());
  EXPECT_NE(early, late) << "the film's marks come and go while the yard stands still";
  expectMatchesGolden("film_early.png", w, h, early);
  expectMatchesGolden("film_late.png", w, h, late);

  DemoRun again("film_level_again");
  again.gameBoot = true;
  ASSERT_EQ(again.run(kFrames, "tests/demo/sky_input.txt", "level=filmlevel --capture-every 1"), 0);
  EXPECT_EQ(halfFrame(again, kLate), late) << "two runs give the same frames";
}
